// The creation screen driven by injected clicks and keys: arrows, skills, the drawn fields' hit
// test, focus and typing, the data checks with their messages, the new-character message, the
// way back, the fields as drawn (masks, caret) and the server's dice roll as drawn, on a
// recording device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "client/core/AccountState.h"
#include "client/core/ClientConfig.h"
#include "client/core/Resolution.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/PreGameScreens.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "client/windows/Protocol_Handlers_Login.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/modConectarCaida.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/GraphicsWriters.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"
#include "tests/world/GlyphRuns.h"

namespace {

using mod_Gui::Drawn;
using testsupport::WrittenField;
namespace L = ScreenLayout;

// Loads the creation screen in a headless application and drives it with injected input. The
// screen keeps its data in global state, so the helpers read that state directly and the fixture
// resets it before and after each test.
class CreationScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.AdvanceMs(5000);
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(2000);
    // The reset comes before the set-up calls below because it also clears the links and the drawn
    // fields; run later, it would undo the silent PlayEffect and the initialised controls.
    ResetShared();
    mod_Gui::InitGui();
    Creation::InstallCreationHooks();
    modConectarCaida::Links.PlayEffect = [](const std::string&) {};
    screen = &ui::Forms::Get<frmCrearPersonaje>();
    screen->Show();
    ui::DoEvents();
    // Discards what was played while the screen loaded, so a test counts only the sounds it causes
    // itself.
    audio.Clear();
  }
  // The application goes down first, while the shared state its windows use is still intact, and
  // only then is that state cleared.
  void TearDown() override {
    ui::App::Get().Shutdown();
    ResetShared();
  }
  // Resets the globals that outlive the fixture. Run at both ends, it makes a test independent of
  // what ran before it and leaves nothing behind for the next one. A new global used by the screen
  // belongs here too.
  static void ResetShared() {
    modConectarCaida::State.Reset();
    modConectarCaida::Links.Reset();
    modNetwork::State = modNetwork::NetworkState{};
    modNetwork::Forms.Reset();
    mod_Connect::State.Reset();
    Mod_TileEngine::PreGameFrontEnd.Reset();
    Mod_TileEngine::PreGame.Reset();
    ClientOptions.Reset();
    Account.Reset();
    Creation::State.Reset();
    Drawn.Reset();
  }

  // Each click a second after the last, so that none is taken for a double click.
  void Click(const std::string& name, int index = -1) {
    clock.AdvanceMs(1000);
    inject.Click(*screen, name, index);
    ui::DoEvents();
  }
  // Clicks at a window position instead of on a named control. The text fields are drawn and
  // hit-tested by position, so this is how the tests reach them.
  void ClickAt(int x, int y) {
    clock.AdvanceMs(1000);
    inject.Click(x, y);
    ui::DoEvents();
  }
  void Key(int vk) {
    inject.PressKey(vk);
    ui::DoEvents();
  }
  void Type(const std::string& text) {
    inject.Type(text);
    ui::DoEvents();
  }
  // The data page with the panel down, as after Crear and the drop.
  void OpenDataPage() {
    // The first click on Crear only turns to the data page; nothing is submitted by it. The panel
    // is then put straight at its final position, because Crear does nothing while the panel is
    // still on its way.
    Click("imgCrear");
    modConectarCaida::State.PanelDropY = modConectarCaida::kPanelDown;
  }
  // The text of a drawn field: 3 is the name, 4 the e-mail, 5 the password, 6 its repetition and 7
  // the PIN.
  std::string Box(int i) const { return Drawn.GuiControls(i).Text; }
  // Gives the index of the focused field, 0 when there is none and -1 when more than one claims
  // the focus. With fields 3 and 5 both focused, f becomes 3 and then -1, so a lost or doubled
  // focus fails the comparison.
  int Focused() const {
    int f = 0;
    for (int i = 1; i <= mod_Gui::kGuiControlCount; ++i) {
      if (Drawn.GuiControls(i).Focused) f = f == 0 ? i : -1;
    }
    return f;
  }
  std::string Label(int i) const { return Drawn.GuiLabels(i).Text; }
  const Protocol_Writes::CreationChoices& Choices() const { return mod_Connect::State.Creation; }
  // Ten points spent on skill 3, attributes rolled, valid boxes.
  void ReadyToSubmit() {
    // The points have to be spent before the data page opens, since the skill buttons no longer
    // change anything there. Button 4 is the plus of skill 3 and button 5 its minus.
    for (int i = 0; i < 10; ++i) Click("command1", 4);
    // CheckData refuses a character with an attribute still at zero, so all five get a value here.
    mod_Connect::State.UserAttributes.fill(18);
    OpenDataPage();
    Fill("GALADRIEL", "mi@correo.com", "clave123", "clave123", "4321");
  }
  void Fill(const std::string& name, const std::string& mail, const std::string& pass,
            const std::string& again, const std::string& pin) {
    // Writes the fields without typing, so the limit of 40 typed characters does not apply. The
    // data checks rely on this to try a password of 41.
    mod_Gui::SetBoxText(mod_Gui::kNameBox, name);
    mod_Gui::SetBoxText(mod_Gui::kMailBox, mail);
    mod_Gui::SetBoxText(mod_Gui::kPasswordBox, pass);
    mod_Gui::SetBoxText(mod_Gui::kPasswordAgainBox, again);
    mod_Gui::SetBoxText(mod_Gui::kPinBox, pin);
  }
  // The texts of the message boxes recorded since the test began, in the order they appeared.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes.boxes()) out.push_back(b.prompt);
    return out;
  }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  testsupport::MsgBoxRecorder boxes;
  testsupport::FakeWorldAudio audio;
  // The music calls in order, switches with their state and tunes with their names.
  std::vector<std::string> MusicSteps() const {
    // Reduces the audio calls to short texts such as "dxmusic off" or "midi 6.MID". Other calls,
    // sound effects among them, are left out, so a button's click sound does not disturb the
    // expected lists.
    std::vector<std::string> steps;
    for (const auto& c : audio.calls()) {
      if (c.what == "dxmusic" || c.what == "enginemusic") {
        steps.push_back(c.what + (c.flag ? " on" : " off"));
      } else if (c.what == "midi" || c.what == "music") {
        steps.push_back(c.what + " " + c.name);
      } else if (c.what == "stopdx" || c.what == "stopall") {
        steps.push_back(c.what);
      }
    }
    return steps;
  }
  ui::EventInjector inject;
  frmCrearPersonaje* screen = nullptr;
};

