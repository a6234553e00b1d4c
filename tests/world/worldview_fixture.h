// Shared set-up of the world view tests: the tile engine on a recording device with the game
// frame's steps installed, scene textures and fonts, and the recorded draws read back as quads.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/GameIni_Index.h"
#include "client/engine/AmbientSounds.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/engine/Movement.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/SceneBuilder.h"

namespace worldview {

// One recorded quad: its texture number (0 for a glyph), font, top-left, size and the colour
// of its top-left corner.
struct Quad {
  int32_t texture = 0;
  int font = 0;  // 1 or 2 for a glyph
  float x = 0, y = 0, w = 0, h = 0;
  uint32_t argb = 0;
  bool additive = false;
};

inline uint32_t ArgbOf(const SDL_Color& c) {
  return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

class WorldViewTest : public rendertest::RecordingEngine {
 protected:
  void SetUp() override {
    Mod_TileEngine::Frame.FpsUnlimited = true;  // no limiter sleeps moving the clock
    ClientOptions.Reset();
    Session.Reset();
    MainWindow.Reset();
    UserStatus.Reset();
    Mod_TileEngine::WorldPass.Reset();
    Mod_TileEngine::FrameWindows.Reset();
    Mod_TileEngine::Ambient.Reset();
    ui::ResetKeyStateForTests();
    testsupport::ResetWorldForTests();
    Mod_TileEngine::InstallGameFrameSteps();
    Mod_TileEngine::Frame.FramesThisSecond = 100;
    Session.UserLogged = true;
  }
  void TearDown() override {
    testsupport::ResetWorldForTests();
    GameIni::Data.Reset();
    Session.Reset();
    MainWindow.Reset();
    ClientOptions.Reset();
    Mod_TileEngine::WorldPass.Reset();
    Mod_TileEngine::FrameWindows.Reset();
    Mod_TileEngine::Ambient.Reset();
    ui::ResetKeyStateForTests();
  }

  // Textures for everything the world now shows, and both fonts.
  void ProvideTextures() {
    testsupport::WriteSceneGraphics(client_.Abs("GRAFICOS/Graphics.WZKR"),
                                    testsupport::SceneTextureNumbers());
    testsupport::InstallSceneFonts(device_);
  }

  // The user at (x, y) on a map of ground graphic 2, with the tables installed.
  void SmallWorld(int x = 50, int y = 50) {
    testsupport::SceneTables tables;
    tables.graphics = 7300;
    tables.heads = 600;
    testsupport::InstallSceneTables(tables);
    testsupport::SceneBuilder().Ground(2).User(1, x, y, 1, 1);
    Mod_TileEngine::SetColorArray(Mod_TileEngine::View.SeeThroughColors, 0x96FFFFFFu);
  }

  // Quads of the recorded draw calls since the last ClearCalls, in drawing order.
  std::vector<Quad> Quads() const {
    std::map<int, int32_t> number;
    for (int b = 0; b < clsSurfaceManDyn::kBucketCount; ++b) {
      for (const TextureCacheEntry& e : SurfaceManager.Bucket(b))
        number[e.Texture.id] = e.FileIndex;
    }
    std::map<int, int> font;
    for (int16_t i = 1; i <= 2; ++i) {
      const auto& t = Mod_TileEngine::BitmapFonts(i).Texture;
      if (t) font[t->id] = i;
    }
    std::vector<Quad> out;
    for (const gfx::Call& c : device_.calls()) {
      if (c.kind != gfx::Call::Kind::Draw) continue;
      for (size_t v = 0; v + 3 < c.vertices.size(); v += 4) {
        Quad q;
        q.texture = number.count(c.id) ? number.at(c.id) : 0;
        q.font = font.count(c.id) ? font.at(c.id) : 0;
        q.x = c.vertices[v + 1].position.x;
        q.y = c.vertices[v + 1].position.y;
        q.w = c.vertices[v + 2].position.x - q.x;
        q.h = c.vertices[v + 2].position.y - q.y;
        q.argb = ArgbOf(c.vertices[v + 1].color);
        q.additive = c.blend == gfx::Blend::Additive;
        out.push_back(q);
      }
    }
    return out;
  }

  // One game frame; the quads it drew.
  std::vector<Quad> FrameQuads(int32_t mouseX = 0, int32_t mouseY = 0) {
    device_.ClearCalls();
    Mod_TileEngine::RenderFrame(mouseX, mouseY);
    return Quads();
  }

  testsupport::FakeWorldAudio audio_;

  // Frames of `micros` microseconds each: the clock advances, then the frame runs.
  void RunFrames(int count, int64_t micros) {
    for (int i = 0; i < count; ++i) {
      clock_.clock().AdvanceMicros(micros);
      Mod_TileEngine::RenderFrame(0, 0);
    }
  }
};

// The quads of one texture number.
inline std::vector<Quad> OfTexture(const std::vector<Quad>& quads, int32_t texture) {
  std::vector<Quad> out;
  for (const Quad& q : quads) {
    if (q.texture == texture) out.push_back(q);
  }
  return out;
}

// Index of the first quad of a texture number at (x, y); -1 when none.
inline int IndexAt(const std::vector<Quad>& quads, int32_t texture, float x, float y) {
  for (size_t i = 0; i < quads.size(); ++i) {
    if (quads[i].texture == texture && quads[i].x == x && quads[i].y == y) return int(i);
  }
  return -1;
}

}  // namespace worldview
