// The login and account handlers through the real dispatch: the accepted login sequence, the
// logged-in labels, the dice roll, the disconnect reset, refusals and message boxes, and bad
// numbers.
#include <algorithm>

#include "client/core/AccountState.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/PreGameScreens.h"
#include "client/net/mod_Connect.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/frmYesOrNo.h"
#include "client/windows/modConectarCaida.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/ui/TestHooks.h"
#include "tests/program/HandlersFixture.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/SampleWorld.h"

namespace handlers_test {
namespace {

class LoginHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    Account.Reset();
    Account.AccountName = "tester";
    // Start-up's state: the main window loaded hidden, the start menu and login panel showing.
    ui::Forms::Get<frmMain>();
    ui::Forms::Get<frmConnect>().Show();
    ui::Forms::Get<frmOldPersonaje>().Show(&ui::Forms::Get<frmConnect>());
  }
  void TearDown() override {
    ui::TestHooks::OnModal(nullptr);
    Account.Reset();
    modNetwork::Forms.Reset();
    Mod_TileEngine::PreGameFrontEnd.Reset();
    modConectarCaida::Links.Reset();
    mod_Gui::Drawn.Reset();
    Creation::State.Reset();
    HandlersTest::TearDown();
  }

  void LogIn(const std::string& title = "") {
    std::vector<ServerMsg::Any> login = testsupport::LoginSequence("Tester");
    login.back() = ServerMsg::Logged{500, title};
    ASSERT_EQ(Deliver(login), Protocol::DispatchResult::Continue) << ErrorLog();
  }
};

TEST_F(LoginHandlersTest, TheLoginSequencePlacesBothCharactersAndShowsTheGameWindow) {
  LogIn();
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_EQ(UserStatus.CurrentMap, 1);
  EXPECT_EQ(World.OwnCharIndex, 1);
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 50}));
  EXPECT_FALSE(Mod_TileEngine::View.PrivilegedView);  // status level 1
  EXPECT_EQ(MapCells(50, 50).Occupant, 1);
  EXPECT_EQ(MapCells(52, 50).Occupant, 2);
  EXPECT_EQ(World.CharacterTable(1).DisplayName, "Tester");
  EXPECT_EQ(World.CharacterTable(2).DisplayName, "Guardia");
  EXPECT_EQ(World.CharacterTable(2).BodyNum, 2);
  EXPECT_EQ(ModAreas::Area.AreaMinX, 36);
  EXPECT_EQ(ModAreas::Area.AreaMaxX, 62);

  EXPECT_TRUE(ui::Forms::IsVisible<frmMain>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmConnect>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOldPersonaje>());
  EXPECT_TRUE(modNetwork::State.Connected);
  EXPECT_TRUE(Session.UserLogged);
  EXPECT_TRUE(Session.NamesVisible);
  EXPECT_EQ(Session.ItemUseInterval, 500);
  EXPECT_EQ(MainWindow.WindowMode, 0);
  EXPECT_EQ(MainWindow.MainPanelTab, 1);
  // The login ends the sounds: the DirectX music stops and is switched off, so that the maps'
  // music comes through the engine alone; then every engine sound stops. (The map change
  // before it stops the sounds too.)
  std::vector<std::string> stops;
  for (const testsupport::FakeWorldAudio::Call& c : audio_.calls()) {
    if (c.what == "stopdx" || c.what == "stopall") stops.push_back(c.what);
    if (c.what == "dxmusic") stops.push_back(c.flag ? "dxmusic on" : "dxmusic off");
  }
  ASSERT_GE(stops.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(stops.end() - 3, stops.end()),
            (std::vector<std::string>{"stopdx", "dxmusic off", "stopall"}));
  EXPECT_EQ(std::count(stops.begin(), stops.end(), "dxmusic off"), 1);
  frmMain& main = ui::Forms::Get<frmMain>();
  EXPECT_EQ(main.Label("lblMapName").Caption(), "Ormeda");
  EXPECT_EQ(main.Label("Coord").Caption(), "Mapa 1 [50,50]");
  EXPECT_TRUE(main.Timer("timerAntiCuelgue").Enabled());
  EXPECT_FALSE(main.Label("lblShowChat").Visible());
  // The login sends nothing but keep-alives.
  EXPECT_TRUE(sent_.empty());
}

