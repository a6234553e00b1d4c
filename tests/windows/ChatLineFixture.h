// The chat-line tests' fixture: a world with the user (slot 1, "Yo") and two characters on
// screen ("Pepe" in slot 2, "Juan Perez" in slot 3) on map 7, a registered console with the
// console fonts, the recording writer and a fake clock. Each line runs on an empty console and
// an empty record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/clsDialogs.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "platform/ui/App.h"
#include "platform/ui/RichTextBox.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace chatline_test {

using testsupport::WrittenField;
using testsupport::WrittenMessage;

// Short names for the expected fields.
constexpr auto I = &WrittenField::I;
constexpr auto L = &WrittenField::L;
constexpr auto B = &WrittenField::B;
constexpr auto T = &WrittenField::T;
constexpr auto S = &WrittenField::S;

// A message as the writer wrote it, the id first, not flushed.
inline WrittenMessage Msg(int32_t id, std::vector<WrittenField> fields = {}) {
  fields.insert(fields.begin(), WrittenField::I(id));
  return WrittenMessage{std::move(fields), false};
}

// One console line with the style of its first character.
struct ConsoleLine {
  std::string text;
  int red = 0, green = 0, blue = 0;
  bool bold = false, italic = false;
  bool operator==(const ConsoleLine&) const = default;
};
inline void PrintTo(const ConsoleLine& line, std::ostream* os) {
  *os << '"' << line.text << "\" (" << line.red << ',' << line.green << ',' << line.blue << ')'
      << (line.bold ? " bold" : "") << (line.italic ? " italic" : "");
}
inline ConsoleLine Usage(const std::string& text) {
  return {text, 65, 190, 156, false, false};
}
inline const std::string kDead =
    "\xA1\xA1"
    "Est\xE1s muerto!!";

class ChatLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::InstallSceneTables();
    testsupport::ResetWorldForTests();
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    MainWindow.Reset();
    Session.Reset();
    Mod_TileEngine::Frame.FpsUnlimited = false;
    ProtocolCmdParse::Windows.Reset();
    Protocol_Writes::State.Reset();
    CharDialogs.RemoveAllDialogs();
    testsupport::SceneBuilder().User(1, 50, 50).Character(2, 52, 50).Character(3, 53, 51);
    World.CharacterTable(1).DisplayName = "Yo";
    World.CharacterTable(2).DisplayName = "Pepe";
    World.CharacterTable(3).DisplayName = "Juan Perez";
    UserStatus.CurrentMap = 7;
    Mod_General::SetMainConsole(&console_);
  }

  void TearDown() override {
    if (ui::App::Get().Initialised()) ui::App::Get().Shutdown();
    Mod_General::SetMainConsole(nullptr);
    ProtocolCmdParse::Windows.Reset();
    testsupport::ResetWorldForTests();
    MainWindow.Reset();
    Session.Reset();
    Mod_TileEngine::Frame.FpsUnlimited = false;
    CharDialogs.RemoveAllDialogs();
  }

  // Runs one line on an empty console and record.
  void Run(const std::string& line) {
    writer_.Clear();
    console_.Clear();
    ProtocolCmdParse::ProcessChatLine(line);
  }

  std::vector<WrittenMessage> Sent() const {
    std::vector<WrittenMessage> out;
    for (const auto& m : writer_.messages()) out.push_back(m.written);
    return out;
  }

  std::vector<ConsoleLine> Console() const {
    std::vector<ConsoleLine> lines;
    bool startLine = true;
    for (const ui::StyledRun& run : console_.Runs()) {
      for (size_t i = 0; i < run.text.size(); ++i) {
        if (run.text.compare(i, 2, "\r\n") == 0) {
          startLine = true;
          ++i;
          continue;
        }
        if (startLine) {
          const uint32_t c = run.style.color;
          lines.push_back({"", static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                           static_cast<int>((c >> 16) & 0xFF), run.style.bold, run.style.italic});
          startLine = false;
        }
        lines.back().text += run.text[i];
      }
    }
    return lines;
  }

  testsupport::ScopedFakeClock clock_;
  testsupport::FakeWorldAudio audio_;
  testsupport::RecordingWriter writer_;
  ui::RichTextBox console_;
};

}  // namespace chatline_test