TEST_F(CreationScreen, LoadSetsTheDefaults) {
  EXPECT_EQ(Choices().Race, 1);
  EXPECT_EQ(Choices().Gender, 1);
  EXPECT_EQ(Choices().Class, 4);
  EXPECT_EQ(Choices().Home, 1);
  EXPECT_EQ(Creation::State.SkillPoints, 10);
  EXPECT_EQ(Creation::State.PreviewHeading, 3);
  EXPECT_FALSE(Creation::State.CreationDataPage);
  // Label 28 carries the free points as text, and label 1 already shows 18 although no roll has
  // arrived.
  EXPECT_EQ(Label(28), "Skillpoints libres: 10");
  EXPECT_EQ(Label(1), "18");
  EXPECT_EQ(Label(6), "0");
  EXPECT_EQ(Focused(), 0);
  EXPECT_EQ(Mod_TileEngine::PreGame.PreviewBody, 21);
  EXPECT_EQ(Mod_TileEngine::PreGame.PreviewHead, 1);
}

TEST_F(CreationScreen, ArrowsCycleRaceClassAndGenderAndTheDataPageIgnoresThem) {
  struct Case {
    const char* control;
    int index;
    // A pointer to member lets one table cover race, class and gender: the loop sets and checks
    // whichever field the row names.
    int32_t Protocol_Writes::CreationChoices::*field;
    int32_t from;
    int32_t to;
  };
  using C = Protocol_Writes::CreationChoices;
  // Index 1 steps forward and index 0 back, and both wrap at the ends: race 5 goes on to 1 and
  // race 1 goes back to 5, class does the same between 1 and 15, and gender swaps between 1 and 2.
  const Case cases[] = {
      {"imgCambiaRaza", 1, &C::Race, 5, 1},    {"imgCambiaRaza", 0, &C::Race, 1, 5},
      {"imgCambiaRaza", 1, &C::Race, 2, 3},    {"imgCambiaClase", 1, &C::Class, 15, 1},
      {"imgCambiaClase", 0, &C::Class, 1, 15}, {"imgCambiaClase", 0, &C::Class, 7, 6},
      {"imgCambiaSexo", 0, &C::Gender, 1, 2},  {"imgCambiaSexo", 1, &C::Gender, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + "(" + std::to_string(c.index) + ")");
    // The start value is written straight into the state, so a row does not depend on where the
    // row before it ended.
    mod_Connect::State.Creation.*c.field = c.from;
    audio.Clear();
    Click(c.control, c.index);
    EXPECT_EQ(Choices().*c.field, c.to);
    ASSERT_EQ(audio.Of("effect").size(), 1u);
    EXPECT_EQ(audio.Of("effect")[0].name, "Click.wav");
  }
  // The preview follows race and gender: a woman of race 4.
  mod_Connect::State.Creation.Race = 3;
  // Race goes from 3 to 4 by the arrow, and gender from the 1 left by the last row to 2. Both
  // changes go through clicks, so the preview values below result from the handlers.
  Click("imgCambiaRaza", 1);
  Click("imgCambiaSexo", 0);
  EXPECT_EQ(Mod_TileEngine::PreGame.PreviewBody, 60);
  EXPECT_EQ(Mod_TileEngine::PreGame.PreviewHead, 470);

  OpenDataPage();
  audio.Clear();
  // On the data page the arrows still sound, hence three effects, but race, class and gender keep
  // their values.
  for (const char* control : {"imgCambiaRaza", "imgCambiaClase", "imgCambiaSexo"}) {
    Click(control, 1);
  }
  EXPECT_EQ(Choices().Race, 4);
  EXPECT_EQ(Choices().Class, 6);  // as the last class case left it
  EXPECT_EQ(Choices().Gender, 2);
  EXPECT_EQ(audio.Of("effect").size(), 3u);
}

