// The staff panel: its layout, the name list, and the three kinds of buttons (a message sent
// at once or after a question, a message after a prompt, a slash line for the parser).
#include "client/windows/frmPanelGm.h"

#include <algorithm>
#include <optional>

#include "client/core/ScreenLayout.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MsgBox.h"

// Turns a click on a staff button into a protocol message or a slash line, asking for text or a
// confirmation where the command needs it. GridButtons gives the names and order of the command
// buttons, the constructor lays them out, and their clicks reach Button_Click as the button's
// name. That method reads the selected user once and looks the name up in three tables whose rows
// hold a function to call. Direct and prompt rows call the Protocol_Writes functions; the step
// functions, apart from Ban, build a line for Compose, which needs StaffPanelLinks.ProcessChatLine
// to be set.
StaffPanelLinksState StaffPanelLinks;

namespace {

using namespace Protocol_Writes;

// Every question of the panel is a Yes/No box with this title.
constexpr const char* kQuestionTitle = "Atencion!";

ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// Only Yes counts as consent; any other way out of the box gives false, and the callers then send
// nothing.
bool Confirmed(const std::string& Question) {
  return ui::MsgBox(Question, ui::vbYesNo, kQuestionTitle) == ui::vbYes;
}

// The answer of a prompt; nothing for Cancel, Esc or the close box.
std::optional<std::string> Ask(const std::string& Prompt, const std::string& Title) {
  // A cancel comes back as an empty optional, not as an empty string, so ChatColour and Jail can
  // tell a blank answer from a withdrawn one.
  return ui::InputBoxOrCancel(Prompt, Title);
}

// An answer that was given and is not empty.
std::optional<std::string> AskSomething(const std::string& Prompt, const std::string& Title) {
  std::optional<std::string> answer = Ask(Prompt, Title);
  // After this a blank answer and a cancel look alike, so callers have one thing to test. Only a
  // truly empty string is dropped; a single space goes through.
  if (answer && answer->empty()) return std::nullopt;
  return answer;
}

void Compose(const std::string& Line) {
  // While no handler is set, the line is dropped without a message.
  if (StaffPanelLinks.ProcessChatLine) StaffPanelLinks.ProcessChatLine(Line);
}

// A button that sends one message, maybe after a question. With `needsUser`, the question is
// ask + user + askTail and the message carries the user; without, the question is `ask`.
struct DirectButton {
  // Must match the control's name exactly, since Button_Click finds the row by this text.
  const char* name;
  // When true and no name is selected, the click ends before the question and nothing is sent.
  bool needsUser;
  const char* ask;  // nullptr: no question
  // Read only when needsUser is true and there is a question; the other rows leave it empty.
  const char* askTail;
  // A plain function pointer, so a lambda used here cannot capture anything. Rows with no use for
  // the name still accept it, which lets one loop call them all alike.
  void (*send)(const std::string& user);
};

// Accented characters are written as single-byte hex escapes. Such an escape swallows every hex
// digit that follows, so the next character must not be 0 to 9 or a letter from a to f. "\xF3n"
// works because n is no hex digit; before an a or an e the literal would have to be split in two.
const DirectButton kDirectButtons[] = {
    {"cmdActualiza", false, nullptr, "", [](const std::string&) { WriteGmPanelRefresh(); }},
    {"cmdConsulta", false, nullptr, "", [](const std::string&) { WriteCmdConsulta(); }},
    {"cmdTRABAJANDO", false, nullptr, "", [](const std::string&) { WriteCmdTrabajando(); }},
    {"cmdSHOWNAME", false, nullptr, "", [](const std::string&) { WriteCmdShowName(); }},
    {"cmdSHOW_SOS", false, nullptr, "", [](const std::string&) { WriteCmdShowSos(); }},
    {"cmdONLINEREAL", false, nullptr, "", [](const std::string&) { WriteCmdOnlineReal(); }},
    {"cmdONLINECAOS", false, nullptr, "", [](const std::string&) { WriteCmdOnlineCaos(); }},
    {"cmdONLINEMAP", false, nullptr, "",
     [](const std::string&) { WriteCmdOnlineMap(UserStatus.CurrentMap); }},
    {"cmdLLUVIA", false, nullptr, "", [](const std::string&) { WriteCmdLluvia(); }},
    {"cmdLIMPIAR", false, nullptr, "", [](const std::string&) { WriteCmdLimpiar(0); }},
    {"cmdINVISIBLE", false, nullptr, "", [](const std::string&) { WriteCmdInvisible(); }},
    {"cmdIGNORADO", false, nullptr, "", [](const std::string&) { WriteCmdIgnorado(); }},
    {"cmdCC", false, nullptr, "", [](const std::string&) { WriteCmdCc(); }},
    {"cmdPISO", false, nullptr, "", [](const std::string&) { WriteCmdPiso(); }},
    {"cmdDEST", false, "\xBFSeguro desea destruir el objeto sobre el que esta parado?", "",
     [](const std::string&) { WriteCmdDest(); }},
    {"cmdDT", false, "\xBFSeguro desea destruir el portal?", "",
     [](const std::string&) { WriteCmdDt(); }},
    {"cmdMASSDEST", false, "\xBFSeguro desea destruir todos los items del mapa?", "",
     [](const std::string&) { WriteCmdMassDest(); }},
    {"cmdSILENCIAR", true, nullptr, "", WriteCmdSilenciar},
    {"cmdREVIVIR", true, nullptr, "", WriteCmdRevivir},
    {"cmdSTAT", true, nullptr, "", WriteCmdStat},
    {"cmdPERDON", true, nullptr, "", WriteCmdPerdon},
    {"cmdSKILLS", true, nullptr, "", WriteCmdSkills},
    {"cmdSUM", true, nullptr, "", WriteCmdSum},
    {"cmdDONDE", true, nullptr, "", WriteCmdDonde},
    {"cmdBOV", true, nullptr, "", WriteCmdBov},
    {"cmdLASTIP", true, nullptr, "", WriteCmdLastIp},
    {"cmdNICK2IP", true, nullptr, "", WriteCmdNick2Ip},
    {"cmdIRCERCA", true, nullptr, "", WriteCmdIrCerca},
    {"cmdIRA", true, nullptr, "", WriteCmdIra},
    {"cmdINV", true, nullptr, "", WriteCmdInv},
    {"cmdINFO", true, nullptr, "", WriteCmdInfo},
    {"cmdBAL", true, nullptr, "", WriteCmdBal},
    {"cmdLASTEMAIL", true, nullptr, "", WriteCmdLastEmail},
    {"cmdECHAR", true, nullptr, "", WriteCmdEchar},
    {"cmdUNBAN", true, "\xBFSeguro desea unbanear a ", "?", WriteCmdUnban},
    {"cmdACEPTCONSE", true, "\xBFSeguro desea aceptar a ", " como consejero real?",
     WriteCmdAceptConse},
    {"cmdACEPTCONSECAOS", true, "\xBFSeguro desea aceptar a ", " como consejero del caos?",
     WriteCmdAceptConseCaos},
    {"cmdKICKCONSE", true, "\xBFSeguro desea destituir a ", " de su cargo de consejero?",
     WriteCmdKickConse},
    {"cmdNOCAOS", true, "\xBFSeguro desea expulsar a ", " de la legi\xF3n oscura?", WriteCmdNoCaos},
    {"cmdNOREAL", true, "\xBFSeguro desea expulsar a ", " de la armada real?", WriteCmdNoReal},
    {"cmdCONDEN", true, "\xBFSeguro desea volver criminal a ", "?", WriteCmdConden},
    {"cmdRAJAR", true, "\xBFSeguro desea resetear la facci\xF3n de ", "?", WriteCmdRajar},
    {"cmdRAJARCLAN", true, "\xBFSeguro desea expulsar a ", " de su clan?", WriteCmdRajarClan},
    {"cmdEJECUTAR", true, "\xBFSeguro desea ejecutar a ", "?",
     [](const std::string& user) { WriteCmdEjecutar(user, 0); }},
    // The same-named commands of the chat line, for the user shown.
    {"cmdESTUPIDO", true, nullptr, "", WriteCmdEstupido},
    {"cmdNOESTUPIDO", true, nullptr, "", WriteCmdNoEstupido},
    {"cmdPENAS", true, nullptr, "", WriteCmdPenas},
};

// A button that sends its prompt's answer; an empty answer or Cancel sends nothing.
struct PromptButton {
  const char* name;
  const char* prompt;
  const char* title;
  // Gets the answer alone; the name selected in the list plays no part in these commands.
  void (*send)(const std::string& text);
};

// A writer that takes more than the text needs a lambda to settle the rest, as cmdSETDESC does
// with its false.
const PromptButton kPromptButtons[] = {
    {"cmdGMSG", "Escriba el mensaje.", "Mensaje por consola de GM", WriteCmdGmsg},
    {"cmdRMSG", "Escriba el mensaje.", "Mensaje por consola de RoleMaster", WriteCmdRmsg},
    {"cmdREALMSG", "Escriba un Mensaje.", "Mensaje por consola ArmadaReal", WriteCmdRealMsg},
    {"cmdCAOSMSG", "Escriba un Mensaje.", "Mensaje por consola LegionOscura", WriteCmdCaosMsg},
    {"cmdCIUMSG", "Escriba un Mensaje.", "Mensaje por consola Ciudadanos", WriteCmdCiuMsg},
    {"cmdTALKAS", "Escriba un Mensaje.", "Hablar por NPC", WriteCmdTalkAs},
    {"cmdSHOWCMSG", "Escriba el nombre del clan que desea escuchar.",
     "Escuchar los mensajes del clan", WriteCmdShowCmsg},
    {"cmdMIEMBROSCLAN", "Escriba el nombre del clan.", "Lista de miembros del clan",
     WriteCmdMiembrosClan},
    {"cmdSETDESC", "Escriba una DESC.", "Set Description",
     [](const std::string& text) { WriteCmdSetDesc(text, false); }},
};

// ---- The buttons with more than one step; `user` is the name shown, "" when there is none.

void Ban(const std::string& user) {
  // Checked before the prompt, so a reason is never asked for when there is nobody to apply it to.
  if (user.empty()) return;
  const auto reason = AskSomething("Escriba el motivo del ban.", "BAN a " + user);
  // The test stops at a missing reason, so a cancel skips the question and *reason is read only
  // when it exists.
  if (!reason || !Confirmed("\xBFSeguro desea banear a " + user + "?")) return;
  // Goes out as a protocol message, while the other step functions compose a slash line.
  WriteCmdBan(user, *reason);
}

void ChatColour(const std::string&) {
  // An empty answer asks for the default colour.
  const auto colour =
      Ask("Defina el color (R G B). Deje en blanco para usar el default.", "Cambiar color del chat");
  // The answer 255 0 0 gives "/CHATCOLOR 255 0 0"; a blank one gives the command and its trailing
  // space, and a cancel gives nothing.
  if (colour) Compose("/CHATCOLOR " + *colour);
}

// A prompt whose answer follows `command`; nothing for an empty answer.
void PromptLine(const std::string& command, const char* prompt, const char* title) {
  // Command "/NENE" and answer 34 make "/NENE 34". The space is added here, so commands are passed
  // without one.
  if (const auto answer = AskSomething(prompt, title)) Compose(command + " " + *answer);
}

// The same, confirmed by question + answer + "?" first.
void ConfirmedPromptLine(const std::string& command, const char* prompt, const char* title,
                         const std::string& question) {
  const auto answer = AskSomething(prompt, title);
  // The question repeats the answer as typed, so a wrong number can be noticed: 120 for /CI is
  // shown in the question and, after Yes, becomes "/CI 120".
  if (answer && Confirmed(question + *answer + "?")) Compose(command + " " + *answer);
}

void BanAddress(const std::string&) {
  // Both answers are asked for before either is looked at; the reason may be empty.
  const auto address = Ask("Escriba el ip o el nick del PJ.", "Banear IP");
  // A cancel here ends the matter before the second prompt.
  if (!address) return;
  const auto reason = Ask("Escriba el motivo del ban.", "Banear IP");
  // An empty address is turned away only now, after both prompts. An empty reason passes, and the
  // line then ends with the space that follows the address.
  if (!reason || address->empty()) return;
  if (Confirmed("\xBFSeguro desea banear la ip " + *address + "?"))
    Compose("/BANIP " + *address + " " + *reason);
}

void Teleport(const std::string& user) {
  if (user.empty()) return;
  // The place travels as one piece of text: user Nick and answer 1 50 50 make "/TELEP Nick 1 50
  // 50".
  if (const auto place = AskSomething("Indique la posici\xF3n (MAPA X Y).", "Transportar a " + user))
    Compose("/TELEP " + user + " " + *place);
}

void Penalty(const std::string& user) {
  if (user.empty()) return;
  // Name and reason are parted by @ instead of a space, as in "/PENAR Nick@insultos", so spaces
  // inside either do not blur where one ends.
  if (const auto reason = AskSomething("Escriba el motivo de la pena.", "Penar a " + user))
    Compose("/PENAR " + user + "@" + *reason);
}

void Jail(const std::string& user) {
  if (user.empty()) return;
  // Both prompts carry this title, so the name stays in view while the minutes are asked for.
  const std::string title = "Carcel a " + user;
  const auto reason = AskSomething("Escriba el motivo de la pena.", title);
  if (!reason) return;
  // The minutes go as typed; an empty answer is passed on, a cancel sends nothing.
  const auto minutes = Ask("Indique el tiempo de condena (entre 0 y 60 minutos).", title);
  // User Nick, reason insultos and 30 minutes make "/CARCEL Nick@insultos@30"; with the minutes
  // left blank the line ends at the second @.
  if (minutes) Compose("/CARCEL " + user + "@" + *reason + "@" + *minutes);
}

void DeletePenalty(const std::string& user) {
  if (user.empty()) return;
  const auto number = AskSomething("Indique el n\xFAmero de la pena a borrar.", "Borrar pena");
  // Needs both a number and a Yes. Number 2 for Nick gives "/BORRARPENA Nick@2@".
  if (!number || !Confirmed("\xBFSeguro desea borrar la pena " + *number + " a " + user + "?"))
    return;
  // The command names a new penalty text too: the panel gives an empty one.
  Compose("/BORRARPENA " + user + "@" + *number + "@");
}

struct StepButton {
  const char* name;
  // Receives the selected name even when it is empty. Button_Click does not check it for these
  // rows, so a function that needs a name has to do so itself.
  void (*run)(const std::string& user);
};

// Rows that must pass extra arguments wrap PromptLine or ConfirmedPromptLine in a lambda without
// captures, which converts to the pointer StepButton holds.
const StepButton kStepButtons[] = {
    {"cmdBAN", Ban},
    {"cmdCHATCOLOR", ChatColour},
    {"cmdCT",
     [](const std::string&) {
       PromptLine("/CT", "Indique la posici\xF3n donde lleva el portal (MAPA X Y).", "Crear Portal");
     }},
    {"cmdIP2NICK", [](const std::string&) { PromptLine("/IP2NICK", "Escriba la ip.", "IP to Nick"); }},
    {"cmdNENE",
     [](const std::string&) {
       PromptLine("/NENE", "Indique el mapa.", "N\xFAmero de NPCs enemigos.");
     }},
    {"cmdUNBANIP",
     [](const std::string&) {
       ConfirmedPromptLine("/UNBANIP", "Escriba el ip.", "Unbanear IP",
                           "\xBFSeguro desea unbanear la ip ");
     }},
    {"cmdCI",
     [](const std::string&) {
       ConfirmedPromptLine("/CI", "Indique el n\xFAmero del objeto a crear.", "Crear Objeto",
                           "\xBFSeguro desea crear el objeto ");
     }},
    {"cmdBANIP", BanAddress},
    {"cmdTELEP", Teleport},
    {"cmdADVERTENCIA", Penalty},
    {"cmdCARCEL", Jail},
    {"cmdBORRARPENA", DeletePenalty},
};

}  // namespace

