// The staff windows: the panel's place and buttons, every button's message, question, prompt or
// composed line (pressed through the injector, answered by scripted dialogs, recorded by the
// recording writer); the search over the data tables, its popups and amount box; the spawn
// list's buttons.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/core/m_GameInfo.h"
#include "client/windows/frmBuscar.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmPanelGm.h"
#include "client/windows/frmSpawnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/windows/ChatLineFixture.h"

namespace {

using testsupport::WireField;
using Fields = std::vector<WireField>;

// Each helper fixes the wire type as well as the value, so an expected message states how wide
// each field is. A teleport to map 1 at 50, 50 is L(1), B(50), B(50), with the map as a Long and
// the coordinates as Bytes.
WireField L(int32_t v) {
  return WireField::Long(v);
}
WireField B(uint8_t v) {
  return WireField::Byte(v);
}
WireField S(std::string v) {
  return WireField::String(std::move(v));
}
WireField T(bool v) {
  return WireField::Bool(v);
}
// A message on the wire: its id, then its fields.
Fields M(int32_t id, Fields fields = {}) {
  // The id goes in front as a Long, so M(209, {L(15), L(3)}) becomes the three fields 209, 15, 3.
  // Expected and recorded messages can then be compared as plain vectors, id included.
  fields.insert(fields.begin(), L(id));
  return fields;
}

// The title shared by the yes/no questions. The input boxes carry titles of their own, so a title
// tells which kind of dialog came up.
constexpr const char* kTitle = "Atencion!";

// Drives the staff windows without a display. A press goes through the injector, any dialog it
// opens is answered by a DialogScript, and the outcome lands in one of two places: writer_ for
// messages sent directly, or `lines` for chat lines composed for the parser. Most tests check one
// and expect the other to stay empty, so both have to be cleared once a form has loaded.
class StaffWindowsTest : public chatline_test::ChatLineTest {
 protected:
  // The base sets itself up first, then the 800 x 600 window is made, on which every expected
  // position here depends. The parser link is replaced by a recorder, so a composed line stops in
  // `lines` and produces no message of its own.
  void SetUp() override {
    ChatLineTest::SetUp();
    ui::App::Get().InitHeadless(800, 600);
    StaffPanelLinks.ProcessChatLine = [this](const std::string& line) { lines.push_back(line); };
  }
  // The modal hook and the chat line link hold lambdas that captured this fixture, and both are
  // global. They are dropped before the base is torn down, so that no later test can call into a
  // destroyed object. The data tables are global too and are emptied for the same reason.
  void TearDown() override {
    ui::TestHooks::OnModal(nullptr);
    StaffPanelLinks.Reset();
    m_GameInfo::Tables.Reset();
    ChatLineTest::TearDown();
  }

  // The panel shown with `user` in its combo box, and nothing recorded yet.
  frmPanelGm& Panel(const std::string& user = "PEPE") {
    // Loading the panel sends a request for the names (message 154). The recorders are therefore
    // cleared last, after DoEvents has run what Show queued; cleared earlier, that request could
    // turn up in a test's expected messages.
    frmPanelGm& panel = ui::Forms::Get<frmPanelGm>();
    panel.Show();
    panel.cboListaUsus().SetText(user);
    ui::DoEvents();
    writer_.Clear();
    lines.clear();
    return panel;
  }
  // A click on a control; the clock moves on first, so two presses never make a double click.
  void Press(const ui::Form& form, const std::string& name) {
    clock_.AdvanceMs(1000);
    inject.Click(form, name);
    ui::DoEvents();
  }
  // Copies only the fields out of the recorded messages, in the order they were sent. As it
  // returns a copy, a later writer_.Clear() does not change a result already taken.
  std::vector<Fields> Sent() const {
    std::vector<Fields> out;
    for (const auto& m : writer_.messages()) out.push_back(m.fields);
    return out;
  }

  ui::EventInjector inject;
  std::vector<std::string> lines;
};

// ---- The panel.

TEST_F(StaffWindowsTest, ThePanelFitsTheWindowWithEveryButtonOnItsGrid) {
  frmPanelGm& panel = Panel();
  EXPECT_EQ(panel.Caption(), "Panel GM");
  EXPECT_EQ(panel.BorderStyle(), ui::vbFixedSingle);
  EXPECT_TRUE(panel.ControlBox());
  // The panel is centred in 800 x 600: (800 - 788) / 2 = 6 and (600 - 529) / 2 = 35, rounded down.
  // The client area is smaller by a 3-pixel border on each side and the 18-pixel caption bar: 788
  // - 6 = 782 and 529 - 6 - 18 = 505.
  EXPECT_EQ(panel.Bounds(), (ui::Rect{6, 35, 788, 529}));
  EXPECT_EQ(panel.ScaleWidth(), 782);
  EXPECT_EQ(panel.ScaleHeight(), 505);
  const std::vector<std::string>& grid = frmPanelGm::GridButtons();
  ASSERT_EQ(grid.size(), 67U);
  // A set drops repeats, so an equal size proves that no button is named twice in the grid.
  EXPECT_EQ(std::set<std::string>(grid.begin(), grid.end()).size(), 67U);
  for (const std::string& name : grid) {
    // Control bounds are relative to the panel's client area, so they are held against 782 x 505
    // and not against the window.
    const ui::Rect r = panel.Ctl(name).Bounds();
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 782 && r.y + r.h <= 505) << name;
  }
  // The check point: cmdBAN, cell 52, has its centre at window (400, 438).
  EXPECT_EQ(grid[52], "cmdBAN");
  // This point is in window coordinates. The client area starts at (6 + 3, 35 + 3 + 18) = (9, 56),
  // so the centre lies at (391, 382) inside the panel, and 391 is half of its 782 width.
  EXPECT_EQ(inject.CentreOf(panel, "cmdBAN"), (ui::Point{400, 438}));
  EXPECT_EQ(grid.front(), "cmdConsulta");
  EXPECT_EQ(grid.back(), "cmdPENAS");
  const std::vector<std::pair<std::string, std::string>> captions{
      {"cmdConsulta", "/CONSULTA"},     {"cmdSHOW_SOS", "/SHOW SOS"},
      {"cmdTALKAS", "Hablar como NPC"}, {"cmdADVERTENCIA", "/PENAR"},
      {"cmdNICK2IP", "/NICK2IP"},       {"cmdBORRARPENA", "/BORRARPENA"},
      {"cmdActualiza", "Actualizar"},   {"cmdCerrar", "Cerrar"},
  };
  for (const auto& [name, caption] : captions)
    EXPECT_EQ(panel.Ctl<ui::CommandButton>(name).Caption(), caption) << name;
  EXPECT_EQ(panel.cboListaUsus().Style(), ui::vbComboDropdown);
  EXPECT_TRUE(panel.cboListaUsus().Sorted());
}