TEST_F(CreationScreen, SkillButtonsSpendTenPointsWithinBounds) {
  // Minus with all 10 points free does nothing.
  Click("command1", 5);  // skill 3, minus
  EXPECT_EQ(Label(mod_Gui::SkillLabelIndex(3)), "0");
  EXPECT_EQ(Creation::State.SkillPoints, 10);
  for (int i = 0; i < 11; ++i) Click("command1", 4);  // skill 3, plus: the 11th finds no point
  EXPECT_EQ(Label(mod_Gui::SkillLabelIndex(3)), "10");
  EXPECT_EQ(Creation::State.SkillPoints, 0);
  EXPECT_EQ(Label(28), "Skillpoints libres: 0");
  // Taking a point back returns it to the free ones: the skill drops from 10 to 9 and one point is
  // free again. That free point matters for the next check.
  Click("command1", 5);
  EXPECT_EQ(Label(mod_Gui::SkillLabelIndex(3)), "9");
  EXPECT_EQ(Label(28), "Skillpoints libres: 1");
  // A skill already at 100 takes no more.
  Drawn.GuiLabels(mod_Gui::SkillLabelIndex(1)).Text = "100";
  // One point is free at this moment, so it is the limit of 100 that stops the click and not a
  // lack of points. The value is set through the label because the label's text is where the
  // skill's value is kept.
  Click("command1", 0);
  EXPECT_EQ(Label(mod_Gui::SkillLabelIndex(1)), "100");
  EXPECT_EQ(Creation::State.SkillPoints, 1);
  // The dice only sound.
  audio.Clear();
  // One effect and nothing else: the values shown change only when the server's roll arrives.
  Click("imgTirarDados");
  ASSERT_EQ(audio.Of("effect").size(), 1u);
  EXPECT_EQ(audio.Of("effect")[0].name, "cupdice.wav");
}

// The text lists the skills that have points as number-points, joined by a bar. Numbers start at
// 1, so index 2 with 10 points reads 3-10, and index 20 is skill 21.
TEST_F(CreationScreen, SkillsText) {
  std::array<uint8_t, 21> skills{};
  EXPECT_EQ(Creation::SkillsText(skills), "");
  skills[2] = 10;
  EXPECT_EQ(Creation::SkillsText(skills), "3-10");
  skills = {};
  // Set in reverse order on purpose: the result follows the skill numbers and not the order of
  // assignment.
  skills[8] = 5;
  skills[1] = 5;
  EXPECT_EQ(Creation::SkillsText(skills), "2-5|9-5");
  skills = {};
  skills[0] = 5;
  skills[20] = 5;
  EXPECT_EQ(Creation::SkillsText(skills), "1-5|21-5");
}

TEST_F(CreationScreen, HitTestBands) {
  // Fields at x 360..644; tops 245, 281, 317, 353, 387, each 22 high.
  struct Case {
    int x, y, control;
    bool hit;
  };
  // The limits come in pairs, the last position inside and the first outside. To the left, 360 -
  // 300 = 60 is out and 61 in; to the right, 644 + 3 = 647 is out and 646 in. Above the name, 245
  // - 20 = 225 is out and 226 in, while above the e-mail it is 281 - 9 = 272 and 273. Below the
  // PIN, 387 + 22 + 20 = 429 is out and 428 in.
  const Case cases[] = {
      {110, 256, 3, true},                         // 250 px left of the name field
      {61, 256, 3, true},   {60, 256, 3, false},   // Left - 300 is outside
      {646, 256, 3, true},  {647, 256, 3, false},  // Right + 3 is outside
      {400, 226, 3, true},  {400, 225, 3, false},  // the name field's taller band
      {400, 266, 3, true},  {400, 267, 3, false}, {400, 273, 4, true},
      {400, 272, 4, false}, {400, 305, 4, true},  {400, 307, 4, false},
      {400, 307, 5, false},  // between e-mail and password: neither
      {400, 299, 4, true},  {400, 299, 5, false}, {400, 428, 7, true},
      {400, 429, 7, false},  // the PIN field's deeper band
      {400, 379, 7, true},  {400, 378, 7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mod_Gui::GuiHitTest(c.control, c.x, c.y), c.hit)
        << "(" << c.x << ", " << c.y << ") control " << c.control;
  }
}

