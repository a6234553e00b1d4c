// The main window's keys as the player presses them: the chat lines and their filter, the two
// key tables, the attack, and the work macro's key and tick.
#include <string>
#include <vector>

#include "client/core/ClsDialogsGuild.h"
#include "client/windows/frmRetos.h"
#include "platform/ui/Dialogs.h"
#include "tests/windows/MainWindowPlayFixture.h"

namespace mainplay_test {
namespace {

using testsupport::WrittenField;
using testsupport::WrittenMessage;

constexpr int kEnter = 13, kCtrl = 17;
const std::string kDead =
    "\xA1\xA1"
    "Est\xE1s muerto!!";

WrittenMessage Msg(int32_t id, std::vector<WrittenField> fields = {}) {
  fields.insert(fields.begin(), WrittenField::I(id));
  return WrittenMessage{std::move(fields), false};
}

using KeysTest = MainWindowPlayTest;

TEST_F(KeysTest, TheOpeningEnterLeavesTheLineOpenAndTypedSpeechGoesOutOnce) {
  ui::EventInjector in;
  Key(kEnter);
  EXPECT_TRUE(Main().SendTxt().Visible());
  EXPECT_EQ(Main().FocusedControl(), &Main().SendTxt());

  // "a" is the pick-up key; typed into the line it is only text.
  in.Type("hol");
  Deliver();
  in.KeyDown('A', 0);
  in.KeyPress('a');
  in.KeyUp('A', 0);
  Deliver();
  EXPECT_EQ(Main().ChatText, "hola");
  Key(kEnter);
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(11, {WrittenField::S("hola")})}));
  EXPECT_TRUE(links_.empty());
  EXPECT_FALSE(Main().SendTxt().Visible());
  EXPECT_EQ(Main().ChatText, "");

  // An empty line closes and sends nothing.
  writer_.Clear();
  Key(kEnter);
  Key(kEnter);
  EXPECT_FALSE(Main().SendTxt().Visible());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(KeysTest, NoChatLineOpensWhileTheDuelWindowShows) {
  ui::Forms::Get<frmRetos>().Show(&Main());
  Main().SetFocus();
  Key(kEnter);
  EXPECT_FALSE(Main().SendTxt().Visible());
  ui::Forms::Get<frmRetos>().Unload();
  Main().SetFocus();
  Key(kEnter);
  EXPECT_TRUE(Main().SendTxt().Visible());
}

TEST_F(KeysTest, TheChatFilterKeepsBytes32To250AndAt160) {
  ui::EventInjector in;
  Key(kEnter);
  in.KeyPress(251);  // a character the server would refuse
  in.KeyPress(1);    // Ctrl+A
  in.KeyPress(22);   // Ctrl+V
  in.Type("ab");
  in.KeyPress(8);  // backspace
  Deliver();
  EXPECT_EQ(Main().ChatText, "a");
  // Text set from outside is cleaned too, and cut at 160.
  Main().SendTxt().SetText(std::string(200, 'x') + "\xFB");
  EXPECT_EQ(Main().ChatText, std::string(160, 'x'));
  EXPECT_EQ(Main().SendTxt().Text(), std::string(160, 'x'));
}

TEST_F(KeysTest, WithALineOpenOnlyTheWalkKeysAct) {
  UserStatus.UserCombatMode = true;
  Key(kEnter);
  writer_.Clear();
  for (int vk : {int{'A'}, int{'D'}, 119 /*F8*/, kCtrl}) Key(vk);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(links_.empty());
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
  // The walk key acts on key down, and is consumed.
  ui::EventInjector().KeyDown(37, 0);
  Deliver();
  EXPECT_EQ(Mod_General::Movement.LastHeading, 4);
  ui::EventInjector().KeyUp(37, 0);
  Deliver();
  EXPECT_TRUE(Main().SendTxt().Visible());
}

TEST_F(KeysTest, AStaffIOnlySendsInvisibilityWithNoLineOpen) {
  World.CharacterTable(1).StatusLevel = 2;
  int invisible = 0;
  KeyCommands.SendInvisible = [&] { ++invisible; };
  Key('I');
  EXPECT_EQ(invisible, 1);
  Key(kEnter);
  ui::EventInjector in;
  in.KeyDown('I', 0);
  in.KeyPress('i');
  in.KeyUp('I', 0);
  Deliver();
  EXPECT_EQ(invisible, 1);
  EXPECT_EQ(Main().ChatText, "i");
  KeyCommands.Reset();
}

