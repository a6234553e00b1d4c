// Colour numbers and the system palette; picture decoding, kinds and identity.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Colors.h"
#include "platform/ui/Picture.h"
#include "tests/support/CursorFiles.h"
#include "tests/support/Pictures.h"
#include "tests/support/Seams.h"

namespace {

// Checks that 32-bit colour numbers turn into RGB colours and back, and that pictures keep their
// pixels, kind and identity. The picture tests build their input in memory or in a temporary
// folder, decode it and read pixels back as ARGB. Two readings run through them: as a bitmap,
// where alpha becomes 255, and as an icon, where alpha is kept. Input that cannot be decoded gives
// an empty picture.
TEST(Colors, ColourNumbersAndSystemColours) {
  struct Case {
    uint32_t number;
    ui::Color rgb;
  };
  // The low byte is red: 0x00004080 gives red 0x80 = 128, green 0x40 = 64 and blue 0. With the top
  // bit set the number selects a system colour instead, and one without a palette entry gives
  // black.
  for (const Case c : {
           Case{0x00004080u, {128, 64, 0}},
           Case{0x00FFFFFFu, {255, 255, 255}},
           Case{0x000000FFu, {255, 0, 0}},
           Case{0x00FF0000u, {0, 0, 255}},
           Case{0x01C8C800u, {0, 200, 200}},  // the top byte of a positive number is ignored
           Case{0x8000000Fu, {212, 208, 200}},
           Case{0x80000012u, {0, 0, 0}},
           Case{0x80000010u, {128, 128, 128}},
           Case{0x80000014u, {255, 255, 255}},
           Case{0x80000005u, {255, 255, 255}},
           Case{0x80000008u, {0, 0, 0}},
           Case{0x8000000Du, {10, 36, 106}},
           Case{0x8000000Eu, {255, 255, 255}},
           Case{0x80000002u, {10, 36, 106}},
           Case{0x80000003u, {128, 128, 128}},
           Case{0x80000009u, {255, 255, 255}},
           Case{0x80000001u, {0, 0, 0}},  // a system colour outside the palette
           Case{0x8000010Fu, {0, 0, 0}},  // not a system colour number at all
           Case{0xFFFFFFFFu, {0, 0, 0}},
       }) {
    EXPECT_EQ(ui::FromColorLong(static_cast<int32_t>(c.number)), c.rgb) << std::hex << c.number;
  }
  // The way back: 128 + 64 * 256 = 0x4080. ToArgb uses the other byte order, red high and blue
  // low, with alpha 255.
  EXPECT_EQ(ui::ToColorLong(ui::Color{128, 64, 0}), 0x4080);
  EXPECT_EQ(ui::ToArgb(ui::Color{1, 2, 3}), 0xFF010203u);
}

TEST(Pictures, BitmapsAreOpaqueAndKeepTheirOrientation) {
  // Top row red, green; bottom row blue, white; every pixel with alpha 0 in the file.
  const std::vector<uint32_t> pixels = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
  // The vector runs row by row from the top, so its third entry, blue, must come back at (0, 1). A
  // picture read upside down would have red there.
  const ui::Picture bmp = ui::Picture::FromBytes(testsupport::Bmp32FromArgb(2, 2, pixels), "a.bmp");
  ASSERT_FALSE(bmp.Empty());
  EXPECT_EQ(bmp.GetKind(), ui::Picture::Kind::Bitmap);
  EXPECT_EQ(bmp.SourceName(), "a.bmp");
  EXPECT_EQ(bmp.Image().Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bmp.Image().Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(bmp.Image().Pixel(0, 1), 0xFF0000FFu);
  EXPECT_EQ(bmp.Image().Pixel(1, 1), 0xFFFFFFFFu);

  // A PNG's alpha is dropped when it is read as a bitmap, kept when read as an icon.
  const std::string png = testsupport::PngFromArgb(2, 1, {0x80FF0000u, 0x00000000u});
  const ui::Picture flat = ui::Picture::FromBytes(png);
  EXPECT_EQ(flat.Image().Pixel(0, 0), 0xFFFF0000u);
  const ui::Picture icon = ui::Picture::IconFromBytes(png, "12174.png");
  ASSERT_FALSE(icon.Empty());
  EXPECT_EQ(icon.GetKind(), ui::Picture::Kind::Icon);
  EXPECT_EQ(icon.Image().Pixel(0, 0), 0x80FF0000u);
  EXPECT_EQ(icon.Image().Pixel(1, 0) >> 24, 0u);
}

// A 5 x 3 picture of distinct colours stored as a `format` surface saved as a BMP file.
std::string BmpOfFormat(Uint32 format) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, format);
  if (surface == nullptr) return {};
  // Only an indexed format has a palette. SDL fills a new one with white, so without these entries
  // every fill below would come out the same colour.
  if (surface->format->palette != nullptr) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
      // The casts wrap at 256: i = 40 gives red 280 - 256 = 24, green 215 and blue 120. Green
      // differs for each i, so no two entries are equal.
      colours[i] = SDL_Color{static_cast<Uint8>(i * 7), static_cast<Uint8>(255 - i),
                             static_cast<Uint8>(i * 3), 255};
    }
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
  }
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      // v runs from 0 to 14, so no channel below wraps: the last pixel gets red 238, green 74 and
      // blue 73.
      const Uint8 v = static_cast<Uint8>(y * 5 + x);
      const SDL_Rect one{x, y, 1, 1};
      SDL_FillRect(
          surface, &one,
          SDL_MapRGBA(surface->format, static_cast<Uint8>(v * 17), static_cast<Uint8>(200 - v * 9),
                      static_cast<Uint8>(v * 5 + 3), 255));
    }
  }
  // Room for the largest case: a paletted file needs 1024 bytes for its 256 palette entries alone,
  // plus headers and three short rows.
  std::string bytes(4096, '\0');
  SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  // The last argument 0 leaves the stream open, so its position can still be read as the file's
  // length.
  const bool saved = SDL_SaveBMP_RW(surface, out, 0) == 0;
  // A failed save leaves an empty string, which the caller asserts against.
  bytes.resize(saved ? static_cast<size_t>(SDL_RWtell(out)) : 0);
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  return bytes;
}

