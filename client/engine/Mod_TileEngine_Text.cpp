// The two bitmap fonts: descriptors, pictures, and text drawn one glyph quad per byte.
#include <cstring>
#include <vector>

#include "client/core/Application.h"
#include "client/core/FileError.h"
#include "client/core/modCompression.h"
#include "client/engine/Mod_TileEngine.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/MsgBox.h"

namespace Mod_TileEngine {

// Keeps two bitmap fonts and draws text with them, one textured quad per byte. LoadFonts fills
// each slot of BitmapFonts in two halves: LoadFontTextures uploads the picture, then the
// descriptor loaders parse the cell sizes, advances and texture coordinates. LoadFontDescriptor
// carries the slot's texture over, so a descriptor can be read again without losing the picture.
// The drawing functions read a slot and queue quads into the shared QuadBatch, and a font without
// its texture draws nothing.
VbArray<BitmapFont> BitmapFonts(1, 2);

namespace {

constexpr size_t kDescriptorHead = 273;  // four Longs, the base code and 256 advances
constexpr uint32_t kShadowColor = 0xFF010100u;

// Reads four bytes, lowest first, so 10 01 00 00 in hex gives 272. Each byte goes through uint8_t
// because a signed char of 0x80 or more would spread its sign over the higher bits. The caller
// must have checked that at + 4 bytes exist.
int32_t Long(std::string_view b, size_t at) {
  uint32_t u = 0;
  for (size_t i = 0; i < 4; ++i)
    u |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

std::string_view AsView(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string GraphicsFolder() {
  return App::Path() + "\\GRAFICOS";
}

// A descriptor from the INITs archive into BitmapFonts(index), keeping its texture. A
// descriptor that cannot be had or read raises a FileError naming it.
void LoadFontDescriptor(int16_t index, const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!modCompression::ReadArchiveEntry(modCompression::kInits, GraphicsFolder(), name, bytes)) {
    modCompression::RaiseReadFailure(name);
  }
  BitmapFont font;
  try {
    ParseFontDescriptor(AsView(bytes), font);
  } catch (const VbError& error) {
    throw FileError(error.number(), FileError::Kind::kDamaged, name,
                    modCompression::ArchiveInClientFolder(modCompression::kInits),
                    error.description());
  }
  // ParseFontDescriptor overwrites the whole BitmapFont and knows no texture, so the slot's own is
  // put back before the slot is replaced; a parse that throws leaves the slot as it was.
  font.Texture = BitmapFonts(index).Texture;
  BitmapFonts(index) = font;
}

}  // namespace

void ParseFontDescriptor(std::string_view bytes, BitmapFont& Font) {
  if (bytes.size() < kDescriptorHead) {
    throw VbError(vb::kErrPastEnd, "tiene " + std::to_string(bytes.size()) + " bytes y no " +
                                       std::to_string(kDescriptorHead));
  }
  const int32_t bw = Long(bytes, 0);
  const int32_t bh = Long(bytes, 4);
  const int32_t cw = Long(bytes, 8);
  const int32_t ch = Long(bytes, 12);
  const std::string sizes = "imagen de " + std::to_string(bw) + " x " + std::to_string(bh) +
                            ", celdas de " + std::to_string(cw) + " x " + std::to_string(ch);
  // A picture narrower than one cell leaves no cell to divide by.
  if (bw == 0 || bh == 0 || cw == 0 || cw > bw || bw / cw == 0) {
    throw VbError(vb::kErrDivisionByZero, sizes);
  }
  const int64_t cellsPerRow = bw / cw;
  // LineHeight is a Byte.
  if (ch < 4 || ch > 259) throw VbError(vb::kErrOverflow, sizes);
  BitmapFont font;
  font.BitmapWidth = bw;
  font.BitmapHeight = bh;
  font.CellWidth = cw;
  font.CellHeight = ch;
  font.BaseCharOffset = static_cast<uint8_t>(bytes[16]);
  std::memcpy(font.CharWidth.data(), bytes.data() + 17, 256);
  font.CellsPerRow = vb::CInt(cellsPerRow);
  font.LineHeight = static_cast<uint8_t>(ch - 4);
  font.ColFactor = static_cast<float>(cw) / static_cast<float>(bw);
  font.RowFactor = static_cast<float>(ch) / static_cast<float>(bh);
  const int16_t glyphWidth = vb::CInt(static_cast<int64_t>(cw));
  const int16_t glyphHeight = static_cast<int16_t>(ch);
  for (int i = 0; i < 256; ++i) {
    GlyphRect& g = font.Glyphs[static_cast<size_t>(i)];
    // With base 32, 16 cells a row and code 65, rel is 33, so row 2 and column 1. Codes below the
    // base give a negative rel, which the inside test rejects.
    const int64_t rel = i - font.BaseCharOffset;
    const int64_t row = rel / font.CellsPerRow;
    const int64_t col = rel - row * font.CellsPerRow;
    g.width = glyphWidth;
    g.height = glyphHeight;
    g.u1 = static_cast<float>(col) * font.ColFactor;
    g.v1 = static_cast<float>(row) * font.RowFactor;
    g.u2 = g.u1 + font.ColFactor;
    g.v2 = g.v1 + font.RowFactor;
    // Decided on whole cells: float sums could otherwise push the last row past 1.
    g.inside = rel >= 0 && cw > 0 && bh > 0 && (row + 1) * ch <= bh;
  }
  Font = font;
}

void LoadFonts() {
  LoadFontTextures();
  LoadNormalFont();
}

void LoadFontTextures() {
  gfx::Device* device = Frame.D3DDevice;
  if (!device) return;
  static constexpr const char* kPictures[2] = {"f.bmp", "f_b.bmp"};
  for (int16_t index = 1; index <= 2; ++index) {
    std::vector<uint8_t> bytes;
    const std::string name = kPictures[index - 1];
    const std::string archive = modCompression::ArchiveInClientFolder(modCompression::kInterface);
    if (!modCompression::ReadArchiveEntry(modCompression::kInterface, GraphicsFolder(), name,
                                          bytes)) {
      // Said nowhere else but in the log: the text of the screens is not drawn without it.
      try {
        // Thrown and caught on the spot only to get the failure's number and description for the
        // log.
        modCompression::RaiseReadFailure(name);
      } catch (const VbError& error) {
        Application::RegistrarError(error.number(), error.description(), "LoadFontTextures", 0);
      }
      return;
    }
    std::optional<gfx::Texture> texture = device->CreateTexture(AsView(bytes));
    if (!texture) {
      Application::RegistrarError(Application::kPictureInvalidData,
                                  name + " (" + archive + "): " + device->LastError(),
                                  "LoadFontTextures", 0);
      ui::MsgBox("Error en la textura utilizada de DirectX 8", ui::vbCritical);
      return;
    }
    BitmapFont& font = BitmapFonts(index);
    // The old texture goes only once its replacement exists, so a failed reload leaves the font
    // drawable.
    if (font.Texture) device->DestroyTexture(*font.Texture);
    font.Texture = texture;
  }
}

void LoadNormalFont() {
  LoadBoldFont();
  LoadFontDescriptor(1, "f_d.dat");
}

void LoadBoldFont() {
  LoadFontDescriptor(2, "f_b_d.dat");
}

// Adds the advance of every byte, line breaks included, so text of two lines measures as both laid
// end to end. The unsigned char keeps bytes above 127 from indexing below the table.
int16_t BitmapTextWidth(const BitmapFont& Font, const std::string& Text) {
  int64_t width = 0;
  for (unsigned char b : Text) width += Font.CharWidth[b];
  return vb::CInt(width);
}

void DrawBitmapText(const BitmapFont& Font, const std::string& Text, int32_t X, int32_t Y,
                    uint32_t Color, bool Center) {
  // Without its picture a glyph would be a solid box.
  if (Text.empty() || !Font.Texture) return;
  QuadBatch.SetTexture(&*Font.Texture);
  // Done once for the whole text, so all lines start at the same X. A width of 45 gives 22.5,
  // which rounds to the even 22.
  if (Center) X -= static_cast<int32_t>(vb::RoundHalfEven(BitmapTextWidth(Font, Text) * 0.5));
  const SDL_Color color = ToSdlColor(Color);
  size_t start = 0;
  // start may equal the size: text that ends in a line break takes one last, empty pass and leaves
  // through the break below.
  for (int32_t line = 0; start <= Text.size(); ++line) {
    size_t end = Text.find("\r\n", start);
    if (end == std::string::npos) end = Text.size();
    const int32_t y = Y + line * Font.LineHeight;
    float pen = static_cast<float>(X);
    for (size_t i = start; i < end; ++i) {
      const unsigned char b = static_cast<unsigned char>(Text[i]);
      const GlyphRect& g = Font.Glyphs[b];
      if (g.inside) {
        QuadBatch.AddUprightQuad(pen, static_cast<float>(y), g.width, g.height, color, g.u1, g.v1,
                                 g.u2, g.v2);
      }
      // Advances for undrawn glyphs too, which keeps the pen in step with BitmapTextWidth.
      pen += Font.CharWidth[b];
    }
    if (end == Text.size()) break;
    start = end + 2;
  }
}

void DrawShadowedText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color,
                      uint8_t /*Alpha: the colour's own alpha counts*/, bool Center, uint8_t Shadow,
                      int16_t FontIndex) {
  const BitmapFont& font = BitmapFonts(FontIndex);
  // Queued first so that the text lies over it. The shadow is opaque whatever alpha Color has.
  if (Shadow == 1) DrawBitmapText(font, Text, X - 2, Y - 1, kShadowColor, Center);
  DrawBitmapText(font, Text, X, Y, Color, Center);
}

void DrawTextWithAlpha(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, uint8_t Alpha,
                       bool Center) {
  // An Alpha of 255 leaves the colour's own alpha as it is; 128 turns 0xFFFF0000 into 0x80FF0000.
  if (Alpha != 255) Color = (Color & 0x00FFFFFFu) | (static_cast<uint32_t>(Alpha) << 24);
  DrawBitmapText(BitmapFonts(2), Text, X, Y, Color, Center);
}

}  // namespace Mod_TileEngine
