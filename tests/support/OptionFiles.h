// Writers for the client's option files, so tests can make their fixtures in code: the option
// file "init/Configs.ini" and the setup record "init/vo.dat" built field by field.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Seams.h"

namespace testsupport {

// Profile text with one section and the given key=value lines, in order, CR LF line ends.
std::string ProfileText(const std::string& section,
                        const std::vector<std::pair<std::string, std::string>>& keys);
// ProfileText for section "Init" of the option file.
std::string ConfigsIniText(const std::vector<std::pair<std::string, std::string>>& keys);

// Writes text as "init/Configs.ini" of the folder, making "init" when missing.
void WriteConfigsIni(const TempClientFolder& folder, const std::string& text);

// The fields of a setup record file, laid out as written by SetupFileBytes.
struct SetupFileFields {
  int16_t Marker = 0;
  uint8_t Reserved1 = 0;
  int16_t Reserved2 = 0;
  int16_t SwitchA = 0;
  int16_t SwitchB = 0;
  int16_t FullScreenShots = 0;
  int16_t SwitchC = 0;
  std::string Reserved3 = std::string(13, '\0');  // padded with NUL or cut to 13
  int16_t NoGuildNews = 0;
  int16_t GuildDialogsOff = 0;
  uint8_t GuildDialogLines = 0;
  uint8_t Pad = 0;
};

// The 32 bytes of a setup record file, little-endian, no header.
std::string SetupFileBytes(const SetupFileFields& fields);

// Writes bytes as "init/vo.dat" of the folder, making "init" when missing.
void WriteSetupFile(const TempClientFolder& folder, const std::string& bytes);

// The little-endian signed 16-bit value at offset of bytes (bytes past the end count as 0).
int16_t I16At(const std::string& bytes, size_t offset);

// "init/BindKeys.bin" bytes: each code as a 16-bit little-endian value, no header (a full file
// holds 29 codes; tests also write short and odd-length ones).
std::string KeyBindingFileBytes(const std::vector<int>& codes);

}  // namespace testsupport
