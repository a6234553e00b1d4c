// The world scene builder, its in-memory tables and the fake world audio.
#include "tests/support/SceneBuilder.h"

#include "client/core/CharacterTable.h"
#include "client/core/clsDialogs.h"
#include "client/engine/GameIni_Index.h"
#include "client/engine/GrhTable.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Movement.h"
#include "client/engine/WorldState.h"

namespace testsupport {

FakeWorldAudio::FakeWorldAudio() {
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
    if (live_.erase(e) != 0) ++released_;
    calls_.push_back({"delete", "", e, 0, 0, stop});
  };
  WorldAudio.PlayEffect = [this](const std::string& name, int32_t e, bool loop) {
    calls_.push_back({"effect", name, e, 0, 0, loop});
  };
  WorldAudio.StopAll = [this] { calls_.push_back({"stopall", "", 0, 0, 0, false}); };
  WorldAudio.StopDxAudio = [this] { calls_.push_back({"stopdx", "", 0, 0, 0, false}); };
  WorldAudio.PlayDxMidi = [this](const std::string& name, bool loop) {
    calls_.push_back({"midi", name, 0, 0, 0, loop});
  };
  WorldAudio.PlayEngineMusic = [this](const std::string& name, bool loop) {
    calls_.push_back({"music", name, 0, 0, 0, loop});
  };
}

FakeWorldAudio::~FakeWorldAudio() {
  WorldAudio.Reset();
}

std::vector<FakeWorldAudio::Call> FakeWorldAudio::Of(const std::string& what) const {
  std::vector<Call> out;
  for (const Call& c : calls_) {
    if (c.what == what) out.push_back(c);
  }
  return out;
}

namespace {

void FillSet(GameIni::AnimSet4& set, int32_t grh) {
  for (auto& anim : set.Walk) anim = Mod_TileEngine::GrhAnim{grh, 1, 0, 0, 0};
}

VbArray<GameIni::AnimSet4> SetTable(int count, int32_t base) {
  VbArray<GameIni::AnimSet4> table(1, count);
  for (int n = 1; n <= count; ++n) FillSet(table(n), base + n);
  return table;
}

}  // namespace

void InstallSceneTables(const SceneTables& sizes) {
  using Mod_TileEngine::GrhTable;
  GrhTable.ReDim(0, sizes.graphics);
  for (int n = 1; n <= sizes.graphics; ++n) {
    Mod_TileEngine::GrhEntry& e = GrhTable(n);
    e.FrameCount = 1;
    e.FrameList.ReDim(1, 1);
    e.FrameList(1) = n;
    e.TextureNum = n;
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

SceneBuilder& SceneBuilder::Character(int c, int x, int y, int body, int head, int heading) {
  Mod_TileEngine::CreateCharacter(c, body, head, heading, x, y, 0, 0, 0);
  return *this;
}

SceneBuilder& SceneBuilder::User(int c, int x, int y, int body, int head) {
  Mod_TileEngine::CreateCharacter(c, body, head, 3, x, y, 0, 0, 0);
  World.OwnCharIndex = static_cast<int16_t>(c);
  Mod_TileEngine::View.OwnTilePos = {x, y};
  ModAreas::ChangeArea(x, y);
  return *this;
}

}  // namespace testsupport
