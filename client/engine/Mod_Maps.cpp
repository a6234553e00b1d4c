// The map loader, the map music and the minimap.
#include "client/engine/Mod_Maps.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "client/core/Mod_General_Shared.h"
#include "client/core/modCompression.h"
#include "client/engine/Mod_Maps_ByteBuffer.h"
#include "platform/gfx/Picture.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"

void MiniMapLayer::Clear() {
  // The first use has no picture yet: a blank one of full size is made, so Pixels has full size
  // after each Clear.
  if (Picture.size() != static_cast<size_t>(kWidth * kHeight)) {
    Picture.assign(static_cast<size_t>(kWidth * kHeight), 0);
  }
  // Changed is raised only by a real difference and is not lowered here; Publish does that.
  if (Pixels != Picture) {
    Pixels = Picture;
    Changed = true;
  }
}

void MiniMapLayer::PSet(int x, int y, uint32_t argb) {
  // Block works on 100 columns, so its pixels in columns 96 to 99 are dropped here.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  // Drawing before any Clear would index an empty vector, so the layer is sized first. Pixel (5,
  // 2) is then element 2 * 96 + 5 = 197.
  if (Pixels.size() != static_cast<size_t>(kWidth * kHeight)) Clear();
  uint32_t& p = Pixels[static_cast<size_t>(y * kWidth + x)];
  if (p != argb) {
    p = argb;
    Changed = true;
  }
}

namespace Mod_General {

MapsState Maps;

namespace {

// Maps that may play music. PlayMapMusic stays silent for a number not listed here, even when the
// ini file names a tune for it.
constexpr std::array<int32_t, 14> kMusicMaps = {1,   24,  27,  34,  59,  62,  98,
                                                115, 138, 140, 166, 168, 182, 196};

constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kMarkCentre = 0xFFFFA5FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kHighlightCentre = 0xFFFFFF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;

// Runs a step whose failure must not reach the caller.
template <class F>
void Quietly(F&& step) {
  // A throw skips the rest of the step, so callers wrap separate actions separately. Only
  // exceptions derived from std::exception are held back.
  try {
    step();
  } catch (const std::exception&) {
  }
}

// A 3x3 block around a pixel (only the part inside the 100 x 100 picture), then its centre.
void Block(MiniMapLayer& layer, int cx, int cy, uint32_t block, uint32_t centre) {
  // A centre outside the picture drops the whole block, while one at the edge is cut: centre (0,
  // 0) sets just the four pixels from (0, 0) to (1, 1).
  if (cx < 0 || cx > 99 || cy < 0 || cy > 99) return;
  for (int y = cy - 1; y <= cy + 1; ++y) {
    for (int x = cx - 1; x <= cx + 1; ++x) {
      if (x >= 0 && x <= 99 && y >= 0 && y <= 99) layer.PSet(x, y, block);
    }
  }
  // Drawn last because the block has just covered this pixel too.
  layer.PSet(cx, cy, centre);
}

void Publish() {
  if (Maps.MiniMap.Changed && Maps.MiniMapChanged) Maps.MiniMapChanged(Maps.MiniMap);
  // Lowered even when no receiver is installed, so one installed later is called at the next
  // change.
  Maps.MiniMap.Changed = false;
}

// Puts a decoded picture into the box (what does not fit is clipped); none when missing.
void SetMiniMapPicture(const gfx::Picture* picture) {
  MiniMapLayer& layer = Maps.MiniMap;
  layer.Picture.assign(static_cast<size_t>(MiniMapLayer::kWidth * MiniMapLayer::kHeight), 0);
  layer.PictureWidth = picture != nullptr ? picture->width : 0;
  layer.PictureHeight = picture != nullptr ? picture->height : 0;
  if (picture != nullptr) {
    const int w = std::min(picture->width, MiniMapLayer::kWidth);
    const int h = std::min(picture->height, MiniMapLayer::kHeight);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Reading steps by the picture's own width and writing by the layer's: in a 100-pixel-wide
        // picture, pixel (0, 1) is read at 100 and written at 96.
        uint32_t p = picture->argb[static_cast<size_t>(y * picture->width + x)];
        // The decoder keys black out; the minimap shows it as black.
        if (p == 0) p = gfx::kOpaqueBlack;
        layer.Picture[static_cast<size_t>(y * MiniMapLayer::kWidth + x)] = p;
      }
    }
  }
  // With Pixels emptied, Clear finds a difference for certain, copies the picture and raises
  // Changed, even if the new picture equals the old one.
  layer.Pixels.clear();
  layer.Clear();
}

