// The options screen end to end: opened from the start menu, the music knob dragged, a key
// bound in the editor and saved, accept; the files checked before any exit; the next start
// shows the knob where it was left, and the new key walks while the old one no longer does.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "client/core/ScreenLayout.h"
#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {
namespace {

namespace L = ScreenLayout;
using testsupport::ScriptedServer;
using testsupport::WireField;

// Window coordinates of a point inside a control of a placed form.
struct At {
  int x, y;
};
At Inside(const L::Rect& form, const L::Rect& control, int dx, int dy) {
  return {form.x + control.x + dx, form.y + control.y + dy};
}
std::string ClickAt(At p) {
  return "click " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// Runs a short Python check over a file; its standard output, "" when it cannot run.
std::string Python(const std::string& script, const std::string& file) {
  const std::string command = "python3 -c '" + script + "' '" + file + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

std::string Section(const std::string& ini, const std::string& name) {
  const size_t start = ini.find("[" + name + "]");
  if (start == std::string::npos) return "";
  const size_t end = ini.find("\n[", start + 1);
  return ini.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

class OptionsEndToEnd : public ClientCase {
 protected:
  // The start menu; once its panel is down, one click on the options opens the screen. (Clicks
  // sent again and again while the panel falls would wait in the channel, and the ones left
  // over would land on the options screen.)
  void OpenOptions() {
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    const At options = {L::kOpciones.x + 84, L::kOpciones.y + 24};  // 420, 445
    ASSERT_EQ(options.x, 420);
    ASSERT_EQ(options.y, 445);
    ASSERT_TRUE(client->WaitForState("dropy", "580")) << "the menu panel did not drop";
    client->Send(ClickAt(options));
    ASSERT_TRUE(client->WaitForLine("form frmOpciones shown"))
        << "the options click never opened the screen";
  }
  std::string Inspect(const std::string& what) {
    client->Send("inspect " + what);
    auto line = client->WaitFor(
        [&](const std::string& l) { return l.rfind("inspect " + what + " ", 0) == 0; });
    return line.value_or("");
  }
  void Accept() {
    client->Send(ClickAt(Inside(L::kOptionsScreen, L::kOptionsAccept, 45, 17)));
    ASSERT_TRUE(client->WaitForLine("form frmOpciones unloaded"));
  }
};

TEST_F(OptionsEndToEnd, KnobKeyBindingAndAcceptSurviveARestart) {
  const auto sampleIni = FindNoCase(client->ClientDir(), "init/Configs.ini");
  ASSERT_TRUE(sampleIni.has_value());
  const std::string before = ReadFile(*sampleIni);
  ASSERT_NE(Section(before, "Server"), "");
  ASSERT_TRUE(client->Start()) << client->Error();
  OpenOptions();
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the music knob dragged up 20 pixels");
    const At knob = Inside(L::kOptionsScreen, L::kSliderMusic, 7, 66 + 5);  // 432, 358
    ASSERT_EQ(knob.x, 432);
    ASSERT_EQ(knob.y, 358);
    client->Send("drag 432 358 432 338");
    const std::string pic = Inspect("frmOpciones.Pic2(0)");
    // Window coordinates: the knob's top 46 lies at 157 + 130 + 46.
    EXPECT_NE(pic.find("rect=425,333,14,10"), std::string::npos) << pic;
    const std::string percent = Inspect("frmOpciones.Label8");
    EXPECT_EQ(percent.substr(percent.rfind('\t') + 1), "70%") << percent;
  }
  {
    SCOPED_TRACE("the editor binds W to the first box");
    client->Send(ClickAt(Inside(L::kOptionsScreen, L::kOptionsGeneralTab, 68, 26)));
    client->Send(
        ClickAt(Inside(L::kOptionsScreen, {L::kOptionsBoxX, L::OptionsRowTop(0), 146, 17}, 10, 8)));
    ASSERT_TRUE(client->WaitForLine("form frmCambiarTeclas shown"));
    client->Send(ClickAt(Inside(L::kKeyEditor, L::kKeyBoxes[1], 20, 9)));
    client->Send("key down 87");
    client->Send("text w");
    client->Send("key up 87");
    const std::string box = Inspect("frmCambiarTeclas.Text1(1)");
    EXPECT_EQ(box.substr(box.rfind('\t') + 1), "W") << box;
    client->Send(ClickAt(Inside(L::kKeyEditor, L::kKeySave, 60, 11)));
    ASSERT_TRUE(client->WaitForLine("form frmCambiarTeclas unloaded"));
  }
  {
    SCOPED_TRACE("accept asks nothing");
    const size_t mark = client->ReadPosition();
    Accept();
    if (HasFatalFailure()) return;
    for (const auto& l : client->Lines()) EXPECT_EQ(l.rfind("msgbox ", 0), std::string::npos) << l;
    client->Rewind(mark);
  }
  {
    SCOPED_TRACE("the files hold the values before any exit");
    const auto toml = FindNoCase(client->ClientDir(), "Configuration.toml");
    ASSERT_TRUE(toml.has_value());
    EXPECT_EQ(Python("import sys, tomllib; a = tomllib.load(open(sys.argv[1], \"rb\"))[\"Audio\"]; "
                     "print(a[\"MusicVolume\"], a[\"EffectVolume\"], a[\"MusicEnabled\"], "
                     "a[\"EffectEnabled\"])",
                     toml->string()),
              "70 100 True True\n");
    const auto ini = FindNoCase(client->ClientDir(), "init/Configs.ini");
    ASSERT_TRUE(ini.has_value());
    EXPECT_EQ(Python("import sys, configparser; c = configparser.ConfigParser(); "
                     "c.optionxform = str; c.read(sys.argv[1]); i = c[\"Init\"]; "
                     "print(\" \".join(sorted(i)), i[\"NoRes\"], i[\"EfectoCaida\"])",
                     ini->string()),
              "Arboles ConsolaFlotante Cursors EfectComb EfectoCaida EfectoDopa Limitar "
              "LockWindow NoMoverseAlHablar NoRes Rpassword ScrollHechi TerrainAnim UsarAlpha "
              "UserMemvideo VSync 1 3\n");
    EXPECT_EQ(Section(ReadFile(*ini), "Server"), Section(before, "Server"));
    const auto keys = FindNoCase(client->ClientDir(), "init/BindKeys.bin");
    ASSERT_TRUE(keys.has_value());
    // W for binding 1, then the default codes of bindings 2..29 (27 holds no key).
    std::string expected;
    for (const int code : {87, 40, 37, 39, 65,  69,  68,  82,  79, 84, 85, 17, 13, 46, 77,
                           76, 78, 83, 70, 123, 119, 115, 106, 36, 35, 81, 0,  67, 120}) {
      expected += static_cast<char>(code);
      expected += '\0';
    }
    ASSERT_EQ(expected.size(), 58u);
    EXPECT_EQ(ReadFile(*keys), expected);
  }
  {
    SCOPED_TRACE("Esc ends the client at once");
    client->Send("key down 27");
    client->Send("key up 27");
    EXPECT_EQ(client->WaitExit(Millis{5000}), std::optional<int>(0));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the next start shows the knob where it was left");
    ASSERT_TRUE(client->Start()) << client->Error();
    OpenOptions();
    if (HasFatalFailure()) return;
    const ui::Rgb24Image shot = CaptureWhen(
        *client, [](const ui::Rgb24Image& s) { return ColourAt(s, 432, 337) == L::kKnobColour; });
    ASSERT_FALSE(shot.Empty());
    EXPECT_EQ(ColourAt(shot, 432, 337), L::kKnobColour);
    EXPECT_EQ(ColourAt(shot, 432, 358), L::kSliderColour);
    Accept();
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("after the login W walks north and the up arrow does not");
    ASSERT_TRUE(client->TypeLogin());
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(server.Expect(8, kDeadline).has_value());
    server.SendFrame(testsupport::LoginSequence("Tester"));
    ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
    client->Send("key down 38");
    std::this_thread::sleep_for(Millis{60});
    client->Send("key up 38");
    const auto deadline = std::chrono::steady_clock::now() + Millis{500};
    while (std::chrono::steady_clock::now() < deadline) {
      const auto m = server.ExpectMessage(Millis{50});
      if (m.has_value()) {
        EXPECT_EQ(m->id(), 0) << "the up arrow still sends " << m->id();
      }
    }
    // Held until the step arrives: the loop reads the keys once a turn, and a turn of a
    // sanitizer build on a loaded machine can outlast any fixed hold.
    client->Send("key down 87");
    const auto step = server.Expect(14, kDeadline);
    client->Send("key up 87");
    ASSERT_TRUE(step.has_value()) << ::testing::PrintToString(server.Errors());
    EXPECT_EQ(step->fields, (std::vector<WireField>{WireField::Long(14), WireField::Long(1)}));
  }
}

}  // namespace
}  // namespace e2e
