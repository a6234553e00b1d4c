// The login road end to end: start-up to the start menu, the login panel, the world, a step,
// a typed chat line and its speech over the speaker, leaving by typing (refused while
// paralysed), the disconnect and the shutdown; and a refused login left with Esc twice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"
#include "tools/samplegen/Palette.h"

namespace e2e {
namespace {

namespace palette = samplegen::palette;
using testsupport::ScriptedServer;
using testsupport::WireField;

// Window coordinates of the world view and of the own tile's top-left corner in it.
constexpr int kViewX = 10, kViewY = 152, kViewW = 544, kViewH = 416;
constexpr int kOwnTileX = 266, kOwnTileY = 344;
// A pixel inside a character's body, 16 right of and 16 below a tile's top-left corner.
constexpr int kInset = 16;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr const char* kRefusal =
    "Usuario o contrase\xF1"
    "a incorrectos.";  // Windows-1252

int CountInView(const ui::Rgb24Image& shot, const std::function<bool(uint32_t)>& which,
                int maxY = kViewY + kViewH) {
  int n = 0;
  for (int y = kViewY; y < std::min(maxY, kViewY + kViewH); ++y)
    for (int x = kViewX; x < kViewX + kViewW; ++x) n += which(ColourAt(shot, x, y)) ? 1 : 0;
  return n;
}

bool StartsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

std::string Field(const testsupport::ClientMessage& m, size_t i) {
  if (i >= m.fields.size()) return "<missing>";
  const auto* s = std::get_if<std::string>(&m.fields[i].value);
  return s ? *s : "<not a string>";
}

bool MenuBackgroundShows(const ui::Rgb24Image& shot) {
  return ColourAt(shot, 60, 400) == palette::kMenuBackground;
}

// The own character stands in the middle of a drawn view.
bool WorldShows(const ui::Rgb24Image& shot) {
  return ColourAt(shot, kOwnTileX + kInset, kOwnTileY + kInset) == palette::kBodyA;
}

class LoginRoadTest : public ClientCase {
 protected:
  // Step 1: start-up to the start menu with its background showing.
  void StartToStartMenu() {
    SCOPED_TRACE("start-up");
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    std::vector<int> percents;
    for (const auto& line : client->Lines()) {
      if (StartsWith(line, "percent ")) percents.push_back(std::stoi(line.substr(8)));
      EXPECT_FALSE(StartsWith(line, "message ") || StartsWith(line, "msgbox ")) << line;
      if (line == "form frmConnect shown") break;
    }
    EXPECT_EQ(percents,
              (std::vector<int>{10, 20, 30, 40, 50, 51, 52, 53, 54, 60, 70, 80, 90, 100}));
    const ui::Rgb24Image shot = CaptureWhen(*client, MenuBackgroundShows);
    ASSERT_FALSE(shot.Empty());
    EXPECT_EQ(ColourAt(shot, 60, 400), palette::kMenuBackground);
  }

  // Step 2: "C" opens the login panel; name, Tab, password, Enter send the login once.
  void LogIn() {
    SCOPED_TRACE("login panel");
    ASSERT_TRUE(client->TypeLogin());
    ASSERT_TRUE(server.WaitForClient());
    const auto login = server.Expect(8, kDeadline);
    ASSERT_TRUE(login.has_value()) << ::testing::PrintToString(server.Errors());
    ASSERT_EQ(login->fields.size(), 7u);
    EXPECT_EQ(Field(*login, 1), "tester");  // "ctester" would be a key-routing fault
    EXPECT_TRUE(Field(*login, 2) == "secreto") << "the password field differs";
    EXPECT_TRUE(std::regex_match(Field(*login, 3), std::regex("^-?[0-9]+$"))) << Field(*login, 3);
    EXPECT_EQ(login->fields[4], WireField::Long(1));
    EXPECT_EQ(login->fields[5], WireField::Long(1));
    EXPECT_EQ(login->fields[6], WireField::Long(0));
  }

