// The world scene for tests and benchmarks: in-memory graphic and character tables, a map
// filled in code, characters and the user, plus fake audio that records what the world asks.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// Records the world's audio requests while it lives (and installs nothing afterwards).
class FakeWorldAudio {
 public:
  struct Call {
    std::string what;  // "create", "move", "delete", "effect", "stopall", "stopdx", "midi", "music"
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
  int created_ = 0;
  int released_ = 0;
};

// Sizes of the in-memory tables. Entry n of each table shows a graphic number that names
// the table: heads 4000 + n, bodies 5000 + n, helmets 3000 + n, weapons 1000 + n, shields
// 2000 + n (every heading alike); FX n animates graphic 100 + n. Graphics 1..graphics are
// 32 x 32 stills, graphic n on texture n.
struct SceneTables {
  int graphics = 400;
  int bodies = 100;
  int heads = 600;
  int helmets = 10;
  int weapons = 10;
  int shields = 10;
  int fxs = 40;
};
void InstallSceneTables(const SceneTables& sizes = {});

// The whole world back to its start: tiles, characters, view, areas, user status, map cache,
// minimap, movement state and their hooks.
void ResetWorldForTests();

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