TEST_F(KeysTest, TheClanLineSendsClanChat) {
  World.CharacterTable(1).Clan = "<Lobos>";
  Key(46);  // Delete
  EXPECT_TRUE(Main().SendCMSTXT().Visible());
  ui::EventInjector().Type("hola");
  Deliver();
  Key(kEnter);
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(97, {WrittenField::S("hola")})}));
  EXPECT_FALSE(Main().SendCMSTXT().Visible());

  // Without a clan Delete opens nothing.
  World.CharacterTable(1).Clan.clear();
  Key(46);
  EXPECT_FALSE(Main().SendCMSTXT().Visible());
  // Clan mode opens the clan line on Enter; trading opens none.
  MainWindow.ClanChatMode = true;
  Key(kEnter);
  EXPECT_TRUE(Main().SendCMSTXT().Visible());
  Main().CloseChatLines();
  UserStatus.UserTrading = true;
  Key(kEnter);
  EXPECT_FALSE(Main().SendTxt().Visible());
  EXPECT_FALSE(Main().SendCMSTXT().Visible());
}

TEST_F(KeysTest, KeyTablesSendTheirMessages) {
  using F = WrittenField;
  struct Case {
    int vk;
    bool dead;
    std::vector<WrittenMessage> sent;
    std::vector<std::string> console;
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {'D', false, {Msg(37, {F::B(17)})}, {}, {}},
      {'R', false, {Msg(37, {F::B(2)})}, {}, {}},
      {'O', false, {Msg(37, {F::B(7)})}, {}, {}},
      {'D', true, {}, {kDead}, {}},
      {'A', false, {}, {}, {"pick up"}},
      {'E', false, {}, {}, {"equip"}},
      {'T', false, {}, {}, {"drop"}},
      {'U', false, {}, {}, {"use key"}},
      {106, false, {Msg(18)}, {}, {}},  // NumPad *
      {36, false, {Msg(20)}, {}, {}},   // Home
      {35, false, {Msg(86)}, {}, {}},   // End
      {35, true, {}, {kDead}, {}},
      {'C', false, {Msg(121)}, {}, {}},
      {114, false, {Msg(125)}, {}, {}},  // F3
      {114, true, {}, {kDead}, {}},
      {115, false, {Msg(78)}, {}, {}},  // F4, no paralysis check
      {116, false, {}, {}, {"duel"}},   // F5
      {117, false, {Msg(86)}, {}, {}},  // F6
      {118, true, {Msg(129)}, {}, {}},  // F7, no dead check
      {121, false, {}, {}, {}},         // F10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.vk) + (c.dead ? " dead" : ""));
    UserStatus.UserDead = c.dead;
    UserStatus.UserParalyzed = true;
    writer_.Clear();
    links_.clear();
    Main().RecTxt().Clear();
    Key(c.vk);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(ConsoleLines(), c.console);
    EXPECT_EQ(links_, c.links);
  }
}

TEST_F(KeysTest, AReleaseWhosePressWentToAnotherWindowDoesNothing) {
  // A dialog that closes on Alt+C's press leaves C's release to this window, and the login
  // panel leaves Enter's: neither is the combat-stance key or opens the chat line.
  ui::EventInjector in;
  for (int vk : {int{'C'}, kEnter}) {
    in.KeyUp(vk, 0);
    Deliver();
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(Main().SendTxt().Visible());
  // Pressed and released here, C is the combat-stance key.
  Key('C');
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(121)}));
}

TEST_F(KeysTest, LocalSwitchesAndTheirLines) {
  const bool names = Session.NamesVisible;
  Key('N');
  EXPECT_NE(Session.NamesVisible, names);
  Key(120);  // F9
  EXPECT_TRUE(Mod_General::Movement.AutoWalk);
  Key('Q');
  EXPECT_FALSE(MainWindow.WorldMapShown);

  // Binding 27 has no default key: bound to K here.
  KeyBindings().SetBindedKey(27, 'K');
  const bool floating = GuildDialogs.Activo;
  Key('K');
  EXPECT_NE(GuildDialogs.Activo, floating);
  ASSERT_EQ(ConsoleLines().size(), 1u);
  EXPECT_EQ(ConsoleLines()[0], std::string("Consola flotante de clanes ") +
                                   (GuildDialogs.Activo ? "activada." : "desactivada."));
  GuildDialogs.Activo = floating;
  KeyBindings().SetBindedKey(27, 0);

  // The position request follows action timer 5 (606 ms here), with a beep.
  SetActionIntervals(ActionTimers(), {0, 0, 0, 0, 0, 600, 0, 0});
  int beeps = 0;
  ui::SetBeepHandler([&] { ++beeps; });
  Key('L');
  Key('L');
  EXPECT_EQ(writer_.ids(), (std::vector<int32_t>{15}));
  EXPECT_EQ(beeps, 1);
  ui::SetBeepHandler(nullptr);
}

