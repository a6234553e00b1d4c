// Damage numbers and projectiles on the frame clock (aging without drawing, the 512 caps, a
// projectile landing on its target), the bearing between two points, and the party list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Overlays.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsSurfaceManager.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/SceneBuilder.h"
#include "tests/world/GlyphRuns.h"

namespace {

using namespace Mod_TileEngine;
using gfx::Call;
using mDx8_Proyectiles::Flying;
using mod_RenderDamages::Damages;

constexpr int32_t kArrow = 60;  // the projectile graphic (texture 60 in the scene tables)

class OverlayEffects : public rendertest::RecordingEngine {
 protected:
  void SetUp() override {
    testsupport::ResetWorldForTests();
    ResetOverlays();
    testsupport::InstallSceneTables();
    testsupport::InstallSceneFonts(device_);
    testsupport::ArchiveWriter g;
    g.Add(std::to_string(kArrow) + ".bmp", rendertest::SolidBmp(32, 32, 0xFF808080));
    WriteGraphics(g);
    arrowTexture_ = SurfaceManager.Surface(kArrow)->id;
    // The user at (50, 50); tile (50, 50) lands at (240, 176) on the view.
    testsupport::SceneBuilder().User(1, 50, 50);
    View.ScreenMinX = 42;
    View.ScreenMinY = 44;
    device_.ClearCalls();
  }
  void TearDown() override {
    ResetOverlays();
    testsupport::ResetWorldForTests();
    Frame.Reset();
  }

  // A character standing at a tile (only its place matters here).
  void Place(int c, int x, int y) {
    World.CharacterTable(c).X = x;
    World.CharacterTable(c).Y = y;
  }

  using Glyphs = worldtest::GlyphRun;
  // Font 2's glyphs as runs (8 px apart, one line, one colour).
  std::vector<Glyphs> Texts() {
    QuadBatch.Flush();
    return worldtest::ReadGlyphRuns(device_.calls(), BitmapFonts(2).Texture->id);
  }
  // The arrow's quads, four vertices each.
  std::vector<std::vector<SDL_Vertex>> ArrowQuads() {
    QuadBatch.Flush();
    std::vector<std::vector<SDL_Vertex>> out;
    for (const Call& c : device_.calls()) {
      if (c.kind != Call::Kind::Draw || c.id != arrowTexture_) continue;
      for (size_t q = 0; q + 3 < c.vertices.size(); q += 4) {
        out.emplace_back(c.vertices.begin() + static_cast<std::ptrdiff_t>(q),
                         c.vertices.begin() + static_cast<std::ptrdiff_t>(q + 4));
      }
    }
    return out;
  }
  size_t DrawCalls() {
    QuadBatch.Flush();
    return device_.Lines(Call::Kind::Draw).size();
  }
  void Frames(int count, float ms, bool draw) {
    Frame.FrameTimeMs = ms;
    for (int i = 0; i < count; ++i) {
      mod_RenderDamages::UpdateDamageNumbers(draw);
      mDx8_Proyectiles::UpdateProjectiles(draw, 0, 0, white_);
    }
  }