TEST_F(CreationScreen, ClicksMoveTheFocusOnlyOnTheDataPage) {
  // The same point focuses the password field further down, once the data page is open.
  ClickAt(110, 328);  // first page: the fields are not there
  EXPECT_EQ(Focused(), 0);
  OpenDataPage();
  // Opening the data page gives the focus to the name field without any click on it.
  EXPECT_EQ(Focused(), 3);
  ClickAt(110, 328);
  EXPECT_EQ(Focused(), 5);
  ClickAt(400, 307);  // level with no field: the focus stays
  EXPECT_EQ(Focused(), 5);
  // Below the drawn PIN field, which ends at 409, but still inside its deeper band.
  ClickAt(400, 420);
  EXPECT_EQ(Focused(), 7);
  // A double click empties the field it hits.
  mod_Gui::SetBoxText(mod_Gui::kMailBox, "x@y.z");
  // Hits the e-mail band while the PIN has the focus, so the double click both moves the focus and
  // clears the field it lands on.
  inject.DoubleClick(400, 290);
  ui::DoEvents();
  EXPECT_EQ(Focused(), 4);
  EXPECT_EQ(Box(4), "");
}

TEST_F(CreationScreen, TypingUpperCasesTheNameStopsAtFortyAndTabWraps) {
  OpenDataPage();
  // The last byte goes from 0xF1 to 0xD1, so upper-casing also covers letters outside ASCII.
  Type("abc\xF1");
  EXPECT_EQ(Box(3), "ABC\xD1");
  Key(8);  // Backspace
  EXPECT_EQ(Box(3), "ABC");
  Key(9);  // Tab
  EXPECT_EQ(Focused(), 4);
  // The 41st character is dropped, and the letters stay lower case: only the name is turned into
  // capitals.
  Type(std::string(41, 'm'));
  EXPECT_EQ(Box(4), std::string(40, 'm'));
  Key(9);
  Type("pw");
  EXPECT_EQ(Box(5), "pw");
  // The mask is kept next to the real text, one asterisk per character.
  EXPECT_EQ(Drawn.GuiControls(5).MaskedText, "**");
  // Two tabs lead from 5 over 6 to 7, and the next one returns to 3, the first of the typed
  // fields.
  Key(9);
  Key(9);
  EXPECT_EQ(Focused(), 7);
  Key(9);
  EXPECT_EQ(Focused(), 3);
  // With no field focused, Tab does not bring the focus back and typed characters are lost.
  mod_Gui::ClearGuiFocus();
  Key(9);
  EXPECT_EQ(Focused(), 0);
  Type("z");
  EXPECT_EQ(Box(3), "ABC");
}

