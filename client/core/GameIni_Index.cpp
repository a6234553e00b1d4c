// Index file parsers, the weapon, shield and name colour loaders, and the checked lookups.
#include "client/core/GameIni_Index.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "client/core/Application.h"
#include "client/core/FileError.h"
#include "client/core/Mod_General_Shared.h"
#include "client/core/clsIniReader.h"
#include "client/core/modCompression.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/MsgBox.h"

namespace GameIni {

IndexTables Data;

void IndexTables::Reset() {
  *this = IndexTables{};
}

GrhAnim& AnimSet4::Heading(int64_t heading) {
  if (heading < 1 || heading > 4) vb::Raise(vb::kErrSubscript);
  return Walk[static_cast<size_t>(heading - 1)];
}

const GrhAnim& AnimSet4::Heading(int64_t heading) const {
  if (heading < 1 || heading > 4) vb::Raise(vb::kErrSubscript);
  return Walk[static_cast<size_t>(heading - 1)];
}

namespace {

constexpr size_t kDescriptionSize = 255;
constexpr size_t kHeaderSize = 263;
constexpr size_t kFirstRecord = kHeaderSize + 2;

// The head whose heading-4 graphic is always this one.
constexpr int64_t kFixedHead = 501;
constexpr int32_t kFixedHeadWestGraphic = 12002;

// Little-endian reads at a byte offset; bytes past the end of the file read as zero, as the
// original binary reads did, and nothing outside the buffer is touched.
class ByteImage {
 public:
  explicit ByteImage(std::string_view bytes) : bytes_(bytes) {}

  uint8_t Byte(size_t at) const {
    return at < bytes_.size() ? static_cast<uint8_t>(bytes_[at]) : uint8_t{0};
  }
  int16_t I16(size_t at) const {
    return static_cast<int16_t>(static_cast<uint16_t>(Byte(at) | Byte(at + 1) << 8));
  }
  int32_t I32(size_t at) const {
    const uint32_t v = static_cast<uint32_t>(Byte(at)) | static_cast<uint32_t>(Byte(at + 1)) << 8 |
                       static_cast<uint32_t>(Byte(at + 2)) << 16 |
                       static_cast<uint32_t>(Byte(at + 3)) << 24;
    return static_cast<int32_t>(v);
  }

 private:
  std::string_view bytes_;
};

// The record count after the header; a negative one raises 9 (no table can have it).
int16_t RecordCount(const ByteImage& image) {
  const int16_t count = image.I16(kHeaderSize);
  if (count < 0) {
    throw VbError(vb::kErrSubscript, "la cantidad de registros es " + std::to_string(count));
  }
  return count;
}

// Offset of record n (1-based) of the given size.
size_t RecordAt(int64_t n, size_t size) {
  return kFirstRecord + static_cast<size_t>(n - 1) * size;
}

// The four heading animations of an entry, stopped.
void SetFour(AnimSet4& set, const int32_t (&graphics)[4]) {
  for (int64_t d = 1; d <= 4; ++d) {
    Mod_TileEngine::SetGrhAnimation(set.Heading(d), graphics[d - 1], 0);
  }
}

// Heads and helmets: an entry whose heading-1 graphic is 0 stays empty.
VbArray<AnimSet4> ParseAnimSets(std::string_view bytes, bool isHeadFile) {
  const ByteImage image(bytes);
  const int16_t count = RecordCount(image);
  VbArray<AnimSet4> table(1, count);
  for (int64_t n = 1; n <= count; ++n) {
    const size_t at = RecordAt(n, 8);
    int32_t graphics[4];
    for (size_t d = 0; d < 4; ++d) graphics[d] = image.I16(at + 2 * d);
    if (graphics[0] == 0) continue;
    if (isHeadFile && n == kFixedHead) graphics[3] = kFixedHeadWestGraphic;
    SetFour(table(n), graphics);
  }
  return table;
}

std::string InitsArchive() {
  return modCompression::ArchiveInClientFolder(modCompression::kInits);
}

// The entry's bytes from the INITs archive; a FileError naming it and its archive when it is
// missing or cannot be inflated (53 for a missing one).
std::vector<uint8_t> ReadIndexEntry(const char* name) {
  std::vector<uint8_t> bytes;
  if (!modCompression::ReadArchiveEntry(modCompression::kInits, App::Path() + "\\GRAFICOS", name,
                                        bytes)) {
    modCompression::RaiseReadFailure(name);
  }
  return bytes;
}

std::string_view View(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An error out of a file's parser, as the FileError of that file: the number kept, what the
// parser found as the detail.
[[noreturn]] void RaiseDamaged(const VbError& error, const char* name) {
  throw FileError(error.number(), FileError::Kind::kDamaged, name, InitsArchive(),
                  error.description());
}

// Reads an index file and hands its bytes to the parser; any failure names the file.
template <class Parse>
void LoadIndexFile(const char* name, Parse parse) {
  const std::vector<uint8_t> bytes = ReadIndexEntry(name);
  try {
    parse(View(bytes));
  } catch (const FileError&) {
    throw;
  } catch (const VbError& error) {
    RaiseDamaged(error, name);
  }
}

// The path an INI table was extracted to; a FileError naming the file when the extraction
// failed.
std::string ExtractInitsFile(const char* name) {
  const std::string path = modCompression::ExtractToTemp(modCompression::kInits, name);
  if (path.empty() ||
      modCompression::LastReadFailure().Problem != modCompression::ReadProblem::kNone) {
    modCompression::RaiseReadFailure(name);
  }
  return path;
}

// The leading number of an INI value as a count, or -1 when it does not fit an Integer.
int64_t CountOrInvalid(const std::string& value) {
  const double v = vb::RoundHalfEven(vb::Val(value));
  if (!(v >= 0 && v <= 32767)) return -1;
  return static_cast<int64_t>(v);
}

// A graphic number read with the leading-number rule; 0 when it does not fit a Long.
int32_t GraphicOrZero(const std::string& value) {
  const double v = vb::RoundHalfEven(vb::Val(value));
  if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())) {
    return 0;
  }
  return static_cast<int32_t>(v);
}

// A colour component written as a decimal whole number 0..255 (blanks already trimmed by the
// INI reader); -1 for anything else.
int ColorComponent(const std::string& value) {
  if (value.empty()) return -1;
  int v = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
    if (v > 255) return -1;
  }
  return v;
}

