// The SDL painter's pixels on the dummy driver: frame captions and the close box, mnemonic
// underlines, the caret, the tooltip, see-through layers; the renderer's state kept across a
// compose, present or capture made in the middle of drawing; a lost device logged.
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <iterator>

#include "platform/ui/TextMetrics.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

using Rgb = ui::Rgb24Image::Rgb;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kFace{212, 208, 200};

// Text is blended: its pixels are dark, not all of them black.
int CountDark(const ui::Rgb24Image& img, const ui::Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Rgb p = img.Pixel(x, y);
      n += p.r + p.g + p.b < 200;
    }
  return n;
}

int CountPixels(const ui::Rgb24Image& img, const ui::Rect& r, Rgb colour) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += img.Pixel(x, y) == colour;
  return n;
}

class Plain : public ui::Form {
 public:
  Plain() : Form("Plain") {
    Move(0, 0, 800, 600);
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 255)));
    Build({
        {"cmdOk",
         ui::ControlKind::CommandButton,
         -1,
         {10, 10, 100, 30},
         ui::LayoutProps().Caption("&Aceptar")},
        {"cmdNo",
         ui::ControlKind::CommandButton,
         -1,
         {10, 50, 100, 30},
         ui::LayoutProps().Caption("Aceptar")},
        {"txtName", ui::ControlKind::TextBox, -1, {10, 100, 150, 20}, {}},
    });
  }
};

class Framed : public ui::Form {
 public:
  Framed() : Form("Framed") {
    Move(100, 300, 200, 100);
    SetBorderStyle(ui::vbFixedSingle);
  }
};

class Glass : public ui::Form {
 public:
  Glass() : Form("Glass") {
    Move(400, 300, 200, 200);
    SetBackColor(ui::ToColorLong(ui::Rgb(255, 0, 0)));
    Build({
        {"picFaded",
         ui::ControlKind::PictureBox,
         -1,
         {10, 10, 40, 40},
         ui::LayoutProps().BackColor(ui::ToColorLong(ui::Rgb(0, 255, 0)))},
        {"picSolid",
         ui::ControlKind::PictureBox,
         -1,
         {60, 10, 40, 40},
         ui::LayoutProps().BackColor(ui::ToColorLong(ui::Rgb(0, 255, 0)))},
    });
    Ctl("picSolid").SetIgnoreFormOpacity(true);
  }
};

// The whole window, keyed on red with a half-keyed picture in its top-left corner.
class KeyedScreen : public ui::Form {
 public:
  KeyedScreen() : Form("KeyedScreen") {
    SetHalfKeyedSkin(*this);
    Move(0, 0, 800, 600);
  }
};

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ok = ui::App::Get().Init("Brannoch", 800, 600);
  }
  void TearDown() override { ui::App::Get().Shutdown(); }
  ui::Rgb24Image Shot() { return ui::App::Get().Capture({0, 0, 800, 600}); }
  bool ok = false;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
};

TEST_F(PainterTest, StandardFrameDrawsItsCaptionAndTheCloseBox) {
  ASSERT_TRUE(ok) << SDL_GetError();
  Framed& f = ui::Forms::Get<Framed>();
  f.Show();
  // The caption bar: (103, 303), 194 x 18; the close box is its last 18 x 18.
  const ui::Rect textArea{103, 303, 120, 18};
  const ui::Rect closeBox{279, 303, 18, 18};
  ui::Rgb24Image shot = Shot();
  EXPECT_EQ(shot.Pixel(110, 310), (Rgb{10, 36, 106}));  // active caption colour
  EXPECT_EQ(CountPixels(shot, textArea, kWhite), 0);    // no caption yet
  EXPECT_EQ(CountPixels(shot, closeBox, kBlack), 0);    // no control box

  f.SetCaption("Panel de control");
  f.SetControlBox(true);
  shot = Shot();
  EXPECT_GT(CountPixels(shot, textArea, kWhite), 20);  // the caption's white bold text
  EXPECT_GE(CountPixels(shot, closeBox, kBlack), 10);  // the cross
  EXPECT_EQ(shot.Pixel(closeBox.x + 3, closeBox.y + 3), kFace);
  EXPECT_EQ(CountPixels(shot, {closeBox.x - 10, 303, 10, 18}, kWhite), 0);  // text stops at it
}

