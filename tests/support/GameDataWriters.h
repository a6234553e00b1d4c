// Writes the game data files of the INITs archive (the ".ind" index files and the INI-style
// ".dat" tables) as bytes, so tests build their fixture archives in code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/ArchiveWriter.h"
#include "tests/support/Seams.h"

namespace testsupport {

// ---- Index files: pad(description, 255) + int32 A + int32 B + int16 count + records.

// The whole file around already encoded records; the count is written as given, so it may
// disagree with the records on purpose.
std::string IndexFile(int16_t count, std::string_view records,
                      std::string_view description = "Brannoch index file", int32_t headerA = 0,
                      int32_t headerB = 0);

// Records (little-endian int16 fields) for each of the five files.
struct BodyRecord {
  std::array<int16_t, 4> walk{};  // headings 1..4
  int16_t headOffsetX = 0;
  int16_t headOffsetY = 0;
};
struct FxRecord {
  int16_t animation = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
};
std::string AnimSetRecords(const std::vector<std::array<int16_t, 4>>& sets);  // 8 bytes each
std::string BodyRecords(const std::vector<BodyRecord>& bodies);               // 12 bytes each
std::string FxRecords(const std::vector<FxRecord>& fxs);                      // 6 bytes each
std::string RainFlagRecords(const std::vector<uint8_t>& flags);               // 1 byte each

// Whole files with the count of the records given.
std::string HeadsIndex(const std::vector<std::array<int16_t, 4>>& heads);      // "cabezas.ind"
std::string HelmetsIndex(const std::vector<std::array<int16_t, 4>>& helmets);  // "cascos.ind"
std::string BodiesIndex(const std::vector<BodyRecord>& bodies);                // "personajes.ind"
std::string FxsIndex(const std::vector<FxRecord>& fxs);                        // "fxs.ind"
std::string RainFlagsIndex(const std::vector<uint8_t>& flags);                 // "fk.ind"

// ---- INI-style tables: "[SECTION]" then "key=value" lines, no blanks around "=", CR LF.

using FieldMap = std::vector<std::pair<std::string, std::string>>;  // keys in writing order
struct IniSectionText {
  std::string name;
  FieldMap fields;
};
std::string IniFile(const std::vector<IniSectionText>& sections);

// [INIT] countKey=<count> then one section prefix+n per entry (n from 1). The count is the
// number of entries unless countText gives the exact text to write.
std::string NumberedDataFile(std::string_view countKey, std::string_view sectionPrefix,
                             const std::vector<FieldMap>& entries,
                             const std::string* countText = nullptr);

std::string WeaponsDat(const std::vector<FieldMap>& weapons);  // "armas.dat": NumArmas, ARMAn
std::string ShieldsDat(const std::vector<FieldMap>& shields);  // "escudos.dat": NumEscudos, ESCn
std::string ObjectsDat(const std::vector<FieldMap>& objects);  // "obj.dat": NumOBJs, OBJn
std::string SpellsDat(const std::vector<FieldMap>& spells);    // "hechizos.dat": NumeroHechizos
std::string NpcsDat(const std::vector<FieldMap>& npcs);        // "npcs.dat": NumNpcs, NPCn
// "colores.dat": sections named by row number ("1".."10", or any other row given).
std::string ColorsDat(const std::vector<std::pair<int, FieldMap>>& rows);

// Writes the archive as "GRAFICOS/INITs.WZKR" of the client folder (making the folder).
void WriteInitsArchive(const TempClientFolder& client, const ArchiveWriter& archive);

}  // namespace testsupport
