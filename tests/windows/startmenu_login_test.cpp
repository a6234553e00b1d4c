// The login panel: typing from the start menu to one login message, the remembered-password
// fill, Enter rules, the remember mark, Esc, what is drawn, and the connection gate.
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "client/core/Resolution.h"
#include "client/core/Resolution_Accounts.h"
#include "client/core/ScreenLayout.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/TestHooks.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingWriter.h"
#include "tests/windows/startmenu_fixture.h"

namespace startmenu_test {
namespace {

using testsupport::WireField;

// Runs the login panel over the front-end links as the shared reset leaves them, with only the
// sound replaced by a recorder. Keys go in through the injector, the panel and the connection code
// handle them, and what would be sent ends up in `writer`. Message boxes land in `boxes` and
// effects in `sounds`, so a case can show that nothing else happened.
class LoginPanelTest : public StartMenuTest {
 protected:
  void SetUp() override {
    StartMenuTest::SetUp();
    writer.emplace();  // after the shared reset, which replaces the outgoing message
    // The accounts are not part of ResetShared, so this fixture clears them at both ends.
    Resolution::Accounts() = Resolution::AccountsState{};
    // Logged in already: a request runs its purpose at once on the recorded connection.
    modNetwork::State.Connected = true;
    // Set after the base SetUp, whose reset of the links would remove it.
    modConectarCaida::Links.PlayEffect = [this](const std::string& n) { sounds.push_back(n); };
  }
  void TearDown() override {
    // A case's hook may capture its locals by reference, so it must not outlive the case. The
    // writer goes before the base TearDown for a similar reason: that call replaces the network
    // state.
    ui::TestHooks::OnModal(nullptr);
    Resolution::Accounts() = Resolution::AccountsState{};
    writer.reset();
    StartMenuTest::TearDown();
  }

  // The stored entry takes the password first, the reverse of the parameters here. The count is
  // one less than the vector's size and so equals the last index: three entries give 2.
  void Remember(const std::string& name, const std::string& password) {
    auto& a = Resolution::Accounts();
    a.SavedAccounts.push_back({password, name});
    a.SavedAccountCount = static_cast<uint8_t>(a.SavedAccounts.size() - 1);
  }

  // The start menu with the panel opened by the "c" key, as a player does it.
  frmOldPersonaje& OpenPanel() {
    ShowMenu();
    modConectarCaida::State.PanelDropY = 580;
    // The key and its text are separate events, and both are sent, as a real key press would. The
    // text must open the panel without also landing in the name box that then takes the focus.
    inject.KeyDown('C');
    inject.TextInput("c");
    inject.KeyUp('C');
    ui::DoEvents();
    frmOldPersonaje* panel = ui::Forms::Find<frmOldPersonaje>();
    // The ASSERT macros need a function that returns void, so a missing panel is reported with
    // EXPECT here.
    EXPECT_NE(panel, nullptr);
    return *panel;
  }

  void Enter() {
    inject.KeyDown(13);
    inject.KeyUp(13);
    ui::DoEvents();
  }