template <class T>
const T* Lookup(const VbArray<T>& table, int64_t n) {
  return table.InBounds(n) ? &table(n) : nullptr;
}

}  // namespace

// ---- Index files.

FileHeader ReadFileHeader(std::string_view bytes) {
  const ByteImage image(bytes);
  FileHeader header;
  header.Description = std::string(bytes.substr(0, std::min(bytes.size(), kDescriptionSize)));
  header.Description.resize(kDescriptionSize, '\0');
  header.HeaderValueA = image.I32(kDescriptionSize);
  header.HeaderValueB = image.I32(kDescriptionSize + 4);
  return header;
}

void ParseHeads(std::string_view bytes) {
  Data.HeadTable = ParseAnimSets(bytes, true);
}

void ParseHelmets(std::string_view bytes) {
  Data.HelmetTable = ParseAnimSets(bytes, false);
}

void ParseBodies(std::string_view bytes) {
  const ByteImage image(bytes);
  const int16_t count = RecordCount(image);
  VbArray<BodyAnim> table(1, count);
  for (int64_t n = 1; n <= count; ++n) {
    const size_t at = RecordAt(n, 12);
    int32_t graphics[4];
    for (size_t d = 0; d < 4; ++d) graphics[d] = image.I16(at + 2 * d);
    if (graphics[0] == 0) continue;
    BodyAnim& body = table(n);
    SetFour(body.Walk, graphics);
    body.HeadOffsetX = image.I16(at + 8);
    body.HeadOffsetY = image.I16(at + 10);
  }
  Data.BodyTable = std::move(table);
}

void ParseFxs(std::string_view bytes) {
  const ByteImage image(bytes);
  const int16_t count = RecordCount(image);
  VbArray<FxEntry> table(1, count);
  for (int64_t n = 1; n <= count; ++n) {
    const size_t at = RecordAt(n, 6);
    table(n) = FxEntry{image.I16(at), image.I16(at + 2), image.I16(at + 4)};
  }
  Data.FxTable = std::move(table);
  Data.FxAnimations.ReDim(1, count);
}

void ParseMapRainFlags(std::string_view bytes) {
  const ByteImage image(bytes);
  const int16_t count = RecordCount(image);
  VbArray<uint8_t> table(1, count);
  for (int64_t n = 1; n <= count; ++n) table(n) = image.Byte(RecordAt(n, 1));
  Data.MapRainFlags = std::move(table);
}

void LoadHeads() {
  LoadIndexFile("cabezas.ind", ParseHeads);
}

void LoadHelmets() {
  LoadIndexFile("cascos.ind", ParseHelmets);
}

void LoadBodies() {
  LoadIndexFile("personajes.ind", ParseBodies);
}

void LoadFxs() {
  LoadIndexFile("fxs.ind", ParseFxs);
}

void LoadMapRainFlags() {
  LoadIndexFile("fk.ind", ParseMapRainFlags);
}

// ---- INI tables.