TEST_F(CreationScreen, CheckDataRefusesInOrderWithItsMessages) {
  struct Row {
    const char* name;
    std::string nick, mail, pass, again, pin;
    std::string message;  // "" accepted
  };
  const std::string ok = "clave123";
  // Most rows spoil a single entry and leave the others valid. The lengths are tried on both sides
  // of their limits: PIN 2 and 3, name 15 and 16, password 3 and 4, then 40 and 41.
  const std::vector<Row> rows = {
      {"mismatch", "GALADRIEL", "a@b.com", ok, "otra", "123",
       "Los passwords que tipeo no coinciden, por favor vuelva a ingresarlos."},
      {"bad mail", "GALADRIEL", "ab.com", ok, ok, "123", "Direccion de mail invalida."},
      {"pin of 2", "GALADRIEL", "a@b.com", ok, ok, "12", "Pin inv\xE1lido"},
      {"pin of 3", "GALADRIEL", "a@b.com", ok, ok, "123", ""},
      {"name of 15", std::string(15, 'N'), "a@b.com", ok, ok, "123", ""},
      {"name of 16", std::string(16, 'N'), "a@b.com", ok, ok, "123",
       "El nombre debe tener menos de 15 letras."},
      {"name of 2", "AB", "a@b.com", ok, ok, "123", "El nombre debe tener m\xE1s de 2 letras."},
      {"name with a comma", "A,B", "a@b.com", ok, ok, "123",
       "Nombre inv\xE1lido. El caract\xE9r , no est\xE1 permitido."},
      {"password of 3", "GALADRIEL", "a@b.com", "abc", "abc", "123",
       "La contrase\xF1"
       "a debe tener m\xE1s de 3 letras."},
      {"password of 4", "GALADRIEL", "a@b.com", "abcd", "abcd", "123", ""},
      {"password of 40", "GALADRIEL", "a@b.com", std::string(40, 'p'), std::string(40, 'p'), "123",
       ""},
      {"password of 41", "GALADRIEL", "a@b.com", std::string(41, 'p'), std::string(41, 'p'), "123",
       "La contrase\xF1"
       "a debe tener menos de 40 letras."},
      {"spaces trimmed", "  GALADRIEL ", " a@b.com", " abcd", "abcd ", " 123 ", ""},
  };
  // Attributes are set and no points are left over, so a refusal can only come from the row's own
  // entries.
  mod_Connect::State.UserAttributes.fill(18);
  Creation::State.SkillPoints = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Recorded boxes pile up over the rows, so the count before the check tells whether this row
    // added exactly one or none.
    const size_t before = boxes.boxes().size();
    Fill(r.nick, r.mail, r.pass, r.again, r.pin);
    EXPECT_EQ(screen->CheckData(), r.message.empty());
    if (r.message.empty()) {
      EXPECT_EQ(boxes.boxes().size(), before);
    } else {
      ASSERT_EQ(boxes.boxes().size(), before + 1);
      EXPECT_EQ(boxes.boxes().back().prompt, r.message);
    }
  }
  // The last row had spaces around its entries; the check accepted them and wrote the trimmed name
  // back into the field.
  EXPECT_EQ(Box(3), "GALADRIEL");  // trimmed in place

  // The choices, checked after the PIN and before the attributes.
  struct Choice {
    std::function<void()> set;
    std::string message;
  };
  const std::vector<Choice> choices = {
      {[] { mod_Connect::State.Creation.Race = 0; }, "Seleccione la raza del personaje."},
      {[] { Creation::State.SkillPoints = 3; }, "Te quedaron 3 skillpoints libres, asignalos."},
      {[] { mod_Connect::State.Creation.Gender = 0; }, "Seleccione el sexo del personaje."},
      {[] { mod_Connect::State.Creation.Class = 0; }, "Seleccione la clase del personaje."},
      {[] { mod_Connect::State.Creation.Home = 0; }, "Seleccione el hogar del personaje."},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.message);
    // Starts from fresh choices and no free points, then applies the one fault. The fault has to
    // come last, or these resets would remove it.
    mod_Connect::State.Creation = Protocol_Writes::CreationChoices{};
    Creation::State.SkillPoints = 0;
    c.set();
    Fill("GALADRIEL", "a@b.com", ok, ok, "123");
    EXPECT_FALSE(screen->CheckData());
    EXPECT_EQ(boxes.boxes().back().prompt, c.message);
  }
}

TEST_F(CreationScreen, CrearSendsTheNewCharacterMessageOnlyWithThePanelDown) {
  testsupport::RecordingWriter writer;
  modNetwork::State.Connected = true;  // the request runs the purpose at once
  ReadyToSubmit();
  // The panel is only part of the way down here, so the click is ignored altogether: no message is
  // sent and no refusal shown, although the data is complete.
  modConectarCaida::State.PanelDropY = 400;
  Click("imgCrear");
  EXPECT_TRUE(writer.messages().empty());
  EXPECT_TRUE(boxes.boxes().empty());

  modConectarCaida::State.PanelDropY = modConectarCaida::kPanelDown;
  Click("imgCrear");
  ASSERT_EQ(writer.ids(), (std::vector<int32_t>{10}));
  EXPECT_EQ(modNetwork::State.ConnectPurpose, 2);
  const auto& fields = writer.messages()[0].written.fields;
  // The fields in the order they are written, starting with the message id. The race, gender,
  // class and home are the defaults of the loaded screen, and the last field is the skills text
  // for the ten points spent on skill 3.
  const std::vector<WrittenField> expected = {
      WrittenField::I(10),
      WrittenField::S("GALADRIEL"),
      WrittenField::S("clave123"),
      WrittenField::S(Resolution::MachineSerial()),
      WrittenField::I(1),
      WrittenField::I(1),
      WrittenField::I(0),
      WrittenField::I(1),  // race
      WrittenField::I(1),  // gender
      WrittenField::I(4),  // class
      WrittenField::S("mi@correo.com"),
      WrittenField::I(1),  // home
      WrittenField::S("4321"),
      WrittenField::S("3-10"),
  };
  EXPECT_TRUE(fields == expected) << testing::PrintToString(writer.messages()[0].written);
  EXPECT_TRUE(testsupport::WrittenMatchesWire(writer.messages()[0]));
  // The printed message hides the password and the PIN.
  const std::string printed = testing::PrintToString(writer.messages()[0]);
  EXPECT_EQ(printed.find("clave123"), std::string::npos);
  EXPECT_EQ(printed.find("4321"), std::string::npos);
}