  testsupport::FakeWorldAudio audio_;  // the world asks for emitters
  int arrowTexture_ = 0;
  const ColorArray white_{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};

// ---- Damage numbers.

TEST_F(OverlayEffects, DamageNumberRisesFadesAndIsDroppedAfterItsLife) {
  mod_RenderDamages::AddDamageNumber(50, 50, 37, 200, 30, 10);
  // 150 ms frames take 300 of the 2000 per frame. Position y = 176 + Life x 0.01 - 45 with the
  // life before clamping; alpha 70 + Life x 0.08 after it.
  struct Step {
    int y;
    uint32_t alpha;
  };
  const std::vector<Step> steps = {{148, 206}, {145, 182}, {142, 158}, {139, 134},
                                   {136, 110}, {133, 86},  {130, 70}};
  for (const Step& s : steps) {
    device_.ClearCalls();
    Frame.FrameTimeMs = 150;
    mod_RenderDamages::UpdateDamageNumbers(true);
    const std::vector<Glyphs> t = Texts();
    ASSERT_EQ(t.size(), 1u) << s.y;
    EXPECT_EQ(t[0].text, "37");
    EXPECT_EQ(t[0].x, 240 - 7);
    EXPECT_EQ(t[0].y, s.y);
    EXPECT_EQ(t[0].argb, (s.alpha << 24) | 0x00C81E0Au) << s.y;
  }
  EXPECT_EQ(Damages.DamageNumbers.at(0).Life, 0);
  device_.ClearCalls();
  mod_RenderDamages::UpdateDamageNumbers(true);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(Damages.DamageNumbers.empty());
}

TEST_F(OverlayEffects, DamageLifeTakesTwiceTheFrameTimeRoundedToEven) {
  struct Case {
    float ms;
    int32_t taken;
  };
  for (const Case& c : {Case{16.25f, 32}, Case{16.75f, 34}, Case{0.25f, 0}, Case{100, 200}}) {
    Damages.Reset();
    mod_RenderDamages::AddDamageNumber(50, 50, 5, 255, 0, 0);
    Frame.FrameTimeMs = c.ms;
    mod_RenderDamages::UpdateDamageNumbers(false);
    EXPECT_EQ(Damages.DamageNumbers.at(0).Life, 2000 - c.taken) << c.ms;
  }
}

TEST_F(OverlayEffects, DroppedEntriesAreReusedAndTheTableShrinksFromItsEnd) {
  for (int v : {1, 2, 3}) mod_RenderDamages::AddDamageNumber(40 + v, 50, v, 0, 0, 0);
  mod_RenderDamages::DropDamageNumber(2);
  EXPECT_EQ(Damages.DamageNumbers.size(), 3u);
  mod_RenderDamages::AddDamageNumber(60, 50, 9, 0, 0, 0);
  EXPECT_EQ(Damages.DamageNumbers.at(1).TileX, 60);
  EXPECT_EQ(Damages.DamageNumbers.at(1).Text, "9");
  mod_RenderDamages::DropDamageNumber(2);
  mod_RenderDamages::DropDamageNumber(3);  // the last: shrinks past 2, free too
  EXPECT_EQ(Damages.DamageNumbers.size(), 1u);
  mod_RenderDamages::DropDamageNumber(0);  // outside the table: nothing
  mod_RenderDamages::DropDamageNumber(7);
  EXPECT_EQ(Damages.DamageNumbers.size(), 1u);
}

TEST_F(OverlayEffects, BothTablesAreCappedAtFiveHundredTwelve) {
  for (int i = 0; i < 600; ++i) mod_RenderDamages::AddDamageNumber(50, 50, i, 255, 0, 0);
  EXPECT_EQ(Damages.DamageNumbers.size(), 512u);
  EXPECT_EQ(mod_RenderDamages::LiveDamageNumbers(), 512);
  Place(2, 52, 50);
  for (int i = 0; i < 600; ++i) mDx8_Proyectiles::LaunchProjectile(1, 2, kArrow);
  EXPECT_EQ(Flying.Projectiles.size(), 512u);
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 512);
  // Once a number is free again a new one takes its place.
  mod_RenderDamages::DropDamageNumber(100);
  mod_RenderDamages::AddDamageNumber(50, 50, 7777, 255, 0, 0);
  EXPECT_EQ(Damages.DamageNumbers.at(99).Text, "7777");
}

TEST_F(OverlayEffects, BothTablesAgeAndEmptyWhileNothingIsDrawn) {
  Place(2, 55, 50);
  Place(3, 50, 46);
  for (int i = 0; i < 3; ++i) {
    mod_RenderDamages::AddDamageNumber(50, 50, 10 + i, 255, 0, 0);
    mDx8_Proyectiles::LaunchProjectile(1, 2 + i % 2, kArrow);
  }
  // Two seconds of 60 frames a second with the combat effects off: ticks without drawing.
  Frames(120, 16.666f, false);
  EXPECT_TRUE(Damages.DamageNumbers.empty());
  EXPECT_TRUE(Flying.Projectiles.empty());
  EXPECT_EQ(DrawCalls(), 0u);
}

// ---- Projectiles.

TEST_F(OverlayEffects, ProjectileDueEastStartsAtNinetyAndIsDrawnTurnedByFourHundred) {
  Place(2, 55, 50);
  mDx8_Proyectiles::LaunchProjectile(1, 2, kArrow);
  ASSERT_EQ(Flying.Projectiles.size(), 1u);
  const mDx8_Proyectiles::ProjectileEntry& p = Flying.Projectiles[0];
  EXPECT_EQ(p.Angle, 90);
  EXPECT_EQ(p.X, 1600);
  EXPECT_EQ(p.Y, 1590);
  EXPECT_EQ(p.TargetX, 1760);
  EXPECT_EQ(p.TargetY, 1600);
  // A frame of 0 ms: drawn where it starts, (8 - 50 + 7) x 32 + 1600 - 224 = 256 and
  // (6 - 50 + 7) x 32 + 1590 - 240 = 166, so its centre is (272, 182).
  Frames(1, 0, true);
  const auto quads = ArrowQuads();
  ASSERT_EQ(quads.size(), 1u);
  float cx = 0, cy = 0;
  for (const SDL_Vertex& v : quads[0]) {
    cx += v.position.x / 4;
    cy += v.position.y / 4;
  }
  EXPECT_NEAR(cx, 272, 0.01);
  EXPECT_NEAR(cy, 182, 0.01);
  // Vertex 1 is the unturned top-left corner, (-16, -16) from the centre. Angle + 130 = 220,
  // plus the batch's 180: turned by 400, that is 40 degrees.
  const SDL_Vertex& tl = quads[0][1];
  const double turned = std::atan2(tl.position.y - cy, tl.position.x - cx) - std::atan2(-16, -16);
  const double degrees = std::fmod(turned * 180 / M_PI + 720, 360);
  EXPECT_NEAR(degrees, 40, 0.01);
}

TEST_F(OverlayEffects, ProjectilesAreDrawnOnlyNearTheView) {
  Place(2, 85, 50);
  Place(3, 90, 50);
  mDx8_Proyectiles::LaunchProjectile(2, 3, kArrow);  // starts at x 1376 on the view
  Frames(1, 0, true);
  EXPECT_TRUE(ArrowQuads().empty());
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 1);
}