// The place in this list is the place on screen: the name at index k gets grid cell k, so a name
// inserted in the middle shifts all the later buttons. Each name has a row in one of the three
// tables; a new one without a row would show a button that does nothing.
const std::vector<std::string>& frmPanelGm::GridButtons() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names{
      "cmdConsulta",       "cmdTRABAJANDO",   "cmdSHOWNAME",  "cmdSHOW_SOS",   "cmdONLINEREAL",
      "cmdONLINECAOS",     "cmdONLINEMAP",    "cmdLLUVIA",    "cmdLIMPIAR",    "cmdINVISIBLE",
      "cmdIGNORADO",       "cmdCC",           "cmdPISO",      "cmdDEST",       "cmdDT",
      "cmdMASSDEST",       "cmdSILENCIAR",    "cmdREVIVIR",   "cmdSTAT",       "cmdPERDON",
      "cmdSKILLS",         "cmdSUM",          "cmdDONDE",     "cmdBOV",        "cmdLASTIP",
      "cmdNICK2IP",        "cmdIRCERCA",      "cmdIRA",       "cmdINV",        "cmdINFO",
      "cmdBAL",            "cmdLASTEMAIL",    "cmdECHAR",     "cmdUNBAN",      "cmdACEPTCONSE",
      "cmdACEPTCONSECAOS", "cmdKICKCONSE",    "cmdNOCAOS",    "cmdNOREAL",     "cmdCONDEN",
      "cmdRAJAR",          "cmdRAJARCLAN",    "cmdEJECUTAR",  "cmdGMSG",       "cmdRMSG",
      "cmdREALMSG",        "cmdCAOSMSG",      "cmdCIUMSG",    "cmdTALKAS",     "cmdSHOWCMSG",
      "cmdMIEMBROSCLAN",   "cmdSETDESC",      "cmdBAN",       "cmdCHATCOLOR",  "cmdCT",
      "cmdIP2NICK",        "cmdNENE",         "cmdUNBANIP",   "cmdCI",         "cmdBANIP",
      "cmdTELEP",          "cmdADVERTENCIA",  "cmdCARCEL",    "cmdBORRARPENA", "cmdESTUPIDO",
      "cmdNOESTUPIDO",     "cmdPENAS",
  };
  return names;
}