TEST_F(CreationScreen, SubmitRefusalsKeepTheTypedData) {
  testsupport::RecordingWriter writer;
  modNetwork::State.Connected = true;
  for (int i = 0; i < 9; ++i) Click("command1", 4);  // 9 points: the sum is short
  mod_Connect::State.UserAttributes.fill(18);
  OpenDataPage();
  Fill("GALADRIEL", "mi@correo.com", "clave123", "clave123", "4321");
  Click("command1", 4);  // on the data page a skill button only moves the focus
  EXPECT_EQ(Label(mod_Gui::SkillLabelIndex(3)), "9");
  Click("imgCrear");
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Debes asignar los 10 skills iniciales."}));
  // The missing tenth point is written into the label, as the buttons have no effect on this page.
  // With the sum complete, the next refusal can come from the PIN.
  Drawn.GuiLabels(mod_Gui::SkillLabelIndex(3)).Text = "10";
  mod_Gui::SetBoxText(mod_Gui::kPinBox, "");
  Click("imgCrear");
  // An empty PIN gets a different message from the one CheckData shows for a PIN that is too
  // short.
  EXPECT_EQ(Prompts().back(), "Debes escribir un Pin v\xE1lido");
  EXPECT_TRUE(writer.messages().empty());
  EXPECT_EQ(Box(3), "GALADRIEL");
  EXPECT_EQ(Box(5), "clave123");
}

TEST_F(CreationScreen, MissingAttributesGoBackToTheStartMenuWithTheMessage) {
  ReadyToSubmit();
  // A single attribute at zero out of five is enough to be treated as a lost connection.
  mod_Connect::State.UserAttributes[2] = 0;
  // Forgets the skill clicks and earlier music, so the steps compared below begin with this
  // submission.
  audio.Clear();
  Click("imgCrear");
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCrearPersonaje>());
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  EXPECT_FALSE(Creation::State.CreationDataPage);
  EXPECT_EQ(Prompts(),
            (std::vector<std::string>{"Has sido desconectado del servidor, intente nuevamente."}));
  // The start menu's music again, on both paths, each switched on again.
  EXPECT_EQ(MusicSteps(),
            (std::vector<std::string>{"stopdx", "dxmusic off", "stopall", "dxmusic on",
                                      "midi 6.MID", "enginemusic on", "music 6.MID"}));
}

TEST_F(CreationScreen, VolverRaisesTheDataPanelAndClearsTheSecrets) {
  OpenDataPage();
  Fill("GALADRIEL", "mi@correo.com", "clave123", "clave123", "4321");
  // The account keeps its own copies of the password and PIN, which going back has to clear along
  // with the fields.
  Account.AccountPassword = "clave123";
  Account.AccountPin = "4321";
  Click("imgVolver");
  // Only the panel starts to rise: the screen stays visible, and the name is kept while both
  // passwords, the PIN and the mask are emptied.
  EXPECT_EQ(modConectarCaida::State.PanelRising, 1);
  EXPECT_TRUE(ui::Forms::IsVisible<frmCrearPersonaje>());
  EXPECT_EQ(Box(3), "GALADRIEL");
  EXPECT_EQ(Box(5), "");
  EXPECT_EQ(Box(6), "");
  EXPECT_EQ(Box(7), "");
  EXPECT_EQ(Drawn.GuiControls(5).MaskedText, "");
  EXPECT_TRUE(Account.AccountPassword.empty());
  EXPECT_TRUE(Account.AccountPin.empty());
  // Esc on the view raises it too.
  modConectarCaida::State.PanelRising = 0;
  Key(27);
  EXPECT_EQ(modConectarCaida::State.PanelRising, 1);
}

TEST_F(CreationScreen, PreviewTurnsEveryOneAndAHalfSeconds) {
  std::vector<int> headings;
  // From the default heading 3, each period steps one down and 1 wraps to 4, so four periods end
  // where they started. The events are handled once per period, giving the timer one chance to
  // fire each time.
  for (int i = 0; i < 4; ++i) {
    clock.AdvanceMs(1500);
    ui::DoEvents();
    headings.push_back(Creation::State.PreviewHeading);
  }
  EXPECT_EQ(headings, (std::vector<int>{2, 1, 4, 3}));
}