TEST_F(OverlayEffects, ProjectileAtSlowFramesLandsOnItsTargetInsteadOfPassingIt) {
  // 168 px to fly (96 across, 138 down) at 126 px a frame: the second step would pass the
  // target by far more than 20 px; it lands on it and is removed.
  Place(2, 53, 54);
  mDx8_Proyectiles::LaunchProjectile(1, 2, kArrow);
  Frames(1, 200, false);
  ASSERT_EQ(mDx8_Proyectiles::LiveProjectiles(), 1);
  const mDx8_Proyectiles::ProjectileEntry& p = Flying.Projectiles[0];
  EXPECT_NEAR(std::hypot(p.TargetX - p.X, p.TargetY - p.Y), 168.0 - 126.0, 1.0);
  Frames(1, 200, false);
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 0);
  EXPECT_TRUE(Flying.Projectiles.empty());
}

TEST_F(OverlayEffects, ProjectileAtSixtyFramesArrivesWithinTwentyPixels) {
  Place(2, 55, 50);
  mDx8_Proyectiles::LaunchProjectile(1, 2, kArrow);
  // 160 px at 0.63 px/ms: 140 px to fly before the 20-pixel window takes it, about 14 frames.
  Frames(12, 16.666f, false);
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 1);
  Frames(3, 16.666f, false);
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 0);
}