TEST_F(LoginHandlersTest, TheNameLabelsShowTheTypedNameAndTheTitle) {
  LogIn();
  EXPECT_EQ(ui::Forms::Get<frmMain>().lblName(0).Caption(), "tester");
  Deliver({ServerMsg::Logged{500, "Guardian"}});
  EXPECT_EQ(ui::Forms::Get<frmMain>().lblName(0).Caption(), "tester\r\n<Guardian>");
}

TEST_F(LoginHandlersTest, AnIntervalBeyondSixteenBitsIsLoggedAndChangesNothing) {
  EXPECT_EQ(Deliver({ServerMsg::Logged{70000, ""}, ServerMsg::ChangeMap{1}}),
            Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandleLogged"), std::string::npos);
  EXPECT_FALSE(Session.UserLogged);
  EXPECT_FALSE(ui::Forms::IsVisible<frmMain>());
  EXPECT_EQ(UserStatus.CurrentMap, 1);  // the next message of the frame still runs
}

TEST_F(LoginHandlersTest, AnAttributeAboveAByteIsLoggedAndNothingIsStored) {
  Deliver({ServerMsg::Atributes{{18, 17, 300, 15, 14}}});
  EXPECT_NE(ErrorLog().find("HandleAtributes"), std::string::npos);
  EXPECT_EQ(Session.UserAttributes, (std::array<uint8_t, 5>{}));
  Deliver({ServerMsg::Atributes{{18, 17, 16, 15, 14}}});
  EXPECT_EQ(Session.UserAttributes, (std::array<uint8_t, 5>{18, 17, 16, 15, 14}));
  EXPECT_TRUE(Session.AttributesReceived);  // purpose 1
}

TEST_F(LoginHandlersTest, ADiceRollOpensTheCreationScreenShowingTheRolledAttributes) {
  mod_Gui::InitGui();
  Creation::InstallCreationHooks();
  EXPECT_EQ(Deliver({ServerMsg::DiceRoll{{15, 16, 17, 8, 12}}}),
            Protocol::DispatchResult::Continue);
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_TRUE(ui::Forms::IsVisible<frmCrearPersonaje>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmConnect>());
  const std::vector<std::string> shown = {"15", "16", "17", "8", "12"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(mod_Gui::Drawn.GuiLabels(i).Text, shown[static_cast<size_t>(i - 1)]) << i;
  }
  EXPECT_EQ(Session.UserAttributes, (std::array<uint8_t, 5>{15, 16, 17, 8, 12}));
  // A second roll while the screen shows replaces the values in place.
  Deliver({ServerMsg::DiceRoll{{10, 11, 12, 13, 14}}});
  EXPECT_EQ(mod_Gui::Drawn.GuiLabels(1).Text, "10");
  EXPECT_EQ(mod_Gui::Drawn.GuiLabels(5).Text, "14");
  EXPECT_EQ(mod_Connect::State.UserAttributes, (std::array<uint8_t, 5>{10, 11, 12, 13, 14}));
}

TEST_F(LoginHandlersTest, TheDisconnectResetGoesBackToTheStartMenuInOrder) {
  LogIn();
  World.CharacterTable(2).Invisible = true;
  CharDialogs.CreateDialog("hola", 1, 65535);
  MainWindow.CountdownSeconds = 5;
  Session.Raining = true;
  UserStatus.UserParalyzed = true;
  audio_.Clear();
  sent_.clear();
  // The stop of every sound comes before the menu music, which is the last sound asked for.
  Deliver({ServerMsg::Disconnect{}});
  EXPECT_EQ(ErrorLog(), "");
  ASSERT_GE(audio_.calls().size(), 2u);
  EXPECT_EQ(audio_.calls().front().what, "stopall");
  EXPECT_EQ(audio_.calls().back().what, "music");
  EXPECT_EQ(audio_.calls().back().name, "6.MID");
  EXPECT_TRUE(audio_.calls().back().flag);
  EXPECT_EQ(World.OwnCharIndex, 0);
  EXPECT_FALSE(modNetwork::State.Connected);
  EXPECT_FALSE(ui::Forms::IsVisible<frmMain>());
  EXPECT_TRUE(ui::Forms::IsLoaded<frmMain>());
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  EXPECT_FALSE(ui::Forms::Get<frmMain>().Timer("timerAntiCuelgue").Enabled());
  EXPECT_FALSE(MainWindow.MainFormLoaded);
  EXPECT_EQ(MainWindow.CountdownSeconds, 0);
  EXPECT_FALSE(Session.Raining);
  EXPECT_FALSE(UserStatus.UserParalyzed);
  EXPECT_FALSE(World.CharacterTable(2).Invisible);
  EXPECT_EQ(CharDialogs.DialogCount(), 0);
  EXPECT_EQ(modConectarCaida::State.PanelRising, 0);  // the menu panel drops again
  EXPECT_EQ(Account.AccountEmail, "@");
  // Kept: the character table, the map and the logged-in flag.
  EXPECT_EQ(World.CharacterTable(2).DisplayName, "Guardia");
  EXPECT_EQ(UserStatus.CurrentMap, 1);
  EXPECT_TRUE(Session.UserLogged);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(LoginHandlersTest, TheOwnInventoryGridRedrawsAtTheLoginAndTheResetEmptiesIt) {
  gfx::RecordingDevice device;
  rendertest::EngineOn engine(device);
  InventoryGridFrontEnd.UserClass = [] { return 4; };  // the class is known: the grid draws
  OwnInventoryGrid.Initialize(&device, &ui::Forms::Get<frmMain>().picInv(), kOwnInventorySlots, 7,
                              32, 32, 0, 0, true, true);
  OwnInventoryGrid.SetItem(1, 3, 20, 1, 0, 2, 4, 1, 0, 0, 5, "Espada");
  OwnInventoryGrid.SetItem(30, 4, 10000, 0, 0, 11, 0, 0, 0, 0, 1, "Pocion roja");
  ASSERT_EQ(OwnInventoryGrid.BoxTarget().id, 0u);  // never drawn yet

  LogIn();
  // The login redrew every slot into the grid's own target, and the items are still there.
  EXPECT_NE(OwnInventoryGrid.BoxTarget().id, 0u);
  EXPECT_EQ(OwnInventoryGrid.ObjIndex(1), 3);
  EXPECT_EQ(OwnInventoryGrid.amount(30), 10000);

  Deliver({ServerMsg::Disconnect{}});
  EXPECT_EQ(ErrorLog(), "");
  for (int32_t slot = 1; slot <= kOwnInventorySlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(OwnInventoryGrid.ObjIndex(slot), 0);
    EXPECT_EQ(OwnInventoryGrid.amount(slot), 0);
    EXPECT_EQ(OwnInventoryGrid.ItemName(slot), "");
    EXPECT_FALSE(OwnInventoryGrid.Equipped(slot));
  }
  EXPECT_EQ(OwnInventoryGrid.MaxItems(), kOwnInventorySlots);  // emptied, not removed

  InventoryGridFrontEnd.Reset();
  OwnInventoryGrid.Initialize(nullptr, nullptr, kOwnInventorySlots, 7, 32, 32, 0, 0, true, true);
}

TEST_F(LoginHandlersTest, TheResetKeepsOnlyTheThreeWindowsAndTwiceEqualsOnce) {
  LogIn();
  ui::Forms::Get<frmYesOrNo>().Show(&ui::Forms::Get<frmMain>());
  Deliver({ServerMsg::Disconnect{}});
  std::vector<std::string> loaded;
  for (ui::Form* f : ui::Forms::Loaded()) loaded.push_back(f->Name());
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (std::vector<std::string>{"frmConnect", "frmMain"}));

  const auto snapshot = [] {
    return std::make_tuple(World.OwnCharIndex, modNetwork::State.Connected,
                           MainWindow.MainFormLoaded, ui::Forms::IsVisible<frmConnect>(),
                           ui::Forms::IsVisible<frmMain>(), Session.FreeSkillPoints,
                           modConectarCaida::State.PanelDropY);
  };
  const auto once = snapshot();
  Deliver({ServerMsg::Disconnect{}});
  EXPECT_EQ(snapshot(), once);
}

TEST_F(LoginHandlersTest, KeepAliveOnlyInPlayEveryTenSecondsAndNoneAfterTheReset) {
  frmMain& main = ui::Forms::Get<frmMain>();
  clock_.AdvanceMs(10000);
  ui::DoEvents();
  EXPECT_TRUE(sent_.empty());  // before the login the timer does not run
  LogIn();
  sent_.clear();
  for (int i = 0; i < 3; ++i) {
    clock_.AdvanceMs(10000);
    ui::DoEvents();
  }
  ASSERT_EQ(sent_.size(), 3u);
  // Client message 0 is one Long tag (0x04) and the id 0.
  EXPECT_EQ(sent_[0], std::string("\x04\x00\x00\x00\x00", 5));
  Deliver({ServerMsg::Disconnect{}});
  sent_.clear();
  clock_.AdvanceMs(30000);
  ui::DoEvents();
  EXPECT_TRUE(sent_.empty());
  (void)main;
}

// The panel stays for another try: once the refusal is read, the player's keys go, masked, into
// the emptied password box, not to the start menu (whose "c" opens a new panel).
TEST_F(LoginHandlersTest, ARefusalOverTheStartMenuIsModalAndKeepsTheLoginPanelForAnotherTry) {
  World.OwnCharIndex = 7;
  frmOldPersonaje& login = ui::Forms::Get<frmOldPersonaje>();
  login.NameTxt().SetText("tester");
  login.PasswordTxt().SetText("secreto");
  login.Label1().SetVisible(true);
  login.NameTxt().SetFocus();
  modConectarCaida::State.PanelDropY = 0;
  modConectarCaida::State.PanelRising = 1;
  std::vector<std::string> modal;
  ui::TestHooks::OnModal([&](ui::Form& form) {
    modal.push_back(form.Name() + ":" + (form.Owner() ? form.Owner()->Name() : ""));
    EXPECT_TRUE(login.IsVisible()) << "behind the message";
    form.Unload();
  });
  Deliver(
      {ServerMsg::ErrorMessage{"Usuario o contrase\xF1"
                               "a incorrectos."}});
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_EQ(modal, (std::vector<std::string>{"frmMensaje:frmConnect"}));
  ASSERT_TRUE(ui::Forms::IsVisible<frmOldPersonaje>());
  EXPECT_EQ(login.NameTxt().Text(), "tester");
  EXPECT_EQ(login.PasswordTxt().Text(), "");
  EXPECT_FALSE(login.Label1().Visible());
  EXPECT_EQ(ui::App::Get().Focused(), &login.PasswordTxt());
  // The menu panel stays raised behind the login panel.
  EXPECT_EQ(modConectarCaida::State.PanelDropY, 0);
  EXPECT_EQ(modConectarCaida::State.PanelRising, 1);
  EXPECT_EQ(World.OwnCharIndex, 0);
}

// The server closes the connection after its refusal: the reset keeps the panel in use, its
// focus and the raised menu panel; before a login, everything else goes as usual.
TEST_F(LoginHandlersTest, AConnectionClosedBeforeTheLoginKeepsTheLoginPanelAndItsFocus) {
  frmOldPersonaje& login = ui::Forms::Get<frmOldPersonaje>();
  login.NameTxt().SetText("tester");
  login.PasswordTxt().SetFocus();
  login.Label1().SetVisible(true);
  ui::Forms::Get<frmYesOrNo>();
  modConectarCaida::State.PanelDropY = 0;
  modConectarCaida::State.PanelRising = 1;
  Deliver({ServerMsg::Disconnect{}});
  EXPECT_EQ(ErrorLog(), "");
  ASSERT_TRUE(ui::Forms::IsVisible<frmOldPersonaje>());
  EXPECT_FALSE(login.Label1().Visible());
  EXPECT_EQ(login.NameTxt().Text(), "tester");
  EXPECT_EQ(ui::App::Get().ActiveForm(), &login);
  EXPECT_EQ(ui::App::Get().Focused(), &login.PasswordTxt());
  EXPECT_EQ(modConectarCaida::State.PanelDropY, 0);
  EXPECT_EQ(modConectarCaida::State.PanelRising, 1);
  EXPECT_TRUE(ui::Forms::IsVisible<frmConnect>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmYesOrNo>());

  // Without the panel the menu panel drops again, as after a game.
  login.Unload();
  ui::DoEvents();
  Deliver({ServerMsg::Disconnect{}});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOldPersonaje>());
  EXPECT_EQ(modConectarCaida::State.PanelRising, 0);
}

