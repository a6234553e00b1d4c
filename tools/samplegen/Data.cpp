// The game data of the INITs archive (the graphic table, the five index files and the INI
// tables) and the map files, all through the shared writers.
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/GameDataWriters.h"
#include "tests/support/GraphicsWriters.h"
#include "tests/support/MapWriter.h"
#include "tools/samplegen/SampleClient.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleMap.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {

namespace {

using testsupport::FieldMap;

// The item graphics follow the heads and fit the table.
static_assert(kGrhItemFirst > kGrhHeadB + 3);
static_assert(kGrhItemFirst + static_cast<int32_t>(kSampleObjects.size()) <= kGrhFlowers);
// The men's class bodies and the preview's lie between the world's things and its trees, the
// women's between the trees and the grass edges.
static_assert(ClassBodyFrames(1) > kGrhRoofPieces + 8);
static_assert(ClassBodyWalk(kClassCount) + 3 < kGrhPreviewBodies);
static_assert(kGrhPreviewBodies + 16 * kPreviewBodyCount <= kGrhOak);
static_assert(ClassBodyFrames(1, 2) > kGrhAutumnTree);
static_assert(ClassBodyWalk(kClassCount, 2) + 3 < kGrhGrassEdges);
// Their body numbers follow the creation preview's, and the women's the men's, clear of the
// bodies the client draws in ways of their own (84 to 87).
static_assert(kClassBodyFirst > 60);
static_assert(ClassBody(kClassCount) < 84 && ClassBody(1, 2) > 87);

// Stills first: an animation's frames must come before it.
std::string GraphicIndex() {
  testsupport::GraphicIndexWriter w(kGraphicCount);
  const WorldSheets& world = World();
  for (const WorldStill& g : world.stills) {
    w.Still(g.grh, g.texture, static_cast<int16_t>(g.x), static_cast<int16_t>(g.y),
            static_cast<int16_t>(g.w), static_cast<int16_t>(g.h));
  }
  struct BodySheetPlace {
    int16_t frames;
    int16_t walk;
    int texture;
    int16_t x, y;  // the body's block in its texture
  };
  std::vector<BodySheetPlace> bodies = {{kGrhBodyAFrames, kGrhBodyAWalk, kTexBodyA, 0, 0},
                                        {kGrhBodyBFrames, kGrhBodyBWalk, kTexBodyB, 0, 0}};
  for (int i = 0; i < kPreviewBodyCount; ++i) {
    const auto first = static_cast<int16_t>(kGrhPreviewBodies + 16 * i);
    bodies.push_back({first, static_cast<int16_t>(first + 12), kTexPreviewBodies,
                      static_cast<int16_t>(i * 96), 0});
  }
  for (int gender = 1; gender <= 2; ++gender) {
    for (int cls = 1; cls <= kClassCount; ++cls) {
      bodies.push_back({ClassBodyFrames(cls, gender), ClassBodyWalk(cls, gender),
                        gender == 2 ? kTexWomanClassBodies : kTexClassBodies,
                        static_cast<int16_t>((cls - 1) % 5 * 96),
                        static_cast<int16_t>((cls - 1) / 5 * 192)});
    }
  }
  for (const auto& body : bodies) {
    for (int heading = 1; heading <= 4; ++heading) {
      for (int frame = 0; frame < 3; ++frame) {
        w.Still(body.frames + (heading - 1) * 3 + frame, body.texture,
                static_cast<int16_t>(body.x + frame * 32),
                static_cast<int16_t>(body.y + (heading - 1) * 48), 32, 48);
      }
    }
    for (int heading = 1; heading <= 4; ++heading) {
      const int32_t first = body.frames + (heading - 1) * 3;
      w.Animation(body.walk + heading - 1, {first, first + 1, first + 2}, kWalkDurationMs);
    }
  }
  for (int row = 0; row < 2; ++row) {
    for (int heading = 1; heading <= 4; ++heading) {
      w.Still((row == 0 ? kGrhHeadA : kGrhHeadB) + heading - 1, kTexHeads,
              static_cast<int16_t>((heading - 1) * 16), static_cast<int16_t>(row * 16), 16, 16);
    }
  }
  for (const SampleObject& o : kSampleObjects) {
    w.Still(ItemGraphic(o.index), kTexItems, static_cast<int16_t>(ItemTexX(o.index)), 0, 32, 32);
  }
  for (const WorldAnimation& a : world.animations) w.Animation(a.grh, a.frames, a.durationMs);
  return w.Bytes();
}

std::array<int16_t, 4> Four(int16_t first) {
  return {first, static_cast<int16_t>(first + 1), static_cast<int16_t>(first + 2),
          static_cast<int16_t>(first + 3)};
}

// The world's two plain looks (1 and 2), the creation preview's bodies (by race and gender),
// then one body per class and gender. Each body's head offset puts its head's cell just above
// its figure.
std::string Bodies() {
  std::vector<testsupport::BodyRecord> bodies(static_cast<size_t>(ClassBody(kClassCount, 2)));
  auto set = [&](int32_t number, int16_t walk, int top) {
    bodies[static_cast<size_t>(number - 1)] = {Four(walk), 0, HeadOffsetFor(top)};
  };
  set(1, kGrhBodyAWalk, kBodyTop);
  set(2, kGrhBodyBWalk, kBodyTop);
  for (int i = 0; i < kPreviewBodyCount; ++i) {
    const PreviewBody& b = kPreviewBodies[static_cast<size_t>(i)];
    for (int32_t n : b.numbers) {
      if (n != 0) set(n, static_cast<int16_t>(kGrhPreviewBodies + 16 * i + 12), b.top);
    }
  }
  for (int gender = 1; gender <= 2; ++gender) {
    for (int cls = 1; cls <= kClassCount; ++cls) {
      set(ClassBody(cls, gender), ClassBodyWalk(cls, gender), kBodyTop);
    }
  }
  return testsupport::BodiesIndex(bodies);
}

std::string Heads() {
  std::vector<std::array<int16_t, 4>> heads(501, Four(kGrhHeadA));
  for (int n : {72, 170, 270, 371, 470}) heads[static_cast<size_t>(n - 1)] = Four(kGrhHeadB);
  return testsupport::HeadsIndex(heads);
}

FieldMap Dirs() {
  return {{"Dir1", "0"}, {"Dir2", "0"}, {"Dir3", "0"}, {"Dir4", "0"}};
}

std::string Colors() {
  // Rows 1..10; none is pure yellow, which the speech checks look for.
  const int rgb[10][3] = {{230, 230, 230}, {255, 128, 0},   {0, 200, 255}, {200, 80, 80},
                          {120, 220, 120}, {160, 160, 255}, {255, 60, 60}, {30, 144, 255},
                          {255, 140, 200}, {40, 190, 220}};
  std::vector<std::pair<int, FieldMap>> rows;
  for (int i = 0; i < 10; ++i) {
    rows.push_back({i + 1,
                    {{"R", std::to_string(rgb[i][0])},
                     {"G", std::to_string(rgb[i][1])},
                     {"B", std::to_string(rgb[i][2])}}});
  }
  return testsupport::ColorsDat(rows);
}

// Every record up to the highest sample object; the numbers between are empty records.
std::string Objects() {
  int16_t last = 0;
  for (const SampleObject& o : kSampleObjects) last = o.index > last ? o.index : last;
  std::vector<FieldMap> objects(static_cast<size_t>(last));
  for (const SampleObject& o : kSampleObjects) {
    FieldMap& f = objects[static_cast<size_t>(o.index - 1)];
    f = {{"Name", o.name},
         {"GrhIndex", std::to_string(ItemGraphic(o.index))},
         {"ObjType", std::to_string(o.objType)},
         {"Valor", o.valor}};
    const std::pair<const char*, int16_t> figures[] = {{"MinHit", o.minHit},
                                                       {"MaxHit", o.maxHit},
                                                       {"MinDef", o.minDef},
                                                       {"MaxDef", o.maxDef},
                                                       {"HechizoIndex", o.spell}};
    for (const auto& [key, value] : figures) {
      if (value != 0) f.push_back({key, std::to_string(value)});
    }
  }
  return testsupport::ObjectsDat(objects);
}

std::string Spells() {
  std::vector<FieldMap> spells;
  for (const SampleSpell& s : kSampleSpells) {
    spells.push_back({{"Nombre", s.name},
                      {"Desc", s.desc},
                      {"PalabrasMagicas", s.words},
                      {"MinSkill", std::to_string(s.minSkill)},
                      {"ManaRequerido", std::to_string(s.mana)},
                      {"StaRequerido", std::to_string(s.stamina)}});
  }
  return testsupport::SpellsDat(spells);
}

}  // namespace