TEST_F(CreationScreen, PurposeThreeOpensTheScreenWithItsMusicAndAttributes) {
  // The fixture has already loaded the screen; it is unloaded so that the pending purpose has to
  // open it itself.
  screen->Unload();
  ui::DoEvents();
  ui::Forms::Get<frmConnect>().Show();
  ui::DoEvents();
  audio.Clear();
  // Purpose 3 opens the creation screen, whereas submitting a character leaves purpose 2 behind.
  modNetwork::State.ConnectPurpose = 3;
  mod_Connect::RunPendingPurpose();
  ui::DoEvents();
  EXPECT_TRUE(ui::Forms::IsVisible<frmCrearPersonaje>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmConnect>());
  // The menu's tune stops and the screen's starts on both paths, each switched on again (a
  // login before left the DirectX one off).
  EXPECT_EQ(MusicSteps(), (std::vector<std::string>{"stopdx", "dxmusic off", "enginemusic on",
                                                    "music 2.MID", "dxmusic on", "midi 2.MID"}));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Label(i), "18");
  EXPECT_EQ(mod_Connect::State.UserAttributes, (std::array<uint8_t, 5>{18, 18, 18, 18, 18}));
}

// The fields as drawn: glyphs of font 2 read back from the recording device.
class CreationFields : public CreationScreen {
 protected:
  void SetUp() override {
    CreationScreen::SetUp();
    testsupport::FontGeometry geometry;
    Mod_TileEngine::ParseFontDescriptor(testsupport::FontDescriptorBytes(geometry),
                                        Mod_TileEngine::BitmapFonts(2));
    // A plain white sheet of 256 by 128, which is 16 by 8 cells of 16 pixels. The image is of no
    // interest: characters are recognised by the texture position of their quad.
    Mod_TileEngine::BitmapFonts(2).Texture =
        device.CreateTextureFromArgb(256, 128, std::vector<uint32_t>(256 * 128, 0xFFFFFFFF));
    // The positions expected by the tests hold for the lowered panel, since the fields move with
    // it.
    modConectarCaida::State.PanelDropY = modConectarCaida::kPanelDown;
  }
  // The texts drawn by one call of the fields' drawing: (x, y, text).
  std::vector<std::string> Drawn1() {
    device.ClearCalls();
    Mod_TileEngine::BeginFrame();
    mod_Gui::DrawCrearPersonajeGui();
    // The quads are batched, so without the flush some text might not have reached the device's
    // call list yet.
    QuadBatch.Flush();
    std::vector<std::string> texts;
    // Starting values that no glyph can follow on from, so the first one opens a new text and
    // texts.back() is not called on an empty list.
    int nextX = -1000, lastY = -1000;
    for (const gfx::Call& c : device.calls()) {
      if (c.kind != gfx::Call::Kind::Draw) continue;
      for (size_t q = 0; q + 3 < c.vertices.size(); q += 4) {
        // Four vertices make a quad, and the second of them is its top left corner.
        const SDL_Vertex& tl = c.vertices[q + 1];
        const int x = static_cast<int>(tl.position.x);
        const int y = static_cast<int>(tl.position.y);
        // Turns the texture position back into a character, with 16 characters per row starting at
        // the space. A top left corner at (1/16, 2/8) is column 1 of row 2: 32 + 2 * 16 + 1 = 65,
        // the letter A. Adding 0.5 keeps rounding errors from falling into the neighbouring cell.
        const char ch = static_cast<char>(32 + static_cast<int>(tl.tex_coord.y * 8 + 0.5f) * 16 +
                                          static_cast<int>(tl.tex_coord.x * 16 + 0.5f));
        // A glyph exactly 10 pixels after the previous one on the same line continues its text;
        // anything else begins a new one.
        if (x == nextX && y == lastY) {
          texts.back() += ch;
        } else {
          texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + ch);
        }
        nextX = x + 10;
        lastY = y;
      }
    }
    return texts;
  }

  gfx::RecordingDevice device;
  // Must stay below the device, which it is constructed from; it is also destroyed before it.
  rendertest::EngineOn engine{device};
};