TEST_F(StaffWindowsTest, LoadingAsksForTheNamesAndCloseUnloadsWithTheList) {
  frmPanelGm& panel = ui::Forms::Get<frmPanelGm>();
  // Get alone loads the form, and loading is what asks for the names. The Show that follows must
  // not ask again, which is why the count is still 1 after it.
  EXPECT_EQ(Sent(), (std::vector<Fields>{M(154)}));
  panel.Show();
  ui::DoEvents();
  EXPECT_EQ(Sent().size(), 1U);
  panel.FillUserNames({"PEPE"});
  Press(panel, "cmdActualiza");
  EXPECT_EQ(Sent(), (std::vector<Fields>{M(154), M(154)}));
  // Cerrar unloads the form, so `panel` must not be used past this press. The next Get builds a
  // new form, which is why its list is empty and a third request goes out.
  Press(panel, "cmdCerrar");
  EXPECT_FALSE(ui::Forms::IsLoaded<frmPanelGm>());
  // Opened again, the list is gone and a fresh one is asked for.
  EXPECT_EQ(ui::Forms::Get<frmPanelGm>().cboListaUsus().ListCount(), 0);
  EXPECT_EQ(Sent().size(), 3U);
  // The close box (the caption bar's last 18 x 18) unloads it too.
  ui::Forms::Get<frmPanelGm>().Show();
  ui::DoEvents();
  clock_.AdvanceMs(1000);
  // Aims at the middle of the close box. The caption's right edge is at 6 + 3 + 782 = 791 and its
  // top at 35 + 3 = 38; half of 18 inwards from each gives (782, 47).
  inject.Click(6 + 3 + 782 - 9, 35 + 3 + 9);
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmPanelGm>());
}

