// The game frame's steps 3 to 11: scroll, mouse tile, blind and x-ray frames, status texts,
// roof fade, the map legend, the aging of effects nobody draws, and the grid redraw cadence.
#include "client/engine/Overlays.h"
#include "tests/world/worldview_fixture.h"

namespace {

using namespace Mod_TileEngine;
using worldview::Quad;

// Tests here set the engine's shared globals directly, run either one step or a whole frame, and
// then check the globals or the quads read back from the recording device. Nothing is passed
// between step and test except through those globals, so a new case has to set every global its
// step reads.
class GameFrame : public worldview::WorldViewTest {
 protected:
  void SetUp() override {
    WorldViewTest::SetUp();
    // Cleared here and again in TearDown, so overlay state left by one test cannot leak into the
    // next.
    ResetOverlays();
    SmallWorld();
    ProvideTextures();
  }
  void TearDown() override {
    ResetOverlays();
    WorldViewTest::TearDown();
  }
  // The first glyph of font 2 drawn at (x, y) in that colour exists.
  static bool TextAt(const std::vector<Quad>& q, float x, float y, uint32_t argb) {
    for (const Quad& quad : q) {
      // Exact float comparison works because the texts start on whole pixels. The colour tells a
      // text from its shadow, which is drawn in 0xFF010100.
      if (quad.font == 2 && quad.x == x && quad.y == y && quad.argb == argb) return true;
    }
    return false;
  }
};

TEST_F(GameFrame, NotLoggedInDrawsNothingAtAll) {
  Session.UserLogged = false;
  // Whatever setup drew is dropped first, so the empty list speaks for RenderFrame alone. It is
  // stricter than finding no quads, since any recorded device call would fail it.
  device_.ClearCalls();
  RenderFrame(0, 0);
  EXPECT_TRUE(device_.calls().empty());
}

TEST_F(GameFrame, ScrollStopsAndClearsEachAxisOnItsOwn) {
  struct Case {
    const char* name;
    TilePos dir;
    PixelOffset start;
    float ticks;
    PixelOffset end;
    TilePos endDir;
    bool scrolling;
  };
  const Case cases[] = {
      // One long frame (300 ms: 42 px) ends the scroll at once.
      {"LongFrame", {1, 0}, {0, 0}, 6.0f, {0, 0}, {0, 0}, false},
      // 7 px a tick: -7 after one tick east, +7 after one tick north.
      {"East", {1, 0}, {0, 0}, 1.0f, {-7, 0}, {1, 0}, true},
      {"North", {0, -1}, {0, 0}, 1.0f, {0, 7}, {0, -1}, true},
      // X reaches 32 and clears while Y goes on; the flag clears with X.
      {"XEndsYGoesOn", {1, 1}, {-28, -10}, 1.0f, {0, -17}, {0, 1}, false},
  };
  for (const Case& c : cases) {
    View.ViewScrollDir = c.dir;
    View.ViewScrollOffset = c.start;
    // Set again for each case, because a case that ends its scroll leaves the flag false and the
    // next one would not move.
    View.ViewScrolling = true;
    Frame.TimerTicksPerFrame = c.ticks;
    // For XEndsYGoesOn, X goes from -28 to -35, passes 32 and snaps to 0 with its direction
    // cleared, while Y goes from -10 to -17 and keeps its direction.
    ScrollViewStep();
    EXPECT_FLOAT_EQ(View.ViewScrollOffset.X, c.end.X) << c.name;
    EXPECT_FLOAT_EQ(View.ViewScrollOffset.Y, c.end.Y) << c.name;
    EXPECT_EQ(View.ViewScrollDir, c.endDir) << c.name;
    EXPECT_EQ(View.ViewScrolling, c.scrolling) << c.name;
  }
  // Without the flag nothing moves.
  View.ViewScrollDir = {1, 0};
  View.ViewScrollOffset = {};
  View.ViewScrolling = false;
  // The last case left one tick per frame, so with the flag set this step would have moved X to
  // -7.
  ScrollViewStep();
  EXPECT_EQ(View.ViewScrollOffset.X, 0);
}

TEST_F(GameFrame, MouseTileFromThePointer) {
  // The 8 and 6 are the whole tiles left of and above the user in a view 17 tiles wide and 13
  // high.
  FrameQuads(100, 70);  // column 100 \ 32 = 3, row 70 \ 32 = 2: (50 + 3 - 8, 50 + 2 - 6)
  EXPECT_EQ(View.MouseTileX, 45);
  EXPECT_EQ(View.MouseTileY, 46);
}

TEST_F(GameFrame, BlindFrameHasNoWorldButStatusTextsAndAgesDamageNumbers) {
  UserStatus.UserBlind = true;
  UserStatus.UserCombatMode = true;
  ClientOptions.EfectComb = true;
  mod_RenderDamages::AddDamageNumber(50, 50, 10, 255, 0, 0);
  const std::vector<Quad> q = FrameQuads();
  // Texture 2 is the ground and 5001 the user's body, so neither the floor nor the characters were
  // drawn.
  EXPECT_TRUE(worldview::OfTexture(q, 2).empty());
  EXPECT_TRUE(worldview::OfTexture(q, 5001).empty());
  EXPECT_TRUE(TextAt(q, 5, 3, 0xFFFF0000u));
  // Two seconds of 100 ms frames: the number is gone though nothing drew it.
  RunFrames(25, 100'000);
  EXPECT_EQ(mod_RenderDamages::LiveDamageNumbers(), 0);
}

TEST_F(GameFrame, EffectsAgeWhenCombatEffectsAreOff) {
  ClientOptions.EfectComb = false;
  mod_RenderDamages::AddDamageNumber(50, 50, 10, 255, 0, 0);
  testsupport::SceneBuilder().Character(2, 55, 50);
  mDx8_Proyectiles::LaunchProjectile(2, 1, 150);
  // Proves the projectile was really stored, so the zero at the end means it expired and not that
  // it never existed.
  ASSERT_EQ(mDx8_Proyectiles::LiveProjectiles(), 1);
  RunFrames(25, 100'000);
  EXPECT_EQ(mod_RenderDamages::LiveDamageNumbers(), 0);
  EXPECT_EQ(mDx8_Proyectiles::LiveProjectiles(), 0);
}

TEST_F(GameFrame, XRayPassDoesNotRedrawTheMinimap) {
  UserStatus.CurrentMap = 3;
  // Zero differs from the current map 3, so a minimap redraw in either frame would show up as a
  // change to 3.
  Mod_General::Maps.MiniMapShown = 0;
  Session.XRayView = true;
  FrameQuads();
  EXPECT_EQ(Mod_General::Maps.MiniMapShown, 0);
  Session.XRayView = false;
  FrameQuads();
  EXPECT_EQ(Mod_General::Maps.MiniMapShown, 3);
}

TEST_F(GameFrame, StatusTextPlaces) {
  struct Case {
    const char* name;
    bool combat, working, poisoned, dead, autoWalk;
    std::vector<std::tuple<float, float, uint32_t>> texts;  // first glyph of each text
  };
  const uint32_t red = 0xFFFF0000u, white = 0xFFFFFFFFu, green = 0xFF00FF00u;
  // Combat takes the top left line and pushes the working text from y 5 down to 15. Poison does
  // the same to the walking text on the right, but a dead user shows no poison text, so walking
  // moves back up to 5.
  const Case cases[] = {
      {"Combat", true, false, false, false, false, {{5, 3, red}}},
      {"WorkingInCombat", true, true, false, false, false, {{5, 3, red}, {5, 15, white}}},
      {"Working", false, true, false, false, false, {{5, 5, white}}},
      {"PoisonedWalking", false, false, true, false, true, {{461, 5, green}, {365, 15, white}}},
      {"Walking", false, false, false, false, true, {{365, 5, white}}},
      {"DeadAndPoisonedWalking", false, false, true, true, true, {{365, 5, white}}},
  };
  for (const Case& c : cases) {
    UserStatus.UserCombatMode = c.combat;
    FrameWindows.WorkMacroRunning = [&] { return c.working; };
    Session.UserPoisoned = c.poisoned;
    UserStatus.UserDead = c.dead;
    Mod_General::Movement.AutoWalk = c.autoWalk;
    device_.ClearCalls();
    StatusTextsStep();
    // The texts wait in the batch until it is flushed; without this the device would have no
    // glyphs to read back.
    QuadBatch.Flush();
    const std::vector<Quad> q = Quads();
    size_t glyphs = 0;
    for (const auto& [x, y, argb] : c.texts) {
      EXPECT_TRUE(TextAt(q, x, y, argb)) << c.name << " at " << x << "," << y;
    }
    // Shadows are left out by their colour, so a text counts once per character. This catches
    // extra texts that the position checks above would miss.
    for (const Quad& quad : q) glyphs += quad.font == 2 && quad.argb != 0xFF010100u;
    size_t expected = 0;
    for (const auto& [x, y, argb] : c.texts) {
      // The position identifies the text, and what matches none of the first three is the working
      // text, at y 5 or 15. WorkingInCombat expects 12 + 10 = 22 glyphs, the space included.
      expected += x == 5 && y == 3 ? std::string("Modo Combate").size()
                  : x == 461       ? std::string("(Envenenado)").size()
                  // The scene font has cells for codes 32..159 only: "\xE1" draws nothing.
                  : x == 365 ? std::string("Caminata automtica activada").size()
                             : std::string("Trabajando").size();
    }
    EXPECT_EQ(glyphs, expected) << c.name;
  }
}

TEST_F(GameFrame, RoofFadeSteps) {
  struct Case {
    const char* name;
    bool usarAlpha, underRoof;
    int32_t framesThisSecond;
    uint8_t start, end;
  };
  // The step is 10 early in the second and 2 later on. Near either end it drops to 1, because the
  // alpha is a single byte: 4 - 10 or 250 + 10 would wrap round. At 0 and 255 it stays put.
  const Case cases[] = {
      {"OffUntouched", false, true, 10, 200, 200}, {"UnderEarly", true, true, 10, 200, 190},
      {"UnderLate", true, true, 100, 200, 198},    {"UnderNearZero", true, true, 10, 4, 3},
      {"UnderAtZero", true, true, 10, 0, 0},       {"OutEarly", true, false, 10, 200, 210},
      {"OutLate", true, false, 150, 200, 202},     {"OutNear255", true, false, 10, 250, 251},
      {"OutAt255", true, false, 10, 255, 255},
  };
  for (const Case& c : cases) {
    ClientOptions.UsarAlpha = c.usarAlpha;
    View.UnderRoof = c.underRoof;
    Frame.FramesThisSecond = c.framesThisSecond;
    Session.RoofAlpha = c.start;
    RoofFadeStep();
    EXPECT_EQ(Session.RoofAlpha, c.end) << c.name;
  }
}

TEST_F(GameFrame, MapLegendWithItsLabels) {
  MainWindow.WorldMapShown = true;
  ClientOptions.UsarAlpha = true;
  const std::vector<Quad> q = FrameQuads();
  const std::vector<Quad> legend = worldview::OfTexture(q, 12176);
  ASSERT_EQ(legend.size(), 1u);
  EXPECT_EQ(legend[0].x, 30);
  EXPECT_EQ(legend[0].y, 7);
  EXPECT_EQ(legend[0].w, 469);
  EXPECT_EQ(legend[0].h, 399);
  // The shift leaves only the alpha byte, so the legend's tint is not checked here.
  EXPECT_EQ(legend[0].argb >> 24, 150u);
  for (float y : {282, 299, 315, 333, 351, 369}) {
    EXPECT_TRUE(TextAt(q, 467, y, 0xFFFFFFFFu)) << y;
  }
  // The legend leaves its alpha in the shared base colours, so whatever is drawn later in the
  // frame with them is see-through too.
  EXPECT_EQ(WorldPass.BaseColors[0] >> 24, 150u);  // until the next world pass
}

TEST_F(GameFrame, GridsRedrawAfterMoreThan99Ms) {
  int asked = 0;
  // The callback serves as a counter, since a grid redraw asks once whether the bank is visible.
  // Answering false keeps the bank's own grid out of the test.
  FrameWindows.BankVisible = [&] {
    ++asked;
    return false;
  };
  FrameQuads();
  EXPECT_EQ(asked, 1);
  clock_.AdvanceMs(99);
  FrameQuads();
  EXPECT_EQ(asked, 1);
  // 99 + 1 makes 100 ms since the first redraw. The frame at 99 ms must not restart the wait, or
  // this one would not redraw.
  clock_.AdvanceMs(1);
  FrameQuads();
  EXPECT_EQ(asked, 2);
}

}  // namespace