void ApplyLayer2(Mod_TileEngine::GrhAnim& anim, int32_t graphic, bool lastTile) {
  // Only tile (100, 100) takes this path: its layer 2 goes through SetGrhAnimation like the other
  // layers, with graphic 162 treated as none.
  if (lastTile) {
    if (graphic == 162) graphic = 0;
    Mod_TileEngine::SetGrhAnimation(anim, graphic, 2);
    return;
  }
  // Shown still on its first frame, whatever the previous map left in the record.
  anim = Mod_TileEngine::GrhAnim{};
  anim.GrhIndex = graphic;
  anim.FramePos = 1;
  anim.Running = 0;
  anim.LoopsLeft = 0;
  // The table is read only for an index it holds; otherwise Duration keeps the fresh record's
  // default.
  if (Mod_TileEngine::GrhInTable(graphic)) {
    anim.Duration = Mod_TileEngine::GrhTable(graphic).Duration;
  }
}

}  // namespace

ParsedMap ParseMapFile(std::string_view Bytes) {
  clsByteBuffer reader;
  reader.initializeReader(Bytes);
  ParsedMap map;
  map.Version = reader.getInteger();
  // These reads only move past the header. Each must stay, or all the tile records after it would
  // be read from the wrong position.
  reader.getString(255);
  reader.getLong();
  reader.getLong();
  reader.getVoid(8);
  map.Tiles.resize(static_cast<size_t>(kMapSize * kMapSize));
  for (MapTileRecord& t : map.Tiles) {
    // The flags decide how long the record is: 0x05 means a blocked tile with Layer1 and Layer3
    // and nothing else. Values that are not in the file stay 0.
    t.Flags = reader.getByte();
    t.Layer1 = reader.getInteger();
    if (t.Flags & 0x02) t.Layer2 = reader.getInteger();
    if (t.Flags & 0x04) t.Layer3 = reader.getInteger();
    if (t.Flags & 0x08) t.Layer4 = reader.getInteger();
    if (t.Flags & 0x10) t.Trigger = reader.getInteger();
  }
  return map;
}

