// libFuzzer target: the chat-line parser on any line a chat box lets through (bytes 32..250,
// 1..166 long), with the user's state taken from the first byte. A line sends at most one
// client message, and what it sends is what the writer wrote.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/engine/WorldState.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MouseSpeed.h"
#include "platform/ui/RichTextBox.h"
#include "tests/support/RecordingWriter.h"

namespace {

ui::RichTextBox* console = nullptr;

// The first byte: dead, staff, paralysed, trading, party mode, clan mode, level 25, full mana.
void SetState(uint8_t flags) {
  UserStatus.UserDead = (flags & 1) != 0;
  World.CharacterTable(1).StatusLevel = (flags & 2) != 0 ? 2 : 0;
  UserStatus.UserParalyzed = (flags & 4) != 0;
  UserStatus.UserTrading = (flags & 8) != 0;
  MainWindow.PartyChatMode = (flags & 16) != 0;
  MainWindow.ClanChatMode = (flags & 32) != 0;
  MainWindow.UserLevel = (flags & 64) != 0 ? 25 : 1;
  UserStats.MaxMAN = 40;
  UserStats.MinMAN = (flags & 128) != 0 ? 40 : 10;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GameIni::FillConsoleFonts();
  console = new ui::RichTextBox();
  Mod_General::SetMainConsole(console);
  World.OwnCharIndex = 1;
  World.HighestCharSlot = 3;
  World.CharacterTable(1).DisplayName = "Yo";
  World.CharacterTable(2).DisplayName = "Pepe";
  World.CharacterTable(3).DisplayName = "Juan Perez";
  UserStatus.CurrentMap = 7;
  ProtocolCmdParse::Windows.ShowSearch = [] {};
  ProtocolCmdParse::Windows.ShowEvents = [] {};
  ProtocolCmdParse::Windows.ShowNewPassword = [] {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string line;
  for (size_t i = 1; i < size && line.size() < 166; ++i) {
    if (data[i] >= 32 && data[i] <= 250) line.push_back(static_cast<char>(data[i]));
  }
  if (line.empty()) return 0;
  SetState(data[0]);

  testsupport::RecordingWriter writer;
  ui::FakeMouseSpeed speed;
  ui::DialogScript answers;
  answers.ExpectInput((data[0] & 1) != 0 ? std::optional<std::string>() : std::string("hola"))
      .ExpectInput(std::string("chau"));
  console->Clear();
  ProtocolCmdParse::ProcessChatLine(line);

  if (writer.messages().size() > 1) abort();
  for (const testsupport::SentMessage& message : writer.messages()) {
    if (!testsupport::WrittenMatchesWire(message)) abort();
  }
  return 0;
}