TEST_F(StaffWindowsTest, DirectButtonsSendTheirMessageAfterAYesOnly) {
  struct Row {
    const char* button;
    const char* question;  // "" when none is asked
    Fields sent;
  };
  const std::string u = "PEPE";
  // The texts are single-byte strings, not UTF-8: \xBF is the opening question mark, \xF3 an
  // accented o. A row with a question must send its message after a yes and nothing after a no; a
  // row without one must send at once.
  const std::vector<Row> rows{
      {"cmdActualiza", "", M(154)},
      {"cmdConsulta", "", M(119)},
      {"cmdTRABAJANDO", "", M(155)},
      {"cmdSHOWNAME", "", M(139)},
      {"cmdSHOW_SOS", "", M(149)},
      {"cmdONLINEREAL", "", M(140)},
      {"cmdONLINECAOS", "", M(141)},
      {"cmdONLINEMAP", "", M(167, {L(7)})},
      {"cmdLLUVIA", "", M(185)},
      {"cmdLIMPIAR", "", M(178, {L(0)})},
      {"cmdINVISIBLE", "", M(152)},
      {"cmdIGNORADO", "", M(252)},
      {"cmdCC", "", M(175)},
      {"cmdPISO", "", M(197)},
      {"cmdDEST", "\xBFSeguro desea destruir el objeto sobre el que esta parado?", M(210)},
      {"cmdDT", "\xBFSeguro desea destruir el portal?", M(184)},
      {"cmdMASSDEST", "\xBFSeguro desea destruir todos los items del mapa?", M(194)},
      {"cmdSILENCIAR", "", M(148, {S(u)})},
      {"cmdREVIVIR", "", M(165, {S(u)})},
      {"cmdSTAT", "", M(160, {S(u)})},
      {"cmdPERDON", "", M(168, {S(u)})},
      {"cmdSKILLS", "", M(164, {S(u)})},
      {"cmdSUM", "", M(174, {S(u)})},
      {"cmdDONDE", "", M(144, {S(u)})},
      {"cmdBOV", "", M(163, {S(u)})},
      {"cmdLASTIP", "", M(219, {S(u)})},
      {"cmdNICK2IP", "", M(180, {S(u)})},
      {"cmdIRCERCA", "", M(142, {S(u)})},
      {"cmdIRA", "", M(151, {S(u)})},
      {"cmdINV", "", M(162, {S(u)})},
      {"cmdINFO", "", M(159, {S(u)})},
      {"cmdBAL", "", M(161, {S(u)})},
      {"cmdLASTEMAIL", "", M(227, {S(u)})},
      {"cmdECHAR", "", M(169, {S(u)})},
      {"cmdUNBAN", "\xBFSeguro desea unbanear a PEPE?", M(172, {S(u)})},
      {"cmdACEPTCONSE", "\xBFSeguro desea aceptar a PEPE como consejero real?", M(195, {S(u)})},
      {"cmdACEPTCONSECAOS", "\xBFSeguro desea aceptar a PEPE como consejero del caos?",
       M(196, {S(u)})},
      {"cmdKICKCONSE", "\xBFSeguro desea destituir a PEPE de su cargo de consejero?",
       M(200, {S(u)})},
      {"cmdNOCAOS", "\xBFSeguro desea expulsar a PEPE de la legi\xF3n oscura?", M(211, {S(u)})},
      {"cmdNOREAL", "\xBFSeguro desea expulsar a PEPE de la armada real?", M(212, {S(u)})},
      {"cmdCONDEN", "\xBFSeguro desea volver criminal a PEPE?", M(224, {S(u)})},
      {"cmdRAJAR", "\xBFSeguro desea resetear la facci\xF3n de PEPE?", M(225, {S(u)})},
      {"cmdRAJARCLAN", "\xBFSeguro desea expulsar a PEPE de su clan?", M(226, {S(u)})},
      {"cmdEJECUTAR", "\xBFSeguro desea ejecutar a PEPE?", M(170, {S(u), B(0)})},
      {"cmdESTUPIDO", "", M(198, {S(u)})},
      {"cmdNOESTUPIDO", "", M(199, {S(u)})},
      {"cmdPENAS", "", M(105, {S(u)})},
  };
  frmPanelGm& panel = Panel(u);
  for (const Row& r : rows) {
    for (const int answer : {ui::vbYes, ui::vbNo}) {
      const bool asks = *r.question != '\0';
      // A row that asks nothing has no answer to vary, so it runs once, under the yes pass, where
      // its message is expected.
      if (!asks && answer == ui::vbNo) continue;
      SCOPED_TRACE(std::string(r.button) + (answer == ui::vbYes ? " yes" : " no"));
      writer_.Clear();
      ui::DialogScript script;
      if (asks) script.Expect(answer, r.question);
      Press(panel, r.button);
      if (asks) {
        // An ASSERT and not an EXPECT, because the next lines index shown()[0], which would be out
        // of bounds if no dialog had come up.
        ASSERT_EQ(script.shown().size(), 1U);
        EXPECT_EQ(script.shown()[0].text, r.question);
        EXPECT_EQ(script.shown()[0].title, kTitle);
        EXPECT_EQ(script.shown()[0].buttons, ui::vbYesNo);
      } else {
        EXPECT_TRUE(script.shown().empty());
      }
      EXPECT_EQ(Sent(), answer == ui::vbYes ? std::vector<Fields>{r.sent} : std::vector<Fields>{});
    }
  }
  // Checked once for all the rows: none of these buttons may go through the chat parser. The ones
  // that compose a line have their own test.
  EXPECT_TRUE(lines.empty());
}