TEST_F(CreationFields, PasswordAndPinAreDrawnAsMasksAndTheCaretBlinks) {
  OpenDataPage();
  Fill("GALADRIEL", "mi@correo.com", "clave123", "clave123", "4321");
  // Starts the blink interval now with the caret off, so the times below do not depend on how long
  // the set-up took.
  Drawn.CaretToggledAt = sys::TickCount();
  Drawn.CaretOn = false;
  const std::vector<std::string> without = {"360,245 GALADRIEL", "360,281 mi@correo.com",
                                            "360,317 ********", "360,353 ********", "360,387 ****"};
  EXPECT_EQ(Drawn1(), without);
  // At exactly 700 ms the caret is still off; it takes one more millisecond to toggle.
  clock.AdvanceMs(700);
  EXPECT_EQ(Drawn1(), without);
  clock.AdvanceMs(1);
  std::vector<std::string> with = without;
  // At x = 360 + 9 * 10 = 450. It sits two pixels higher than the name, so it is read as a text of
  // its own, right after the name in drawing order.
  with.insert(with.begin() + 1, "450,243 |");  // after the 9 letters of the focused name
  EXPECT_EQ(Drawn1(), with);
  // The fields slide with the panel.
  modConectarCaida::State.PanelDropY = 500;
  // The PIN is drawn last and has moved from 387 up to 307 with the panel.
  EXPECT_EQ(Drawn1().back(), "360,307 ****");
  for (const std::string& t : Drawn1()) {
    EXPECT_EQ(t.find("clave123"), std::string::npos);
    EXPECT_EQ(t.find("4321"), std::string::npos);
  }
}

// The whole creation frame drawn with the scene's fonts (8 pixels a glyph), the attribute
// column read back from it.
class CreationFrame : public CreationScreen {
 protected:
  void SetUp() override {
    CreationScreen::SetUp();
    // The fonts are installed after the base set-up, whose InitGui ran without them, so the
    // measuring has to be repeated below.
    testsupport::InstallSceneFonts(device);
    mod_Gui::InitGui();  // measured again, now that the fonts are there
  }
  // Each text drawn in the attribute column: (text, top, the x of its middle).
  struct Shown {
    std::string text;
    int top = 0;
    int middle = 0;
    // Lets gtest compare whole columns, so text, height and centring are checked together.
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* os) {
      *os << '"' << s.text << "\" at " << s.top << ", middle " << s.middle;
    }
  };
  // Draws a complete frame and keeps only the texts that belong to the five attribute rows, in the
  // order they were drawn.
  std::vector<Shown> AttributeColumn() {
    device.ClearCalls();
    Mod_TileEngine::RenderCreateCharScreen();
    std::vector<Shown> out;
    for (const worldtest::GlyphRun& run :
         worldtest::ReadGlyphRuns(device.calls(), Mod_TileEngine::BitmapFonts(2).Texture->id)) {
      // The rows are 23 pixels apart, so a text counts only if its top falls exactly on one of the
      // five.
      const bool row = run.y >= L::AttributeLabelTop(1) && run.y <= L::AttributeLabelTop(5) &&
                       (run.y - L::AttributeLabelTop(1)) % 23 == 0;
      // Drops texts at the same height elsewhere on the screen, more than 40 pixels from the
      // column.
      if (!row || std::abs(run.x - L::kAttributeLabelX) > 40) continue;
      // Half the text's width is added to its left edge, at 8 pixels a glyph: 8 for "18" and 4 for
      // "9". Centred texts thus share one middle whatever their length.
      out.push_back({run.text, run.y, run.x + 8 * static_cast<int>(run.text.size()) / 2});
    }
    return out;
  }
  // Builds the expected column: the first text belongs to row 1, and all of them are centred on
  // the column's x.
  static std::vector<Shown> Column(const std::vector<std::string>& texts) {
    std::vector<Shown> out;
    for (size_t i = 0; i < texts.size(); ++i) {
      out.push_back({texts[i], L::AttributeLabelTop(static_cast<int>(i) + 1), L::kAttributeLabelX});
    }
    return out;
  }

  gfx::RecordingDevice device;
  rendertest::EngineOn engine{device};
};

TEST_F(CreationFrame, TheServersRollIsDrawnInTheAttributeColumn) {
  Creation::OpenCreationScreen();
  EXPECT_EQ(AttributeColumn(), Column({"18", "18", "18", "18", "18"}));
  Protocol::HandleDiceRoll({{13, 9, 18, 4, 11}});
  // One-digit values stay centred over the column like the others.
  EXPECT_EQ(AttributeColumn(), Column({"13", "9", "18", "4", "11"}));
  EXPECT_EQ(mod_Connect::State.UserAttributes, (std::array<uint8_t, 5>{13, 9, 18, 4, 11}));
  // A roll with a value that is no byte shows nothing of it.
  EXPECT_THROW(Protocol::HandleDiceRoll({{12, 12, 256, 12, 12}}), VbError);
  EXPECT_EQ(AttributeColumn(), Column({"13", "9", "18", "4", "11"}));
}

}  // namespace