  // Optional, so that it can be created after the base SetUp and destroyed before the base
  // TearDown.
  std::optional<testsupport::RecordingWriter> writer;
  testsupport::MsgBoxRecorder boxes;
  std::vector<std::string> sounds;
};

// Follows one login from the keyboard to the wire. Key 9 is Tab, which moves from the name to the
// password, and 13 is Enter. Exactly one message must result, since the panel and the start menu
// behind it both react to Enter.
TEST_F(LoginPanelTest, TypedNameTabPasswordAndEnterSendOneLogin) {
  frmOldPersonaje& panel = OpenPanel();
  EXPECT_TRUE(panel.IsVisible());
  EXPECT_EQ(panel.Owner(), ui::Forms::Find<frmConnect>());
  EXPECT_EQ(ui::App::Get().Focused(), &panel.NameTxt());
  EXPECT_EQ(modConectarCaida::State.PanelRising, 1);

  inject.TextInput("tester");
  inject.KeyDown(9);
  inject.KeyUp(9);
  inject.TextInput("secreto");
  Enter();

  EXPECT_EQ(panel.NameTxt().Text(), "tester");  // the "c" that opened the panel is not in it
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_EQ(writer->messages().size(), 1u);
  const testsupport::SentMessage& m = writer->messages()[0];
  EXPECT_EQ(m.id(), 8);
  ASSERT_EQ(m.fields.size(), 7u);
  EXPECT_EQ(m.fields[1], WireField::String("tester"));
  // Compared inside EXPECT_TRUE, so a failure does not print the field's actual value as EXPECT_EQ
  // would.
  EXPECT_TRUE(m.fields[2] == WireField::String("secreto")) << "the password field differs";
  ASSERT_EQ(m.fields[3].tag, wire::Tag::String);
  // Only the form of this text is checked: digits with an optional minus sign.
  EXPECT_TRUE(std::regex_match(std::get<std::string>(m.fields[3].value), std::regex("^-?[0-9]+$")));
  EXPECT_EQ(m.fields[4], WireField::Long(1));
  EXPECT_EQ(m.fields[5], WireField::Long(1));
  EXPECT_EQ(m.fields[6], WireField::Long(0));
  EXPECT_TRUE(panel.Label1().Visible());  // "Aguarde..."
  EXPECT_EQ(modNetwork::State.ConnectPurpose, 1);
}

// The fill follows each change of the name. With TES remembered, "te" matches nothing, "tes" fills
// in clave1, and "test" no longer matches, so the filled password is taken away again. Case is
// ignored when matching, and a remembered password that is empty leaves the box empty.
TEST_F(LoginPanelTest, RememberedPasswordFillsAndIsTakenAwayWhenTheNameNoLongerMatches) {
  Remember("TES", "clave1");
  Remember("VACIO", "");
  struct Step {
    const char* type;  // typed into the name box
    const char* password;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // "\b" stands for the backspace key.
  const std::vector<Case> cases = {
      {"te, then the third letter fills, the fourth clears",
       {{"te", ""}, {"s", "clave1"}, {"t", ""}}},
      {"any letter case", {{"tEs", "clave1"}}},
      {"an empty remembered password does not fill", {{"vacio", ""}}},
      {"back to two letters clears", {{"tes", "clave1"}, {"\b", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmOldPersonaje& panel = OpenPanel();
    for (const Step& s : c.steps) {
      if (std::string(s.type) == "\b") {
        inject.PressKey(8);
      } else {
        inject.TextInput(s.type);
      }
      ui::DoEvents();
      EXPECT_EQ(panel.PasswordTxt().Text(), s.password) << "after " << s.type;
    }
    // Unloading gives the next case a freshly loaded panel with empty boxes; otherwise its letters
    // would be added to this case's name.
    panel.Unload();
    ui::DoEvents();
  }
}

// A mismatch clears the box only while it still holds what the fill put there. Text the player
// typed or edited has to survive later changes of the name.
TEST_F(LoginPanelTest, APasswordThePlayerTypedStaysWhenTheNameChanges) {
  Remember("TES", "clave1");
  frmOldPersonaje& panel = OpenPanel();
  inject.TextInput("xyz");
  inject.KeyDown(9);
  inject.KeyUp(9);
  inject.TextInput("propia");
  ui::DoEvents();
  panel.NameTxt().SetFocus();
  inject.TextInput("w");
  ui::DoEvents();
  EXPECT_EQ(panel.PasswordTxt().Text(), "propia");
  // An auto-filled one the player then edits is the player's own too.
  panel.NameTxt().SetText("tes");
  // Setting the text from code triggers the fill just as typing does. The box held the typed
  // "propia" until now, so a matching name replaces even the player's own password; only the
  // clearing spares it.
  EXPECT_EQ(panel.PasswordTxt().Text(), "clave1");
  panel.PasswordTxt().SetFocus();
  inject.TextInput("2");
  ui::DoEvents();
  panel.NameTxt().SetFocus();
  inject.TextInput("t");
  ui::DoEvents();
  // The name no longer matches TES, yet the edited password stays whole, including the six filled
  // characters.
  EXPECT_EQ(panel.PasswordTxt().Text(), "clave12");
}

// The limit is the password's length: one character sends nothing, two send one message. It holds
// for both boxes, and a refused Enter stays silent, without a message box.
TEST_F(LoginPanelTest, EnterSubmitsFromEitherBoxOnlyWithTwoPasswordCharacters) {
  struct Case {
    const char* box;
    const char* password;
    size_t sent;
  };
  for (const Case& c : std::vector<Case>{{"NameTxt", "", 0},
                                         {"NameTxt", "a", 0},
                                         {"NameTxt", "ab", 1},
                                         {"PasswordTxt", "", 0},
                                         {"PasswordTxt", "a", 0},
                                         {"PasswordTxt", "ab", 1}}) {
    SCOPED_TRACE(std::string(c.box) + " with " + std::to_string(std::string(c.password).size()));
    // The two sending rows would otherwise fall within 2000 ms of each other, and the second would
    // be refused.
    clock.AdvanceMs(2000);  // past the gate
    writer->Clear();
    frmOldPersonaje& panel = OpenPanel();
    panel.NameTxt().SetText("tester");
    panel.PasswordTxt().SetText(c.password);
    panel.Ctl(c.box).SetFocus();
    Enter();
    EXPECT_EQ(writer->messages().size(), c.sent);
    EXPECT_TRUE(boxes.boxes().empty());
    panel.Unload();
    ui::DoEvents();
  }
}

TEST_F(LoginPanelTest, EnterInTheNameBoxWhileTheMessageShowsOnlyClosesIt) {
  frmOldPersonaje& panel = OpenPanel();
  panel.NameTxt().SetText("tester");
  panel.PasswordTxt().SetText("secreto");
  // The literal is split after \xF1 because a hex escape takes in as many hex digits as follow,
  // and the next letter, "a", is one of them.
  frmMensaje::ShowText(
      "Usuario o contrase\xF1"
      "a incorrectos.",
      &panel, false);
  // Puts the keys back in the panel, so Enter reaches the name box and not the message window. The
  // login is complete and would be sent if the box did not look for the message first.
  panel.NameTxt().SetFocus();
  Enter();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmMensaje>());
  EXPECT_TRUE(writer->messages().empty());
}

// Enter on the start menu itself takes the link that submits the login. With no password entered
// it ends in a message box, and it neither opens the panel nor sends anything.
TEST_F(LoginPanelTest, EnterOnTheStartMenuWithoutThePanelAsksForAPassword) {
  modConectarCaida::Links.Reset();
  ShowMenu();
  Enter();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].prompt, "Ingrese un password.");
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOldPersonaje>());
  EXPECT_TRUE(writer->messages().empty());
}

TEST_F(LoginPanelTest, TheRememberMarkAndItsCaptionToggleOnlyTheMarkSounds) {
  frmOldPersonaje& panel = OpenPanel();
  EXPECT_EQ(panel.Gpassword().Caption(), "X");
  EXPECT_TRUE(mod_Connect_Front::Login.RememberPassword);
  // Opening the panel may already have played an effect, so the list starts empty before the
  // clicks.
  sounds.clear();
  inject.Click(panel, "Gpassword");
  ui::DoEvents();
  EXPECT_EQ(panel.Gpassword().Caption(), "");
  EXPECT_FALSE(mod_Connect_Front::Login.RememberPassword);
  // A second apart, so that two clicks on the same spot are not taken for a double click. The
  // later pauses do the same.
  clock.AdvanceMs(1000);
  inject.Click(panel, "Gpassword");
  ui::DoEvents();
  EXPECT_EQ(panel.Gpassword().Caption(), "X");
  EXPECT_TRUE(mod_Connect_Front::Login.RememberPassword);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav", "Click.wav"}));

  sounds.clear();
  clock.AdvanceMs(1000);
  inject.Click(panel, "Label2");
  ui::DoEvents();
  EXPECT_FALSE(mod_Connect_Front::Login.RememberPassword);
  clock.AdvanceMs(1000);
  inject.Click(panel, "Label2");
  ui::DoEvents();
  EXPECT_TRUE(mod_Connect_Front::Login.RememberPassword);
  EXPECT_TRUE(sounds.empty());

  // Every load starts remembering again.
  panel.Gpassword_Click();
  panel.Unload();
  OpenPanel();
  EXPECT_TRUE(mod_Connect_Front::Login.RememberPassword);
}

// Esc returns to the menu: the panel form goes, and the menu panel starts from the top (0) with
// rising off, so it drops into view again. The start menu becomes the active form.
TEST_F(LoginPanelTest, EscInABoxUnloadsThePanelAndDropsTheMenuPanel) {
  OpenPanel();
  inject.KeyDown(27);
  inject.KeyUp(27);
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOldPersonaje>());
  EXPECT_EQ(modConectarCaida::State.PanelDropY, 0);
  EXPECT_EQ(modConectarCaida::State.PanelRising, 0);
  EXPECT_EQ(ui::App::Get().ActiveForm(), ui::Forms::Find<frmConnect>());
}

TEST_F(LoginPanelTest, OnlyTheTypedNameAndTheMaskAreDrawn) {
  frmOldPersonaje& panel = OpenPanel();
  inject.TextInput("tester");
  inject.KeyDown(9);
  inject.KeyUp(9);
  inject.TextInput("secreto");
  ui::DoEvents();
  // Forces a full frame, so the recording holds the final texts of both forms.
  ui::App::Get().Compose();
  const ui::RecordingPainter& rec = *ui::App::Get().Recording();
  // The panel draws its own background (its picture, whose red key lets the start menu show
  // through), whole.
  const ui::RecordingPainter::Op* back = rec.Find("frmOldPersonaje", "");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->alpha, 255);
  const ui::RecordingPainter::Op* name = rec.Find("frmOldPersonaje", "NameTxt");
  const ui::RecordingPainter::Op* mask = rec.Find("frmOldPersonaje", "PasswordTxt");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(name->text, "tester");
  // Shifts bind tighter than the bitwise or, so this is 225 in each of the three colour bytes,
  // 0xE1E1E1.
  EXPECT_EQ(name->foreColor, 225 | 225 << 8 | 225 << 16);
  EXPECT_EQ(name->alpha, 255);
  // One star for each of the seven letters of "secreto".
  EXPECT_EQ(mask->text, std::string(7, '*'));
  EXPECT_EQ(mask->alpha, 255);
  EXPECT_NE(rec.Find("frmOldPersonaje", "Gpassword"), nullptr);
  EXPECT_NE(rec.Find("frmOldPersonaje", "Label2"), nullptr);
  // Looks through what was drawn for the start menu as well as for the panel.
  for (const ui::RecordingPainter::Op& op : rec.ops()) {
    EXPECT_EQ(op.text.find("secreto"), std::string::npos) << "the password was drawn";
  }
  EXPECT_EQ(panel.Left(), 194);
  EXPECT_EQ(panel.Top(), 186);
}