TEST_F(StaffWindowsTest, WithNoUserShownTheUserButtonsAskAndSendNothing) {
  // Every button here acts on the user in the combo box, including those that would first open a
  // prompt, such as cmdBAN and cmdCARCEL. The missing user has to be noticed before any dialog
  // opens. Buttons that need no user, such as cmdBANIP, are left out.
  const std::vector<std::string> userButtons{
      "cmdSILENCIAR", "cmdREVIVIR",    "cmdSTAT",        "cmdPERDON",     "cmdSKILLS",
      "cmdSUM",       "cmdDONDE",      "cmdBOV",         "cmdLASTIP",     "cmdNICK2IP",
      "cmdIRCERCA",   "cmdIRA",        "cmdINV",         "cmdINFO",       "cmdBAL",
      "cmdLASTEMAIL", "cmdECHAR",      "cmdUNBAN",       "cmdACEPTCONSE", "cmdACEPTCONSECAOS",
      "cmdKICKCONSE", "cmdNOCAOS",     "cmdNOREAL",      "cmdCONDEN",     "cmdRAJAR",
      "cmdRAJARCLAN", "cmdEJECUTAR",   "cmdBAN",         "cmdTELEP",      "cmdADVERTENCIA",
      "cmdCARCEL",    "cmdBORRARPENA", "cmdESTUPIDO",    "cmdNOESTUPIDO", "cmdPENAS",
  };
  frmPanelGm& panel = Panel("");
  // A list of one empty name, as the server's empty list gives, is the same.
  panel.FillUserNames({""});
  // The empty name is a selected entry, at index 0 and not -1. A button that looked only at
  // ListIndex would take it for a chosen user, so the shown text has to decide.
  ASSERT_EQ(panel.cboListaUsus().ListIndex(), 0);
  for (const std::string& name : userButtons) {
    SCOPED_TRACE(name);
    ui::DialogScript script;  // any dialog would be unscripted
    Press(panel, name);
    EXPECT_TRUE(script.shown().empty());
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(lines.empty());
}

TEST_F(StaffWindowsTest, PromptButtonsSendTheAnswerAndNothingForEmptyOrCancel) {
  struct Row {
    const char* button;
    const char* prompt;
    const char* title;
    int32_t id;
  };
  const std::vector<Row> rows{
      {"cmdGMSG", "Escriba el mensaje.", "Mensaje por consola de GM", 138},
      {"cmdRMSG", "Escriba el mensaje.", "Mensaje por consola de RoleMaster", 179},
      {"cmdREALMSG", "Escriba un Mensaje.", "Mensaje por consola ArmadaReal", 189},
      {"cmdCAOSMSG", "Escriba un Mensaje.", "Mensaje por consola LegionOscura", 190},
      {"cmdCIUMSG", "Escriba un Mensaje.", "Mensaje por consola Ciudadanos", 191},
      {"cmdTALKAS", "Escriba un Mensaje.", "Hablar por NPC", 193},
      {"cmdSHOWCMSG", "Escriba el nombre del clan que desea escuchar.",
       "Escuchar los mensajes del clan", 233},
      {"cmdMIEMBROSCLAN", "Escriba el nombre del clan.", "Lista de miembros del clan", 205},
      {"cmdSETDESC", "Escriba una DESC.", "Set Description", 186},
  };
  // The prompts need no user.
  frmPanelGm& panel = Panel("");
  for (const Row& r : rows) {
    // Three outcomes of an input box: a text, OK on an empty box, and cancel, which the script
    // gives as an optional without a value. The last two both send nothing here, but other buttons
    // tell them apart, so each is tried separately.
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>("hola a todos"), std::optional<std::string>(""),
          std::optional<std::string>()}) {
      SCOPED_TRACE(std::string(r.button) + " " + (answer ? "\"" + *answer + "\"" : "cancel"));
      writer_.Clear();
      ui::DialogScript script;
      script.ExpectInput(answer, r.prompt);
      Press(panel, r.button);
      ASSERT_EQ(script.shown().size(), 1U);
      EXPECT_EQ(script.shown()[0].kind, "inputbox");
      EXPECT_EQ(script.shown()[0].text, r.prompt);
      EXPECT_EQ(script.shown()[0].title, r.title);
      std::vector<Fields> expected;
      if (answer && !answer->empty()) {
        Fields fields{S(*answer)};
        // Message 186 carries one more field than the others, a Bool that is false when sent from
        // this button. Leaving it out would make the expected message one field short.
        if (r.id == 186) fields.push_back(T(false));
        expected.push_back(M(r.id, fields));
      }
      EXPECT_EQ(Sent(), expected);
    }
  }
}

TEST_F(StaffWindowsTest, BanAsksTheReasonThenConfirms) {
  struct Row {
    std::optional<std::string> reason;
    std::optional<int> answer;  // the question, when it is asked
    std::vector<Fields> sent;
  };
  // The reason is asked before the question, so an empty or cancelled reason ends the matter with
  // one dialog and `answer` stays unset. Only a reason followed by a yes sends message 171, with
  // the name before the reason.
  const std::vector<Row> rows{
      {"spam", ui::vbYes, {M(171, {S("PEPE"), S("spam")})}},
      {"spam", ui::vbNo, {}},
      {"", std::nullopt, {}},
      {std::nullopt, std::nullopt, {}},
  };
  frmPanelGm& panel = Panel();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reason ? "\"" + *r.reason + "\"" : "cancel");
    writer_.Clear();
    ui::DialogScript script;
    script.ExpectInput(r.reason, "Escriba el motivo del ban.");
    if (r.answer) script.Expect(*r.answer, "\xBFSeguro desea banear a PEPE?");
    Press(panel, "cmdBAN");
    // Shows that every scripted answer was used. Without it, a button that skipped its question
    // could still pass a row that expects nothing to be sent.
    EXPECT_EQ(script.remaining(), 0U);
    ASSERT_GE(script.shown().size(), 1U);
    EXPECT_EQ(script.shown()[0].title, "BAN a PEPE");
    EXPECT_EQ(script.shown().size(), r.answer ? 2U : 1U);
    if (r.answer) {
      EXPECT_EQ(script.shown()[1].title, kTitle);
    }
    EXPECT_EQ(Sent(), r.sent);
  }
}