  // One field of the program's `state` answer; "<none>" when missing.
  std::string StateField(const std::string& name) {
    const auto state = client->Query();
    return state.count(name) ? state.at(name) : "<none>";
  }
  // Enter opens the speech line: the opening key's own key up must not close it again.
  bool OpenChatLine() {
    client->Send("key down 13");
    client->Send("key up 13");
    return client->WaitForState("chat", "1");
  }
  // A whole line typed into the speech line and sent with Enter.
  void TypeLine(const std::string& line) {
    ASSERT_TRUE(OpenChatLine());
    client->Send("text " + line);
    client->Send("key down 13");
    client->Send("key up 13");
  }
};

TEST_F(LoginRoadTest, LoginWorldStepSpeechDisconnectAndShutdown) {
  StartToStartMenu();
  if (HasFatalFailure()) return;
  LogIn();
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("step 3: the login sequence shows the world");
    server.SendFrame(testsupport::LoginSequence("Tester"));
    ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
    const auto lines = client->Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "form frmConnect unloaded"), lines.end());
    const ui::Rgb24Image shot = CaptureWhen(*client, WorldShows);
    ASSERT_FALSE(shot.Empty());
    // The world covers the whole view: nothing of the skin's plain area or the black of an
    // empty frame shows through, and grass is a good part of it.
    const int empty =
        CountInView(shot, [](uint32_t c) { return c == palette::kPlainArea || c == 0x000000; });
    EXPECT_LT(empty, kViewW * kViewH / 100);
    const int grass = CountInView(
        shot, [](uint32_t c) { return c == palette::kGroundA || c == palette::kGroundB; });
    EXPECT_GT(grass, kViewW * kViewH / 10);
    EXPECT_EQ(ColourAt(shot, kOwnTileX + kInset, kOwnTileY + kInset), palette::kBodyA);
    EXPECT_EQ(ColourAt(shot, kOwnTileX + 2 * 32 + kInset, kOwnTileY + kInset), palette::kBodyB);
    EXPECT_EQ(ColourAt(shot, kOwnTileX + kInset, kOwnTileY - 4 * 32 + kInset),
              palette::kMarkerStone);
    EXPECT_EQ(CountInView(shot, [](uint32_t c) { return c == kYellow; }), 0);
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("step 4: Up sends one step and the view scrolls");
    // Tapped: down for one turn of the loop and up again (the channel holds a key sent down
    // and up at once for one turn), which makes one step at most, however long the turn or the
    // walk; tapped again until a tap meets the loop's key poll. A key held for a time instead
    // made no step when the hold was shorter than a turn of a loaded machine, and a second one
    // when its release came after the walk of the first had ended.
    std::string pos = "50,50";
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (pos == "50,50" && std::chrono::steady_clock::now() < until) {
      client->Send("key down 38");
      client->Send("key up 38");
      pos = StateField("pos");  // answered once the release has been taken
    }
    EXPECT_EQ(pos, "50,49");
    const auto step = server.Expect(14, kDeadline);
    ASSERT_TRUE(step.has_value()) << ::testing::PrintToString(server.Errors());
    EXPECT_EQ(step->fields, (std::vector<WireField>{WireField::Long(14), WireField::Long(1)}));
    // The view scrolls by the loop's frames: captured once the stone shows a row nearer.
    const ui::Rgb24Image shot = CaptureWhen(*client, [](const ui::Rgb24Image& s) {
      return ColourAt(s, kOwnTileX + kInset, kOwnTileY - 3 * 32 + kInset) == palette::kMarkerStone;
    });
    ASSERT_FALSE(shot.Empty());
    // The stone is one row nearer; the player stays in the middle.
    EXPECT_EQ(ColourAt(shot, kOwnTileX + kInset, kOwnTileY - 3 * 32 + kInset),
              palette::kMarkerStone);
    EXPECT_EQ(ColourAt(shot, kOwnTileX + kInset, kOwnTileY + kInset), palette::kBodyA);
    const auto state = client->Query();
    EXPECT_EQ(state.count("pos") ? state.at("pos") : "<none>", "50,49");

