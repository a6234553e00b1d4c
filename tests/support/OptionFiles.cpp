// Writers for the option file and the setup record fixtures.
#include "tests/support/OptionFiles.h"

namespace testsupport {
namespace {

// Builds the client's option, setup and key binding files as exact bytes and writes the first two
// into a test folder. Text and byte builders are separate from the folder writers, so a test can
// alter or shorten the content before writing it.
void AppendI16(std::string& out, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  out.push_back(static_cast<char>(bits & 0xFF));
  out.push_back(static_cast<char>(bits >> 8));
}

void AppendU8(std::string& out, uint8_t value) {
  out.push_back(static_cast<char>(value));
}

}  // namespace

std::string ProfileText(const std::string& section,
                        const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string text = "[" + section + "]\r\n";
  // Keys and values go in unchanged, and repeated keys are kept in order.
  for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
  return text;
}

std::string ConfigsIniText(const std::vector<std::pair<std::string, std::string>>& keys) {
  return ProfileText("Init", keys);
}

void WriteConfigsIni(const TempClientFolder& folder, const std::string& text) {
  folder.MakeDir("init");
  folder.WriteFile("init/Configs.ini", text);
}

// The order of the appends is the file layout, without alignment gaps. Reserved3 starts at offset
// 13 and NoGuildNews at 26, the offsets to use with I16At.
std::string SetupFileBytes(const SetupFileFields& f) {
  std::string out;
  AppendI16(out, f.Marker);
  AppendU8(out, f.Reserved1);
  AppendI16(out, f.Reserved2);
  AppendI16(out, f.SwitchA);
  AppendI16(out, f.SwitchB);
  AppendI16(out, f.FullScreenShots);
  AppendI16(out, f.SwitchC);
  std::string reserved = f.Reserved3.substr(0, 13);
  reserved.resize(13, '\0');
  out += reserved;
  AppendI16(out, f.NoGuildNews);
  AppendI16(out, f.GuildDialogsOff);
  AppendU8(out, f.GuildDialogLines);
  AppendU8(out, f.Pad);
  return out;
}

void WriteSetupFile(const TempClientFolder& folder, const std::string& bytes) {
  folder.MakeDir("init");
  folder.WriteFile("init/vo.dat", bytes);
}

int16_t I16At(const std::string& bytes, size_t offset) {
  // Going through uint8_t stops sign extension: bytes FF FF combine to 0xFFFF, which reads as -1.
  const auto at = [&](size_t i) -> uint16_t {
    return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0;
  };
  return static_cast<int16_t>(static_cast<uint16_t>(at(offset) | (at(offset + 1) << 8)));
}

std::string KeyBindingFileBytes(const std::vector<int>& codes) {
  std::string out;
  for (int c : codes) {
    // Just the low 16 bits survive: 0x0141 is stored as 41 01.
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return out;
}

}  // namespace testsupport
