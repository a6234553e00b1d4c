// Colour-key transparent windows: keyed icon pixels, the run region of a picture, and on the
// dummy video driver the lower form showing and taking clicks through the key colour.
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "client/windows/mod_Gui.h"
#include "client/windows/mod_Transparencias.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Pictures.h"
#include "tests/windows/WidgetsFixture.h"

namespace widgets_test {
namespace {

constexpr ui::ColorRef kRed = 0x0000FF;  // RGB(255, 0, 0) as a colour number
constexpr uint32_t R = 0xFFFF0000u, B = 0xFF0000FFu;

using Runs = std::vector<std::vector<std::pair<int, int>>>;

// A 5 x 3 picture with red runs, and its non-red runs worked out by hand.
const std::vector<uint32_t> kFiveByThree = {R, R, B, R, R,  //
                                            B, B, B, B, B,  //
                                            R, B, R, B, R};
const Runs kFiveByThreeRuns = {{{2, 3}}, {{0, 5}}, {{1, 2}, {3, 4}}};

class Transparency : public WidgetsTest {
 protected:
  void TearDown() override {
    mod_Gui::State.Reset();
    WidgetsTest::TearDown();
  }
  ui::Form& NewForm(const std::string& name, ui::Rect r) {
    ui::Form& f = ui::Forms::LoadInstance(std::make_unique<ui::Form>(name));
    f.Move(r.x, r.y, r.w, r.h);
    return f;
  }
};

TEST_F(Transparency, KeyedIconPixelsAreHolesOnlyWhenRedAfterBlendingOverTheBackColour) {
  // Source pixels of "12174.png" over a black back colour.
  struct Case {
    uint32_t source;
    bool seeThrough;  // drawn transparent and click-through
    uint32_t shown;   // the background pixel when not see-through
  };
  const std::vector<Case> cases = {
      {0xFFFF0000u, true, 0},             // pure red
      {0x80FF0000u, false, 0xFF800000u},  // half red over black is (128, 0, 0)
      {0x00FF0000u, false, 0xFF000000u},  // fully transparent red shows the black back colour
      {0xFF00FF00u, false, 0xFF00FF00u},  // green
      {0xFFFE0000u, false, 0xFFFE0000u},  // almost red
  };
  std::vector<uint32_t> pixels;
  for (const Case& c : cases) pixels.push_back(c.source);
  folder.MakeDir("Graficos");
  testsupport::ArchiveWriter()
      .Add("12174.png", testsupport::PngFromArgb(static_cast<int>(cases.size()), 1, pixels))
      .WriteTo(folder.Abs("Graficos/Interface.WZKR"));

  ui::Form& f = NewForm("frmKeyed", {100, 100, static_cast<int>(cases.size()), 1});
  f.SetBackColor(ui::Rgb(0, 0, 0));
  mod_Gui::LoadGuiPicture(f, "12174.png", true);
  ASSERT_EQ(f.PictureSource(), "12174.png");
  mod_Transparencias::MakeTransparentForm(f, kRed);
  const ui::HitMask region = mod_Transparencias::RegionFromPicture(f, kRed);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int x = static_cast<int>(i);
    EXPECT_EQ(f.HitsAt(100 + x, 100), !cases[i].seeThrough);
    EXPECT_EQ(region.Contains(x, 0), !cases[i].seeThrough);
    const uint32_t drawn = f.BackgroundPixels().at(i);
    if (cases[i].seeThrough)
      EXPECT_EQ(drawn >> 24, 0u);
    else
      EXPECT_EQ(drawn, cases[i].shown);
  }
}

TEST_F(Transparency, RegionFromPictureGivesTheRunsOfNonKeyPixels) {
  ui::Form& f = NewForm("frmRuns", {0, 0, 5, 3});
  f.SetPicture(ui::Picture::FromImage(
      [] {
        ui::Rgba32Image img(5, 3);
        img.MutablePixels() = kFiveByThree;
        return img;
      }(),
      ui::Picture::Kind::Bitmap, "runs"));
  const ui::HitMask mask = mod_Transparencias::RegionFromPicture(f, kRed);
  EXPECT_EQ(mask.width, 5);
  EXPECT_EQ(mask.height, 3);
  EXPECT_EQ(mask.rows, kFiveByThreeRuns);

  // Outside the picture the back colour counts: a red back colour keys the rest of the form.
  f.Move(0, 0, 7, 3);
  f.SetBackColor(ui::Rgb(255, 0, 0));
  const Runs wider = mod_Transparencias::RegionFromPicture(f, kRed).rows;
  EXPECT_EQ(wider, kFiveByThreeRuns);
  // A system key colour is read through the palette: button face is (212, 208, 200).
  f.SetBackColor(ui::Rgb(212, 208, 200));
  const Runs face = mod_Transparencias::RegionFromPicture(f, ui::kSysButtonFace).rows;
  EXPECT_EQ(face, (Runs{{{0, 5}}, {{0, 5}}, {{0, 5}}}));
}

TEST(TransparencyApi, OnlyLayeredWindowAttributesOfUser32Exists) {
  EXPECT_TRUE(mod_Transparencias::ApiExists("SetLayeredWindowAttributes", "user32"));
  EXPECT_TRUE(mod_Transparencias::ApiExists("SetLayeredWindowAttributes", "USER32.DLL"));
  EXPECT_FALSE(mod_Transparencias::ApiExists("SetLayeredWindowAttributes", "gdi32"));
  EXPECT_FALSE(mod_Transparencias::ApiExists("UpdateLayeredWindow", "user32"));
  EXPECT_FALSE(mod_Transparencias::ApiExists("", ""));
}

// The real software renderer: what shows through, and where clicks land.
class TransparencyOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ui::ResetKeyStateForTests();
    ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600));
  }
  void TearDown() override { ui::App::Get().Shutdown(); }
  testsupport::ScopedFakeClock clock;
};

TEST_F(TransparencyOnScreen, TheLowerFormShowsAndTakesClicksThroughEveryRedPixel) {
  ui::Form& lower = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmLower"));
  lower.Move(0, 0, 800, 600);
  lower.SetBackColor(ui::Rgb(0, 255, 0));
  lower.Show();
  ui::Form& upper = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmUpper"));
  upper.Move(100, 100, 5, 3);
  ui::Rgba32Image img(5, 3);
  img.MutablePixels() = kFiveByThree;
  upper.SetPicture(ui::Picture::FromImage(img, ui::Picture::Kind::Bitmap, "runs"));
  mod_Transparencias::MakeTransparentForm(upper, kRed);
  upper.Show();

  const ui::Rgb24Image shot = ui::App::Get().Capture({100, 100, 5, 3});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const bool red = kFiveByThree[static_cast<size_t>(y * 5 + x)] == R;
      const ui::Rgb24Image::Rgb want =
          red ? ui::Rgb24Image::Rgb{0, 255, 0} : ui::Rgb24Image::Rgb{0, 0, 255};
      EXPECT_EQ(shot.Pixel(x, y), want);
    }

  std::vector<std::string> clicks;
  lower.Click.On([&] { clicks.push_back("lower"); });
  upper.Click.On([&] { clicks.push_back("upper"); });
  ui::EventInjector inject;
  // Blue first: a press activates its form and brings it to the front, which would put the
  // lower form over the keyed one.
  inject.Click(102, 100);  // blue: the keyed form itself
  ui::DoEvents();
  clock.AdvanceMs(1000);
  inject.Click(100, 100);  // red: through to the lower form
  ui::DoEvents();
  EXPECT_EQ(clicks, (std::vector<std::string>{"upper", "lower"}));
}

}  // namespace
}  // namespace widgets_test