TEST_F(KeysTest, TheAttackNeedsCombatModeNoShiftAndItsTimers) {
  const std::string hint =
      "Para realizar esta accion debes activar el modo combate, puedes hacerlo con la tecla 'C'";
  Key(kCtrl);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{hint});
  EXPECT_TRUE(Sent().empty());
  UserStatus.UserCombatMode = true;
  SetActionIntervals(ActionTimers(), {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
  Main().RecTxt().Clear();
  Key(kCtrl, 1);  // with Shift held
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(ConsoleLines().empty());
  Main().Timer("macrotrabajo").SetEnabled(true);
  Key(kCtrl);
  EXPECT_EQ(writer_.ids(), (std::vector<int32_t>{16}));
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
  // Resting with the spell timer due: no attack.
  writer_.Clear();
  clock_.AdvanceMs(5000);
  UserStatus.UserResting = true;
  Key(kCtrl);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(KeysTest, WorkMacroKeyAndTicks) {
  const std::string on = "Macro Trabajo ACTIVADO", off = "Macro Trabajo DESACTIVADO";
  // Dead: the dead text, the timer left alone; in combat mode the combat text.
  UserStatus.UserDead = true;
  Key(119);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{kDead});
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
  UserStatus.UserDead = false;
  UserStatus.UserCombatMode = true;
  Main().RecTxt().Clear();
  Key(119);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"No puedes trabajar en modo combate"});
  UserStatus.UserCombatMode = false;

  // The intervals set the work interval: slot 5 of f6 = 600 is 606.
  SetActionIntervals(ActionTimers(), {0, 0, 0, 0, 0, 600, 0, 0});
  OwnInventoryGrid.SetItem(3, 127, 1, 0, 1, 18, 0, 0, 0, 0, 0, "Hacha");
  OwnInventoryGrid.SetItem(4, 50, 1, 0, 1, 2, 0, 0, 0, 0, 0, "Espada");
  Select(3);
  Main().RecTxt().Clear();
  Key(119);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{on});
  EXPECT_TRUE(Main().Timer("macrotrabajo").Enabled());
  EXPECT_EQ(Main().Timer("macrotrabajo").Interval(), 606);
  clock_.AdvanceMs(605);
  Deliver();
  EXPECT_TRUE(links_.empty());
  clock_.AdvanceMs(1);
  Deliver();
  EXPECT_EQ(links_, std::vector<std::string>{"use key"});

  // A pending target is answered with the tile under the pointer: view (400, 100) is own +
  // (4, -3).
  MainWindow.UsingSkill = 13;
  Main().SetMousePointer(ui::vbCrosshair);
  Main().MouseX = 400;
  Main().MouseY = 100;
  links_.clear();
  clock_.AdvanceMs(606);
  Deliver();
  EXPECT_EQ(Sent().size(), 1u);
  ASSERT_EQ(writer_.ids(), std::vector<int32_t>{42});
  EXPECT_EQ(Sent()[0].fields[1], WrittenField::B(54));
  EXPECT_EQ(Sent()[0].fields[2], WrittenField::B(47));
  EXPECT_EQ(Sent()[0].fields[3], WrittenField::B(13));
  EXPECT_EQ(MainWindow.UsingSkill, 0);
  EXPECT_EQ(Main().MousePointer(), ui::vbCrosshair) << "the tick leaves the crosshair";
  EXPECT_EQ(links_, std::vector<std::string>{"use key"});

  // A non-tool answers the target only.
  Select(4);
  MainWindow.UsingSkill = 12;
  links_.clear();
  writer_.Clear();
  Main().macrotrabajo_Timer();
  EXPECT_EQ(writer_.ids(), std::vector<int32_t>{42});
  EXPECT_TRUE(links_.empty());

  // The gold pseudo-slot stops it with one line; steps while stopped print nothing.
  OwnInventoryGrid.SelectGold();
  Main().RecTxt().Clear();
  Main().macrotrabajo_Timer();
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{off});
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
  for (int i = 0; i < 3; ++i) Main().StopWorkMacroIfRunning();
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{off});
}

}  // namespace
}  // namespace mainplay_test
