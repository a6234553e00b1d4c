// Font substitution, sizes, measurement and the rendered-text cache.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/Seams.h"

namespace {

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Points the font folder variable at a fresh folder of links to the named system font files
// while it lives.
class PinnedFontFolder {
 public:
  PinnedFontFolder(std::initializer_list<std::pair<const char*, const char*>> files) {
    folder_.MakeDir("fonts");
    for (const auto& [dir, name] : files) {
      const std::string target = std::string(dir) + name;
      EXPECT_EQ(::symlink(target.c_str(), folder_.Abs(std::string("fonts/") + name).c_str()), 0);
    }
    ::setenv(ui::kFontDirVariable, folder_.Abs("fonts").c_str(), 1);
    ui::CloseAllFonts();
  }
  ~PinnedFontFolder() {
    ::unsetenv(ui::kFontDirVariable);
    ui::CloseAllFonts();
  }
  std::string Path(const char* name) const { return folder_.Abs(std::string("fonts/") + name); }

 private:
  testsupport::TempClientFolder folder_;
};

TEST(Fonts, PointsToPixels) {
  struct Case {
    double points;
    int pixels;
  };
  // points * 4 / 3, rounded: 10.67, 11, 13.33, 16, 12, 10, 9.33.
  for (const Case c : {Case{8, 11}, Case{8.25, 11}, Case{10, 13}, Case{12, 16}, Case{9, 12},
                       Case{7.5, 10}, Case{7, 9}}) {
    EXPECT_EQ(ui::PointsToPixels(c.points), c.pixels) << c.points;
  }
  ui::Font korrim;
  korrim.PixelSize = 32;
  EXPECT_EQ(ui::FontPixels(korrim), 32);
}

TEST(Fonts, FacesResolveToLiberationFilesByStyle) {
  PinnedFontFolder pinned({{kLiberation, "LiberationSans-Regular.ttf"},
                           {kLiberation, "LiberationSans-Bold.ttf"},
                           {kLiberation, "LiberationSans-BoldItalic.ttf"},
                           {kLiberation, "LiberationMono-Regular.ttf"},
                           {kLiberation, "LiberationMono-Bold.ttf"},
                           {kLiberation, "LiberationSerif-Italic.ttf"},
                           {kDejaVu, "DejaVuSans-Bold.ttf"}});
  struct Case {
    const char* face;
    bool bold, italic;
    const char* file;
  };
  for (const Case c : {Case{"tahoma", true, false, "LiberationSans-Bold.ttf"},
                       Case{"MS Sans Serif", false, false, "LiberationSans-Regular.ttf"},
                       Case{"ARIAL", true, true, "LiberationSans-BoldItalic.ttf"},
                       Case{"Some Unknown Face", false, false, "LiberationSans-Regular.ttf"},
                       Case{"Courier New", false, false, "LiberationMono-Regular.ttf"},
                       Case{"lucida console", true, false, "LiberationMono-Bold.ttf"},
                       Case{"Times New Roman", false, true, "LiberationSerif-Italic.ttf"}}) {
    EXPECT_EQ(ui::ResolveFontFile(c.face, c.bold, c.italic), pinned.Path(c.file)) << c.face;
  }
}

TEST(Fonts, DejaVuWhenLiberationIsAbsent) {
  PinnedFontFolder pinned({{kDejaVu, "DejaVuSans.ttf"},
                           {kDejaVu, "DejaVuSans-Bold.ttf"},
                           {kDejaVu, "DejaVuSans-Oblique.ttf"},
                           {kDejaVu, "DejaVuSansMono-Bold.ttf"}});
  EXPECT_EQ(ui::ResolveFontFile("tahoma", true, false), pinned.Path("DejaVuSans-Bold.ttf"));
  EXPECT_EQ(ui::ResolveFontFile("Verdana", false, true), pinned.Path("DejaVuSans-Oblique.ttf"));
  EXPECT_EQ(ui::ResolveFontFile("Courier New", true, false),
            pinned.Path("DejaVuSansMono-Bold.ttf"));
  ui::Font tahoma;
  tahoma.Name = "Tahoma";
  tahoma.Bold = true;
  EXPECT_NE(ui::OpenFont(tahoma), nullptr);
}

TEST(Fonts, MeasurementConvertsWindows1252AndLiberationIsNarrower) {
  PinnedFontFolder pinned({{kLiberation, "LiberationSans-Regular.ttf"}});
  ui::Font font;                           // MS Sans Serif 8.25 -> Liberation Sans at 11 px
  ASSERT_NE(ui::OpenFont(font), nullptr);  // also starts SDL2_ttf
  // An independent measure of the same characters, straight from SDL2_ttf in UTF-8.
  TTF_Font* direct = TTF_OpenFont(pinned.Path("LiberationSans-Regular.ttf").c_str(), 11);
  ASSERT_NE(direct, nullptr);
  for (const auto& [text1252, utf8] : {std::pair<std::string, std::string>{"Espa\xF1"
                                                                           "a",
                                                                           "Espa\xC3\xB1"
                                                                           "a"},
                                       {"\x80 5", "\xE2\x82\xAC 5"},
                                       {"Hola mundo", "Hola mundo"}}) {
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(direct, utf8.c_str(), &w, &h), 0);
    EXPECT_EQ(ui::TextMetrics::Measure(font, text1252), (ui::TextSize{w, h})) << utf8;
  }
  EXPECT_EQ(ui::TextMetrics::TextHeight(font), TTF_FontHeight(direct));
  TTF_CloseFont(direct);

