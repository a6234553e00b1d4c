// The character renderer: transparency by state, ghosts, helmet offsets, effects, missing
// heads, headings (the server's heading 0 among them), staff marks with the X toggle,
// clan-mates, and the footstep sounds.
#include <SDL_keyboard.h>

#include "client/core/clsDialogs.h"
#include "client/engine/CharRenderer.h"
#include "client/engine/Protocol_Handlers_Characters.h"
#include "platform/ui/KeyText.h"
#include "tests/world/worldview_fixture.h"

namespace {

using namespace Mod_TileEngine;
using worldview::Quad;

constexpr float kX = 100, kY = 200;  // the tile pixel every test draws at

class CharacterRender : public worldview::WorldViewTest {
 protected:
  void SetUp() override {
    WorldViewTest::SetUp();
    SmallWorld();
    testsupport::SceneBuilder().Character(2, 52, 50, 3, 3, 3);
    ClientOptions.UsarAlpha = true;
    ProvideTextures();
  }
  CharacterSlot& Two() { return World.CharacterTable(2); }
  std::vector<Quad> Draw(int32_t c = 2) {
    device_.ClearCalls();
    RenderCharacter(c, int32_t(kX), int32_t(kY));
    QuadBatch.Flush();
    return Quads();
  }
  void PressX() {
    SDL_Keymod mods = KMOD_NONE;
    const SDL_Keysym key = ui::KeysymForVirtualKey(kStaffMarksKey, &mods);
    ui::KeyDownEvent(key, mods, false);
    ui::KeyUpEvent(key, mods);
  }
};

TEST_F(CharacterRender, InvisibleFlickersOnStepsSixAndSeven) {
  Two().Invisible = true;
  for (int16_t step = 0; step <= 7; ++step) {
    Two().InvisibleStep = step;
    const std::vector<Quad> body = worldview::OfTexture(Draw(), 5003);
    const uint32_t alpha = step == 6 ? 100 : step == 7 ? 110 : 0;
    if (alpha == 0) {
      EXPECT_TRUE(body.empty()) << step;
    } else {
      ASSERT_EQ(body.size(), 1u) << step;
      EXPECT_EQ(body[0].argb >> 24, alpha) << step;
    }
  }
  // BaseColors are opaque again after the character.
  EXPECT_EQ(WorldPass.BaseColors[0] >> 24, 0xFFu);
}

TEST_F(CharacterRender, OwnInvisibleCharacterAt110AndHiddenRules) {
  World.CharacterTable(1).Invisible = true;
  const std::vector<Quad> own = worldview::OfTexture(Draw(1), 5001);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].argb >> 24, 110u);
  // Hidden: not drawn, unless the body is 84..86 (opaque) or the viewer is staff (110).
  Two().Hidden = true;
  EXPECT_TRUE(worldview::OfTexture(Draw(), 5003).empty());
  View.PrivilegedView = true;
  const std::vector<Quad> staffSees = worldview::OfTexture(Draw(), 5003);
  ASSERT_EQ(staffSees.size(), 1u);
  EXPECT_EQ(staffSees[0].argb >> 24, 110u);
  View.PrivilegedView = false;
  mod_CharManagement::ApplyBody(2, 85);
  testsupport::WriteSceneGraphics(client_.Abs("GRAFICOS/Graphics.WZKR"),
                                  testsupport::SceneTextureNumbers());
  const std::vector<Quad> opaque = worldview::OfTexture(Draw(), 5085);
  ASSERT_EQ(opaque.size(), 1u);
  EXPECT_EQ(opaque[0].argb >> 24, 255u);
}

TEST_F(CharacterRender, GhostAt130WithFrozenHeadAndSilentSteps) {
  // A two-frame head so freezing shows: frames 10 and 11, 100 ms a pass.
  GrhEntry& anim = GrhTable(7290);
  anim.FrameCount = 2;
  anim.FrameList.ReDim(1, 2);
  anim.FrameList(1) = 10;
  anim.FrameList(2) = 11;
  anim.Duration = 100;
  for (GrhAnim& h : Two().Head.Walk) SetGrhAnimation(h, 7290, 2);
  testsupport::WriteSceneGraphics(client_.Abs("GRAFICOS/Graphics.WZKR"),
                                  testsupport::SceneTextureNumbers());
  Two().Ghost = true;
  Frame.FrameTimeMs = 60;
  const std::vector<Quad> q = Draw();
  ASSERT_EQ(worldview::OfTexture(q, 5003).size(), 1u);
  EXPECT_EQ(worldview::OfTexture(q, 5003)[0].argb >> 24, 130u);
  ASSERT_EQ(worldview::OfTexture(q, 10).size(), 1u);
  EXPECT_EQ(worldview::OfTexture(q, 10)[0].argb >> 24, 130u);
  EXPECT_EQ(Two().Head.Heading(3).FramePos, 1.0f);
  // A living character's head runs on the same clock.
  Two().Ghost = false;
  Draw();
  EXPECT_GT(Two().Head.Heading(3).FramePos, 1.0f);
  // Ghosts make no footstep sound.
  Two().Ghost = true;
  audio_.Clear();
  StepCharacter(2, 2);
  EXPECT_TRUE(audio_.Of("effect").empty());
}

