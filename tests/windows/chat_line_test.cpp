// The chat-line parser: the pieces of a line, the number rule, the address and dash helpers,
// the dispatch of speech, shouts, whispers and dot lines, and the client-only commands.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/MouseSpeed.h"
#include "tests/windows/ChatLineFixture.h"

namespace chatline_test {
namespace {

using ProtocolCmdParse::ChatLine;

// Checks the chat line from its raw text to its effect. The first tests call the parser's helpers
// directly: splitting, number ranges, addresses, the dash split and the mask. The fixture tests
// then run whole lines and compare the messages sent, the console lines printed, and the flags or
// window hooks touched. The last part covers the mouse speed, once through its command with a fake
// device and once as the bare conversion.
TEST(ChatLineSplit, PiecesOfALine) {
  struct Case {
    std::string line;
    std::string word;
    std::string args;
    bool hasArgs;
    std::vector<std::string> words;
  };
  // The word ends at the first blank and is upper-cased; a line that starts with a blank has the
  // blank itself as its word. Further blanks are kept: after "/cmsg" and one separator two blanks
  // remain, which split into three empty words, yet HasArgs is false because nothing but blanks is
  // there.
  const Case cases[] = {
      {"hola", "HOLA", "", false, {}},
      {" /salir", " ", "/salir", true, {"/salir"}},
      {"/ban pepe@a@b", "/BAN", "pepe@a@b", true, {"pepe@a@b"}},
      {"/telep  pepe 1", "/TELEP", " pepe 1", true, {"", "pepe", "1"}},
      {"/cmsg   ", "/CMSG", "  ", false, {"", "", ""}},
      {"/contrase\xF1"
       "a x",
       "/CONTRASE\xD1"
       "A",
       "x",
       true,
       {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ChatLine line = ProtocolCmdParse::Split(c.line);
    EXPECT_EQ(line.CommandWord, c.word);
    EXPECT_EQ(line.Args, c.args);
    EXPECT_EQ(line.HasArgs, c.hasArgs);
    EXPECT_EQ(line.Words, c.words);
    EXPECT_EQ(line.WordCount, static_cast<int32_t>(c.words.size()));
  }
}

TEST(ChatLineNumbers, KindsFollowTheWholeNumberRule) {
  struct Case {
    std::string text;
    int kind;
    bool expected;
  };
  // The kind picks the range: 0 takes 0 to 255, 1 a signed 16-bit and 2 a signed 32-bit number, 3
  // reaches up to 6, and 9 accepts 0 but not 1. Blanks around the digits and a sign are allowed;
  // tabs, separators, exponents and hex are not, even where the value would fit.
  const Case cases[] = {
      {"255", 0, true},         {"256", 0, false},        {" 5 ", 0, true},
      {"+5", 0, true},          {"-0", 0, true},          {"-1", 0, false},
      {"-1", 1, true},          {"1.5", 0, false},        {"1.5", 1, false},
      {"1e3", 0, false},        {"1e3", 1, false},        {"&H10", 0, false},
      {"&H10", 1, false},       {"", 0, false},           {"", 1, false},
      {"-", 0, false},          {"-", 1, false},          {"32768", 1, false},
      {"-32768", 1, true},      {"7", 3, false},          {"6", 3, true},
      {"-2147483648", 2, true}, {"2147483648", 2, false}, {"99999999999999999999", 2, false},
      {"1 000", 2, false},      {"1.000", 2, false},      {"\t5", 0, false},
      {"5\t", 0, false},        {"0", 9, true},           {"1", 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " kind " + std::to_string(c.kind));
    EXPECT_EQ(ProtocolCmdParse::IsNumberInKindRange(c.text, c.kind), c.expected);
  }
}

TEST(ChatLineNumbers, AddressesAndDashes) {
  EXPECT_TRUE(ProtocolCmdParse::IsDottedIPv4("1.2.3.4"));
  // Exactly four non-empty parts of at most 255 are needed; a trailing dot counts as one part too
  // many.
  for (const char* bad : {"1.2.3", "1.2.3.4.", "1..2.3", "256.1.1.1", "1.2.3.4.5", ""}) {
    EXPECT_FALSE(ProtocolCmdParse::IsDottedIPv4(bad)) << bad;
  }
  EXPECT_EQ(ProtocolCmdParse::IPToBytes("10.0.255.7"), (std::vector<uint8_t>{10, 0, 255, 7}));

  using Pair = std::array<std::string, 2>;
  // Only the first dash splits, so later ones stay in the second half. Without a dash the whole
  // text is the second half, so an empty first half does not tell whether a dash was there.
  EXPECT_EQ(ProtocolCmdParse::SplitAtDash("pepe-mi-mail@x.com"), (Pair{"pepe", "mi-mail@x.com"}));
  EXPECT_EQ(ProtocolCmdParse::SplitAtDash("pepe"), (Pair{"", "pepe"}));
  EXPECT_EQ(ProtocolCmdParse::SplitAtDash("-x"), (Pair{"", "x"}));
}

// XOR with the same value twice restores the number. The top bit of 0x5A5A is clear, so the sign
// bit passes through unchanged, which the extremes 32767 and -32768 confirm.
TEST(ChatLineNumbers, MaskIsItsOwnInverseAndKeepsTheSign) {
  for (int16_t v : {int16_t{0}, int16_t{1}, int16_t{-1}, int16_t{0x5A5A}, int16_t{32767},
                    int16_t{-32768}, int16_t{1234}}) {
    EXPECT_EQ(ProtocolCmdParse::XorMask(ProtocolCmdParse::XorMask(v)), v);
    EXPECT_EQ(ProtocolCmdParse::XorMask(v) < 0, v < 0) << v;
  }
  EXPECT_EQ(ProtocolCmdParse::XorMask(0), 0x5A5A);
}

// ---- Dispatch.

struct DispatchCase {
  std::string line;
  bool dead = false;
  bool party = false;
  bool clan = false;
  std::vector<WrittenMessage> sent;
  std::vector<ConsoleLine> console;
};

TEST_F(ChatLineTest, SpeechShoutsWhispersAndDotLines) {
  // Party mode wins when both modes are on. A dead user can still speak, but a shout or whisper
  // only prints the notice. A single dot starts a dot line only if text follows directly; ".", ".
  // hola" and "..hola" are plain speech. A whisper to an unknown name does nothing at all.
  // "/hogar" travels as speech in capitals, ignores both modes and loses its extra words.
  const DispatchCase cases[] = {
      {"hola", false, false, false, {Msg(11, {S("hola")})}, {}},
      {"hola", false, true, false, {Msg(261, {S("hola")})}, {}},
      {"hola", false, false, true, {Msg(97, {S("hola")})}, {}},
      {"hola", false, true, true, {Msg(261, {S("hola")})}, {}},
      {"hola", true, false, false, {Msg(11, {S("hola")})}, {}},
      {" /salir", false, false, false, {Msg(11, {S(" /salir")})}, {}},
      {".hola", false, false, false, {Msg(135, {S("hola")})}, {}},
      {"..hola", false, false, false, {Msg(11, {S("..hola")})}, {}},
      {".", false, false, false, {Msg(11, {S(".")})}, {}},
      {". hola", false, false, false, {Msg(11, {S(". hola")})}, {}},
      {"-cuidado", false, false, false, {Msg(12, {S("cuidado")})}, {}},
      {"-CuiDado ya", false, false, false, {Msg(12, {S("CuiDado ya")})}, {}},
      {"-", false, false, false, {Msg(12, {S("")})}, {}},
      {"-cuidado", true, false, false, {}, {{kDead, 65, 190, 156, false, false}}},
      {"\\pepe hola", false, false, false, {Msg(13, {I(2), S("hola")})}, {}},
      {"\\PePe", false, false, false, {Msg(13, {I(2), S("")})}, {}},
      {"\\juan+perez hola que tal", false, false, false, {Msg(13, {I(3), S("hola que tal")})}, {}},
      {"\\", false, false, false, {}, {}},
      {"\\nadie x", false, false, false, {}, {}},
      {"\\pepe hola", true, false, false, {}, {{kDead, 65, 190, 156, false, false}}},
      {"/", false, false, false, {}, {Usage("Comando desconocido.")}},
      {"/salirx", false, false, false, {}, {Usage("Comando desconocido.")}},
      {"/hogar", false, true, true, {Msg(11, {S("/HOGAR")})}, {}},
      {"/HoGaR para casa", false, false, false, {Msg(11, {S("/HOGAR")})}, {}},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.line);
    // All three flags are set for every row, so none carries over from the row before.
    UserStatus.UserDead = c.dead;
    MainWindow.PartyChatMode = c.party;
    MainWindow.ClanChatMode = c.clan;
    Run(c.line);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Console(), c.console);
  }
}

// Character 1 is the own one. Its dialog goes, the other character's stays, and the blank is still
// sent as speech.
TEST_F(ChatLineTest, OneBlankRemovesTheOwnDialogAndIsStillSpoken) {
  CharDialogs.CreateDialog("antes", 1, 0);
  CharDialogs.CreateDialog("otro", 2, 0);
  Run(" ");
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(11, {S(" ")})}));
  EXPECT_EQ(CharDialogs.Find(1), nullptr);
  EXPECT_NE(CharDialogs.Find(2), nullptr);
}