    // The NPC, now one row below the player, steps east to (53,50).
    server.SendFrame({ServerMsg::CharacterStep{testsupport::SampleWorld::kNpcIndex, 2}});
    const ui::Rgb24Image after = CaptureWhen(*client, [](const ui::Rgb24Image& s) {
      return ColourAt(s, kOwnTileX + 3 * 32 + kInset, kOwnTileY + 32 + kInset) == palette::kBodyB;
    });
    ASSERT_FALSE(after.Empty());
    EXPECT_EQ(ColourAt(after, kOwnTileX + 3 * 32 + kInset, kOwnTileY + 32 + kInset),
              palette::kBodyB);
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("step 5: speech typed by the player");
    ASSERT_TRUE(OpenChatLine());
    // "a" is also the pick-up key: typed into the open line it must stay text.
    client->Send("text hol");
    client->Send("key down 65");
    client->Send("text a");
    client->Send("key up 65");
    client->Send("key down 13");
    client->Send("key up 13");
    const auto speech = server.Expect(11, kDeadline);
    ASSERT_TRUE(speech.has_value()) << ::testing::PrintToString(server.Errors());
    EXPECT_EQ(speech->fields,
              (std::vector<WireField>{WireField::Long(11), WireField::String("hola")}));
    EXPECT_EQ(StateField("chat"), "0") << "the line closes after Enter";

    server.SendFrame({ServerMsg::ChatOverHead{"hola", 1, 65535}});
    const auto yellow = [](uint32_t c) { return c == kYellow; };
    const ui::Rgb24Image shot = CaptureWhen(
        *client, [&](const ui::Rgb24Image& s) { return CountInView(s, yellow, kOwnTileY) > 0; });
    ASSERT_FALSE(shot.Empty());
    EXPECT_GT(CountInView(shot, yellow, kOwnTileY), 0);
    EXPECT_EQ(CountInView(shot, yellow), CountInView(shot, yellow, kOwnTileY))
        << "speech drawn below the speaker's tile";
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("step 6: leaving by typing, refused while paralysed");
    // The console line after it in the same frame shows that the paralysis was applied.
    server.SendFrame({ServerMsg::ParalizeOK{}, ServerMsg::ConsoleMessage{"quieto", 1, 1}});
    ASSERT_TRUE(client->WaitForLine("console quieto"));
    TypeLine("/salir");
    ASSERT_TRUE(client->WaitForLine("console No puedes salir estando paralizado."));
    // Nothing but a keep-alive may reach the server within a second.
    const auto until = std::chrono::steady_clock::now() + Millis{1000};
    while (std::chrono::steady_clock::now() < until) {
      const auto got = server.ExpectMessage(
          std::chrono::duration_cast<Millis>(until - std::chrono::steady_clock::now()));
      if (!got) break;
      EXPECT_EQ(got->id(), 0) << "sent while paralysed";
    }

    server.SendFrame({ServerMsg::ParalizeOK{}, ServerMsg::ConsoleMessage{"libre", 1, 1}});
    ASSERT_TRUE(client->WaitForLine("console libre"));
    TypeLine("/SALIR");
    const auto leave = server.Expect(78, kDeadline);
    ASSERT_TRUE(leave.has_value()) << ::testing::PrintToString(server.Errors());
    EXPECT_EQ(leave->fields, (std::vector<WireField>{WireField::Long(78)}));

    server.SendFrame({ServerMsg::Disconnect{}});
    ASSERT_TRUE(server.Close());
    ASSERT_TRUE(client->WaitForLine("form frmMain hidden"));
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    const ui::Rgb24Image shot = CaptureWhen(*client, MenuBackgroundShows);
    ASSERT_FALSE(shot.Empty());
    EXPECT_EQ(ColourAt(shot, 60, 400), palette::kMenuBackground);
    EXPECT_TRUE(client->Running());
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("step 7: the exit question ends the program through the shutdown");
    ASSERT_TRUE(client->WaitForState("dropy", "580")) << "the menu panel did not drop";
    client->Send("click 420 496");
    ASSERT_TRUE(client->WaitForState("exitprompt", "1")) << "the exit question never showed";
    client->Send("click 352 332");
    EXPECT_TRUE(client->WaitForLine("exit 0", Millis{5000}));
    EXPECT_EQ(client->WaitExit(Millis{5000}), std::optional<int>(0));