TEST_F(CharacterRender, HelmetSevenAndEightSitHigherAndLeftForHeadingsThreeAndFour) {
  struct Case {
    int helmet;
    int heading;
    float dx, dy;
  };
  for (const Case& c : {Case{7, 4, -2, -1}, Case{8, 3, -2, -1}, Case{7, 1, 0, -1},
                        Case{8, 2, 0, -1}, Case{5, 4, 0, 0}}) {
    CreateCharacter(2, 3, 3, c.heading, 52, 50, 0, 0, c.helmet);
    testsupport::WriteSceneGraphics(client_.Abs("GRAFICOS/Graphics.WZKR"),
                                    testsupport::SceneTextureNumbers());
    const std::vector<Quad> helmet = worldview::OfTexture(Draw(), 3000 + c.helmet);
    ASSERT_EQ(helmet.size(), 1u) << c.helmet << "/" << c.heading;
    EXPECT_EQ(helmet[0].x, kX + c.dx) << c.helmet << "/" << c.heading;
    EXPECT_EQ(helmet[0].y, kY - 28 + c.dy) << c.helmet << "/" << c.heading;
  }
}

TEST_F(CharacterRender, EffectsByNumber) {
  // Effect 26 is never drawn; 7 sits 30 px down at alpha 127; 16 at 185; others at 0.
  SetCharacterFx(2, 26, 0);
  EXPECT_TRUE(worldview::OfTexture(Draw(), 126).empty());
  EXPECT_EQ(Two().FxNumber, 26);
  struct Case {
    int fx;
    float dy;
    uint32_t alpha;
  };
  for (const Case& c : {Case{7, 30, 127}, Case{16, 0, 185}, Case{1, 25, 127}, Case{17, -15, 127},
                        Case{8, 35, 127}, Case{12, 20, 127}, Case{3, 0, 127}}) {
    SetCharacterFx(2, c.fx, 0);
    testsupport::WriteSceneGraphics(client_.Abs("GRAFICOS/Graphics.WZKR"),
                                    testsupport::SceneTextureNumbers());
    const std::vector<Quad> fx = worldview::OfTexture(Draw(), 100 + c.fx);
    ASSERT_EQ(fx.size(), 1u) << c.fx;
    EXPECT_EQ(fx[0].y, kY + c.dy) << c.fx;
    EXPECT_EQ(fx[0].argb >> 24, c.alpha) << c.fx;
    // A one-frame effect does not run: it is over once drawn.
    EXPECT_EQ(Two().FxNumber, 0) << c.fx;
  }
  // Without alpha, effects are opaque.
  ClientOptions.UsarAlpha = false;
  SetCharacterFx(2, 7, 0);
  const std::vector<Quad> fx = worldview::OfTexture(Draw(), 107);
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0].argb >> 24, 255u);
  // A number outside the table (already refused when set) is skipped when drawn.
  Two().FxNumber = 999;
  Draw();
  EXPECT_EQ(Two().FxNumber, 999);
}

TEST_F(CharacterRender, NoHeadGraphicMeansNoHelmetWeaponShieldOrName) {
  Session.NamesVisible = true;
  Two().DisplayName = "Bicho";
  for (GrhAnim& h : Two().Head.Walk) h.GrhIndex = 0;
  const std::vector<Quad> q = Draw();
  EXPECT_EQ(worldview::OfTexture(q, 5003).size(), 1u);
  EXPECT_TRUE(worldview::OfTexture(q, 3002).empty());
  EXPECT_TRUE(worldview::OfTexture(q, 1002).empty());
  EXPECT_TRUE(worldview::OfTexture(q, 2002).empty());
  for (const Quad& quad : q) EXPECT_EQ(quad.font, 0);
  // A staff viewer sees the name of a headless character (but still no gear).
  World.CharacterTable(1).StatusLevel = 2;
  size_t glyphs = 0;
  for (const Quad& quad : Draw()) glyphs += quad.font == 2;
  EXPECT_EQ(glyphs, 2 * std::string("Bicho").size());
}

TEST_F(CharacterRender, HeadingZeroDrawnAsSouthAndBadHeadingsSkipped) {
  Two().Heading = 0;
  EXPECT_EQ(worldview::OfTexture(Draw(), 5003).size(), 1u);
  EXPECT_EQ(Two().Heading, 3);
  Two().Heading = 7;
  EXPECT_TRUE(Draw().empty());
  // Out-of-range and inactive numbers draw nothing either.
  EXPECT_TRUE(Draw(0).empty());
  EXPECT_TRUE(Draw(10001).empty());
  EXPECT_TRUE(Draw(77).empty());
}

