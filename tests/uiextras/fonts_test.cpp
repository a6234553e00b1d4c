// Face resolution, sizes, measurement, band placement, ellipses and the rendered-text cache.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/Seams.h"

namespace {

// Checks how a font's name, style and size lead to a font file, and how text is then measured,
// placed, shortened and drawn with it. A test first fixes where fonts come from: PinnedFontFolder
// offers a chosen few through an environment variable, while SystemFaces clears that variable and
// uses what is installed. Both close the open fonts when they begin and end, since the variable
// and the open fonts are shared by the process. Several tests also open the same file straight
// through SDL2_ttf, to compare against a measure that does not pass through the code under test.
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kWine = "/usr/share/wine/fonts/";

// PixelSize keeps its default here, so the point size decides; a test that wants exact pixels sets
// PixelSize afterwards.
ui::Font FontOf(const char* name, double points, bool bold = false, bool italic = false) {
  ui::Font font;
  font.Name = name;
  font.Size = points;
  font.Bold = bold;
  font.Italic = italic;
  return font;
}

std::string FileFor(const char* face, bool bold, bool italic) {
  return ui::ResolveFontFile(FontOf(face, 8.25, bold, italic));
}

// The faces the machine has, with no folder pinned.
class SystemFaces {
 public:
  // The member below is initialised before this body runs, so the variable is already cleared when
  // the fonts are closed.
  SystemFaces() { ui::CloseAllFonts(); }
  // Runs before the member restores the variable, so fonts opened without a pinned folder do not
  // outlive that setting.
  ~SystemFaces() { ui::CloseAllFonts(); }