TEST_F(PainterTest, MnemonicLetterIsUnderlined) {
  ASSERT_TRUE(ok) << SDL_GetError();
  Plain& f = ui::Forms::Get<Plain>();
  f.Show();
  const ui::Rgb24Image shot = Shot();
  const ui::Font font = f.Ctl("cmdOk").Font();
  const int textW = ui::TextMetrics::TextWidth(font, "Aceptar");
  const int letterW = ui::TextMetrics::TextWidth(font, "A");
  const int textH = ui::TextMetrics::TextHeight(font);
  const int x = 10 + (100 - textW) / 2;
  // One row below the baseline of the centred caption, under the "A" only.
  const int row = (30 - textH) / 2 + ui::TextMetrics::Ascent(font) + 1;
  EXPECT_EQ(CountPixels(shot, {x, 10 + row, letterW, 1}, kBlack), letterW);
  // Nothing under "ce" ("p" would reach the row with its descender).
  const int ceW = ui::TextMetrics::TextWidth(font, "Ace") - letterW - 1;
  EXPECT_EQ(CountPixels(shot, {x + letterW + 1, 10 + row, ceW, 1}, kBlack), 0);
  // The same caption without "&" has no line.
  EXPECT_EQ(CountPixels(shot, {x, 50 + row, letterW, 1}, kBlack), 0);
  EXPECT_GT(CountDark(shot, {x, 50, textW, 30}), 10);  // its text is there
}

TEST_F(PainterTest, CaretIsDrawnAtTheCaretPosition) {
  ASSERT_TRUE(ok) << SDL_GetError();
  Plain& f = ui::Forms::Get<Plain>();
  f.Show();
  auto& box = f.Ctl<ui::TextBox>("txtName");
  box.SetFocus();
  inject.Type("ab");
  ui::DoEvents();
  const ui::Font font = box.Font();
  const int atEnd = 10 + 2 + ui::TextMetrics::TextWidth(font, "ab");
  const ui::Rect column{atEnd, 102, 1, ui::TextMetrics::TextHeight(font)};
  EXPECT_EQ(CountPixels(Shot(), column, kBlack), column.h);
  inject.KeyDown(36);  // Home
  ui::DoEvents();
  ui::Rgb24Image shot = Shot();
  EXPECT_LT(CountPixels(shot, column, kBlack), column.h);
  EXPECT_EQ(CountPixels(shot, {12, 102, 1, column.h}, kBlack), column.h);
  // The caret blinks off after 530 ms.
  clock.AdvanceMs(530);
  EXPECT_LT(CountPixels(Shot(), {12, 102, 1, column.h}, kBlack), column.h);
}

TEST_F(PainterTest, TooltipShowsItsTextInABoxOfTheMeasuredWidth) {
  ASSERT_TRUE(ok) << SDL_GetError();
  Plain& f = ui::Forms::Get<Plain>();
  f.Show();
  const std::string tip = "Confirma la operaci\xF3n";
  f.Ctl("cmdOk").SetToolTipText(tip);
  inject.MouseMove(40, 20);
  ui::DoEvents();
  clock.AdvanceMs(500);
  ui::DoEvents();
  const ui::Rgb24Image shot = Shot();
  const int w = ui::TextMetrics::TextWidth(ui::Font{}, tip) + 8;
  const int h = ui::TextMetrics::TextHeight(ui::Font{}) + 4;
  const ui::Rect box{52, 40, w, h};
  EXPECT_EQ(shot.Pixel(box.x + w - 1, box.y + h / 2), kBlack);           // its right border
  EXPECT_EQ(shot.Pixel(box.x + w, box.y + h / 2), (Rgb{0, 0, 255}));     // the form beyond
  EXPECT_EQ(shot.Pixel(box.x + 1, box.y + 1), (Rgb{255, 255, 225}));     // pale yellow
  EXPECT_GT(CountDark(shot, {box.x + 2, box.y + 2, w - 4, h - 4}), 20);  // the text
}

TEST_F(PainterTest, SeeThroughFormBlendsOnceAndFullAlphaControlsStaySolid) {
  ASSERT_TRUE(ok) << SDL_GetError();
  ui::Forms::Get<Plain>().Show();
  Glass& g = ui::Forms::Get<Glass>();
  g.Show();
  g.SetOpacity(128);
  const ui::Rgb24Image shot = Shot();
  auto near = [](Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
  };
  // Red at 128/255 over blue, applied once.
  EXPECT_TRUE(near(shot.Pixel(550, 450), Rgb{128, 0, 127})) << int(shot.Pixel(550, 450).r);
  EXPECT_TRUE(near(shot.Pixel(430, 330), Rgb{0, 128, 127})) << int(shot.Pixel(430, 330).g);
  EXPECT_EQ(shot.Pixel(480, 330), (Rgb{0, 255, 0}));  // IgnoreFormOpacity
  g.SetOpacity(0);
  const ui::Rgb24Image hidden = Shot();
  EXPECT_EQ(hidden.Pixel(550, 450), (Rgb{0, 0, 255}));
  EXPECT_EQ(hidden.Pixel(480, 330), (Rgb{0, 255, 0}));
}