// The server's heading 0 (a change without a step) is kept by the handlers and drawn as
// south: a body whose four walks differ shows its south walk.
TEST_F(CharacterRender, AHeadingZeroFromTheServerIsDrawnFacingSouth) {
  for (int d = 1; d <= 4; ++d) GameIni::Data.BodyTable(3).Walk.Heading(d).GrhIndex = 6000 + d;
  Protocol::HandleCharacterChange({2, 3, 3, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Two().Heading, 0);
  ProvideTextures();
  auto walks = [&] {
    std::vector<int32_t> shown;
    for (const Quad& q : Draw()) {
      if (q.texture > 6000 && q.texture <= 6004) shown.push_back(q.texture);
    }
    return shown;
  };
  EXPECT_EQ(walks(), std::vector<int32_t>{6003});
  Protocol::HandleCharacterTurn({2, 2});
  EXPECT_EQ(walks(), std::vector<int32_t>{6002});
  Protocol::HandleCharacterTurn({2, 0});
  EXPECT_EQ(Two().Heading, 0);
  EXPECT_EQ(walks(), std::vector<int32_t>{6003});
}

TEST_F(CharacterRender, StaffMarksFollowTheXToggle) {
  View.PrivilegedView = true;
  Session.NamesVisible = true;
  Two().DisplayName = "Espia";
  Two().Hidden = true;
  Two().MarkE = true;
  auto marks = [&] {
    size_t n = 0;
    for (const Quad& q : Draw()) n += q.font == 1;
    return n;
  };
  EXPECT_EQ(marks(), 0u);
  PressX();  // pressed and released: the toggle keeps the marks
  // "O" and "E", each with its shadow.
  EXPECT_EQ(marks(), 4u);
  const std::vector<Quad> q = Draw();
  bool o = false;
  for (const Quad& quad : q) o |= quad.font == 1 && quad.x == kX - 3 && quad.y == kY - 15;
  EXPECT_TRUE(o);
  PressX();
  EXPECT_EQ(marks(), 0u);
}

TEST_F(CharacterRender, HiddenClanMateNamesInYellowWhateverTheNamesSetting) {
  World.CharacterTable(1).Clan = "<Lobos>";
  Two().DisplayName = "Amigo";
  Two().Clan = "<Lobos>";
  Two().Hidden = true;
  Session.NamesVisible = false;
  const std::vector<Quad> q = Draw();
  size_t yellow = 0;
  for (const Quad& quad : q) yellow += quad.font == 2 && quad.argb == 0xFFFFFF00u;
  EXPECT_EQ(yellow, std::string("Amigo").size() + std::string("<Lobos>").size());
  Two().Clan = "<Osos>";
  for (const Quad& quad : Draw()) EXPECT_NE(quad.font, 2);
}

TEST_F(CharacterRender, NameIconLeftOfTheNameByItsFontOneWidth) {
  Session.NamesVisible = true;
  Session.NameIconsEnabled = true;
  Two().DisplayName = "Marcado";  // 7 glyphs of 8 px: round(0.55 x 56) = 31
  Two().IconMask = 1;
  const std::vector<Quad> icon = worldview::OfTexture(Draw(), 12177);
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0].x, kX - 31);
  EXPECT_EQ(icon[0].y, kY + 31);
  EXPECT_EQ(icon[0].w, 12);
}

TEST_F(CharacterRender, DialogAnchoredAtTheHeadOrRaised) {
  CharDialogs.CreateDialog("hola", 2, 0x00FFFFFF);
  Draw();
  const DialogEntry* d = CharDialogs.Find(2);
  ASSERT_NE(d, nullptr);
  // UpdateDialogPos places the dialog relative to the anchor it is given: (x, y + HeadDy).
  const float lowX = d->X, lowY = d->Y;
  Two().RaisedDialog = true;
  Draw();
  EXPECT_EQ(d->X, lowX);
  EXPECT_EQ(d->Y - lowY, (kY - 34) - (kY - 28));
}

TEST_F(CharacterRender, FootstepsAlternateAndAreSilentOutOfView) {
  audio_.Clear();
  StepCharacter(2, 2);
  StepCharacter(2, 4);
  StepCharacter(2, 2);
  std::vector<std::string> names;
  for (const auto& c : audio_.Of("effect")) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"23.wav", "24.wav", "23.wav"}));
  testsupport::SceneBuilder().Character(3, 60, 50);  // 10 columns away: out of view
  audio_.Clear();
  StepCharacter(3, 2);
  EXPECT_TRUE(audio_.Of("effect").empty());
}

}  // namespace
