// Text in bands lower than its face's line and text wider than its label, drawn by the
// software renderer: the underscore a face draws inside its line stays inside list rows,
// labels, check and option boxes, and a label's line that does not fit ends in an ellipsis.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/TextFit.h"

namespace {

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

// Liberation Sans at 14 pixels: a line of 16 (ascent 13, descent 2, one more for the gap),
// its underscore on the line's last pixel row.
ui::Font Arial(int pixels) {
  ui::Font font;
  font.Name = "Arial";
  font.Size = pixels * 0.75;
  font.PixelSize = pixels;
  return font;
}

const std::string kName = "Debian GNU/Linux 12 (bookworm)";

class Bands : public ui::Form {
 public:
  Bands() : Form("Bands") {
    Move(0, 0, 400, 300);
    SetBackColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
    using K = ui::ControlKind;
    using P = ui::LayoutProps;
    const ui::Font f = Arial(14);
    Build({
        {"lst",
         K::ListBox,
         -1,
         {10, 10, 200, 60},
         P().ItemHeight(14).Items({"WS2_32.DLL"}).SetFont(f)},
        {"lbl", K::Label, -1, {10, 80, 200, 14}, P().Caption("WS2_32.DLL").SetFont(f)},
        {"chk", K::CheckBox, -1, {10, 100, 200, 14}, P().Caption("WS2_32.DLL").SetFont(f)},
        {"opt", K::OptionButton, -1, {10, 120, 200, 14}, P().Caption("WS2_32.DLL").SetFont(f)},
        {"lblLong", K::Label, -1, {10, 150, 100, 16}, P().Caption(kName).SetFont(Arial(11))},
        {"lblShort", K::Label, -1, {10, 170, 100, 16}, P().SetFont(Arial(11))},
    });
  }
};

class TextBands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::App::Get().Init("Brannoch", 400, 300)) << SDL_GetError();
    form = &ui::Forms::Get<Bands>();
    form->Show();
  }
  void TearDown() override { ui::App::Get().Shutdown(); }
  // How many pixel rows thick the face draws "_", from the face itself.
  static int UnderscoreThickness(const ui::Font& font) {
    if (ui::OpenFont(font) == nullptr) return -1;  // also starts SDL2_ttf
    const ui::ResolvedFace face = ui::ResolveFace(font);
    TTF_Font* direct = TTF_OpenFontIndex(face.file.c_str(), face.openSize, face.faceIndex);
    if (direct == nullptr) return -1;
    SDL_Surface* glyph = TTF_RenderUTF8_Blended(direct, "_", SDL_Color{0, 0, 0, 255});
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
    int rows = 0;
    for (int y = 0; y < argb->h; ++y) {
      const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                         y * argb->pitch);
      rows += (px[argb->w / 2] >> 24) >= 128;
    }
    SDL_FreeSurface(argb);
    SDL_FreeSurface(glyph);
    TTF_CloseFont(direct);
    return rows;
  }
  ui::Form* form = nullptr;
};

TEST_F(TextBands, AnUnderscoreInsideTheFacesLineShowsInABandLowerThanTheLine) {
  const ui::Font font = Arial(14);
  ASSERT_EQ(ui::ResolveFace(font).family, "Liberation Sans");
  const int thickness = UnderscoreThickness(font);
  ASSERT_GT(thickness, 0);
  const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 400, 300});
  const struct {
    const char* control;
    ui::Rect band;  // the row, label or box the text is clipped to
    int textX;
  } cases[] = {
      {"lst", {11, 11, 198, 14}, 13},
      {"lbl", {10, 80, 200, 14}, 10},
      {"chk", {10, 100, 200, 14}, 27},
      {"opt", {10, 120, 200, 14}, 27},
  };
  for (const auto& c : cases) {
    const int left = c.textX + ui::TextMetrics::TextWidth(font, "WS2") + 1;
    const int right = c.textX + ui::TextMetrics::TextWidth(font, "WS2_") - 1;
    ASSERT_LT(left, right);
    EXPECT_EQ(static_cast<int>(testsupport::DarkRunRows(shot, c.band, left, right).size()),
              thickness)
        << c.control;
  }
}

TEST_F(TextBands, ALabelLineWiderThanTheLabelEndsInTheLongestStartThatFits) {
  // The expected text, measured straight from the face: the longest start of the name that
  // fits the label's 100 pixels with "..." after it.
  ASSERT_NE(ui::OpenFont(Arial(11)), nullptr);  // also starts SDL2_ttf
  const ui::ResolvedFace face = ui::ResolveFace(Arial(11));
  TTF_Font* direct = TTF_OpenFontIndex(face.file.c_str(), face.openSize, face.faceIndex);
  ASSERT_NE(direct, nullptr);
  auto width = [&](const std::string& text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(direct, text.c_str(), &w, &h);
    return w;
  };
  ASSERT_GT(width(kName), 100);
  std::string expected;
  for (size_t n = kName.size(); n-- > 0;) {
    if (width(kName.substr(0, n) + "...") <= 100) {
      expected = kName.substr(0, n) + "...";
      break;
    }
  }
  TTF_CloseFont(direct);
  ASSERT_FALSE(expected.empty());
  form->Ctl<ui::Label>("lblShort").SetCaption(expected);
  const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 400, 300});
  int differing = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 100; ++x)
      differing += !(shot.Pixel(10 + x, 150 + y) == shot.Pixel(10 + x, 170 + y));
  EXPECT_EQ(differing, 0) << expected;
  // The label keeps its whole caption; only the drawing is shortened.
  EXPECT_EQ(form->Ctl<ui::Label>("lblLong").Caption(), kName);
}

}  // namespace
