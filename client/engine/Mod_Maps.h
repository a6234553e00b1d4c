// Map files, map music and the minimap: the map parser and loader with its per-run cache, the
// music of a map, and the minimap picture with the server's marks over it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine/WorldState.h"

// The map last loaded: its music names and its file's version.
struct MapInfoRecord {
  std::string MusicName;
  std::string Mp3Name;
  std::string Unused;  // a third name, always empty
  int16_t Version = 0;
};

// One map's file bytes, read once per run. Length 0 = not cached.
struct MapCacheEntry {
  std::vector<uint8_t> Bytes;
  int32_t Length = 0;
};

// One tile record as the file holds it.
struct MapTileRecord {
  uint8_t Flags = 0;  // 0x01 blocked, 0x02..0x10 which values follow
  int16_t Layer1 = 0;
  int16_t Layer2 = 0;
  int16_t Layer3 = 0;
  int16_t Layer4 = 0;
  int16_t Trigger = 0;
};

// A whole map file read into records: Tiles[(Y - 1) * 100 + (X - 1)].
struct ParsedMap {
  int16_t Version = 0;
  std::vector<MapTileRecord> Tiles;
};

// The minimap box: the loaded picture and the drawing over it, 96 x 100 ARGB pixels (picture
// columns past 95 do not show).
struct MiniMapLayer {
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 100;
  int PictureWidth = 0;  // 0: no picture
  int PictureHeight = 0;
  std::vector<uint32_t> Picture;  // kWidth x kHeight; 0 where no picture is
  std::vector<uint32_t> Pixels;   // the picture with the marks drawn over it
  bool Changed = false;           // the pixels changed since the box last took them

  // Back to the loaded picture (Cls).
  void Clear();
  // Sets one pixel of the drawing; outside the box nothing happens.
  void PSet(int x, int y, uint32_t argb);
};

namespace Mod_General {

struct MapsState {
  MapInfoRecord MapInfo;
  std::map<int32_t, MapCacheEntry> MapCache;  // by map number
  int32_t MusicMap = 0;                       // the map whose music was asked for
  int32_t MiniMapShown = 0;                   // the map of the shown minimap
  std::vector<TilePos> MapMarks;              // the server's marks, up to 100
  std::vector<TilePos> MapHighlights;         // the server's highlights, up to 5
  MiniMapLayer MiniMap;
  // The main window's picture box takes the pixels through this when they changed.
  std::function<void(const MiniMapLayer&)> MiniMapChanged;

  void Reset() { *this = MapsState{}; }
};
extern MapsState Maps;

inline constexpr size_t kMaxMapMarks = 100;
inline constexpr size_t kMaxMapHighlights = 5;

// The map file's records. Raises VbError 9, with nothing kept, when the bytes end before the
// 10,000th record; bytes after it are ignored.
ParsedMap ParseMapFile(std::string_view Bytes);

// Loads map MapNumber from the maps archive (once per run; later loads use the cache) into
// MapCells, drops the old map's characters and floor objects, stops every sound, then loads
// the music and the minimap. A number below 1, a missing entry or a short file raise VbError 9
// before anything changes.
void LoadMapTiles(int32_t MapNumber);
// The music names of a map from "Dat/MapMusic.ini" into MapInfo.
void LoadMapMusic(int32_t MapNumber);
// Starts the last loaded map's music, on the few maps that have one, on both players.
void PlayMapMusic();
// The minimap picture of CurrentMap (archive, else plain file, else none), then the marks.
void LoadMiniMap();
// Redraws the marks over the minimap picture.
void DrawMiniMap();

// The marks onto a picture of Width x Height ARGB pixels through PSet: marks yellow with a
// (255,165,255) centre, highlights green with a yellow centre, the player white with a red
// centre. A mark whose centre lies outside 0..99 is skipped; of its block only the pixels
// inside 0..99 are set.
void DrawMiniMapMarks(MiniMapLayer& Layer, const std::vector<TilePos>& Marks,
                      const std::vector<TilePos>& Highlights, TilePos Own);

}  // namespace Mod_General
