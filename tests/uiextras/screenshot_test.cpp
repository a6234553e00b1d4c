// Screenshots: a known picture captured, written as JPEG and decoded back; file names that
// never overwrite; the console lines; the RGB buffer.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "client/core/Mod_General.h"
#include "client/core/mod_Screenshot.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/RichTextBox.h"
#include "tests/support/Seams.h"

namespace {

// The composed screen of the test: a blue back colour with a red box over its top-left
// quarter, as a form with a picture box would compose.
ui::Rgb24Image RedQuarterOnBlue(const ui::CaptureRect& rect) {
  ui::Rgb24Image image(rect.w, rect.h);
  for (int y = 0; y < rect.h; ++y)
    for (int x = 0; x < rect.w; ++x) {
      const bool red = x < 400 && y < 300;
      image.SetPixel(x, y, red ? ui::Rgb24Image::Rgb{255, 0, 0} : ui::Rgb24Image::Rgb{0, 0, 255});
    }
  return image;
}

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetWallClock(vb::DateTime{2024, 3, 5, 7, 8, 9});
    Mod_General::SetMainConsole(&console_);
    mod_Screenshot::SetCaptureSource(RedQuarterOnBlue);
  }
  void TearDown() override {
    Mod_General::SetMainConsole(nullptr);
    mod_Screenshot::SetCaptureSource({});
  }

  // The last console line and its colour.
  std::string LastLine() const {
    const std::string& text = console_.Text();
    const size_t at = text.rfind("\r\n");
    return at == std::string::npos ? text : text.substr(at + 2);
  }
  uint32_t LastLineColor() const {
    return console_.StyleAt(static_cast<int32_t>(console_.Text().size()) - 1).color;
  }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  ui::RichTextBox console_;
};

constexpr const char* kName = "WZKR_foto_2024_03_05_07_08_09";

// RGB(r, g, b) as the console stores colours.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}

void ExpectNear(const SDL_Surface* s, int x, int y, int r, int g, int b) {
  const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  const uint8_t* p = row + x * 3;  // RGB24
  EXPECT_NEAR(p[0], r, 16) << x << "," << y;
  EXPECT_NEAR(p[1], g, 16) << x << "," << y;
  EXPECT_NEAR(p[2], b, 16) << x << "," << y;
}

TEST_F(Screenshots, KnownPictureDecodesBackAt800x600WithItsColours) {
  mod_Screenshot::TakeScreenshot(false);
  const std::string rel = std::string("Fotos/") + kName + ".jpg";
  ASSERT_TRUE(folder_.Exists(rel)) << console_.Text();
  EXPECT_EQ(LastLine(), "Guardado: " + folder_.Abs(rel));
  EXPECT_EQ(LastLineColor(), Rgb(0, 200, 200));

  SDL_Surface* decoded = IMG_Load(folder_.Abs(rel).c_str());
  ASSERT_NE(decoded, nullptr) << IMG_GetError();
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(decoded);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->w, 800);
  EXPECT_EQ(rgb->h, 600);
  // Away from the edge between the colours: orientation and channel order.
  ExpectNear(rgb, 100, 100, 255, 0, 0);
  ExpectNear(rgb, 390, 290, 255, 0, 0);
  ExpectNear(rgb, 700, 500, 0, 0, 255);
  ExpectNear(rgb, 700, 100, 0, 0, 255);
  ExpectNear(rgb, 100, 500, 0, 0, 255);
  SDL_FreeSurface(rgb);
}

TEST_F(Screenshots, ShotsInOneSecondAreAllKept) {
  mod_Screenshot::TakeScreenshot(false);
  const std::string first = folder_.ReadFile(std::string("Fotos/") + kName + ".jpg");
  ASSERT_FALSE(first.empty());
  mod_Screenshot::SetCaptureSource(
      [](const ui::CaptureRect& r) { return ui::Rgb24Image(r.w, r.h); });
  mod_Screenshot::TakeScreenshot(false);
  mod_Screenshot::TakeScreenshot(false);
  EXPECT_EQ(folder_.ReadFile(std::string("Fotos/") + kName + ".jpg"), first);
  EXPECT_TRUE(folder_.Exists(std::string("Fotos/") + kName + "_2.jpg"));
  EXPECT_TRUE(folder_.Exists(std::string("Fotos/") + kName + "_3.jpg"));
  EXPECT_EQ(LastLine(), "Guardado: " + folder_.Abs(std::string("Fotos/") + kName + "_3.jpg"));

  // The next second starts again without a suffix.
  clock_.SetWallClock(vb::DateTime{2024, 3, 5, 7, 8, 10});
  mod_Screenshot::TakeScreenshot(false);
  EXPECT_TRUE(folder_.Exists("Fotos/WZKR_foto_2024_03_05_07_08_10.jpg"));
}