 private:
  testsupport::ScopedEnv unpinned_{ui::kFontDirVariable, std::nullopt};
};

// Points the font folder variable at a fresh folder of links to the named system font files
// while it lives.
class PinnedFontFolder {
 public:
  // Each pair is a system folder and a file name in it; the link keeps the file name. The folder
  // must be filled and the variable set before the fonts are closed, so that the next lookup finds
  // the new folder complete.
  PinnedFontFolder(std::initializer_list<std::pair<const char*, const char*>> files) {
    folder_.MakeDir("fonts");
    for (const auto& [dir, name] : files) {
      const std::string target = std::string(dir) + name;
      // symlink succeeds even when its target does not exist, so a font missing from the machine
      // shows up later, when it is looked up or opened.
      EXPECT_EQ(::symlink(target.c_str(), folder_.Abs(std::string("fonts/") + name).c_str()), 0);
    }
    ::setenv(ui::kFontDirVariable, folder_.Abs("fonts").c_str(), 1);
    ui::CloseAllFonts();
  }
  // Clears the variable instead of putting an earlier value back, so an outer pinned folder no
  // longer applies once an inner one ends. The fonts are closed before the member holding the
  // links is destroyed.
  ~PinnedFontFolder() {
    ::unsetenv(ui::kFontDirVariable);
    ui::CloseAllFonts();
  }
  // The path of the link and not of its target, which is the form in which the resolver reports a
  // pinned file.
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
  // A set PixelSize is used as it is, whatever the point size says.
  EXPECT_EQ(ui::FontPixels(korrim), 32);
}

TEST(Fonts, APinnedFolderWinsAndFilesAreChosenByStyle) {
  // The DejaVu file is there to be passed over: bold Tahoma must still go to Liberation while both
  // families offer a bold sans face.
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
  // Names match in any letter case. Tahoma, MS Sans Serif, Arial and unknown names go to the sans
  // family, Courier New and Lucida Console to the mono family, Times New Roman to the serif one.
  for (const Case c : {Case{"tahoma", true, false, "LiberationSans-Bold.ttf"},
                       Case{"MS Sans Serif", false, false, "LiberationSans-Regular.ttf"},
                       Case{"ARIAL", true, true, "LiberationSans-BoldItalic.ttf"},
                       Case{"Some Unknown Face", false, false, "LiberationSans-Regular.ttf"},
                       Case{"Courier New", false, false, "LiberationMono-Regular.ttf"},
                       Case{"lucida console", true, false, "LiberationMono-Bold.ttf"},
                       Case{"Times New Roman", false, true, "LiberationSerif-Italic.ttf"}}) {
    EXPECT_EQ(FileFor(c.face, c.bold, c.italic), pinned.Path(c.file)) << c.face;
  }
}

TEST(Fonts, DejaVuWhenLiberationIsAbsent) {
  PinnedFontFolder pinned({{kDejaVu, "DejaVuSans.ttf"},
                           {kDejaVu, "DejaVuSans-Bold.ttf"},
                           {kDejaVu, "DejaVuSans-Oblique.ttf"},
                           {kDejaVu, "DejaVuSansMono-Bold.ttf"}});
  EXPECT_EQ(FileFor("tahoma", true, false), pinned.Path("DejaVuSans-Bold.ttf"));
  EXPECT_EQ(FileFor("Verdana", false, true), pinned.Path("DejaVuSans-Oblique.ttf"));
  EXPECT_EQ(FileFor("Courier New", true, false), pinned.Path("DejaVuSansMono-Bold.ttf"));
  ui::Font tahoma;
  tahoma.Name = "Tahoma";
  tahoma.Bold = true;
  EXPECT_NE(ui::OpenFont(tahoma), nullptr);
}

// The faces fonts-wine, Liberation and DejaVu hold, as Debian ships them: fonts-wine's MS Sans
// Serif is drawn at three sizes whose ascents are 11, 13 and 16 pixels (8, 10 and 12 points),
// Small Fonts at one of ascent 9, System (bold only) at ascents 13 and 16, Courier at 11.
TEST(Fonts, WindowsFacesResolveToTheirMetricMatches) {
  SystemFaces faces;
  const std::string wine = kWine, lib = kLiberation, dv = kDejaVu;
  struct Case {
    ui::Font font;
    std::string file, family;
    // For a bitmap face this is the index of one of its fixed sizes; for a scalable face it is the
    // height in pixels. MS Sans Serif at 12 points gives index 2, while at 18 points it becomes
    // Tahoma at 18 * 4 / 3 = 24.
    int openSize;
    bool bitmap;
  };
  ui::Font korrimRows = FontOf("Tahoma", 12);
  korrimRows.PixelSize = 16;
  const Case cases[] = {
      {FontOf("MS Sans Serif", 8.25), wine + "ms_sans_serif.ttf", "MS Sans Serif", 0, true},
      {FontOf("ms sans serif", 9.75), wine + "ms_sans_serif.ttf", "MS Sans Serif", 1, true},
      {FontOf("MS Sans Serif", 12), wine + "ms_sans_serif.ttf", "MS Sans Serif", 2, true},
      // 12 pixels lies a pixel from 11 and from 13: the smaller, as Windows picks 8 points.
      {FontOf("MS Sans Serif", 9), wine + "ms_sans_serif.ttf", "MS Sans Serif", 0, true},
      // No drawing near 24 pixels: Tahoma, the same metrics, scaled.
      {FontOf("MS Sans Serif", 18), wine + "tahoma.ttf", "Tahoma", 24, false},
      {FontOf("MS Sans Serif", 8.25, true), wine + "tahomabd.ttf", "Tahoma", 11, false},
      {FontOf("MS Sans Serif", 8.25, false, true), lib + "LiberationSans-Italic.ttf",
       "Liberation Sans", 11, false},
      {korrimRows, wine + "tahoma.ttf", "Tahoma", 16, false},
      {FontOf("TAHOMA", 8, true), wine + "tahomabd.ttf", "Tahoma", 11, false},
      {FontOf("Small Fonts", 7), wine + "small_fonts.ttf", "Small Fonts", 0, true},
      {FontOf("System", 10), wine + "system.ttf", "System", 0, true},
      {FontOf("Courier", 8.25), wine + "courier.ttf", "Courier", 0, true},
      {FontOf("Courier New", 8.25, true), lib + "LiberationMono-Bold.ttf", "Liberation Mono", 11,
       false},
      {FontOf("Lucida Console", 10), lib + "LiberationMono-Regular.ttf", "Liberation Mono", 13,
       false},
      {FontOf("Arial", 10), lib + "LiberationSans-Regular.ttf", "Liberation Sans", 13, false},
      {FontOf("Times New Roman", 12), lib + "LiberationSerif-Regular.ttf", "Liberation Serif", 16,
       false},
      {FontOf("Verdana", 8, true), dv + "DejaVuSans-Bold.ttf", "DejaVu Sans", 11, false},
  };
  for (const Case& c : cases) {
    const ui::ResolvedFace face = ui::ResolveFace(c.font);
    EXPECT_EQ(face.file, c.file) << c.font.Name << " " << c.font.Size;
    EXPECT_EQ(face.family, c.family) << c.font.Name << " " << c.font.Size;
    EXPECT_EQ(face.openSize, c.openSize) << c.font.Name << " " << c.font.Size;
    EXPECT_EQ(face.bitmap, c.bitmap) << c.font.Name << " " << c.font.Size;
    EXPECT_NE(ui::OpenFont(c.font), nullptr) << c.font.Name << " " << c.font.Size;
  }
  // A drawing at fixed sizes opens at the one chosen: its ascent is the font's height.
  EXPECT_EQ(TTF_FontAscent(ui::OpenFont(FontOf("MS Sans Serif", 8.25))), 11);
  // 12 points are 16 pixels, which selects the third drawing.
  EXPECT_EQ(TTF_FontAscent(ui::OpenFont(FontOf("MS Sans Serif", 12))), 16);
}

TEST(Fonts, AFaceThatIsNotInstalledLogsOneLineAndFallsBack) {
  SystemFaces faces;
  // Capturing starts before the first lookup of the face, the one that writes the line.
  testing::internal::CaptureStderr();
  const ui::ResolvedFace regular = ui::ResolveFace(FontOf("Some Unknown Face", 8.25));
  const ui::ResolvedFace bigger = ui::ResolveFace(FontOf("Some Unknown Face", 12));
  const ui::ResolvedFace bold = ui::ResolveFace(FontOf("some unknown face", 8.25, true));
  // Styles and sizes the first family lacks are no reason for a line.
  ui::ResolveFace(FontOf("MS Sans Serif", 8.25, true, true));
  const std::string log = testing::internal::GetCapturedStderr();
  // Three lookups give one line: another size, bold or another letter case adds none. The name is
  // printed as it was first asked for.
  EXPECT_EQ(log, "ui: font \"Some Unknown Face\" is not installed; drawn with Liberation Sans\n");
  EXPECT_EQ(regular.file, std::string(kLiberation) + "LiberationSans-Regular.ttf");
  EXPECT_EQ(bigger.file, regular.file);
  EXPECT_EQ(bigger.openSize, 16);
  EXPECT_EQ(bold.file, std::string(kLiberation) + "LiberationSans-Bold.ttf");
}

TEST(Fonts, ALineTallerThanItsBandEndsOnTheBandsBottom) {
  PinnedFontFolder pinned({{kLiberation, "LiberationSans-Regular.ttf"}});
  ui::Font font;
  font.PixelSize = 16;
  // Opening a font through ui also starts SDL2_ttf, which the direct TTF_OpenFont below relies on.
  ASSERT_NE(ui::OpenFont(font), nullptr);
  TTF_Font* direct = TTF_OpenFont(pinned.Path("LiberationSans-Regular.ttf").c_str(), 16);
  ASSERT_NE(direct, nullptr);
  const int line = TTF_FontHeight(direct);  // ascent and descent: 15 + 3
  TTF_CloseFont(direct);
  // The offsets below are worked out for a line of 18 pixels, so another height stops the test
  // here.
  ASSERT_EQ(line, 18);
  // With the flag set the line is centred and the half pixel dropped: (22 - 18) / 2 = 2, and 5 / 2
  // = 2 for a band of 23. Without it the line starts at 0. In a band of 16 both give 16 - 18 = -2,
  // so the top of the line is cut and not its foot.
  EXPECT_EQ(ui::LineTopInBand(font, 22, true), 2);
  EXPECT_EQ(ui::LineTopInBand(font, 23, true), 2);
  EXPECT_EQ(ui::LineTopInBand(font, 22, false), 0);
  EXPECT_EQ(ui::LineTopInBand(font, 18, true), 0);
  EXPECT_EQ(ui::LineTopInBand(font, 16, true), -2);
  EXPECT_EQ(ui::LineTopInBand(font, 16, false), -2);
}

TEST(Fonts, TextWiderThanItsRoomEndsInTheLongestStartThatFits) {
  PinnedFontFolder pinned({{kLiberation, "LiberationSans-Bold.ttf"}});
  ui::Font font;
  font.Name = "Tahoma";
  font.Bold = true;
  font.PixelSize = 11;
  ASSERT_NE(ui::OpenFont(font), nullptr);  // also starts SDL2_ttf
  TTF_Font* direct = TTF_OpenFont(pinned.Path("LiberationSans-Bold.ttf").c_str(), 11);
  ASSERT_NE(direct, nullptr);
  auto width = [&](const std::string& text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(direct, text.c_str(), &w, &h);
    return w;
  };
  // Plain ASCII, so the direct UTF-8 measure sees the same characters as the function under test.
  const std::string name = "Debian GNU/Linux 12 (bookworm)";
  const int whole = width(name);
  // Room for exactly the whole text counts as fitting, so no dots are added.
  EXPECT_EQ(ui::FitWithEllipsis(font, name, whole), name);
  for (int room : {whole - 1, 157, 60}) {
    const std::string fitted = ui::FitWithEllipsis(font, name, room);
    // Keeps size() - 3 below from wrapping round on a shorter result.
    ASSERT_GE(fitted.size(), 3u) << room;
    const std::string start = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(fitted.substr(start.size()), "...") << room;
    EXPECT_EQ(name.compare(0, start.size(), start), 0) << room;
    EXPECT_LE(width(fitted), room) << room;
    // Proves the kept start is the longest: one more character before the dots would no longer
    // fit.
    EXPECT_GT(width(name.substr(0, start.size() + 1) + "..."), room) << room;
  }
  // Room for less than the dots: as many dots as fit.
  const int dot = width(".");
  EXPECT_EQ(ui::FitWithEllipsis(font, name, dot), ".");
  EXPECT_EQ(ui::FitWithEllipsis(font, name, 0), "");
  TTF_CloseFont(direct);
}

TEST(Fonts, MeasurementConvertsWindows1252AndLiberationIsNarrower) {
  PinnedFontFolder pinned({{kLiberation, "LiberationSans-Regular.ttf"}});
  ui::Font font;                           // MS Sans Serif 8.25 -> Liberation Sans at 11 px
  ASSERT_NE(ui::OpenFont(font), nullptr);  // also starts SDL2_ttf
  // An independent measure of the same characters, straight from SDL2_ttf in UTF-8.
  TTF_Font* direct = TTF_OpenFont(pinned.Path("LiberationSans-Regular.ttf").c_str(), 11);
  ASSERT_NE(direct, nullptr);
  // Byte F1 is n with tilde and byte 80 the euro sign in Windows-1252; in UTF-8 they take two and
  // three bytes. The literals are split before the final "a" because it is a hex digit and would
  // otherwise be read as part of the \x escape.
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
    // Must be measured before the next folder is pinned, which redirects the variable and closes
    // the DejaVu font. The same ui::Font then resolves to Liberation.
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
  // Blending the colour itself towards the background would darken edge pixels here. Fully clear
  // pixels are skipped, as their colour is never seen.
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
  // All three kinds must occur, or the colour check above could pass on a picture with no visible
  // or no smoothed pixels.
  EXPECT_TRUE(opaque && partial && clear);

  // An equal id means the cached picture came back, since a new drawing would have its own. The
  // colour and the size belong to the key, so changing either gives another picture.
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
  // Starts at 2 because "t0" and "t1" are already in, which fills the cache exactly to its limit
  // with nothing pushed out.
  for (size_t i = 2; i < ui::kTextCacheSize; ++i) {
    ui::RenderText(font, white, "t" + std::to_string(i));
  }
  EXPECT_EQ(ui::RenderedTextCacheSize(), ui::kTextCacheSize);
  // Touch "t0", then one more text pushes out the oldest untouched one, "t1".
  EXPECT_EQ(ui::RenderText(font, white, "t0").Id(), first);
  // With the cache full, "t0" was just used, so "t1" is now the oldest and has to make way.
  ui::RenderText(font, white, "one more");
  EXPECT_EQ(ui::RenderedTextCacheSize(), ui::kTextCacheSize);
  EXPECT_EQ(ui::RenderText(font, white, "t0").Id(), first);
  // A new id shows that "t1" was dropped and drawn again.
  EXPECT_NE(ui::RenderText(font, white, "t1").Id(), second);
}

}  // namespace