void LoadWeapons() {
  // Weapons are optional: every failure leaves what was read so far and shows nothing; a file
  // that cannot be had is named in the log.
  std::string path;
  try {
    path = ExtractInitsFile("armas.dat");
  } catch (const VbError& error) {
    Application::RegistrarError(error.number(), error.description(), "GameIni.LoadWeapons", 0);
  } catch (const std::exception&) {
  }
  const modCompression::TempFileWipe wipe(path);
  if (path.empty()) {
    Data.WeaponTable.ReDim(1, 0);
    return;
  }
  try {
    const int64_t count = CountOrInvalid(Mod_General::ReadIniKey(path, "INIT", "NumArmas"));
    if (count < 0) {
      Data.WeaponTable.ReDim(1, 0);
      return;
    }
    Data.WeaponTable.ReDim(1, count);
    for (int64_t n = 1; n <= count; ++n) {
      const std::string section = "ARMA" + std::to_string(n);
      AnimSet4& weapon = Data.WeaponTable(n);
      for (int64_t d = 1; d <= 4; ++d) {
        const std::string value = Mod_General::ReadIniKey(path, section, "Dir" + std::to_string(d));
        Mod_TileEngine::SetGrhAnimation(weapon.Heading(d), GraphicOrZero(value), 0);
      }
    }
  } catch (const std::exception&) {
  }
}

void LoadShields() {
  const std::string path = ExtractInitsFile("escudos.dat");
  const modCompression::TempFileWipe wipe(path);
  try {
    clsIniReader ini;
    ini.Initialize(path);
    const double count = vb::Val(ini.GetValue("INIT", "NumEscudos"));
    int16_t shields = 0;
    try {
      shields = vb::CInt(count);
    } catch (const VbError& error) {
      throw VbError(error.number(), "[INIT] NumEscudos no cabe en un Integer");
    }
    if (shields < 0) throw VbError(vb::kErrOverflow, "[INIT] NumEscudos es negativo");
    VbArray<AnimSet4> table(1, shields);
    for (int64_t n = 1; n <= shields; ++n) {
      const std::string section = "ESC" + std::to_string(n);
      for (int64_t d = 1; d <= 4; ++d) {
        const std::string key = "Dir" + std::to_string(d);
        int32_t graphic = 0;
        try {
          graphic = vb::CLng(vb::Val(ini.GetValue(section, key)));
        } catch (const VbError& error) {
          throw VbError(error.number(), "[" + section + "] " + key + " no cabe en un Long");
        }
        Mod_TileEngine::SetGrhAnimation(table(n).Heading(d), graphic, 0);
      }
    }
    Data.ShieldTable = std::move(table);
    Data.ShieldCount = shields;
  } catch (const FileError&) {
    throw;
  } catch (const VbError& error) {
    RaiseDamaged(error, "escudos.dat");
  }
}

void LoadNickColors() {
  // The colours keep their values through any failure; only a missing file is reported.
  try {
    const std::string path = modCompression::ExtractToTemp(modCompression::kInits, "colores.dat");
    const modCompression::TempFileWipe wipe(path);
    if (path.empty() || !Mod_General::PathExists(path, 0)) {
      // The player is told which file to put back, below the box's own text.
      std::string line = "Falta colores.dat.";
      try {
        modCompression::RaiseReadFailure("colores.dat");
      } catch (const FileError& error) {
        Application::RegistrarError(error.number(), error.description(), "GameIni.LoadNickColors",
                                    0);
        line = error.Line();
      }
      ui::MsgBox("ERROR: Reinstale el cliente!\r\n" + line, ui::vbCritical);
      return;
    }
    for (int64_t row = 1; row <= kNickColorRows; ++row) {
      const std::string section = std::to_string(row);
      NickColor& color = Data.NickColors(row);
      const std::pair<const char*, uint8_t*> components[] = {
          {"R", &color.R}, {"G", &color.G}, {"B", &color.B}};
      for (const auto& [key, target] : components) {
        const int value = ColorComponent(Mod_General::ReadIniKey(path, section, key));
        if (value >= 0) *target = static_cast<uint8_t>(value);
      }
    }
  } catch (const std::exception&) {
  }
}

// ---- Lookups.

const AnimSet4* HeadAt(int64_t head) {
  return Lookup(Data.HeadTable, head);
}
const AnimSet4* HelmetAt(int64_t helmet) {
  return Lookup(Data.HelmetTable, helmet);
}
const BodyAnim* BodyAt(int64_t body) {
  return Lookup(Data.BodyTable, body);
}
const FxEntry* FxAt(int64_t fx) {
  return Lookup(Data.FxTable, fx);
}
GrhAnim* FxAnimationAt(int64_t fx) {
  return Data.FxAnimations.InBounds(fx) ? &Data.FxAnimations(fx) : nullptr;
}
const AnimSet4* WeaponAt(int64_t weapon) {
  return Lookup(Data.WeaponTable, weapon);
}
const AnimSet4* ShieldAt(int64_t shield) {
  return Lookup(Data.ShieldTable, shield);
}
uint8_t MapRainFlag(int64_t map) {
  return Data.MapRainFlags.InBounds(map) ? Data.MapRainFlags(map) : uint8_t{0};
}
const NickColor* NickColorAt(int64_t row) {
  return Lookup(Data.NickColors, row);
}

}  // namespace GameIni