Entries InitEntries() {
  Entries e;
  e["graficos.ind"] = GraphicIndex();
  e["cabezas.ind"] = Heads();
  e["cascos.ind"] = testsupport::HelmetsIndex({{}, {}});
  e["personajes.ind"] = Bodies();
  e["fxs.ind"] = testsupport::FxsIndex({testsupport::FxRecord{}});
  // Rain falls on both sample maps and on no other.
  std::vector<uint8_t> rain(static_cast<size_t>(kSecondMap), 0);
  for (int map : kMapNumbers) rain[static_cast<size_t>(map - 1)] = 1;
  e["fk.ind"] = testsupport::RainFlagsIndex(rain);
  e["armas.dat"] = testsupport::WeaponsDat({Dirs(), Dirs()});
  e["escudos.dat"] = testsupport::ShieldsDat({Dirs(), Dirs()});
  e["colores.dat"] = Colors();
  e["obj.dat"] = Objects();
  e["hechizos.dat"] = Spells();
  e["npcs.dat"] = testsupport::NpcsDat({{{"Name", "Guardia"}, {"Body", "2"}, {"Head", "1"}}});
  for (bool bold : {false, true}) {
    testsupport::FontGeometry geometry;
    geometry.bitmapWidth = kFontPictureWidth;
    geometry.bitmapHeight = kFontPictureHeight;
    geometry.cellWidth = kFontCell;
    geometry.cellHeight = kFontCell;
    geometry.baseChar = kFontBase;
    const std::vector<uint8_t> widths = FontAdvances(bold);
    std::memcpy(geometry.charWidth.data(), widths.data(), geometry.charWidth.size());
    // The glyph table the loader rebuilds is written as zeros.
    e[bold ? "f_b_d.dat" : "f_d.dat"] =
        testsupport::FontDescriptorBytes(geometry) + std::string(256 * 24, '\0');
  }
  return e;
}

std::string MapFileBytes(const SampleMapData& map) {
  testsupport::MapFileWriter writer;
  writer.Version(1).Description("Brannoch sample map");
  for (int y = 1; y <= kMapSize; ++y) {
    for (int x = 1; x <= kMapSize; ++x) {
      const MapTile& t = map.At(x, y);
      testsupport::MapTileSpec tile;
      tile.blocked = t.blocked;
      tile.l1 = t.layer[0];
      tile.l2 = t.layer[1];
      tile.l3 = t.layer[2];
      tile.l4 = t.layer[3];
      tile.trigger = t.trigger;
      writer.Tile(x, y, tile);
    }
  }
  return writer.Bytes();
}

Entries MapEntries() {
  Entries e;
  for (int map : kMapNumbers) e["mapa" + std::to_string(map) + ".map"] = MapFileBytes(*MapOf(map));
  return e;
}
Entries MinimapEntries() {
  Entries e;
  for (int map : kMapNumbers) {
    e["mapa" + std::to_string(map) + ".bmp"] = MinimapPicture(*MapOf(map));
  }
  return e;
}

}  // namespace samplegen
