// The index file and INI-style data file writers for the INITs archive fixtures.
#include "tests/support/GameDataWriters.h"

namespace testsupport {
namespace {

// Encodes game tables as bytes in two families and stores a finished archive in a client folder.
// For the binary family, a record encoder turns structs into packed little-endian fields, and
// IndexFile puts the fixed header and count in front. For the text family, field lists become
// sections that IniFile prints, mostly by way of NumberedDataFile, which adds the count section.
// Nothing is checked against a reader's rules, so tests can produce inconsistent data on purpose.
constexpr size_t kDescriptionSize = 255;

void PutI16(std::string& out, int16_t value) {
  // Going through the unsigned type gives the two's complement bytes: -2 is stored as FE FF.
  const auto v = static_cast<uint16_t>(value);
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutI32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

int16_t CountOf(size_t n) {
  // The count field is 16 bits signed, so lists must stay at 32767 entries or fewer to be counted
  // correctly.
  return static_cast<int16_t>(n);
}

}  // namespace

std::string IndexFile(int16_t count, std::string_view records, std::string_view description,
                      int32_t headerA, int32_t headerB) {
  // A long description is cut and a short one padded, so the header is 255 + 4 + 4 + 2 = 265 bytes
  // whatever the text. Two heads of 8 bytes each then make a 281-byte file.
  std::string out(description.substr(0, kDescriptionSize));
  out.resize(kDescriptionSize, ' ');
  PutI32(out, headerA);
  PutI32(out, headerB);
  PutI16(out, count);
  out.append(records);
  return out;
}

std::string AnimSetRecords(const std::vector<std::array<int16_t, 4>>& sets) {
  std::string out;
  for (const auto& set : sets) {
    for (int16_t graphic : set) PutI16(out, graphic);
  }
  return out;
}

std::string BodyRecords(const std::vector<BodyRecord>& bodies) {
  std::string out;
  for (const BodyRecord& body : bodies) {
    // The field order is the file layout: four walk graphics, then the head offsets, with no
    // padding between records.
    for (int16_t graphic : body.walk) PutI16(out, graphic);
    PutI16(out, body.headOffsetX);
    PutI16(out, body.headOffsetY);
  }
  return out;
}

std::string FxRecords(const std::vector<FxRecord>& fxs) {
  std::string out;
  for (const FxRecord& fx : fxs) {
    PutI16(out, fx.animation);
    PutI16(out, fx.offsetX);
    PutI16(out, fx.offsetY);
  }
  return out;
}

std::string RainFlagRecords(const std::vector<uint8_t>& flags) {
  // Building from iterators keeps zero flags, which a C string would treat as its end.
  return std::string(flags.begin(), flags.end());
}

std::string HeadsIndex(const std::vector<std::array<int16_t, 4>>& heads) {
  return IndexFile(CountOf(heads.size()), AnimSetRecords(heads), "Cabezas");
}

std::string HelmetsIndex(const std::vector<std::array<int16_t, 4>>& helmets) {
  return IndexFile(CountOf(helmets.size()), AnimSetRecords(helmets), "Cascos");
}

std::string BodiesIndex(const std::vector<BodyRecord>& bodies) {
  return IndexFile(CountOf(bodies.size()), BodyRecords(bodies), "Personajes");
}

std::string FxsIndex(const std::vector<FxRecord>& fxs) {
  return IndexFile(CountOf(fxs.size()), FxRecords(fxs), "Fxs");
}

std::string RainFlagsIndex(const std::vector<uint8_t>& flags) {
  return IndexFile(CountOf(flags.size()), RainFlagRecords(flags), "Lluvia");
}

std::string IniFile(const std::vector<IniSectionText>& sections) {
  std::string out;
  for (const IniSectionText& section : sections) {
    out += "[" + section.name + "]\r\n";
    // Fields keep their given order and repeated keys are all written. Nothing is escaped, so a
    // line break in a value would start a new line in the file.
    for (const auto& [key, value] : section.fields) out += key + "=" + value + "\r\n";
  }
  return out;
}

std::string NumberedDataFile(std::string_view countKey, std::string_view sectionPrefix,
                             const std::vector<FieldMap>& entries, const std::string* countText) {
  std::vector<IniSectionText> sections;
  // A pointer rather than a string tells "count the entries" (null) from "write this text", which
  // may be empty or not a number.
  const std::string count = countText ? *countText : std::to_string(entries.size());
  sections.push_back({"INIT", {{std::string(countKey), count}}});
  for (size_t i = 0; i < entries.size(); ++i) {
    // Sections are numbered from 1: two weapons give NumArmas=2 under INIT, then ARMA1 and ARMA2.
    sections.push_back({std::string(sectionPrefix) + std::to_string(i + 1), entries[i]});
  }
  return IniFile(sections);
}

std::string WeaponsDat(const std::vector<FieldMap>& weapons) {
  return NumberedDataFile("NumArmas", "ARMA", weapons);
}

std::string ShieldsDat(const std::vector<FieldMap>& shields) {
  return NumberedDataFile("NumEscudos", "ESC", shields);
}

std::string ObjectsDat(const std::vector<FieldMap>& objects) {
  return NumberedDataFile("NumOBJs", "OBJ", objects);
}

std::string SpellsDat(const std::vector<FieldMap>& spells) {
  return NumberedDataFile("NumeroHechizos", "HECHIZO", spells);
}

std::string NpcsDat(const std::vector<FieldMap>& npcs) {
  return NumberedDataFile("NumNpcs", "NPC", npcs);
}

std::string ColorsDat(const std::vector<std::pair<int, FieldMap>>& rows) {
  std::vector<IniSectionText> sections;
  // The row numbers are the caller's, so gaps, repeats and unusual orders reach the file, and no
  // count section is written.
  for (const auto& [row, fields] : rows) sections.push_back({std::to_string(row), fields});
  return IniFile(sections);
}

void WriteInitsArchive(const TempClientFolder& client, const ArchiveWriter& archive) {
  // The folder has to exist before a file can be created in it.
  client.MakeDir("GRAFICOS");
  archive.WriteTo(client.Abs("GRAFICOS/INITs.WZKR"));
}

}  // namespace testsupport