TEST_F(StaffWindowsTest, CompositeButtonsPassTheirLineToTheParser) {
  using Answer = std::optional<std::string>;
  struct Row {
    const char* button;
    std::vector<Answer> inputs;  // in order
    std::optional<int> question;  // the answer to the question asked after the inputs
    std::vector<std::string> titles;  // of every dialog shown, in order
    const char* line;                 // nullptr: the parser is not called
  };
  // A cancelled input box. {none} is one box that was cancelled, while {} would mean that no box
  // is expected at all.
  const Answer none;
  const std::string q = kTitle;
  // The rows pin how each button treats an empty answer. cmdCARCEL stops at an empty reason but
  // passes an empty time on as "/CARCEL PEPE@spam@". cmdBANIP still asks for the reason after an
  // empty address and only then gives up, without its question. cmdCHATCOLOR passes an empty
  // answer on with its trailing space, and only a cancel stops it.
  const std::vector<Row> rows{
      {"cmdTELEP", {"1 50 50"}, {}, {"Transportar a PEPE"}, "/TELEP PEPE 1 50 50"},
      {"cmdTELEP", {""}, {}, {"Transportar a PEPE"}, nullptr},
      {"cmdTELEP", {none}, {}, {"Transportar a PEPE"}, nullptr},
      {"cmdADVERTENCIA", {"spam"}, {}, {"Penar a PEPE"}, "/PENAR PEPE@spam"},
      {"cmdADVERTENCIA", {none}, {}, {"Penar a PEPE"}, nullptr},
      {"cmdCARCEL", {"spam", "10"}, {}, {"Carcel a PEPE", "Carcel a PEPE"}, "/CARCEL PEPE@spam@10"},
      {"cmdCARCEL", {"spam", ""}, {}, {"Carcel a PEPE", "Carcel a PEPE"}, "/CARCEL PEPE@spam@"},
      {"cmdCARCEL", {"spam", none}, {}, {"Carcel a PEPE", "Carcel a PEPE"}, nullptr},
      {"cmdCARCEL", {""}, {}, {"Carcel a PEPE"}, nullptr},
      {"cmdCARCEL", {none}, {}, {"Carcel a PEPE"}, nullptr},
      {"cmdBORRARPENA", {"2"}, ui::vbYes, {"Borrar pena", q}, "/BORRARPENA PEPE@2@"},
      {"cmdBORRARPENA", {"2"}, ui::vbNo, {"Borrar pena", q}, nullptr},
      {"cmdBORRARPENA", {none}, {}, {"Borrar pena"}, nullptr},
      {"cmdBANIP", {"1.2.3.4", ""}, ui::vbYes, {"Banear IP", "Banear IP", q}, "/BANIP 1.2.3.4 "},
      {"cmdBANIP", {"1.2.3.4", "spam"}, ui::vbNo, {"Banear IP", "Banear IP", q}, nullptr},
      {"cmdBANIP", {"1.2.3.4", none}, {}, {"Banear IP", "Banear IP"}, nullptr},
      {"cmdBANIP", {"", "spam"}, {}, {"Banear IP", "Banear IP"}, nullptr},
      {"cmdBANIP", {none}, {}, {"Banear IP"}, nullptr},
      {"cmdCHATCOLOR", {""}, {}, {"Cambiar color del chat"}, "/CHATCOLOR "},
      {"cmdCHATCOLOR", {"1 2 3"}, {}, {"Cambiar color del chat"}, "/CHATCOLOR 1 2 3"},
      {"cmdCHATCOLOR", {none}, {}, {"Cambiar color del chat"}, nullptr},
      {"cmdCT", {"x"}, {}, {"Crear Portal"}, "/CT x"},
      {"cmdCT", {""}, {}, {"Crear Portal"}, nullptr},
      {"cmdCT", {none}, {}, {"Crear Portal"}, nullptr},
      {"cmdIP2NICK", {"x"}, {}, {"IP to Nick"}, "/IP2NICK x"},
      {"cmdIP2NICK", {none}, {}, {"IP to Nick"}, nullptr},
      {"cmdNENE", {"x"}, {}, {"N\xFAmero de NPCs enemigos."}, "/NENE x"},
      {"cmdNENE", {none}, {}, {"N\xFAmero de NPCs enemigos."}, nullptr},
      {"cmdUNBANIP", {"x"}, ui::vbYes, {"Unbanear IP", q}, "/UNBANIP x"},
      {"cmdUNBANIP", {"x"}, ui::vbNo, {"Unbanear IP", q}, nullptr},
      {"cmdUNBANIP", {none}, {}, {"Unbanear IP"}, nullptr},
      {"cmdCI", {"x"}, ui::vbYes, {"Crear Objeto", q}, "/CI x"},
      {"cmdCI", {none}, {}, {"Crear Objeto"}, nullptr},
  };
  frmPanelGm& panel = Panel();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.button) + " -> " + (r.line ? r.line : "nothing"));
    lines.clear();
    ui::DialogScript script;
    // The script is filled in the order the button asks: all the inputs first, then the question
    // if the row has one. Both the leftover count and the list of titles below depend on that
    // order.
    for (const Answer& a : r.inputs) script.ExpectInput(a);
    if (r.question) script.Expect(*r.question);
    Press(panel, r.button);
    EXPECT_EQ(script.remaining(), 0U);
    std::vector<std::string> titles;
    for (const auto& shown : script.shown()) titles.push_back(shown.title);
    EXPECT_EQ(titles, r.titles);
    EXPECT_EQ(lines, r.line ? std::vector<std::string>{r.line} : std::vector<std::string>{});
  }
  // The recorder swallowed the lines, so any message here would mean that a button had sent one
  // itself besides composing its line.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(StaffWindowsTest, PromptsAndQuestionsUseTheirExactTexts) {
  struct Row {
    const char* button;
    std::vector<std::optional<std::string>> inputs;
    std::vector<std::string> texts;
  };
  const std::vector<Row> rows{
      {"cmdCHATCOLOR", {""}, {"Defina el color (R G B). Deje en blanco para usar el default."}},
      {"cmdCT", {"1 2 3"}, {"Indique la posici\xF3n donde lleva el portal (MAPA X Y)."}},
      {"cmdIP2NICK", {"x"}, {"Escriba la ip."}},
      {"cmdNENE", {"1"}, {"Indique el mapa."}},
      {"cmdUNBANIP", {"1.2.3.4"}, {"Escriba el ip.", "\xBFSeguro desea unbanear la ip 1.2.3.4?"}},
      {"cmdCI", {"5"}, {"Indique el n\xFAmero del objeto a crear.",
                        "\xBFSeguro desea crear el objeto 5?"}},
      {"cmdBANIP", {"1.2.3.4", "x"}, {"Escriba el ip o el nick del PJ.", "Escriba el motivo del ban.",
                                      "\xBFSeguro desea banear la ip 1.2.3.4?"}},
      {"cmdTELEP", {"1 2 3"}, {"Indique la posici\xF3n (MAPA X Y)."}},
      {"cmdADVERTENCIA", {"x"}, {"Escriba el motivo de la pena."}},
      {"cmdCARCEL", {"x", "1"}, {"Escriba el motivo de la pena.",
                                 "Indique el tiempo de condena (entre 0 y 60 minutos)."}},
      {"cmdBORRARPENA", {"2"}, {"Indique el n\xFAmero de la pena a borrar.",
                                "\xBFSeguro desea borrar la pena 2 a PEPE?"}},
  };
  frmPanelGm& panel = Panel();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.button);
    ui::DialogScript script;
    for (const auto& a : r.inputs) script.ExpectInput(a);
    // One text more than there are inputs means that a question follows. cmdBANIP has two inputs
    // and three texts, so its question is scripted; cmdCARCEL has two of each and gets none. The
    // answer is no, as only the wording matters here.
    if (r.texts.size() > r.inputs.size()) script.Expect(ui::vbNo);
    Press(panel, r.button);
    std::vector<std::string> texts;
    for (const auto& shown : script.shown()) texts.push_back(shown.text);
    EXPECT_EQ(texts, r.texts);
  }
}

