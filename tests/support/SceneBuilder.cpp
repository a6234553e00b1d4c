// The world scene builder, its in-memory tables, the representative scene with its textures
// and fonts, and the fake world audio.
#include "tests/support/SceneBuilder.h"

#include <algorithm>
#include <array>

#include "client/core/CharacterTable.h"
#include "client/core/ClientConfig.h"
#include "client/core/GameIni_Index.h"
#include "client/core/GrhTable.h"
#include "client/core/clsDialogs.h"
#include "client/engine/AmbientSounds.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Movement.h"
#include "client/engine/Overlays.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "platform/gfx/Device.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/GraphicsWriters.h"
#include "tests/support/Pictures.h"

namespace testsupport {

// Fills the client's global world state in code, so that tests can draw and step a game scene
// without data files. BuildRepresentativeScene resets the world, installs the tables, paints the
// map by fixed formulas, creates the characters and leaves the moving parts to KeepSceneSteady,
// which can be called again between frames. The tables have to come before anything that names a
// graphic, and SceneTextureNumbers has to run after the scene is built, since it collects what the
// world then shows for WriteSceneGraphics to pack. The audio recorder hooks into the same globals
// for as long as it lives.
FakeWorldAudio::FakeWorldAudio() {
  // Handles count up from 1 and are not reused, so an emitter of 0 in a recorded call means that
  // no emitter was involved.
  WorldAudio.CreateEmitter = [this](int32_t x, int32_t y) {
    const int32_t h = next_++;
    live_.insert(h);
    ++created_;
    calls_.push_back({"create", "", h, x, y, false});
    return h;
  };
  WorldAudio.MoveEmitter = [this](int32_t e, int32_t x, int32_t y) {
    calls_.push_back({"move", "", e, x, y, false});
  };
  WorldAudio.DeleteEmitter = [this](int32_t e, bool stop) {
    // A handle that is unknown or already deleted erases nothing: the call is still recorded, but
    // released_ does not count it twice.
    if (live_.erase(e) != 0) ++released_;
    calls_.push_back({"delete", "", e, 0, 0, stop});
  };
  WorldAudio.PlayEffect = [this](const std::string& name, int32_t e, bool loop) {
    calls_.push_back({"effect", name, e, 0, 0, loop});
  };
  WorldAudio.StopAll = [this] { calls_.push_back({"stopall", "", 0, 0, 0, false}); };
  WorldAudio.StopDxAudio = [this] { calls_.push_back({"stopdx", "", 0, 0, 0, false}); };
  WorldAudio.DxMusicActivated = [this](bool on) { calls_.push_back({"dxmusic", "", 0, 0, 0, on}); };
  WorldAudio.PlayDxMidi = [this](const std::string& name, bool loop) {
    calls_.push_back({"midi", name, 0, 0, 0, loop});
  };
  WorldAudio.PlayEngineMusic = [this](const std::string& name, bool loop) {
    calls_.push_back({"music", name, 0, 0, 0, loop});
  };
  WorldAudio.EngineMusicActivated = [this](bool on) {
    calls_.push_back({"enginemusic", "", 0, 0, 0, on});
  };
  // Ambient effects get handles from their own range, so a stop names the sound it ends.
  Mod_TileEngine::AmbientAudio.PlayEffect = [this](const std::string& name, bool loop) {
    const int32_t handle = nextSound_++;
    calls_.push_back({"effect", name, 0, 0, 0, loop});
    // The handle goes in x because emitter stays 0 for ambient sounds; the first one is recorded
    // with x = 1001.
    calls_.back().x = handle;
    return handle;
  };
  Mod_TileEngine::AmbientAudio.StopSound = [this](int32_t handle) {
    calls_.push_back({"stop", "", 0, handle, 0, false});
  };
}

// The hooks hold a pointer to this object, so they must go before it does. Hooks installed before
// the constructor are not put back.
FakeWorldAudio::~FakeWorldAudio() {
  WorldAudio.Reset();
  Mod_TileEngine::AmbientAudio.Reset();
}

// Returns copies, so the result outlives Clear and later calls, unlike the reference from calls().
std::vector<FakeWorldAudio::Call> FakeWorldAudio::Of(const std::string& what) const {
  std::vector<Call> out;
  for (const Call& c : calls_) {
    if (c.what == what) out.push_back(c);
  }
  return out;
}

namespace {

// One graphic for every heading: a number seen in a test tells the table entry, but not the way
// the character faces.
void FillSet(GameIni::AnimSet4& set, int32_t grh) {
  for (auto& anim : set.Walk) anim = Mod_TileEngine::GrhAnim{grh, 1, 0, 0, 0};
}

// Entries are numbered from 1: SetTable(600, 4000) puts graphics 4001 to 4600 in entries 1 to 600.
VbArray<GameIni::AnimSet4> SetTable(int count, int32_t base) {
  VbArray<GameIni::AnimSet4> table(1, count);
  for (int n = 1; n <= count; ++n) FillSet(table(n), base + n);
  return table;
}

}  // namespace

// With the default 400 graphics the character sets name numbers beyond GrhTable, which
// AddTexturesOf passes over. A scene that needs them in the table must ask for more, as the
// representative one does with 7300.
void InstallSceneTables(const SceneTables& sizes) {
  using Mod_TileEngine::GrhTable;
  GrhTable.ReDim(0, sizes.graphics);
  for (int n = 1; n <= sizes.graphics; ++n) {
    Mod_TileEngine::GrhEntry& e = GrhTable(n);
    e.FrameCount = 1;
    e.FrameList.ReDim(1, 1);
    // A still lists itself as its single frame, because AddTexturesOf reaches textures through the
    // frame list.
    e.FrameList(1) = n;
    e.TextureNum = n;
    if (sizes.textures > 0) {
      // With 8 textures, graphic 1000 is cell 125 of texture 1: column 13 and row 7, so TexX 416
      // and TexY 224. The last cell starts at 480 and ends at the 512 edge. Cells repeat once a
      // texture has had 256 graphics.
      const int cell = (n / sizes.textures) % 256;
      e.TextureNum = 1 + n % sizes.textures;
      e.TexX = static_cast<int16_t>((cell % 16) * 32);
      e.TexY = static_cast<int16_t>((cell / 16) * 32);
    }
    e.WidthPx = 32;
    e.HeightPx = 32;
    e.WidthTiles = 1;
    e.HeightTiles = 1;
  }
  GameIni::IndexTables& d = GameIni::Data;
  d.HeadTable = SetTable(sizes.heads, 4000);
  d.HelmetTable = SetTable(sizes.helmets, 3000);
  d.WeaponTable = SetTable(sizes.weapons, 1000);
  d.ShieldTable = SetTable(sizes.shields, 2000);
  d.ShieldCount = static_cast<int16_t>(sizes.shields);
  // Body entries hold head offsets beside their set, so SetTable cannot build them.
  d.BodyTable.ReDim(1, sizes.bodies);
  for (int n = 1; n <= sizes.bodies; ++n) {
    FillSet(d.BodyTable(n).Walk, 5000 + n);
    d.BodyTable(n).HeadOffsetX = 0;
    d.BodyTable(n).HeadOffsetY = -28;
  }
  d.FxTable.ReDim(1, sizes.fxs);
  d.FxAnimations.ReDim(1, sizes.fxs);
  for (int n = 1; n <= sizes.fxs; ++n) d.FxTable(n).Animation = static_cast<int16_t>(100 + n);
}

// Makes no call for the tables of InstallSceneTables, the overlays or Session;
// BuildRepresentativeScene sets those up itself.
void ResetWorldForTests() {
  Mod_TileEngine::ResetCharacters();
  for (MapCell& cell : MapCells.storage()) cell = MapCell{};
  Mod_TileEngine::View.Reset();
  ModAreas::Area.Reset();
  UserStatus.Reset();
  Mod_General::Maps.Reset();
  Mod_General::Movement.Reset();
  Mod_General::MovementUi.Reset();
  CharDialogs.RemoveAllDialogs();
}

SceneBuilder& SceneBuilder::Ground(int32_t grh) {
  // Only the graphic number is written; the other layers and the rest of the layer 1 animation
  // state stay as they were.
  for (MapCell& cell : MapCells.storage()) cell.Layer(1).GrhIndex = grh;
  return *this;
}

SceneBuilder& SceneBuilder::Layer(int x, int y, int layer, int32_t grh) {
  MapCells(x, y).Layer(layer).GrhIndex = grh;
  return *this;
}

SceneBuilder& SceneBuilder::Blocked(int x, int y, bool blocked) {
  MapCells(x, y).Blocked = blocked ? 1 : 0;
  return *this;
}

SceneBuilder& SceneBuilder::Trigger(int x, int y, int16_t trigger) {
  MapCells(x, y).Trigger = trigger;
  return *this;
}

// The argument order differs from CreateCharacter, which takes body, head and heading before the
// tile. The three zeros stand where the representative scene passes table numbers 1 to 10.
SceneBuilder& SceneBuilder::Character(int c, int x, int y, int body, int head, int heading) {
  Mod_TileEngine::CreateCharacter(c, body, head, heading, x, y, 0, 0, 0);
  return *this;
}

SceneBuilder& SceneBuilder::User(int c, int x, int y, int body, int head) {
  Mod_TileEngine::CreateCharacter(c, body, head, 3, x, y, 0, 0, 0);
  // Set after the creation, so CreateCharacter still runs with the previous own index.
  World.OwnCharIndex = static_cast<int16_t>(c);
  Mod_TileEngine::View.OwnTilePos = {x, y};
  ModAreas::ChangeArea(x, y);
  return *this;
}

// ---- Textures, fonts and the representative scene.

namespace {

using Mod_TileEngine::GrhAnim;
using Mod_TileEngine::GrhTable;

// The textures a graphic's frames are drawn from.
void AddTexturesOf(int32_t grh, std::set<int32_t>& out) {
  // Zero means an empty layer or slot, and sets may name graphics that the table does not hold.
  if (grh <= 0 || !Mod_TileEngine::GrhInTable(grh)) return;
  const Mod_TileEngine::GrhEntry& e = GrhTable(grh);
  for (int i = 1; i <= e.FrameCount; ++i) {
    const int32_t frame = e.FrameList(i);
    // Looks one level down, at each frame's own entry, since an animation made by DefineAnimation
    // has texture 0 itself.
    if (Mod_TileEngine::GrhInTable(frame) && GrhTable(frame).TextureNum > 0) {
      out.insert(GrhTable(frame).TextureNum);
    }
  }
}

void AddSet(const GameIni::AnimSet4& set, std::set<int32_t>& out) {
  for (const GrhAnim& a : set.Walk) AddTexturesOf(a.GrhIndex, out);
}

// An animation of `frames` earlier stills, drawn at their sizes.
void DefineAnimation(int32_t n, const std::vector<int32_t>& frames, float durationMs) {
  // Overwrites a still that InstallSceneTables made, so that must run first and the table must
  // reach n. The size stays the still's 32 x 32.
  Mod_TileEngine::GrhEntry& e = GrhTable(n);
  e.FrameCount = static_cast<int16_t>(frames.size());
  e.FrameList.ReDim(1, static_cast<int64_t>(frames.size()));
  for (size_t i = 0; i < frames.size(); ++i) e.FrameList(static_cast<int64_t>(i + 1)) = frames[i];
  e.TextureNum = 0;
  e.Duration = durationMs;
}

// The map fill indexes this with (x + y) % 16, so the length and that modulus must change
// together.
constexpr std::array<int32_t, 16> kTrees = {641,  643,  644,  647,  735,  6581, 6582, 6583,
                                            7000, 7001, 7002, 7222, 7223, 7224, 7225, 7226};
constexpr int32_t kGroundAnimations = 7250;  // 7250..7257: 4-frame ground animations
constexpr int32_t kFxAnimation = 7260;       // the effects' 4-frame animation

// Free tiles for the scene's characters: the odd columns and rows of the view first, then
// those of the buffered window; a walker steps to the even column east of its tile.
std::vector<TilePos> CharacterSpots() {
  // Gives 48 tiles in the view and 108 around it, 156 in all. The user's tile (50, 50) is even in
  // both directions, so no spot falls on it.
  std::vector<TilePos> spots;
  for (int y = 45; y <= 55; y += 2) {
    for (int x = 43; x <= 57; x += 2) spots.push_back({x, y});
  }
  for (int y = 39; y <= 61; y += 2) {
    for (int x = 37; x <= 61; x += 2) {
      // Already listed by the first loop; a repeat would put two characters on one tile.
      if (x >= 43 && x <= 57 && y >= 45 && y <= 55) continue;
      spots.push_back({x, y});
    }
  }
  return spots;
}

}  // namespace

// The multiplication wraps and spreads neighbouring numbers over distant colours. Each channel
// lands in 0x40 to 0xFF: for n = 1 the product is 0x9E3779B1, which gives 0xFFDE77B9.
uint32_t SceneTextureColor(int32_t n) {
  const uint32_t h = static_cast<uint32_t>(n) * 2654435761u;
  const uint32_t r = 0x40 + ((h >> 24) & 0xFF) % 0xC0;
  const uint32_t g = 0x40 + ((h >> 16) & 0xFF) % 0xC0;
  const uint32_t b = 0x40 + ((h >> 8) & 0xFF) % 0xC0;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::set<int32_t> SceneTextureNumbers() {
  std::set<int32_t> out = {12165, 12166, 12167, 12168, 12176, 12177, 12178};
  for (const MapCell& cell : MapCells.storage()) {
    for (const GrhAnim& a : cell.Layers) AddTexturesOf(a.GrhIndex, out);
    AddTexturesOf(cell.FloorObject.GrhIndex, out);
  }
  for (const CharacterSlot& slot : World.CharacterTable.storage()) {
    if (slot.Active == 0) continue;
    AddSet(slot.Body.Walk, out);
    AddSet(slot.Head, out);
    AddSet(slot.Helmet, out);
    AddSet(slot.Weapon, out);
    AddSet(slot.Shield, out);
  }
  // Takes every effect of the table, playing or not, since a test may start one after the archive
  // is written.
  for (const GameIni::FxEntry& fx : GameIni::Data.FxTable.storage()) {
    AddTexturesOf(fx.Animation, out);
  }
  for (const mDx8_Proyectiles::ProjectileEntry& p : mDx8_Proyectiles::Flying.Projectiles) {
    AddTexturesOf(p.Anim.GrhIndex, out);
  }
  // Added by number because the projectile may not be in flight at this moment.
  AddTexturesOf(kSceneProjectileGrh, out);
  return out;
}

void WriteSceneGraphics(const std::string& archivePath, const std::set<int32_t>& numbers,
                        int size) {
  ArchiveWriter w;
  for (int32_t n : numbers) {
    // Every picture gets the same size, so graphics that share textures need 512 here: their cells
    // reach that far.
    const std::vector<uint32_t> px(static_cast<size_t>(size) * static_cast<size_t>(size),
                                   SceneTextureColor(n));
    w.Add(std::to_string(n) + ".bmp", Bmp32FromArgb(size, size, px));
  }
  w.WriteTo(archivePath);
}

void InstallSceneFonts(gfx::Device& device) {
  FontGeometry geometry;
  geometry.charWidth = FontGeometry::Widths(8);
  // Both fonts share one geometry but get a texture each. The picture is solid white, so a glyph
  // is a full cell and not a letter shape.
  for (int16_t i = 1; i <= 2; ++i) {
    Mod_TileEngine::BitmapFont& font = Mod_TileEngine::BitmapFonts(i);
    Mod_TileEngine::ParseFontDescriptor(FontDescriptorBytes(geometry), font);
    font.Texture = device.CreateTextureFromArgb(
        geometry.bitmapWidth, geometry.bitmapHeight,
        std::vector<uint32_t>(
            static_cast<size_t>(geometry.bitmapWidth) * static_cast<size_t>(geometry.bitmapHeight),
            0xFFFFFFFFu));
  }
}

void BuildRepresentativeScene(const RepresentativeSceneOptions& options) {
  ResetWorldForTests();
  ResetOverlays();
  SceneTables tables;
  tables.graphics = 7300;
  tables.heads = 600;
  tables.textures = options.textures;
  InstallSceneTables(tables);
  // What the view set-up gives the see-through colours.
  Mod_TileEngine::SetColorArray(Mod_TileEngine::View.SeeThroughColors, 0x96FFFFFFu);
  // Animation k plays four stills from 20 + 4k: 7250 plays 20 to 23 and 7257 plays 48 to 51.
  for (int k = 0; k < 8; ++k) {
    DefineAnimation(kGroundAnimations + k, {20 + 4 * k, 21 + 4 * k, 22 + 4 * k, 23 + 4 * k}, 400);
  }
  DefineAnimation(kFxAnimation, {72, 73, 74, 75}, 500);
  // Replaces stills 107 and 116 for the two effects that characters 13 and 14 are given below.
  GameIni::Data.FxTable(7).Animation = kFxAnimation;
  GameIni::Data.FxTable(16).Animation = kFxAnimation;
  GameIni::Data.MapRainFlags.ReDim(1, 10);
  // Must be the map that CurrentMap names below.
  GameIni::Data.MapRainFlags(1) = 1;

  for (int y = 1; y <= kMapSize; ++y) {
    for (int x = 1; x <= kMapSize; ++x) {
      MapCell& cell = MapCells(x, y);
      // Formulas instead of random numbers make every run build the same map. Tile (1, 3) gives 16
      // % 8 = 0, so it is animated, with graphic 7250 + 4.
      if ((x * 7 + y * 3) % 8 == 0) {
        Mod_TileEngine::SetGrhAnimation(cell.Layer(1), kGroundAnimations + (x + y) % 8, 2);
      } else {
        cell.Layer(1).GrhIndex = 2 + (x * 3 + y) % 16;
      }
      if ((x + 2 * y) % 4 == 0) cell.Layer(2).GrhIndex = 56 + (x * y) % 16;
      if ((x * 5 + y * 3) % 8 == 1) {
        cell.Layer(3).GrhIndex =
            (x + y) % 2 != 0 ? kTrees[static_cast<size_t>(x + y) % 16] : 100 + x % 30;
      }
      if ((x * 11 + y * 7) % 20 == 3) {
        Mod_TileEngine::SetGrhAnimation(cell.FloorObject, 200 + x % 20, 2);
      }
    }
  }
  // The roof block, east of the user and inside the view.
  for (int y = 45; y <= 48; ++y) {
    for (int x = 53; x <= 58; ++x) {
      // The column picks the graphic, 300 to 305, alike in all four rows.
      MapCells(x, y).Layer(4).GrhIndex = 300 + x - 53;
      MapCells(x, y).Trigger = 1;
    }
  }
  // Placed after the fill, so the pattern cannot overwrite it.
  Mod_TileEngine::SetGrhAnimation(MapCells(47, 53).FloorObject, 1521, 2);

  SceneBuilder().User(1, 50, 50, 1, 1);
  World.CharacterTable(1).DisplayName = "Yo";
  World.CharacterTable(1).NameColor = static_cast<int32_t>(0xFFFFFFFFu);
  const std::vector<TilePos> spots = CharacterSpots();
  // The count includes the user and is capped by the free spots; the default 30 makes characters 2
  // to 30, all on view tiles.
  const int others = std::min<int>(options.characters - 1, static_cast<int>(spots.size()));
  for (int i = 0; i < others; ++i) {
    const int c = i + 2;
    // The remainders keep each number inside its table: character 2 gets body 3, head 3, heading 3
    // and 3 for the last three.
    Mod_TileEngine::CreateCharacter(c, 1 + c % 50, 1 + c % 500, 1 + c % 4, spots[i].X, spots[i].Y,
                                    1 + c % 10, 1 + c % 10, 1 + c % 10);
    CharacterSlot& slot = World.CharacterTable(c);
    slot.DisplayName = "Nombre " + std::to_string(c);
    slot.Clan = "<Clan>";
    slot.NameColor = static_cast<int32_t>(0xFF80C0FFu);
  }
  // The highest character made is others + 1, so a small scene has fewer walkers.
  for (int c = kSceneFirstWalker; c < kSceneFirstWalker + kSceneWalkers && c <= others + 1; ++c) {
    Mod_TileEngine::StepCharacter(c, 2);
  }
  if (others >= 14) {
    Mod_TileEngine::SetCharacterFx(13, 7, -1);
    Mod_TileEngine::SetCharacterFx(14, 16, -1);
  }
  // The five dialogs (characters 15 to 19) are made by KeepSceneSteady.
  KeepSceneSteady();

  // Comes after ResetWorldForTests, which would clear the user status again.
  UserStatus.CurrentMap = 1;
  UserStatus.UserCombatMode = true;
  Session.UserLogged = true;
  Session.NamesVisible = true;
  Session.Raining = options.rain;
  Session.UserPoisoned = true;
  Session.RoofAlpha = 255;
  Session.LightLevel = 255;
  ClientOptions.UsarAlpha = true;
  ClientOptions.Arboles = true;
  ClientOptions.TerrainAnim = 1;
  ClientOptions.EfectComb = true;
}

void KeepSceneSteady() {
  // Three damage numbers over characters near the user and one projectile in flight.
  static constexpr TilePos kHits[3] = {{47, 47}, {51, 53}, {55, 49}};
  // Starts from the live count, so only the shortfall is added: with one number left, the second
  // and third places are used again.
  for (int i = mod_RenderDamages::LiveDamageNumbers(); i < 3; ++i) {
    mod_RenderDamages::AddDamageNumber(kHits[i].X, kHits[i].Y, 25 + 10 * i, 255, 0, 0);
  }
  if (mDx8_Proyectiles::LiveProjectiles() == 0 && World.HighestCharSlot >= 20) {
    mDx8_Proyectiles::LaunchProjectile(20, 1, kSceneProjectileGrh);
  }
  // Dialogs live about half a minute of the injected clock: a long benchmark run would
  // otherwise measure most of its frames without them.
  for (int c = kSceneFirstDialog; c < kSceneFirstDialog + kSceneDialogs; ++c) {
    if (c > World.HighestCharSlot) break;
    // A dialog that is still up is left alone and keeps its age.
    if (CharDialogs.Find(static_cast<int16_t>(c)) != nullptr) continue;
    CharDialogs.CreateDialog("Hola, soy el personaje " + std::to_string(c), static_cast<int16_t>(c),
                             static_cast<int32_t>(0x00FFFFFF));
  }
  for (int c = kSceneFirstWalker; c < kSceneFirstWalker + kSceneWalkers; ++c) {
    if (c > World.HighestCharSlot) break;
    const CharacterSlot& slot = World.CharacterTable(c);
    if (slot.Active == 0 || slot.Stepping != 0) continue;
    // Walkers start on odd columns, so an odd x means step east and an even x means step back
    // west: (43, 45) to (44, 45) and back. No spot lies on the even column, so they do not run
    // into each other.
    Mod_TileEngine::StepCharacter(c, slot.X % 2 != 0 ? 2 : 4);
  }
}

}  // namespace testsupport