TEST_F(LoginHandlersTest, ARefusalOverTheGameWindowIsModeless) {
  LogIn();
  int modals = 0;
  ui::TestHooks::OnModal([&](ui::Form& form) {
    ++modals;
    form.Hide();
  });
  Deliver({ServerMsg::ErrorMessage{"No"}});
  EXPECT_EQ(modals, 0);
  ASSERT_TRUE(ui::Forms::IsVisible<frmMensaje>());
  EXPECT_EQ(ui::Forms::Get<frmMensaje>().Owner(), &ui::Forms::Get<frmMain>());
  EXPECT_EQ(World.OwnCharIndex, 0);
}

TEST_F(LoginHandlersTest, AMessageBoxWithNoFrontWindowOnlyChangesTheText) {
  ui::Forms::Get<frmConnect>().Hide();
  ui::Forms::Get<frmOldPersonaje>().Hide();
  Deliver({ServerMsg::ShowMessageBox{"Aviso"}});
  EXPECT_EQ(ui::Forms::Get<frmMensaje>().msg().Caption(), "Aviso");
  EXPECT_FALSE(ui::Forms::IsVisible<frmMensaje>());
}

TEST_F(LoginHandlersTest, CloseClientEndsInsideTheFrameAndTheNextMessageNeverRuns) {
  testsupport::ScopedTerminator terminator;
  int shutdowns = 0;
  MainWindowCalls.ShutdownClient = [&] { ++shutdowns; };
  const std::optional<int> code = testsupport::ExitCodeOf([&] {
    Deliver({ServerMsg::CloseClient{}, ServerMsg::ChangeMap{2}});
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shutdowns, 1);
  EXPECT_NE(UserStatus.CurrentMap, 2);
}

// The disconnect stops only the work timer: the macro's stop line would land in the emptied
// console. A pending target or drag is dropped with it.
TEST_F(LoginHandlersTest, TheDisconnectStopsTheWorkTimerSilentlyAndForgetsTargetAndDrag) {
  LogIn();
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Timer("macrotrabajo").SetEnabled(true);
  MainWindow.UsingSkill = 13;
  main.SetMousePointer(ui::vbCrosshair);
  main.DraggingItem = true;
  Deliver({ServerMsg::Disconnect{}});
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_FALSE(main.Timer("macrotrabajo").Enabled());
  EXPECT_EQ(main.RecTxt().Text(), "");
  EXPECT_EQ(MainWindow.UsingSkill, 0);
  EXPECT_EQ(main.MousePointer(), ui::vbDefault);
  EXPECT_FALSE(main.DraggingItem);
}

}  // namespace
}  // namespace handlers_test
