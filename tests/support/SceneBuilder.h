// The world scene for tests and benchmarks: in-memory graphic and character tables, a map
// filled in code, characters and the user, the representative game-frame scene with its
// textures and fonts, plus fake audio that records what the world asks.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace gfx {
class Device;
}

namespace testsupport {

// Records the world's audio requests while it lives (and installs nothing afterwards).
class FakeWorldAudio {
 public:
  struct Call {
    // "create", "move", "delete", "effect", "stop", "stopall", "stopdx", "dxmusic" (flag: on),
    // "midi", "music", "enginemusic" (flag: on).
    // An ambient effect (no emitter) has its handle in x; "stop" has the stopped handle in x.
    std::string what;
    std::string name;  // effect or music name
    int32_t emitter = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool flag = false;  // loop, or StopSounds for "delete"
  };
  FakeWorldAudio();
  ~FakeWorldAudio();
  FakeWorldAudio(const FakeWorldAudio&) = delete;
  FakeWorldAudio& operator=(const FakeWorldAudio&) = delete;

  const std::vector<Call>& calls() const { return calls_; }
  // The calls of one kind, in order.
  std::vector<Call> Of(const std::string& what) const;
  // Emitters made and not yet released.
  const std::set<int32_t>& live() const { return live_; }
  int created() const { return created_; }
  int released() const { return released_; }
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
  std::set<int32_t> live_;
  int32_t next_ = 1;
  int32_t nextSound_ = 1001;
  int created_ = 0;
  int released_ = 0;
};

// Sizes of the in-memory tables (textures: see below). Entry n of each table shows a graphic number
// that names the table: heads 4000 + n, bodies 5000 + n, helmets 3000 + n, weapons 1000 + n,
// shields 2000 + n (every heading alike); FX n animates graphic 100 + n. Graphics 1..graphics are
// 32 x 32 stills, graphic n on texture n.
struct SceneTables {
  int graphics = 400;
  int bodies = 100;
  int heads = 600;
  int helmets = 10;
  int weapons = 10;
  int shields = 10;
  int fxs = 40;
  // 0: graphic n on texture n. Otherwise graphic n is a 32 x 32 cell of texture
  // 1 + n % textures, a 512 x 512 picture: cell (n / textures) % 256, row by row.
  int textures = 0;
};
void InstallSceneTables(const SceneTables& sizes = {});

// The whole world back to its start: tiles, characters, view, areas, user status, map cache,
// minimap, movement state and their hooks.
void ResetWorldForTests();

// ---- Textures and fonts for frames drawn from a scene.

// The opaque colour texture n is filled with (never black, which the colour key removes).
uint32_t SceneTextureColor(int32_t n);
// The texture numbers the current world can show: every graphic of the map's layers and
// floor objects, of the active characters' sets and of the effects, with their animation
// frames; plus rain (12165..12168), the map legend (12176) and the two marks (12177, 12178).
std::set<int32_t> SceneTextureNumbers();
// The graphics archive at archivePath: one solid BMP per number, size x size pixels (512 for
// the shared textures of SceneTables::textures).
void WriteSceneGraphics(const std::string& archivePath, const std::set<int32_t>& numbers,
                        int size = 32);
// Both bitmap fonts: 16 x 16 cells for codes 32..159, each glyph advancing 8 px, on a white
// picture made on `device`.
void InstallSceneFonts(gfx::Device& device);

// ---- The representative game-frame scene.

struct RepresentativeSceneOptions {
  int characters = 30;  // in view, the user among them
  bool rain = true;
  int textures = 0;  // SceneTables::textures
};

// The full 17 x 13 view around the user at (50, 50) with all four layers: layer 1 everywhere
// (an eighth of it 4-frame animations), layer 2 on a quarter, layer 3 on an eighth (half of
// them trees), a 6 x 4 roof block in view with the user outside it, floor objects on a
// twentieth (one a campfire); characters with body, head, helmet, weapon, shield, a name and a
// clan, ten of them mid-step and two with an effect; five speech dialogs, three damage
// numbers and a projectile (graphic kSceneProjectileGrh) from character 20 to the user; rain
// on a rain map; alpha, trees, terrain animation and combat effects on, names shown, combat
// mode and poison. Logs the session in (Session.UserLogged) with RoofAlpha 255. The world's
// audio hooks must be recorders or empty: the characters' emitters are made through them.
void BuildRepresentativeScene(const RepresentativeSceneOptions& options = {});
// The walkers of the representative scene: character numbers 2..11.
inline constexpr int kSceneFirstWalker = 2;
inline constexpr int kSceneWalkers = 10;
inline constexpr int32_t kSceneProjectileGrh = 150;
// The speakers of the representative scene: character numbers 15..19.
inline constexpr int kSceneFirstDialog = 15;
inline constexpr int kSceneDialogs = 5;
// Keeps the scene steady between frames: walkers that arrived step back the other way, damage
// numbers, dialogs and the projectile that ended are made again.
void KeepSceneSteady();

class SceneBuilder {
 public:
  SceneBuilder& Ground(int32_t grh);  // layer 1 on every tile
  SceneBuilder& Layer(int x, int y, int layer, int32_t grh);
  SceneBuilder& Blocked(int x, int y, bool blocked = true);
  SceneBuilder& Trigger(int x, int y, int16_t trigger);
  // A character through the world's own create routine.
  SceneBuilder& Character(int c, int x, int y, int body = 1, int head = 1, int heading = 3);
  // The user: created, named as the own character, the view centred and the area set there.
  SceneBuilder& User(int c, int x, int y, int body = 1, int head = 1);
};

}  // namespace testsupport
