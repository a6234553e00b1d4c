// The index files (heads, helmets, bodies, FX, rain flags) and the weapon, shield and name
// colour tables, their loaders from the INITs archive and range-checked lookups.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/core/GrhTable.h"
#include "platform/runtime/VbArray.h"

namespace GameIni {

using Mod_TileEngine::GrhAnim;

// The 263 bytes every ".ind" file starts with; nothing in it is checked or used.
struct FileHeader {
  std::string Description;  // 255 bytes, space padded
  int32_t HeaderValueA = 0;
  int32_t HeaderValueB = 0;
};

// One animation per heading: 1 north, 2 east, 3 south, 4 west.
struct AnimSet4 {
  std::array<GrhAnim, 4> Walk;

  // The animation of a heading; raises 9 outside 1..4.
  GrhAnim& Heading(int64_t heading);
  const GrhAnim& Heading(int64_t heading) const;
};

// A body: its walk per heading and where its head is drawn relative to it.
struct BodyAnim {
  AnimSet4 Walk;
  int16_t HeadOffsetX = 0;
  int16_t HeadOffsetY = 0;
};

// An effect as "fxs.ind" holds it: the animation graphic and its drawing offset.
struct FxEntry {
  int16_t Animation = 0;
  int16_t OffsetX = 0;
  int16_t OffsetY = 0;
};

struct NickColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
};

// Rows of NickColors; rows 7 to 10 colour the name markers.
inline constexpr int kNickColorRows = 10;

struct IndexTables {
  VbArray<AnimSet4> HeadTable;    // 1..Count of "cabezas.ind"
  VbArray<AnimSet4> HelmetTable;  // 1..Count of "cascos.ind"
  VbArray<BodyAnim> BodyTable;    // 1..Count of "personajes.ind"
  VbArray<FxEntry> FxTable;       // 1..Count of "fxs.ind"
  VbArray<GrhAnim> FxAnimations;  // sized alongside FxTable; nothing started
  VbArray<uint8_t> MapRainFlags;  // 1..Count of "fk.ind", by map number; 1 = rain
  VbArray<AnimSet4> WeaponTable;  // 1..NumArmas of "armas.dat"
  VbArray<AnimSet4> ShieldTable;  // 1..ShieldCount of "escudos.dat"
  int16_t ShieldCount = 0;
  VbArray<NickColor> NickColors{1, kNickColorRows};  // by status level, from "colores.dat"

  // Back to the state before loading: nothing sized but NickColors, which is all zeros.
  void Reset();
};

extern IndexTables Data;

// ---- Loaders from the INITs archive of the client folder.

// Heads, helmets, bodies, FX and rain flags: the entry is read into memory and parsed. Every
// failure raises a FileError naming the file and its archive: 53 for a missing entry or
// archive, the reader's number for a damaged one, 9 for a negative count. A file shorter than
// its count says reads as zeros past its end.
void LoadHeads();
void LoadHelmets();
void LoadBodies();
void LoadFxs();
void LoadMapRainFlags();
// "armas.dat": no failure raises or shows anything (a file that cannot be had is logged); a
// missing file or a count outside 0..32767 gives an empty table. Every entry is initialised, a
// missing "DirN" as graphic 0.
void LoadWeapons();
// "escudos.dat": failures raise a FileError naming the file (53 missing, 6 a count outside
// 0..32767).
void LoadShields();
// "colores.dat": a missing file is logged and shows "ERROR: Reinstale el cliente!" once, with
// a line naming the file, and keeps the table; a component that is not a whole number 0..255
// keeps its value.
void LoadNickColors();

// ---- The parsers behind the index loaders, on a byte image of the whole file.

FileHeader ReadFileHeader(std::string_view bytes);
void ParseHeads(std::string_view bytes);
void ParseHelmets(std::string_view bytes);
void ParseBodies(std::string_view bytes);
void ParseFxs(std::string_view bytes);
void ParseMapRainFlags(std::string_view bytes);

// ---- Lookups by a number the server sent: nullptr (or 0) when it names no entry.

const AnimSet4* HeadAt(int64_t head);
const AnimSet4* HelmetAt(int64_t helmet);
const BodyAnim* BodyAt(int64_t body);
const FxEntry* FxAt(int64_t fx);
GrhAnim* FxAnimationAt(int64_t fx);
const AnimSet4* WeaponAt(int64_t weapon);
const AnimSet4* ShieldAt(int64_t shield);
uint8_t MapRainFlag(int64_t map);
const NickColor* NickColorAt(int64_t row);

}  // namespace GameIni