TEST_F(StaffWindowsTest, ComposedLinesReachTheRealParser) {
  // Undoes the recorder that SetUp installed, so the composed lines go to the real parser and come
  // out as messages. It has to come before the first press.
  StaffPanelLinks.Reset();
  frmPanelGm& panel = Panel();
  struct Row {
    const char* button;
    std::vector<std::string> inputs;
    bool confirm;
    std::vector<Fields> sent;
    bool usage = false;  // the parser printed its usage text
  };
  const std::vector<Row> rows{
      {"cmdTELEP", {"1 50 50"}, false, {M(147, {S("PEPE"), L(1), B(50), B(50)})}},
      {"cmdBORRARPENA", {"2"}, true, {M(215, {S("PEPE"), B(2), S("")})}},
      {"cmdBANIP", {"1.2.3.4", ""}, true, {M(207, {S("1.2.3.4"), S("")})}},
      // A reason of two words fails the parser's count.
      {"cmdBANIP", {"1.2.3.4", "a b"}, true, {}, true},
      // The default colour.
      {"cmdCHATCOLOR", {""}, false, {M(251, {B(0), B(255), B(0)})}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.button);
    writer_.Clear();
    // The console is emptied for each row, so the count below is that row's own output: one entry
    // when the usage text was printed, none otherwise.
    console_.Clear();
    ui::DialogScript script;
    for (const auto& a : r.inputs) script.ExpectInput(a);
    if (r.confirm) script.Expect(ui::vbYes);
    Press(panel, r.button);
    EXPECT_EQ(Sent(), r.sent);
    EXPECT_EQ(Console().size(), r.usage ? 1U : 0U);
  }
}

// ---- The search window.

class SearchWindowTest : public StaffWindowsTest {
 protected:
  void SetUp() override {
    StaffWindowsTest::SetUp();
    m_GameInfo::GameInfoTables& t = m_GameInfo::Tables;
    // The tables run from 1 to 15, and the counts are set separately and must agree with them.
    // Entries 1 to 11 keep empty names and must not show up in any result.
    t.ObjTable.ReDim(1, 15);
    t.ObjCount = 15;
    t.NpcTable.ReDim(1, 15);
    t.NpcCount = 15;
    // The literal is split after \xC1 because a hex escape takes in every hex digit that follows,
    // and D and A are hex digits. Objects and NPCs get the same names, so only the message id (209
    // or 221) shows which table a test really used.
    const std::vector<std::pair<int, std::string>> names{
        {12, "Espada Larga"}, {13, "ESP\xC1" "DA corta"}, {14, "Escudo"}, {15, "Set [2] de armas"}};
    for (const auto& [i, name] : names) {
      t.ObjTable(i).Name = name;
      t.NpcTable(i).Name = name;
    }
    // Every popup is recorded and answered with `pick`: its only entry, or a dismissal.
    ui::TestHooks::OnModal([this](ui::Form& f) {
      auto* menu = dynamic_cast<ui::MenuForm*>(&f);
      if (menu == nullptr) return;
      popups.push_back(menu->Shown().front()->Caption());
      if (pick) {
        const ui::Rect r = menu->ItemRect(0);
        inject.Click(r.x + r.w / 2, r.y + r.h / 2);
      } else {
        inject.PressKey(ui::vbKeyEscape);
      }
    });
  }
  frmBuscar& Search() {
    frmBuscar& search = ui::Forms::Get<frmBuscar>();
    search.Show();
    ui::DoEvents();
    return search;
  }
  // Sets the text directly instead of typing it, then presses the button for the chosen table. The
  // amount box is not touched, so an amount set earlier still holds after a new search.
  void Find(frmBuscar& search, const std::string& text, bool objects) {
    search.Buscar().SetText(text);
    Press(search, objects ? "BuscarObj" : "BuscarNpc");
  }
  static std::vector<std::string> Rows(const ui::ListBox& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
    return rows;
  }
  // A press of `button` on row `row` of the results.
  void PressRow(frmBuscar& search, int row, int button) {
    // Turns a row into a window point: the client origin, the list's place in it, 2 pixels for the
    // list's edge, the rows above, and half a row to land in the middle. It counts from the first
    // visible row, so it is right only while the list is not scrolled.
    const ui::Rect r = search.ListNombres().Bounds();
    const ui::Point origin = search.ClientOrigin();
    const int h = search.ListNombres().ItemHeight();
    const int x = origin.x + r.x + 20, y = origin.y + r.y + 2 + row * h + h / 2;
    clock_.AdvanceMs(1000);
    inject.Click(x, y, button);
    ui::DoEvents();
  }