// The creation screen keeps its typed text in mod_Gui and the account, not in a form, so it would
// survive from one screen to the next. The case fills the boxes, the focus mark and the PIN, then
// expects the panel's load to empty them all.
TEST_F(LoginPanelTest, LoadingThePanelClearsTheCreationScreensTypedFields) {
  for (int box = mod_Gui::kNameBox; box <= mod_Gui::kPinBox; ++box) {
    mod_Gui::SetBoxText(box, "escrito");
  }
  mod_Gui::Drawn.GuiControls(mod_Gui::kPasswordBox).Focused = true;
  Account.AccountPin = "1234";
  OpenPanel();
  for (int box = mod_Gui::kNameBox; box <= mod_Gui::kPinBox; ++box) {
    SCOPED_TRACE(box);
    EXPECT_EQ(mod_Gui::Drawn.GuiControls(box).Text, "");
    EXPECT_EQ(mod_Gui::Drawn.GuiControls(box).MaskedText, "");
    EXPECT_FALSE(mod_Gui::Drawn.GuiControls(box).Focused);
  }
  EXPECT_EQ(Account.AccountPin, "");
  // Not covered by the shared reset, so the case cleans up after itself.
  mod_Gui::Drawn.Reset();
}

// The panel's picture is all key colour, as the sample one is: the whole panel is see-through.
TEST_F(LoginPanelTest, APressOnThePanelsSeeThroughBackgroundKeepsTheKeysInItsBoxes) {
  const ScreenLayout::Rect& place = ScreenLayout::kLoginPanel;
  // The archive has to exist before the panel opens, because the picture is read while it loads.
  // 0xFFFF0000 is opaque red, the key colour, in every pixel.
  folder.MakeDir("Graficos");
  testsupport::ArchiveWriter()
      .Add("12174.png",
           testsupport::PngFromArgb(place.w, place.h,
                                    std::vector<uint32_t>(place.w * place.h, 0xFFFF0000u)))
      .WriteTo(folder.Abs("Graficos/Interface.WZKR"));
  mod_Gui::State.Reset();
  frmOldPersonaje& panel = OpenPanel();
  ASSERT_EQ(panel.GetPicture().Width(), place.w) << "the keyed picture did not load";
  modConectarCaida::State.PanelDropY = modConectarCaida::kPanelUp;  // raised, as the frames do
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  inject.TextInput("ab");
  // Between the two boxes, over the start menu's connect rectangle.
  const int x = place.x + 250, y = place.y + 92;
  // Guards the case itself: at a point outside the connect rectangle, a click reaching the menu
  // would start nothing and the checks below would prove little.
  ASSERT_TRUE(frmConnect::Inside(ScreenLayout::kConectarse, x, y));
  sounds.clear();
  clock.AdvanceMs(1000);
  inject.Click(x, y);
  inject.TextInput("xy");
  ui::DoEvents();
  // Letters from before and after the click are in the same box, so the press moved neither the
  // focus nor the active form.
  EXPECT_EQ(panel.NameTxt().Text(), "abxy");
  EXPECT_EQ(ui::App::Get().ActiveForm(), &panel);
  // The start menu stores the point of a press it receives, so a different value shows that it did
  // not get this one.
  EXPECT_NE(menu.Mx, x) << "the press reached the start menu";
  EXPECT_TRUE(sounds.empty());
  mod_Gui::State.Reset();
}