TEST_F(OverlayEffects, RemovingTheNewestOfThreeLeavesTwoInFlight) {
  Place(2, 55, 50);
  Place(3, 50, 55);
  Place(4, 45, 50);
  for (int t : {2, 3, 4}) mDx8_Proyectiles::LaunchProjectile(1, t, kArrow);
  mDx8_Proyectiles::RemoveProjectile(3);
  ASSERT_EQ(Flying.Projectiles.size(), 2u);
  EXPECT_EQ(Flying.Projectiles[0].TargetX, 55 * 32);
  EXPECT_EQ(Flying.Projectiles[1].TargetY, 55 * 32);
  Frames(3, 16, false);
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 2);
  // A middle one removed leaves a free place the next launch takes.
  mDx8_Proyectiles::LaunchProjectile(1, 4, kArrow);
  mDx8_Proyectiles::RemoveProjectile(2);
  EXPECT_EQ(Flying.Projectiles.size(), 3u);
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 2);
  mDx8_Proyectiles::LaunchProjectile(1, 3, kArrow);
  EXPECT_EQ(Flying.Projectiles[1].TargetY, 55 * 32);
  EXPECT_EQ(Flying.Projectiles.size(), 3u);
}

TEST_F(OverlayEffects, LaunchRefusesCharacterNumbersOutsideTheTable) {
  Place(2, 55, 50);
  for (auto [a, t] : std::vector<std::pair<int, int>>{
           {0, 2}, {-1, 2}, {1, 0}, {1, -5}, {10001, 2}, {1, 10001}, {-32768, 2}}) {
    mDx8_Proyectiles::LaunchProjectile(a, t, kArrow);
    EXPECT_TRUE(Flying.Projectiles.empty()) << a << " " << t;
  }
  mDx8_Proyectiles::LaunchProjectile(10000, 2, kArrow);
  EXPECT_EQ(Flying.Projectiles.size(), 1u);
}

// ---- Bearing.

TEST(AngleBetween, SpecialValuesAndTheLawOfCosinesAgainstAtan2) {
  struct Case {
    float x1, y1, x2, y2, angle;
  };
  for (const Case& c :
       {Case{10, 10, 15, 10, 90}, Case{10, 10, 5, 10, 270}, Case{10, 10, 10, 10, 270},
        Case{10, 10, 10, 4, 360}, Case{10, 10, 10, 16, 180}, Case{0, 0, 5, 5, 0}}) {
    EXPECT_EQ(AngleBetween(c.x1, c.y1, c.x2, c.y2), c.angle)
        << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
  // Every other direction: clockwise from straight up (y grows downwards).
  int checked = 0;
  for (float x1 : {3.0f, 50.0f, 1600.0f}) {
    for (float y1 : {1.0f, 40.0f, 1590.0f}) {
      for (float dx : {-97.0f, -5.0f, -1.0f, 1.0f, 7.0f, 160.0f}) {
        for (float dy : {-120.0f, -3.0f, -1.0f, 1.0f, 9.0f, 138.0f}) {
          double expected = std::atan2(double{dx}, double{-dy}) * 180 / M_PI;
          if (expected <= 0) expected += 360;
          EXPECT_NEAR(AngleBetween(x1, y1, x1 + dx, y1 + dy), expected, 0.01)
              << x1 << "," << y1 << " by " << dx << "," << dy;
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(checked, 324);
}

// ---- Party list.

TEST(PartyList, OnlyIndexesOneToFiveAndRemovalEmptiesTheWindowRow) {
  ResetOverlays();
  std::vector<int32_t> cleared;
  OverlayHooks.ClearPartyRow = [&](int32_t i) { cleared.push_back(i); };
  mDx8_Party::SetPartyMember(0, "cero", 1);
  mDx8_Party::SetPartyMember(6, "seis", 1);
  mDx8_Party::SetPartyMember(5, "Quinto", 1234);
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(5).Name, "Quinto");
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(5).Exp, 1234);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(mDx8_Party::Party.PartyMembers(i).Name, "") << i;
  mDx8_Party::RemovePartyMember(6);
  mDx8_Party::RemovePartyMember(5);
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(5).Name, "");
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(5).Exp, 0);
  EXPECT_EQ(cleared, (std::vector<int32_t>{5}));
  ResetOverlays();
}

}  // namespace