TEST(Pictures, EveryStoredFormatDecodesAsSdlConvertsIt) {
  // Paletted, 24-bit and 32-bit files: the picture holds what SDL's own conversion of the
  // decoded surface gives, made opaque.
  for (Uint32 format : {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                        SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ARGB8888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    const std::string bytes = BmpOfFormat(format);
    ASSERT_FALSE(bytes.empty()) << SDL_GetError();
    SDL_Surface* decoded =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    ASSERT_NE(decoded, nullptr) << SDL_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    ASSERT_NE(argb, nullptr);
    const ui::Picture picture = ui::Picture::FromBytes(bytes);
    ASSERT_FALSE(picture.Empty());
    ASSERT_EQ(picture.Image().Width(), 5);
    ASSERT_EQ(picture.Image().Height(), 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        // The pitch is in bytes, so it is divided by 4 to index 32-bit pixels: with a pitch of 20,
        // pixel (1, 2) is at 2 * 20 / 4 + 1 = 11. The OR applies the opaque alpha a bitmap must
        // have.
        const uint32_t expected =
            static_cast<const uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] | 0xFF000000u;
        EXPECT_EQ(picture.Image().Pixel(x, y), expected) << x << "," << y;
      }
    }
    SDL_FreeSurface(argb);
  }
}

