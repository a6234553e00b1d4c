// Fonts: the face substitution onto Debian's font files, point-to-pixel sizes, the open
// SDL2_ttf handles and the rendered-text cache.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Environment variable naming a folder searched for font files before the system folders.
inline constexpr const char* kFontDirVariable = "BRANNOCH_UI_FONT_DIR";

// round(points * 96 / 72), halves to even: 8 -> 11, 8.25 -> 11, 10 -> 13. At least 1.
int PointsToPixels(double points);
// The pixel size a font opens at.
int FontPixels(const Font& font);

// The font family a face name maps to (names compared ignoring letter case).
enum class FontFamily { Sans, Mono, Serif };
FontFamily FamilyForFace(std::string_view face);

// The on-disk file a face opens: the Liberation file of its family and style, else the DejaVu
// one (Sans or Sans Mono). The folder of BRANNOCH_UI_FONT_DIR is searched first for either
// file, then the system font folders. Bold and italic choose the file; nothing is synthesised.
// "" when no file exists. Found once (until CloseAllFonts) for each folder and style.
std::string ResolveFontFile(std::string_view face, bool bold, bool italic);
inline std::string ResolveFontFile(const Font& font) {
  return ResolveFontFile(font.Name, font.Bold, font.Italic);
}

// The open SDL2_ttf handle of a font (opened once per file and pixel size, initialising
// SDL2_ttf on first use). nullptr when no file or the file does not open.
TTF_Font* OpenFont(const Font& font);

// Text (Windows-1252) drawn blended in `color` onto a transparent image, as an icon picture
// that carries an Id for texture caching. No picture for empty text or no font. Results are
// cached by (font, colour, bytes); the least recently used go first beyond kTextCacheSize.
Picture RenderText(const Font& font, Color color, std::string_view text1252);
inline constexpr size_t kTextCacheSize = 512;
// How many rendered texts the cache holds now, and emptying it (tests, device reset).
size_t RenderedTextCacheSize();
void ClearRenderedTextCache();
// Closes every open font handle and empties the text cache and the font files found (shutdown,
// tests that change BRANNOCH_UI_FONT_DIR).
void CloseAllFonts();

}  // namespace ui
