// The representative scene's game frame on the recording device: pass order, ground window,
// characters with what they wear and their names, tree distances, rain, roofs, status texts.
#include <cmath>
#include <set>

#include "tests/world/worldview_fixture.h"

namespace {

using namespace Mod_TileEngine;
using worldview::Quad;

enum class Kind { Ground, Layer2, Floor, Character, Tall, Rain, Roof, Glyph, Other };

// What a quad is, by the scene's numbering (see BuildRepresentativeScene).
Kind KindOf(const Quad& q) {
  const int32_t t = q.texture;
  if (q.font != 0) return Kind::Glyph;
  if ((t >= 2 && t <= 17) || (t >= 20 && t <= 51)) return Kind::Ground;
  if (t >= 56 && t <= 71) return Kind::Layer2;
  if ((t >= 200 && t <= 219) || t == 1521) return Kind::Floor;
  if (t >= 1001 && t <= 5100) return Kind::Character;
  if ((t >= 100 && t <= 129) || IsTreeGrh(t)) return Kind::Tall;
  if (t >= 12165 && t <= 12168) return Kind::Rain;
  if (t >= 300 && t <= 305) return Kind::Roof;
  return Kind::Other;
}

class SceneFrame : public worldview::WorldViewTest {
 protected:
  void SetUp() override {
    WorldViewTest::SetUp();
    testsupport::BuildRepresentativeScene();
    ProvideTextures();
    // Walkers hold their -32 offset this frame; positions are then exact.
    Frame.TimerTicksPerFrame = 0;
    quads_ = FrameQuads();
  }
  // The view pixel of tile (c, r) with the user at (50, 50) and no scroll.
  static float PX(int c) { return float(32 * (c - 42)); }
  static float PY(int r) { return float(32 * (r - 44)); }