  std::vector<std::string> popups;
  bool pick = true;
};

TEST_F(SearchWindowTest, SearchesListMatchesInNumberOrderOrTheNotFoundRow) {
  frmBuscar& search = Search();
  EXPECT_EQ(search.txtCantidad().Text(), "1");
  EXPECT_EQ(search.Bounds(), (ui::Rect{275, 150, 250, 300}));
  EXPECT_EQ(search.BorderStyle(), ui::vbBSNone);
  struct Row {
    const char* text;
    bool objects;
    std::vector<std::string> rows;
  };
  // The order of the rows matters. The letter "e" occurs in all four names, so a real search would
  // list four rows; seeing the previous not-found row shows that the search was not run. The
  // accented query matching "Escudo" shows that accents are ignored as well as case.
  const std::vector<Row> rows{
      {"esp", true, {"Espada Larga [12]", "ESP\xC1" "DA corta [13]"}},
      {"\xC9SCU", true, {"Escudo [14]"}},
      {"[2]", true, {"Set [2] de armas [15]"}},
      {"zz", true, {frmBuscar::kNoObject}},
      // One character keeps what the list holds.
      {"e", true, {frmBuscar::kNoObject}},
      {"esp", false, {"Espada Larga [12]", "ESP\xC1" "DA corta [13]"}},
      {"zz", false, {frmBuscar::kNoNpc}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + (r.objects ? " objects" : " npcs"));
    Find(search, r.text, r.objects);
    EXPECT_EQ(Rows(search.ListNombres()), r.rows);
  }
}

TEST_F(SearchWindowTest, RowNumbersAreTheLastBracketedPart) {
  // Names may hold brackets themselves, so the number is read from the last pair: "Set [2] de
  // armas [15]" gives 15, not 2. A row without a complete pair, or with nothing inside it, gives
  // an empty string instead of failing.
  const std::vector<std::pair<std::string, std::string>> rows{
      {"Espada Larga [12]", "12"},
      {"Set [2] de armas [15]", "15"},
      {"x []", ""},
      {frmBuscar::kNoObject, ""},
      {"[", ""},
      {"]", ""},
      {"", ""},
      {"Sin cierre [7", ""},
  };
  for (const auto& [row, number] : rows) EXPECT_EQ(frmBuscar::RowNumber(row), number) << row;
}

TEST_F(SearchWindowTest, TheObjectPopupCreatesTheRowsObjectTheAmountsTimes) {
  frmBuscar& search = Search();
  Find(search, "[2]", true);
  search.txtCantidad().SetText("3");
  PressRow(search, 0, ui::vbRightButton);
  EXPECT_EQ(popups, (std::vector<std::string>{"\xBF" "Crear Objeto?"}));
  // Objects travel as one message that carries the amount, here object 15 and amount 3, unlike
  // NPCs, which take one message for each unit.
  EXPECT_EQ(Sent(), (std::vector<Fields>{M(209, {L(15), L(3)})}));

  Find(search, "esp", true);
  writer_.Clear();
  PressRow(search, 0, ui::vbRightButton);
  EXPECT_EQ(Sent(), (std::vector<Fields>{M(209, {L(12), L(3)})}));
  // Amount 0 still creates; an empty amount sends nothing; a dismissed popup nothing.
  writer_.Clear();
  search.txtCantidad().SetText("0");
  PressRow(search, 1, ui::vbRightButton);
  EXPECT_EQ(Sent(), (std::vector<Fields>{M(209, {L(13), L(0)})}));
  writer_.Clear();
  search.txtCantidad().SetText("");
  PressRow(search, 1, ui::vbRightButton);
  pick = false;
  search.txtCantidad().SetText("2");
  PressRow(search, 1, ui::vbRightButton);
  EXPECT_TRUE(Sent().empty());
  // The popup opened on all five right clicks, including the one with an empty amount. The amount
  // is therefore looked at only after the entry is picked, and it does not decide whether the menu
  // appears.
  EXPECT_EQ(popups.size(), 5U);
}

TEST_F(SearchWindowTest, TheNpcPopupSendsOneMessagePerUnit) {
  frmBuscar& search = Search();
  Find(search, "escudo", false);
  struct Row {
    const char* amount;
    size_t sent;
  };
  // The amount is the number of messages, so 0 sends none, where an object with amount 0 still
  // sends one. 10000 is the most the box accepts and shows that a full run is neither cut short
  // nor merged.
  for (const Row& r : {Row{"3", 3}, Row{"0", 0}, Row{"", 0}, Row{"10000", 10000}}) {
    SCOPED_TRACE(r.amount);
    writer_.Clear();
    search.txtCantidad().SetText(r.amount);
    PressRow(search, 0, ui::vbRightButton);
    // The count is asserted first, since the loop below would pass without checking anything if no
    // message had been sent.
    ASSERT_EQ(Sent().size(), r.sent);
    for (const Fields& f : Sent()) EXPECT_EQ(f, M(221, {L(14)}));
  }
  EXPECT_EQ(popups.back(), "\xBF" "Crear NPC?");
}