void LoadMapTiles(int32_t MapNumber) {
  if (MapNumber < 1) vb::Raise(vb::kErrSubscript);
  ParsedMap map;
  auto cached = Maps.MapCache.find(MapNumber);
  // The cache holds the raw file bytes, so a cached map skips the archive but is still parsed
  // again.
  if (cached != Maps.MapCache.end() && cached->second.Length > 0) {
    const MapCacheEntry& e = cached->second;
    map = ParseMapFile(std::string_view(reinterpret_cast<const char*>(e.Bytes.data()),
                                        static_cast<size_t>(e.Length)));
  } else {
    std::vector<uint8_t> bytes;
    if (!modCompression::ReadArchiveEntry(modCompression::kMaps, App::Path() + "\\Mapas",
                                          "mapa" + std::to_string(MapNumber) + ".map", bytes)) {
      vb::Raise(vb::kErrSubscript);
    }
    // Parsed before it is cached, so a file that is too short raises here and never enters the
    // cache.
    map = ParseMapFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    MapCacheEntry entry;
    // Taken before the move below, which takes the contents out of bytes.
    entry.Length = static_cast<int32_t>(bytes.size());
    entry.Bytes = std::move(bytes);
    if (entry.Length > 0) Maps.MapCache[MapNumber] = std::move(entry);
  }

  // Every record was read: only now does the old map give way.
  Maps.MapInfo.Version = map.Version;
  for (int32_t y = 1; y <= kMapSize; ++y) {
    for (int32_t x = 1; x <= kMapSize; ++x) {
      const MapTileRecord& t = map.Tiles[static_cast<size_t>((y - 1) * kMapSize + (x - 1))];
      MapCell& cell = MapCells(x, y);
      cell.Blocked = t.Flags & 0x01;
      Mod_TileEngine::SetGrhAnimation(cell.Layer(1), t.Layer1, 2);
      // A tile without the flag passes 0, so the previous map's layer 2 is overwritten and not
      // left showing.
      ApplyLayer2(cell.Layer(2), (t.Flags & 0x02) ? t.Layer2 : 0, x == kMapSize && y == kMapSize);
      if (t.Flags & 0x04) {
        Mod_TileEngine::SetGrhAnimation(cell.Layer(3), t.Layer3, 2);
      } else {
        cell.Layer(3).GrhIndex = 0;
      }
      if (t.Flags & 0x08) {
        Mod_TileEngine::SetGrhAnimation(cell.Layer(4), t.Layer4, 2);
      } else {
        cell.Layer(4).GrhIndex = 0;
      }
      cell.Trigger = (t.Flags & 0x10) ? t.Trigger : 0;
      if (cell.Occupant > 0) {
        const int16_t occupant = cell.Occupant;
        // The tile lets go of the character before it is unloaded, so the number is copied first.
        cell.Occupant = 0;
        Mod_TileEngine::UnloadCharacter(occupant);
      }
      cell.FloorObject = Mod_TileEngine::GrhAnim{};
    }
  }
  // Characters not reached through a tile (a ghost sharing the user's tile) go too.
  for (int32_t c = World.HighestCharSlot; c >= 1; --c) {
    if (World.CharacterTable(c).Active != 0) Mod_TileEngine::UnloadCharacter(c);
  }

  // Emptied first, so if LoadMapMusic fails PlayMapMusic finds no name and doesn't play the
  // previous map's tune.
  Maps.MapInfo.MusicName.clear();
  Maps.MapInfo.Mp3Name.clear();
  Maps.MapInfo.Unused.clear();
  // Each stop has its own guard, so a failure in one doesn't keep the other from running.
  Quietly([] {
    if (WorldAudio.StopDxAudio) WorldAudio.StopDxAudio();
  });
  Quietly([] {
    if (WorldAudio.StopAll) WorldAudio.StopAll();
  });
  // The rain loop stopped with everything else; the ambient update must start it again.
  Mod_TileEngine::View.RainSoundHandle = 0;
  Mod_TileEngine::View.IsPlaying = 0;

  // Must be set before PlayMapMusic, which checks this number against the music list and takes the
  // names LoadMapMusic stored.
  Maps.MusicMap = MapNumber;
  Quietly([&] { LoadMapMusic(MapNumber); });
  Quietly([] { PlayMapMusic(); });
  // Takes its map from UserStatus.CurrentMap, not MapNumber; if the two differ now, DrawMiniMap
  // loads again once CurrentMap changes.
  Quietly([] { LoadMiniMap(); });
}

void LoadMapMusic(int32_t MapNumber) {
  const std::string file = App::Path() + "\\Dat\\MapMusic.ini";
  // Map 34 reads section "MAPA34". A missing key gives an empty name.
  const std::string section = "MAPA" + std::to_string(MapNumber);
  Maps.MapInfo.Mp3Name = ReadIniKeyWithDefault(section, "MusicNumMp3", "", file);
  Maps.MapInfo.MusicName = ReadIniKeyWithDefault(section, "MusicNum", "", file);
}