// The gate runs from the last accepted request. One at 0 ms is sent, one at 1999 ms is refused,
// and one at 2000 ms is sent, although only 1 ms has passed since the refusal. A refusal therefore
// does not restart the wait.
TEST_F(LoginPanelTest, TheGateRefusesWithin2000MsAndKeepsThePurpose) {
  mod_Connect_Front::InstallFrontendHooks();
  ShowMenu();
  std::vector<std::string> shown;
  // The refusal is shown modally, so the call does not return until the message closes. The hook
  // runs while it is up, notes its text and queues the Enter that ends it.
  ui::TestHooks::OnModal([&](ui::Form& f) {
    if (auto* m = dynamic_cast<frmMensaje*>(&f)) {
      shown.push_back(m->msg().Caption());
      EXPECT_EQ(m->Owner(), ui::Forms::Find<frmConnect>());
      inject.KeyDown(13);
      inject.KeyUp(13);
    }
  });
  // No panel is open here, so the account is filled in directly before the first request.
  Account.AccountName = "tester";
  Account.AccountPassword = "secreto";
  mod_Connect::RequestConnection(1);
  EXPECT_EQ(writer->messages().size(), 1u);
  clock.AdvanceMs(1999);
  mod_Connect::RequestConnection(2);
  EXPECT_EQ(shown, (std::vector<std::string>{"Demasiado r\xE1pido..."}));
  // The refused request asked for purpose 2; the earlier 1 must remain.
  EXPECT_EQ(modNetwork::State.ConnectPurpose, 1);
  EXPECT_EQ(writer->messages().size(), 1u);
  EXPECT_FALSE(ui::Forms::IsLoaded<frmMensaje>());  // Enter closed it
  clock.AdvanceMs(1);
  mod_Connect::RequestConnection(1);
  EXPECT_EQ(writer->ids(), (std::vector<int32_t>{8, 8}));
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace startmenu_test
