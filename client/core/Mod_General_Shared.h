// The Mod_General routines the client and the updater share: key-by-key INI access, the path
// test, the number files and the patch server's address.
#pragma once

#include <cstdint>
#include <string>

namespace Mod_General {

// The file attribute bit that lets PathExists accept a folder.
inline constexpr int32_t vbDirectory = 16;

// The value of [Section] Key in File (trimmed, at most 499 characters); "" when the file, the
// section or the key is missing.
std::string ReadIniKey(const std::string& File, const std::string& Section, const std::string& Key);
// The value of [Section] Key in File (trimmed, at most 254 characters); Default (cut the same
// way) when the file, the section or the key is missing.
std::string ReadIniKeyWithDefault(const std::string& Section, const std::string& Key,
                                  const std::string& Default, const std::string& File);
// Sets [Section] Key=Value in File, adding the section and the key when missing and creating
// the file (not its folder). A CR, LF or NUL in any argument is refused: false, nothing
// written. False too when the file cannot be written.
bool WriteIniKey(const std::string& File, const std::string& Section, const std::string& Key,
                 const std::string& Value);

// The text of a number file as a 16-bit number: trailing CR and LF removed, then the runtime's
// CInt rules (blanks, a sign, digits, one ".", an exponent). Raises 13 for anything that is not a
// number and 6 out of range.
int16_t ParseNumberText(const std::string& text);

// The number a number file holds (a client path, any letter case): 0 when the file is missing;
// otherwise read whole and parsed as ParseNumberText. Raises 53 when it cannot be read and 13
// when it is longer than 1,024 bytes.
int16_t ReadNumberFile(const std::string& path);

// The patch server's base address: [Updater] Address of "INIT/Configs.ini", with a final "/".
// "" when the key is missing, empty or refused by the transfer policy ("not configured").
std::string PatchServerAddress();

// Whether Path (a client path, matched in any letter case) names an existing regular file,
// or a folder when Attributes holds vbDirectory. No wildcards.
bool PathExists(const std::string& Path, int32_t Attributes);

}  // namespace Mod_General