std::string frmPanelGm::ButtonCaption(const std::string& Name) {
  if (Name == "cmdTALKAS") return "Hablar como NPC";
  // This button's name differs from its command: Penalty composes /PENAR, so the caption shows
  // that.
  if (Name == "cmdADVERTENCIA") return "/PENAR";
  // Drops the cmd prefix and capitalises the rest; underscores then become spaces. cmdSHOW_SOS
  // gives "/SHOW SOS" and cmdConsulta "/CONSULTA". A name shorter than three characters would make
  // substr throw.
  std::string caption = "/" + vb::UCase(Name.substr(3));
  std::replace(caption.begin(), caption.end(), '_', ' ');
  return caption;
}

frmPanelGm::frmPanelGm() : Form("frmPanelGm") {
  const ScreenLayout::Rect& place = ScreenLayout::kStaffPanel;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(ui::vbFixedSingle);
  SetControlBox(true);
  SetCaption("Panel GM");
  // These three have their own places outside the grid. The two buttons among them are not in
  // GridButtons, so they are wired separately below.
  std::vector<ui::LayoutEntry> layout{
      {"cboListaUsus", ui::ControlKind::ComboBox, -1, At(ScreenLayout::kStaffUsers),
       ui::LayoutProps().Style(ui::vbComboDropdown).Sorted()},
      {"cmdActualiza", ui::ControlKind::CommandButton, -1, At(ScreenLayout::kStaffRefresh),
       ui::LayoutProps().Caption("Actualizar")},
      {"cmdCerrar", ui::ControlKind::CommandButton, -1, At(ScreenLayout::kStaffClose),
       ui::LayoutProps().Caption("Cerrar")},
  };
  const std::vector<std::string>& grid = GridButtons();
  for (size_t k = 0; k < grid.size(); ++k) {
    layout.push_back({grid[k], ui::ControlKind::CommandButton, -1,
                      At(ScreenLayout::StaffGridCell(static_cast<int>(k))),
                      ui::LayoutProps().Caption(ButtonCaption(grid[k]))});
  }
  // Handlers are attached after this call, because Ctl looks up the controls it creates.
  Build(layout);
  Ctl("cmdActualiza").Click.On([this] { Button_Click("cmdActualiza"); });
  Ctl("cmdCerrar").Click.On([this] { Button_Click("cmdCerrar"); });
  for (const std::string& name : grid) Ctl(name).Click.On([this, name] { Button_Click(name); });
  // A fresh name list each time the panel loads.
  Load.On([this] { Button_Click("cmdActualiza"); });
}