  ui::Font dejaVu;
  {
    PinnedFontFolder only({{kDejaVu, "DejaVuSans.ttf"}});
    const int dejaVuWidth = ui::TextMetrics::TextWidth(dejaVu, "Nombre del personaje");
    PinnedFontFolder lib({{kLiberation, "LiberationSans-Regular.ttf"}});
    EXPECT_LT(ui::TextMetrics::TextWidth(dejaVu, "Nombre del personaje"), dejaVuWidth);
  }
}

TEST(Fonts, RenderedTextIsBlendedInItsColourAndCached) {
  PinnedFontFolder pinned({{kLiberation, "LiberationSans-Bold.ttf"}});
  ui::Font font;
  font.Bold = true;
  font.Size = 10;
  const ui::Color gold{196, 140, 43};
  const ui::Picture text = ui::RenderText(font, gold, "Oro");
  ASSERT_FALSE(text.Empty());
  EXPECT_EQ(text.GetKind(), ui::Picture::Kind::Icon);
  EXPECT_EQ(text.Width(), ui::TextMetrics::TextWidth(font, "Oro"));
  // Every visible pixel has the colour; the edges are blended through alpha only.
  bool opaque = false, partial = false, clear = false;
  for (uint32_t p : text.Image().Pixels()) {
    const uint32_t a = p >> 24;
    if (a == 0) {
      clear = true;
      continue;
    }
    EXPECT_EQ(ui::FromArgb(p), gold);
    opaque = opaque || a == 255;
    partial = partial || a < 255;
  }
  EXPECT_TRUE(opaque && partial && clear);

  EXPECT_EQ(ui::RenderText(font, gold, "Oro").Id(), text.Id());
  EXPECT_NE(ui::RenderText(font, ui::Color{255, 255, 255}, "Oro").Id(), text.Id());
  ui::Font bigger = font;
  bigger.Size = 12;
  EXPECT_NE(ui::RenderText(bigger, gold, "Oro").Id(), text.Id());
  EXPECT_TRUE(ui::RenderText(font, gold, "").Empty());
}

TEST(Fonts, TextCacheDropsTheLeastRecentlyUsed) {
  PinnedFontFolder pinned({{kLiberation, "LiberationSans-Regular.ttf"}});
  ui::Font font;
  const ui::Color white{255, 255, 255};
  const uint64_t first = ui::RenderText(font, white, "t0").Id();
  const uint64_t second = ui::RenderText(font, white, "t1").Id();
  for (size_t i = 2; i < ui::kTextCacheSize; ++i) {
    ui::RenderText(font, white, "t" + std::to_string(i));
  }
  EXPECT_EQ(ui::RenderedTextCacheSize(), ui::kTextCacheSize);
  // Touch "t0", then one more text pushes out the oldest untouched one, "t1".
  EXPECT_EQ(ui::RenderText(font, white, "t0").Id(), first);
  ui::RenderText(font, white, "one more");
  EXPECT_EQ(ui::RenderedTextCacheSize(), ui::kTextCacheSize);
  EXPECT_EQ(ui::RenderText(font, white, "t0").Id(), first);
  EXPECT_NE(ui::RenderText(font, white, "t1").Id(), second);
}

}  // namespace