TEST_F(PainterTest, StepsInTheMiddleOfDrawingIntoATargetKeepTheRenderersState) {
  ASSERT_TRUE(ok) << SDL_GetError();
  ui::Forms::Get<Plain>().Show();
  SDL_Renderer* r = ui::App::Get().Renderer();
  SDL_Texture* engine =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
  ASSERT_NE(engine, nullptr);
  int before = 0, after = 0;
  ui::App::Get().BeforeCompose = [&] { ++before; };
  ui::App::Get().AfterCompose = [&] { ++after; };
  SDL_SetRenderTarget(r, engine);
  const SDL_Rect viewport{4, 4, 40, 40}, clip{2, 3, 20, 10};
  SDL_RenderSetViewport(r, &viewport);
  SDL_RenderSetClipRect(r, &clip);
  SDL_SetRenderDrawColor(r, 1, 2, 3, 4);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_ADD);
  const std::function<void()> steps[] = {
      [] { ui::App::Get().Compose(); },
      [] { ui::App::Get().Present(); },
      [] {
        (void)ui::App::Get().Capture({0, 0, 10, 10});
      },
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    steps[i]();
    EXPECT_EQ(SDL_GetRenderTarget(r), engine);
    SDL_Rect v, c;
    SDL_RenderGetViewport(r, &v);
    SDL_RenderGetClipRect(r, &c);
    EXPECT_TRUE(v.x == 4 && v.y == 4 && v.w == 40 && v.h == 40);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(r));
    EXPECT_TRUE(c.x == 2 && c.y == 3 && c.w == 20 && c.h == 10);
    Uint8 k[4];
    SDL_GetRenderDrawColor(r, &k[0], &k[1], &k[2], &k[3]);
    EXPECT_TRUE(k[0] == 1 && k[1] == 2 && k[2] == 3 && k[3] == 4);
    SDL_BlendMode mode;
    SDL_GetRenderDrawBlendMode(r, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_ADD);
    // Each step runs the engine's hooks once around itself.
    EXPECT_EQ(before, static_cast<int>(i) + 1);
    EXPECT_EQ(after, static_cast<int>(i) + 1);
  }
  // Drawing goes on into the engine's target, not the screen.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 9, 8, 7, 255);
  SDL_RenderFillRect(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderSetViewport(r, nullptr);
  Uint32 px = 0;
  const SDL_Rect one{4 + 2, 4 + 3, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4), 0);
  EXPECT_EQ(px & 0xFFFFFF, 0x090807u);
  ui::App::Get().BeforeCompose = nullptr;
  ui::App::Get().AfterCompose = nullptr;
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(engine);
}

TEST_F(PainterTest, LostDeviceFromSdlIsLoggedOnceAndBoxesAreCleared) {
  ASSERT_TRUE(ok) << SDL_GetError();
  ui::Forms::Get<Plain>().Show();
  std::vector<std::string> lines;
  ui::App::Get().SetLogHandler([&](const std::string& l) { lines.push_back(l); });
  SDL_Event ev{};
  ev.type = SDL_RENDER_TARGETS_RESET;
  SDL_PushEvent(&ev);
  ui::DoEvents();
  EXPECT_TRUE(lines.empty());
  ev.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&ev);
  ui::DoEvents();
  EXPECT_EQ(lines.size(), 1u);
  // Composing after the reset makes every texture again.
  EXPECT_EQ(Shot().Pixel(790, 590), (Rgb{0, 0, 255}));
  ui::App::Get().SetLogHandler(nullptr);
}

TEST_F(PainterTest, TheScreenIsClearedUnlessAnOpaqueFormCoversItWhole) {
  ASSERT_TRUE(ok) << SDL_GetError();
  // A whole-window opaque form leaves nothing of the clear to see; what it drew must not
  // outlive it once it is gone.
  Plain& plain = ui::Forms::Get<Plain>();
  plain.Show();
  EXPECT_EQ(Shot().Pixel(790, 590), (Rgb{0, 0, 255}));
  plain.Hide();
  ui::Forms::Get<Framed>().Show();
  ui::Rgb24Image shot = Shot();
  EXPECT_EQ(shot.Pixel(5, 5), kBlack);
  EXPECT_EQ(shot.Pixel(790, 590), kBlack);
  EXPECT_EQ(shot.Pixel(110, 310), (Rgb{10, 36, 106}));
  // A keyed form the size of the window lets the clear show through its keyed pixels.
  plain.Show();
  EXPECT_NE(Shot().Pixel(25, 50), kBlack);  // the second button
  plain.Hide();
  ui::Forms::Get<Framed>().Hide();
  ui::Forms::Get<KeyedScreen>().Show();
  shot = Shot();
  EXPECT_EQ(shot.Pixel(25, 50), kBlack);            // the picture's keyed half
  EXPECT_EQ(shot.Pixel(75, 50), (Rgb{0, 255, 0}));  // its opaque half
  EXPECT_EQ(shot.Pixel(500, 500), kBlack);          // the keyed back colour
}

}  // namespace
}  // namespace toolkit_test