TEST(Pictures, UndecodableBytesGiveNoPicture) {
  const std::string bmp = testsupport::Bmp24FromArgb(4, 4, std::vector<uint32_t>(16, 0xFF00FF));
  for (const std::string& bytes : {std::string(), std::string("not a picture"),
                                   bmp.substr(0, bmp.size() / 2), std::string(64, '\0')}) {
    const ui::Picture p = ui::Picture::FromBytes(bytes);
    EXPECT_TRUE(p.Empty());
    // Id 0 stands for no picture; a decoded one has a non-zero id.
    EXPECT_EQ(p.Id(), 0u);
    EXPECT_EQ(p.Width(), 0);
  }
  // A bitmap is no icon.
  EXPECT_TRUE(ui::Picture::IconFromBytes(bmp).Empty());
}

TEST(Pictures, FromFileReadsBitmapsAndIconsByContent) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("a.bmp", testsupport::Bmp24FromArgb(3, 2, std::vector<uint32_t>(6, 0x123456)));
  folder.WriteFile("c.cur", testsupport::IconFile(2, 8, 0xFF00FF00u, 1, 1));
  const ui::Picture bmp = ui::Picture::FromFile(folder.Abs("a.bmp"));
  EXPECT_EQ(bmp.Width(), 3);
  EXPECT_EQ(bmp.SourceName(), folder.Abs("a.bmp"));
  EXPECT_EQ(bmp.Image().Pixel(2, 1), 0xFF123456u);
  const ui::Picture cur = ui::Picture::FromFile(folder.Abs("c.cur"));
  EXPECT_EQ(cur.GetKind(), ui::Picture::Kind::Icon);
  EXPECT_EQ(cur.Image().Pixel(0, 0), 0xFF00FF00u);
  EXPECT_TRUE(ui::Picture::FromFile("").Empty());
  EXPECT_TRUE(ui::Picture::FromFile(folder.Abs("missing.bmp")).Empty());
  EXPECT_TRUE(ui::Picture::FromFile(folder.path()).Empty());  // a folder
}

TEST(Pictures, IdentityIsSharedByCopiesOnly) {
  const std::string bmp = testsupport::Bmp24FromArgb(1, 1, {0xFF0000});
  const ui::Picture a = ui::Picture::FromBytes(bmp);
  const ui::Picture copy = a;
  // Decoding equal bytes again gives a new identity, so ids tell pictures apart by origin and not
  // by content.
  const ui::Picture b = ui::Picture::FromBytes(bmp);
  EXPECT_NE(a.Id(), 0u);
  EXPECT_EQ(copy.Id(), a.Id());
  EXPECT_NE(b.Id(), a.Id());

  // Pictures drawn in code: a bitmap is made opaque, an icon keeps its alpha.
  ui::Rgba32Image image(2, 2, 0x00102030u);
  EXPECT_EQ(ui::Picture::FromImage(image, ui::Picture::Kind::Bitmap).Image().Pixel(1, 1),
            0xFF102030u);
  EXPECT_EQ(ui::Picture::FromImage(image, ui::Picture::Kind::Icon).Image().Pixel(1, 1),
            0x00102030u);
  EXPECT_TRUE(ui::Picture::FromImage(ui::Rgba32Image{}, ui::Picture::Kind::Icon).Empty());
}

TEST(Pictures, ImagePixelAccessStaysInside) {
  ui::Rgba32Image image(3, 2, 0xFF000000u);
  image.SetPixel(2, 1, 0xFFABCDEFu);
  image.SetPixel(3, 0, 0xFFFFFFFFu);   // outside: ignored
  image.SetPixel(-1, 0, 0xFFFFFFFFu);  // outside: ignored
  EXPECT_EQ(image.Pixel(2, 1), 0xFFABCDEFu);
  EXPECT_EQ(image.Row(1)[2], 0xFFABCDEFu);
  EXPECT_EQ(image.Pixel(3, 0), 0u);
  // The whole buffer is searched because an unchecked write at (3, 0) would land at index 3, which
  // is pixel (0, 1) of the next row, and reading (3, 0) back would not show it.
  EXPECT_EQ(std::count(image.Pixels().begin(), image.Pixels().end(), 0xFFFFFFFFu), 0);
  EXPECT_TRUE(ui::Rgba32Image(-4, 3).Empty());
}

}  // namespace