    const auto vo = FindNoCase(client->ClientDir(), "init/vo.dat");
    ASSERT_TRUE(vo.has_value());
    const std::string setup = ReadFile(*vo);
    ASSERT_EQ(setup.size(), 32u);
    auto i16 = [&](size_t at) {
      return static_cast<int16_t>(static_cast<uint8_t>(setup[at]) |
                                  (static_cast<uint8_t>(setup[at + 1]) << 8));
    };
    EXPECT_EQ(i16(0), -1);   // marker
    EXPECT_EQ(i16(5), -1);   // switch A
    EXPECT_EQ(i16(7), -1);   // switch B
    EXPECT_EQ(i16(11), -1);  // switch C
    EXPECT_EQ(i16(26), 0);   // guild news shown
    EXPECT_EQ(i16(28), 0);   // guild dialogs on
    EXPECT_EQ(static_cast<uint8_t>(setup[30]), 5);

    const auto keys = FindNoCase(client->ClientDir(), "init/BindKeys.bin");
    ASSERT_TRUE(keys.has_value()) << "keys reached the game window";
    const std::string codes = ReadFile(*keys);
    ASSERT_EQ(codes.size(), 58u);
    const std::vector<int> defaults = {38,  40,  37,  39, 65, 69, 68, 82, 79, 84,
                                       85,  17,  13,  46, 77, 76, 78, 83, 70, 123,
                                       119, 115, 106, 36, 35, 81, 0,  67, 120};
    std::vector<int> held;
    for (size_t at = 0; at < 58; at += 2)
      held.push_back(static_cast<int16_t>(static_cast<uint8_t>(codes[at]) |
                                          (static_cast<uint8_t>(codes[at + 1]) << 8)));
    EXPECT_EQ(held, defaults);

    const auto accounts = FindNoCase(client->ClientDir(), "init/accts.ini");
    ASSERT_TRUE(accounts.has_value());
    const std::string store = ReadFile(*accounts);
    EXPECT_NE(store.find("NOMBRE1=TESTER"), std::string::npos);
    EXPECT_NE(store.find("CLAVE1="), std::string::npos);
    EXPECT_EQ(store.find("secreto"), std::string::npos) << "a password stored in the clear";
    struct stat info {};
    ASSERT_EQ(stat((client->DataHome() + "/brannoch/accounts.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(FindNoCase(client->ClientDir(), "logs/Errores.log").has_value());
  }
  EXPECT_EQ(server.Errors(), std::vector<std::string>{});
}

TEST_F(LoginRoadTest, RefusedLoginThenEscTwiceEndsWithoutTheShutdown) {
  StartToStartMenu();
  if (HasFatalFailure()) return;
  LogIn();
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the refusal shows over the start menu");
    const size_t mark = client->ReadPosition();
    server.SendFrame({ServerMsg::ErrorMessage{kRefusal}});
    ASSERT_TRUE(server.Close());
    ASSERT_TRUE(
        client->WaitForLine("message Usuario o contrase\xC3\xB1"
                            "a incorrectos."));
    client->Rewind(mark);
    ASSERT_TRUE(client->WaitForLine("form frmMensaje shown"));
    client->Send("key up 13");
    ASSERT_TRUE(client->WaitFor([](const std::string& l) {
      return l == "form frmMensaje hidden" || l == "form frmMensaje unloaded";
    }));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("Esc in the login panel, kept for another try, goes back to the start menu");
    client->Send("key down 27");
    client->Send("key up 27");
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje unloaded"));
    EXPECT_TRUE(client->Running());
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("Esc on the start menu ends at once");
    client->Send("key down 27");
    client->Send("key up 27");
    EXPECT_EQ(client->WaitExit(Millis{5000}), std::optional<int>(0));
    EXPECT_FALSE(FindNoCase(client->ClientDir(), "init/vo.dat").has_value());
    EXPECT_FALSE(FindNoCase(client->ClientDir(), "init/BindKeys.bin").has_value());
    const auto lines = client->Lines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "form frmMain shown"), lines.end());
  }
}

}  // namespace
}  // namespace e2e