void frmPanelGm::FillUserNames(const std::vector<std::string>& Names) {
  ui::ComboBox& names = cboListaUsus();
  // Emptied first, so a refresh replaces the old names instead of adding to them.
  names.Clear();
  // In the sorted combo box's own order first (equal names keep their order, as its inserts
  // do), so each name goes in at the end: a long list in reverse order would otherwise move
  // every name already listed for each new one.
  std::vector<std::string> sorted = Names;
  std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    // Has to be strictly less than: with <= two equal names would each come before the other,
    // which std::stable_sort does not allow.
    return vb::StrComp(a, b, vb::Compare::Text) < 0;
  });
  for (const std::string& name : sorted) names.AddItem(name);
  // Selects the first name after a refill; an empty list has no index 0, so it is left alone.
  if (names.ListCount() > 0) names.SetListIndex(0);
}

void frmPanelGm::Button_Click(const std::string& Name) {
  if (Name == "cmdCerrar") {
    Unload();
    return;
  }
  // Copied once, before any box opens, so the question and the message name the same user even if
  // the list is refilled while the box is up.
  const std::string user = SelectedUser();
  // The tables are searched in turn and a match leaves the method, so a name present in two of
  // them would only reach its first row.
  for (const DirectButton& b : kDirectButtons) {
    if (Name != b.name) continue;
    if (b.needsUser && user.empty()) return;
    // A row without a question goes straight to sending. For cmdUNBAN and user Nick the text ends
    // "unbanear a Nick?", and anything but Yes stops here.
    if (b.ask != nullptr &&
        !Confirmed(b.needsUser ? b.ask + user + b.askTail : std::string(b.ask))) {
      return;
    }
    b.send(user);
    return;
  }
  for (const PromptButton& b : kPromptButtons) {
    if (Name != b.name) continue;
    if (const auto text = AskSomething(b.prompt, b.title)) b.send(*text);
    return;
  }
  for (const StepButton& b : kStepButtons) {
    // A name found in none of the tables runs off the end of this loop, and the click has no
    // effect.
    if (Name == b.name) return b.run(user);
  }
}