TEST_F(Screenshots, AutomaticShotsGoToTheirSubfolderAndExistingFoldersAreReused) {
  folder_.MakeDir("fotos");  // another letter case: reused, not doubled
  mod_Screenshot::TakeScreenshot(true);
  EXPECT_TRUE(folder_.Exists(std::string("fotos/RoviDevuzod/") + kName + ".jpg"))
      << console_.Text();
  mod_Screenshot::TakeScreenshot(false);
  EXPECT_TRUE(folder_.Exists(std::string("fotos/") + kName + ".jpg"));
  EXPECT_FALSE(folder_.Exists("Fotos"));
}

TEST_F(Screenshots, FailuresGiveTheGreyConsoleLineAndPlayGoesOn) {
  folder_.WriteFile("Fotos", "a plain file in the way");
  EXPECT_NO_THROW(mod_Screenshot::TakeScreenshot(false));
  EXPECT_EQ(LastLine(), "76-Path not found");
  EXPECT_EQ(LastLineColor(), Rgb(200, 200, 200));

  // A capture that gives nothing writes nothing.
  std::remove(folder_.Abs("Fotos").c_str());
  mod_Screenshot::SetCaptureSource([](const ui::CaptureRect&) { return ui::Rgb24Image{}; });
  EXPECT_NO_THROW(mod_Screenshot::TakeScreenshot(false));
  EXPECT_EQ(LastLine(), "5-Invalid procedure call or argument");
  EXPECT_FALSE(folder_.Exists(std::string("Fotos/") + kName + ".jpg"));

  // Without a console the failure is silent, and still nothing is thrown.
  Mod_General::SetMainConsole(nullptr);
  mod_Screenshot::SetCaptureSource({});
  EXPECT_NO_THROW(mod_Screenshot::TakeScreenshot(false));
}

TEST_F(Screenshots, FolderWithoutWritePermission) {
  folder_.MakeDir("Fotos");
  ASSERT_EQ(::chmod(folder_.Abs("Fotos").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);  // reachable after dropping root
  testsupport::UnprivilegedScope unprivileged;
  if (!unprivileged.ok()) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_NO_THROW(mod_Screenshot::TakeScreenshot(false));
  EXPECT_EQ(LastLine(), "70-Permission denied");
  ::chmod(folder_.Abs("Fotos").c_str(), 0755);
}

TEST_F(Screenshots, WriteJpegFileNeverOverwrites) {
  mod_Screenshot::cDIBSection dib;
  ASSERT_TRUE(dib.CreateFromImage(RedQuarterOnBlue({0, 0, 16, 8})));
  const std::string path = folder_.Abs("shot.jpg");
  EXPECT_EQ(mod_Screenshot::WriteJpegFile(dib, path, 90), 0);
  const std::string written = folder_.ReadFile("shot.jpg");
  ASSERT_GE(written.size(), 4u);
  EXPECT_EQ(written.substr(0, 2), "\xFF\xD8");  // a JPEG start-of-image marker
  folder_.WriteFile("other.jpg", "keep me");
  EXPECT_EQ(testsupport::RaisedError(
                [&] { mod_Screenshot::WriteJpegFile(dib, folder_.Abs("other.jpg"), 90); }),
            75);
  EXPECT_EQ(folder_.ReadFile("other.jpg"), "keep me");
  // An empty image fails to encode and leaves no file behind.
  mod_Screenshot::cDIBSection empty;
  const int32_t error = testsupport::RaisedError(
      [&] { mod_Screenshot::WriteJpegFile(empty, folder_.Abs("empty.jpg"), 90); });
  EXPECT_EQ(error, mod_Screenshot::kErrJpeg);
  EXPECT_FALSE(folder_.Exists("empty.jpg"));
}

TEST(DibSection, RowsArePaddedToFourBytes) {
  struct Case {
    int width;
    int bytesPerLine;
  };
  // (w * 3 + 3) with the low two bits cleared: 6, 9, 12, 15, 18, 2400 -> 4, 8, 12, 12, 16, 2400.
  for (const Case c :
       {Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16}, Case{800, 2400}}) {
    mod_Screenshot::cDIBSection dib;
    ASSERT_TRUE(dib.Create(c.width, 2));
    EXPECT_EQ(dib.BytesPerScanLine(), c.bytesPerLine) << c.width;
  }
  mod_Screenshot::cDIBSection dib;
  EXPECT_FALSE(dib.Create(0, 5));
  EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);

  // A round trip through the padded rows keeps every pixel in place.
  ui::Rgb24Image image(5, 2);
  image.SetPixel(4, 0, {1, 2, 3});
  image.SetPixel(0, 1, {4, 5, 6});
  ASSERT_TRUE(dib.CreateFromImage(image));
  EXPECT_EQ(dib.DIBSectionBitsPtr()[12], 1);  // (4, 0)
  EXPECT_EQ(dib.DIBSectionBitsPtr()[16], 4);  // (0, 1) starts the second 16-byte row
  EXPECT_EQ(dib.ToImage().Bytes(), image.Bytes());
}

}  // namespace