void PlayMapMusic() {
  if (std::find(kMusicMaps.begin(), kMusicMaps.end(), Maps.MusicMap) == kMusicMaps.end()) return;
  std::string name;
  // Mp3Name wins when both names are set, and either one gets the ".mid" ending.
  if (!Maps.MapInfo.Mp3Name.empty()) {
    name = Maps.MapInfo.Mp3Name + ".mid";
  } else if (!Maps.MapInfo.MusicName.empty()) {
    name = Maps.MapInfo.MusicName + ".mid";
  } else {
    return;
  }
  Quietly([&] {
    if (WorldAudio.PlayDxMidi) WorldAudio.PlayDxMidi(name, true);
  });
  Quietly([&] {
    if (WorldAudio.PlayEngineMusic) WorldAudio.PlayEngineMusic(name, true);
  });
}

void LoadMiniMap() {
  const int32_t map = UserStatus.CurrentMap;
  // Recorded first, so a failing load cannot bring DrawMiniMap back here.
  Maps.MiniMapShown = map;
  Quietly([&] {
    const std::string name = "mapa" + std::to_string(map) + ".bmp";
    std::vector<uint8_t> bytes;
    std::optional<gfx::Picture> picture;
    // The plain file is tried only when the archive has no entry; an entry that fails to decode
    // gives no picture.
    if (modCompression::ReadArchiveEntry(modCompression::kMinimap, App::Path() + "\\MiniMapas",
                                         name, bytes)) {
      picture = gfx::DecodePicture(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else if (const auto path =
                   paths::Resolve(App::Path() + "\\MiniMapas\\" + name, paths::Mode::Read)) {
      std::string file;
      if (sys::ReadRegularFile(*path, 16u << 20, &file)) picture = gfx::DecodePicture(file);
    }
    // No picture blanks the box, so the previous map's picture doesn't stay under the new marks.
    SetMiniMapPicture(picture ? &*picture : nullptr);
  });
  DrawMiniMap();
}

void DrawMiniMap() {
  Quietly([] {
    // LoadMiniMap itself ends in a DrawMiniMap, so the marks are drawn twice after a load. The
    // second pass finds the same pixels and publishes nothing.
    if (UserStatus.CurrentMap != Maps.MiniMapShown) LoadMiniMap();
    // The box takes the pixels only when this frame's drawing differs from the last one.
    const std::vector<uint32_t> previous = Maps.MiniMap.Pixels;
    // Kept aside because the redraw below raises Changed on its own.
    const bool loaded = Maps.MiniMap.Changed;
    Maps.MiniMap.Clear();
    DrawMiniMapMarks(Maps.MiniMap, Maps.MapMarks, Maps.MapHighlights,
                     Mod_TileEngine::View.OwnTilePos);
    // Wiping and redrawing the same marks raises Changed though the result is equal, so the flag
    // is worked out again from the finished pixels.
    Maps.MiniMap.Changed = loaded || Maps.MiniMap.Pixels != previous;
    Publish();
  });
}

void DrawMiniMapMarks(MiniMapLayer& Layer, const std::vector<TilePos>& Marks,
                      const std::vector<TilePos>& Highlights, TilePos Own) {
  // Marks past the limit are ignored: of 120, the first 100 are drawn.
  const size_t marks = std::min(Marks.size(), kMaxMapMarks);
  for (size_t i = 0; i < marks; ++i) {
    // Tiles count from 1 and pixels from 0, so tile (50, 20) is centred on pixel (49, 19).
    Block(Layer, Marks[i].X - 1, Marks[i].Y - 1, kYellow, kMarkCentre);
  }
  const size_t highlights = std::min(Highlights.size(), kMaxMapHighlights);
  for (size_t i = 0; i < highlights; ++i) {
    Block(Layer, Highlights[i].X - 1, Highlights[i].Y - 1, kGreen, kHighlightCentre);
  }
  // Drawn last, so the player's block covers any mark or highlight on the same pixels.
  Block(Layer, Own.X - 1, Own.Y - 1, kWhite, kRed);
}

}  // namespace Mod_General