// Both lines are refused, and with no console set the notice must be dropped without failing or
// being sent.
TEST_F(ChatLineTest, WithoutAConsoleNothingIsPrinted) {
  Mod_General::SetMainConsole(nullptr);
  Run("/noexiste");
  Run("/cmsg");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(console_.Text(), "");
}

// ---- Client-only commands.

TEST_F(ChatLineTest, LocalTogglesFlipTheirFlagsAndSendNothing) {
  Run("/fps");
  EXPECT_TRUE(Mod_TileEngine::Frame.FpsUnlimited);
  Run("/FPS");
  EXPECT_FALSE(Mod_TileEngine::Frame.FpsUnlimited);

  Run("/bonus");
  EXPECT_TRUE(Session.ExpBonusFlag);
  Run("/bonus");
  EXPECT_FALSE(Session.ExpBonusFlag);

  // X-ray only for staff.
  Run("/rayosx");
  // Without staff status the command is ignored silently; the checks at the end show that it
  // neither prints nor sends.
  EXPECT_FALSE(Session.XRayView);
  World.CharacterTable(1).StatusLevel = 2;
  Run("/rayosx");
  EXPECT_TRUE(Session.XRayView);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Console().empty());
}

TEST_F(ChatLineTest, WindowCommandsCallTheirHooksOnly) {
  std::vector<std::string> calls;
  ProtocolCmdParse::Windows.ShowSearch = [&] { calls.push_back("search"); };
  ProtocolCmdParse::Windows.ShowEvents = [&] { calls.push_back("events"); };
  ProtocolCmdParse::Windows.ShowNewPassword = [&] { calls.push_back("password"); };
  // Five lines but four recorded calls: "/buscador" is dropped because the user has no staff level
  // yet, and the last three all reach the password hook.
  for (const char* line : {"/buscador", "/creartorneo",
                           "/contrase\xF1"
                           "a",
                           "/PASSWORD", "/passwd"}) {
    Run(line);
    EXPECT_TRUE(Sent().empty()) << line;
  }
  // The search window is for staff only.
  EXPECT_EQ(calls, (std::vector<std::string>{"events", "password", "password", "password"}));
  World.CharacterTable(1).StatusLevel = 2;
  calls.clear();
  Run("/BUSCADOR");
  EXPECT_EQ(calls, (std::vector<std::string>{"search"}));

  // Empty hooks do nothing.
  ProtocolCmdParse::Windows.Reset();
  // Reset leaves the hooks empty, and calling an empty std::function would throw, so the command
  // has to test it first.
  Run("/creartorneo");
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Console().empty());
}