  std::vector<Quad> quads_;
};

TEST_F(SceneFrame, GroundFirstThenStandingThenRainThenRoofs) {
  // Pass 1 covers columns 41..59 and rows 43..57; layer 2 sits where (x + 2y) % 4 == 0.
  size_t ground = 19 * 15, layer2 = 0;
  for (int r = 43; r <= 57; ++r) {
    for (int c = 41; c <= 59; ++c) layer2 += (c + 2 * r) % 4 == 0;
  }
  ASSERT_GT(quads_.size(), ground + layer2);
  size_t seenGround = 0, seenLayer2 = 0;
  for (size_t i = 0; i < ground + layer2; ++i) {
    const Kind k = KindOf(quads_[i]);
    ASSERT_TRUE(k == Kind::Ground || k == Kind::Layer2)
        << "quad " << i << " tex " << quads_[i].texture;
    (k == Kind::Ground ? seenGround : seenLayer2)++;
  }
  EXPECT_EQ(seenGround, ground);
  EXPECT_EQ(seenLayer2, layer2);
  // The top-left ground quad is the tile one beyond the view, at (-32, -32).
  EXPECT_EQ(quads_[0].x, -32);
  EXPECT_EQ(quads_[0].y, -32);

  int rain = -1, firstRoof = -1, lastStanding = -1;
  for (size_t i = ground + layer2; i < quads_.size(); ++i) {
    const Kind k = KindOf(quads_[i]);
    EXPECT_NE(k, Kind::Ground);
    EXPECT_NE(k, Kind::Layer2);
    if (k == Kind::Floor || k == Kind::Character || k == Kind::Tall) lastStanding = int(i);
    if (k == Kind::Rain) {
      EXPECT_EQ(rain, -1) << "one rain quad";
      rain = int(i);
    }
    if (k == Kind::Roof && firstRoof < 0) firstRoof = int(i);
  }
  ASSERT_GE(rain, 0);
  EXPECT_LT(lastStanding, rain);
  EXPECT_LT(rain, firstRoof);
}

TEST_F(SceneFrame, ProjectileDamageNumbersAndDialogsInTheirPlaces) {
  int lastStanding = -1, projectile = -1, rain = -1, firstRoof = -1, lastRoof = -1;
  for (size_t i = 0; i < quads_.size(); ++i) {
    const Kind k = KindOf(quads_[i]);
    if (k == Kind::Floor || k == Kind::Character || k == Kind::Tall) lastStanding = int(i);
    if (quads_[i].texture == testsupport::kSceneProjectileGrh) projectile = int(i);
    if (k == Kind::Rain) rain = int(i);
    if (k == Kind::Roof) {
      if (firstRoof < 0) firstRoof = int(i);
      lastRoof = int(i);
    }
  }
  // The projectile flies after the standing pass and under the rain.
  ASSERT_GE(projectile, 0);
  EXPECT_GT(projectile, lastStanding);
  EXPECT_LT(projectile, rain);
  // Damage numbers (red glyphs) come between the rain and the roofs.
  int red = 0;
  for (int i = rain + 1; i < firstRoof; ++i) {
    red += quads_[i].font == 2 && (quads_[i].argb & 0xFFFFFF) == 0xFF0000;
  }
  EXPECT_GT(red, 0);
  // The five speakers' dialogs are drawn after the world, their lines starting 27 px left of
  // the speaker's head.
  for (int c = 15; c < 20; ++c) {
    const CharacterSlot& s = World.CharacterTable(c);
    bool found = false;
    for (size_t i = size_t(lastRoof) + 1; i < quads_.size(); ++i) {
      found |= quads_[i].font == 2 && quads_[i].x == PX(s.X) - 27 && quads_[i].argb == 0xFFFFFFFFu;
    }
    EXPECT_TRUE(found) << "dialog of " << c;
  }
}

TEST_F(SceneFrame, RainCoversTheViewAtAlpha150) {
  std::vector<Quad> rain;
  for (const Quad& q : quads_)
    if (KindOf(q) == Kind::Rain) rain.push_back(q);
  ASSERT_EQ(rain.size(), 1u);
  EXPECT_EQ(rain[0].x, 0);
  EXPECT_EQ(rain[0].y, 0);
  EXPECT_EQ(rain[0].w, 544);
  EXPECT_EQ(rain[0].h, 416);
  EXPECT_EQ(rain[0].argb, 0x96FFFFFFu);
  EXPECT_FALSE(rain[0].additive);
}

TEST_F(SceneFrame, RoofBlockDrawnWholeAndOpaque) {
  std::set<std::pair<float, float>> expected;
  for (int r = 45; r <= 48; ++r) {
    for (int c = 53; c <= 58; ++c) expected.insert({PX(c), PY(r)});
  }
  std::set<std::pair<float, float>> drawn;
  for (const Quad& q : quads_) {
    if (KindOf(q) != Kind::Roof) continue;
    drawn.insert({q.x, q.y});
    EXPECT_EQ(q.argb, 0xFFFFFFFFu);
  }
  EXPECT_EQ(drawn, expected);
}

TEST_F(SceneFrame, CharactersWearTheirSetsInOrderAndShowNames) {
  int checked = 0;
  for (int c = 1; c <= 30; ++c) {
    const CharacterSlot& s = World.CharacterTable(c);
    ASSERT_EQ(s.Active, 1) << c;
    const bool walker = c >= testsupport::kSceneFirstWalker &&
                        c < testsupport::kSceneFirstWalker + testsupport::kSceneWalkers;
    const float x = PX(s.X) - (walker ? 32.0f : 0.0f);
    const float y = PY(s.Y);
    const int body = c == 1 ? 1 : 1 + c % 50;
    const int head = c == 1 ? 1 : 1 + c % 500;
    const int gear = c == 1 ? 2 : 1 + c % 10;  // the user was made with equipment 0: entry 2
    const int at = worldview::IndexAt(quads_, 5000 + body, x, y);
    ASSERT_GE(at, 0) << "body of " << c;
    ASSERT_LT(size_t(at) + 4, quads_.size());
    EXPECT_EQ(quads_[at + 1].texture, 4000 + head) << c;
    EXPECT_EQ(quads_[at + 1].x, x);
    EXPECT_EQ(quads_[at + 1].y, y - 28);  // the scene bodies carry the head 28 px up
    EXPECT_EQ(quads_[at + 2].texture, 3000 + gear) << c;
    // Helmets 7 and 8 sit 1 px higher, and 2 px left for headings 3 and 4.
    const bool raised = gear == 7 || gear == 8;
    EXPECT_EQ(quads_[at + 2].x, x - (raised && s.Heading >= 3 ? 2 : 0)) << c;
    EXPECT_EQ(quads_[at + 2].y, y - 28 - (raised ? 1 : 0)) << c;
    EXPECT_EQ(quads_[at + 3].texture, 1000 + gear) << c;
    EXPECT_EQ(quads_[at + 4].texture, 2000 + gear) << c;
    EXPECT_EQ(quads_[at + 4].x, x);
    EXPECT_EQ(quads_[at + 4].y, y);
    // The name centred on x + 17 at y + 30 (8 px a glyph), its shadow 2 left and 1 up first.
    const int width = int(s.DisplayName.size()) * 8;
    const float nameX = x + 17 - std::nearbyint(width * 0.5f);
    const uint32_t color = uint32_t(s.NameColor);
    ASSERT_EQ(quads_[at + 5].font, 2) << c;
    EXPECT_EQ(quads_[at + 5].x, nameX - 2);
    EXPECT_EQ(quads_[at + 5].y, y + 29);
    EXPECT_EQ(quads_[at + 5].argb, 0xFF010100u);
    const Quad& first = quads_[at + 5 + s.DisplayName.size()];
    EXPECT_EQ(first.x, nameX);
    EXPECT_EQ(first.y, y + 30);
    EXPECT_EQ(first.argb, color);
    if (!s.Clan.empty()) {
      const Quad& clan = quads_[at + 5 + 2 * s.DisplayName.size() + s.Clan.size()];
      EXPECT_EQ(clan.x, x + 17 - std::nearbyint(s.Clan.size() * 8 * 0.5f));
      EXPECT_EQ(clan.y, y + 45);
      EXPECT_EQ(clan.argb, color);
    }
    ++checked;
  }
  EXPECT_EQ(checked, 30);
}

TEST_F(SceneFrame, TreesSeeThroughBelowTheUserOpaqueFurtherAndAbsentFar) {
  // Expected from the scene's rule for layer 3 over the buffered window 34..66 x 36..64.
  std::map<std::pair<float, float>, uint32_t> expected;
  for (int r = 36; r <= 64; ++r) {
    for (int c = 34; c <= 66; ++c) {
      const int32_t g = MapCells(c, r).Layer(3).GrhIndex;
      if (g == 0 || !IsTreeGrh(g)) continue;
      const int dx = c - 50, dy = r - 50;
      if (dy >= -1 && dy <= 6 && dx >= -3 && dx <= 3) {
        expected[{PX(c), PY(r)}] = 0x96FFFFFFu;
      } else if (dy >= -7 && dy <= 13 && dx >= -11 && dx <= 11) {
        expected[{PX(c), PY(r)}] = 0xFFFFFFFFu;
      }
    }
  }
  ASSERT_FALSE(expected.empty());
  std::map<std::pair<float, float>, uint32_t> drawn;
  for (const Quad& q : quads_) {
    if (IsTreeGrh(q.texture)) drawn[{q.x, q.y}] = q.argb;
  }
  EXPECT_EQ(drawn, expected);
  size_t seeThrough = 0;
  for (const auto& [at, argb] : expected) seeThrough += argb == 0x96FFFFFFu;
  EXPECT_GT(seeThrough, 0u);
}

TEST_F(SceneFrame, StatusTextsForCombatAndPoison) {
  // "Modo Combate" in red at (5, 3), "(Envenenado)" in green at (461, 5), each after its
  // shadow.
  bool combat = false, poison = false;
  for (size_t i = 1; i < quads_.size(); ++i) {
    const Quad& q = quads_[i];
    if (q.font != 2) continue;
    if (q.x == 5 && q.y == 3 && q.argb == 0xFFFF0000u) combat = true;
    if (q.x == 461 && q.y == 5 && q.argb == 0xFF00FF00u) poison = true;
  }
  EXPECT_TRUE(combat);
  EXPECT_TRUE(poison);
}

}  // namespace
