// Fonts: face names resolved through fontconfig onto metric-compatible faces, point-to-pixel
// sizes, the open SDL2_ttf handles, where a line sits in a band, and the rendered-text cache.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Colors.h"
#include "platform/ui/Picture.h"

typedef struct _TTF_Font TTF_Font;

namespace ui {

// A font as the windows describe it. Underline and strikethrough are drawn by the toolkit
// itself, never by SDL2_ttf.
struct Font {
  std::string Name = "MS Sans Serif";
  double Size = 8.25;  // points, unless PixelSize is set
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  // A size given in pixels (Korrim's 16 and 32); 0 means "from Size".
  int PixelSize = 0;

  friend bool operator==(const Font&, const Font&) = default;
};

// Environment variable naming a folder searched for font files before every other source.
inline constexpr const char* kFontDirVariable = "BRANNOCH_UI_FONT_DIR";
// Debian's fonts-wine: the Windows faces redrawn to their metrics.
inline constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";

// round(points * 96 / 72), halves to even: 8 -> 11, 8.25 -> 11, 10 -> 13. At least 1.
int PointsToPixels(double points);
// The pixel size a font opens at: its em, as Windows sizes a font.
int FontPixels(const Font& font);

// The families a face name is drawn with, nearest in metrics first (names compared ignoring
// letter case): the Windows faces from fonts-wine, Arial, Times New Roman and Courier New
// from Liberation, Verdana from DejaVu Sans; any other name itself, then Liberation and DejaVu
// of its kind. DejaVu always comes last.
std::vector<std::string> FamiliesForFace(std::string_view face);

// The face a font opens: the file, the family it holds and SDL2_ttf's size argument (pixels,
// or for a face drawn only at fixed sizes the index of the size chosen).
struct ResolvedFace {
  std::string file;  // "" when nothing was found
  std::string family;
  int openSize = 0;
  bool bitmap = false;
  int faceIndex = 0;  // the face within the file
  friend bool operator==(const ResolvedFace&, const ResolvedFace&) = default;
};

// Looks for the font's families in order in the folder of BRANNOCH_UI_FONT_DIR, then among
// fonts-wine's faces, then through the system's fontconfig, then in Debian's Liberation and
// DejaVu folders by file name (without fontconfig). A file must have the font's weight and
// slant (nothing is synthesised); a face drawn only at fixed sizes serves a size whose
// character height (ascent) is within a pixel of the font's. Found once for each name, style
// and size until CloseAllFonts; fontconfig is asked once for each family. A face name whose
// first family is not installed logs one line to standard error.
ResolvedFace ResolveFace(const Font& font);
inline std::string ResolveFontFile(const Font& font) {
  return ResolveFace(font).file;
}

// The open SDL2_ttf handle of a font (opened once per file and size, initialising SDL2_ttf on
// first use). nullptr when no file or the file does not open.
TTF_Font* OpenFont(const Font& font);

// Where the top of a line of text goes in a band `bandHeight` pixels high, as an offset from
// the band's top. A line that fits is centred (`centred`) or at the top; a line taller than
// the band is raised so that its bottom, and every descender or underscore the face draws
// inside its line height, ends on the band's bottom.
int LineTopInBand(const Font& font, int bandHeight, bool centred);

// The text as it fits `width` pixels: whole when it fits, else the longest start of it that
// fits with "..." after it (as much of "..." as fits when nothing else does).
std::string FitWithEllipsis(const Font& font, std::string_view text1252, int width);

// Text (Windows-1252) drawn blended in `color` onto a transparent image, as an icon picture
// that carries an Id for texture caching. No picture for empty text or no font. Results are
// cached by (face, colour, bytes); the least recently used go first beyond kTextCacheSize.
Picture RenderText(const Font& font, Color color, std::string_view text1252);
inline constexpr size_t kTextCacheSize = 512;
// How many rendered texts the cache holds now, and emptying it (tests, device reset).
size_t RenderedTextCacheSize();
void ClearRenderedTextCache();
// Closes every open font handle and empties the text cache and the faces found (shutdown,
// tests that change BRANNOCH_UI_FONT_DIR, which is read again at the next resolution).
void CloseAllFonts();

}  // namespace ui