TEST_F(SearchWindowTest, ANotFoundRowNeverPopsUpAnOlderNumber) {
  frmBuscar& search = Search();
  for (const bool objects : {true, false}) {
    SCOPED_TRACE(objects ? "objects" : "npcs");
    Find(search, "espada", objects);
    // A left click remembers the row (as the object number, in either mode).
    PressRow(search, 0, ui::vbLeftButton);
    EXPECT_EQ(search.ObjectNumber(), "12");
    // The new search has to forget the number the left click stored. If 12 survived, a right click
    // on the not-found row could offer to create an object that is no longer listed.
    Find(search, "zz", objects);
    EXPECT_EQ(search.ObjectNumber(), "");
    EXPECT_EQ(search.NpcNumber(), "");
    popups.clear();
    writer_.Clear();
    PressRow(search, 0, ui::vbRightButton);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(Sent().empty());
  }
  // A right click on a real row, then on the not-found row of the next search: no popup.
  Find(search, "espada", true);
  PressRow(search, 0, ui::vbRightButton);
  ASSERT_EQ(popups.size(), 1U);
  // The list is changed behind the window's back, so no search runs to clear the stored number.
  // The right click itself must read the row again, find no number in it and replace the old one
  // with an empty string.
  search.ListNombres().Clear();
  search.ListNombres().AddItem(frmBuscar::kNoObject);
  PressRow(search, 0, ui::vbRightButton);
  EXPECT_EQ(popups.size(), 1U);
  EXPECT_EQ(search.ObjectNumber(), "");
}

TEST_F(SearchWindowTest, TheAmountBoxTakesDigitsAndKeepsItsRange) {
  frmBuscar& search = Search();
  search.txtCantidad().SetFocus();
  search.txtCantidad().SetText("");
  ui::DoEvents();
  // Typing goes through the key filter, which drops the letter and keeps the digit. SetText below
  // skips the keys and so tests the correction made when the text changes.
  inject.Type("a5");
  ui::DoEvents();
  EXPECT_EQ(search.txtCantidad().Text(), "5");
  inject.PressKey(ui::vbKeyBack);
  ui::DoEvents();
  EXPECT_EQ(search.txtCantidad().Text(), "");
  // Too large a number becomes 10000, and text or a negative number becomes 1. The eleven-digit
  // value does not fit a 32-bit integer, so it must be capped without overflowing. An empty box
  // stays empty; otherwise a user could not delete the last digit to type another amount.
  const std::vector<std::pair<std::string, std::string>> changes{
      {"20000", "10000"}, {"99999999999", "10000"}, {"10000", "10000"}, {"x", "1"},
      {"-3", "1"},        {"", ""},                 {"42", "42"},
  };
  for (const auto& [typed, shown] : changes) {
    search.txtCantidad().SetText(typed);
    EXPECT_EQ(search.txtCantidad().Text(), shown) << typed;
  }
}

TEST_F(SearchWindowTest, TheCloseLabelUnloadsAndTheChatCommandOpensItOverTheMain) {
  frmBuscar& search = Search();
  Find(search, "esp", true);
  Press(search, "Label");
  EXPECT_FALSE(ui::Forms::IsLoaded<frmBuscar>());
  // The main window is loaded first so that there is one to own the search window when the chat
  // command opens it.
  const frmMain& main = ui::Forms::Get<frmMain>();
  frmBuscar::InstallOpener();
  ProtocolCmdParse::Windows.ShowSearch();
  // Visibility is asserted before the next Get, because Get loads a form that is not there and
  // would hide an opener that did nothing.
  ASSERT_TRUE(ui::Forms::IsVisible<frmBuscar>());
  EXPECT_EQ(ui::Forms::Get<frmBuscar>().Owner(), &main);
  EXPECT_EQ(ui::Forms::Get<frmBuscar>().ListNombres().ListCount(), 0);
}

// ---- The spawn list.

TEST_F(StaffWindowsTest, SpawnSendsThePositionPlusOneAndStaysOpenSalirLeaves) {
  frmSpawnList& spawn = ui::Forms::Get<frmSpawnList>();
  EXPECT_EQ(spawn.Caption(), "Invocar");
  EXPECT_EQ(spawn.BorderStyle(), ui::vbFixedDialog);
  EXPECT_FALSE(spawn.ControlBox());
  EXPECT_EQ(spawn.Bounds(), (ui::Rect{280, 150, 240, 300}));
  spawn.Show();
  ui::DoEvents();
  // Pressed while the list is empty and nothing is selected. The position is then -1, and adding
  // one gives the 0 expected below; index 2, the third creature, gives 3.
  Press(spawn, "Command1");
  for (const char* name : {"Lobo", "Orco", "Dragon"}) spawn.lstCriaturas().AddItem(name);
  spawn.lstCriaturas().SetListIndex(2);
  Press(spawn, "Command1");
  EXPECT_EQ(Sent(), (std::vector<Fields>{M(176, {L(0)}), M(176, {L(3)})}));
  EXPECT_TRUE(spawn.IsVisible());
  Press(spawn, "Command2");
  EXPECT_FALSE(ui::Forms::IsLoaded<frmSpawnList>());
  // Still two messages, so leaving with Command2 tells the server nothing.
  EXPECT_EQ(Sent().size(), 2U);
}

}  // namespace