TEST_F(ChatLineTest, SensReadsAndSetsTheMouseSpeed) {
  ui::FakeMouseSpeed speed(10);
  struct Case {
    std::string line;
    std::string text;
    int speedAfter;
  };
  const std::string invalidRange =
      "Valor inv\xE1lido. Utilice /SENS 1-20 (actual: 10 por defecto).";
  const std::string invalid = "Valor inv\xE1lido. Utilice /SENS 1-20.";
  // The rows share one fake device and depend on their order: the third reads the 15 that the
  // second set. A whole number outside 1 to 20, however long, gets the range text; anything that
  // is not a whole number gets the other one.
  const Case cases[] = {
      {"/sens", "Sensibilidad actual del mouse: 10/20. Utilice /SENS 1-20 para cambiarla.", 10},
      {"/sens 15", "Sensibilidad del mouse: 15/20.", 15},
      {"/SENS", "Sensibilidad actual del mouse: 15/20. Utilice /SENS 1-20 para cambiarla.", 15},
      {"/sens 0", invalidRange, 15},
      {"/sens 21", invalidRange, 15},
      {"/sens -5", invalidRange, 15},
      {"/sens 99999999999999999999", invalidRange, 15},
      {"/sens x", invalid, 15},
      {"/sens 1,5", invalid, 15},
      {"/sens  1 ", "Sensibilidad del mouse: 1/20.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Run(c.line);
    EXPECT_EQ(Console(), (std::vector<ConsoleLine>{Usage(c.text)}));
    EXPECT_EQ(speed.speed(), c.speedAfter);
    EXPECT_TRUE(Sent().empty());
  }
  // Only 15 and 1 were written; reading or refusing a value does not touch the device.
  EXPECT_EQ(speed.sets(), 2);
}

TEST(MouseSpeedMapping, SpeedAndAccelerationRoundTrip) {
  // Speed 10 is the neutral point, and each step away from it is worth a tenth: 1 gives -0.9 and
  // 20 gives 1.0.
  EXPECT_DOUBLE_EQ(ui::MouseSpeedToAccel(10), 0.0);
  EXPECT_DOUBLE_EQ(ui::MouseSpeedToAccel(1), -0.9);
  EXPECT_DOUBLE_EQ(ui::MouseSpeedToAccel(20), 1.0);
  for (int s = 1; s <= 20; ++s) EXPECT_EQ(ui::AccelToMouseSpeed(ui::MouseSpeedToAccel(s)), s);
  // Values between or beyond the steps still map to a valid speed: -1.0 is held at 1, and 0.04
  // falls back to the nearest step, 10.
  EXPECT_EQ(ui::AccelToMouseSpeed(-1.0), 1);
  EXPECT_EQ(ui::AccelToMouseSpeed(0.04), 10);
}

}  // namespace
}  // namespace chatline_test
