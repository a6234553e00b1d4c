// Writers for BMP and PNG file images, byte by byte after the file formats (no image library),
// and the reader of the PNG files the tests capture.
#include "tests/support/Pictures.h"

#include <SDL_image.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// Appends only the low 16 bits of v, low byte first, so 2835 (0x0B13) goes out as 13 0B. Le32
// builds on it by sending the low half before the high half.
void Le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}
// PNG stores its integers high byte first, the reverse of BMP, so the chunk lengths, checksums and
// picture sizes go through here and not through Le32.
void Be32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    s += static_cast<char>((v >> shift) & 255);
  }
}

// The sign tests come first, so the casts to size_t never meet a negative number. The row loops
// index argb by y * width + x with no check of their own and rely on this one.
void CheckSize(int width, int height, const std::vector<uint32_t>& argb) {
  if (width <= 0 || height <= 0 ||
      argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    throw std::invalid_argument("picture size does not match its pixels");
  }
}

std::string Bmp(int width, int height, const std::vector<uint32_t>& argb, int bits) {
  CheckSize(width, height, argb);
  const int bytesPerPixel = bits / 8;
  // Rounds a row up to a multiple of four bytes. At 24 bits a width of 5 gives 15 bytes, and (15 +
  // 3) & ~3 is 16; at 32 bits the rounding changes nothing.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * bytesPerPixel + 3u) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
  std::string s = "BM";
  Le32(s, 14 + 40 + imageBytes);  // file size
  Le32(s, 0);                     // reserved
  Le32(s, 14 + 40);               // pixel data offset
  Le32(s, 40);                    // BITMAPINFOHEADER
  Le32(s, static_cast<uint32_t>(width));
  Le32(s, static_cast<uint32_t>(height));  // positive: bottom row first
  Le16(s, 1);                              // planes
  Le16(s, static_cast<uint32_t>(bits));
  Le32(s, 0);  // BI_RGB
  Le32(s, imageBytes);
  Le32(s, 2835);  // 72 dpi
  Le32(s, 2835);
  // No colours used and none marked important: neither depth has a palette, so the pixels follow
  // straight after the headers.
  Le32(s, 0);
  Le32(s, 0);
  // Written in place: the sample folder's whole-screen pictures are large.
  const size_t header = s.size();
  // The zero fill also supplies the row padding, which the pixel loop skips over and never writes.
  s.resize(header + imageBytes, '\0');
  // Taken only after the resize, which may move the string's buffer.
  char* out = s.data() + header;
  // The last source row is written first, as the positive height promises. out moves on by the
  // padded row length, not by the bytes the inner loop wrote.
  for (int y = height - 1; y >= 0; --y, out += rowBytes) {
    const uint32_t* from = argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    char* at = out;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = from[x];
      *at++ = static_cast<char>(p & 255);          // blue
      *at++ = static_cast<char>((p >> 8) & 255);   // green
      *at++ = static_cast<char>((p >> 16) & 255);  // red
      if (bits == 32) *at++ = static_cast<char>(p >> 24);
    }
  }
  return s;
}

// type must point at four characters or more. The length counts the data alone while the checksum
// covers type and data together, so an empty IEND still takes 12 bytes: length 0, its name and a
// CRC.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  Be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                        static_cast<uInt>(body.size()))));
}

}  // namespace

std::string Bmp32FromArgb(int width, int height, const std::vector<uint32_t>& argb) {
  return Bmp(width, height, argb, 32);
}

std::string Bmp24FromArgb(int width, int height, const std::vector<uint32_t>& argb) {
  return Bmp(width, height, argb, 24);
}

std::string PngFromArgb(int width, int height, const std::vector<uint32_t>& argb) {
  CheckSize(width, height, argb);
  // Each row: the filter byte (none), then RGBA; written in place.
  std::string raw(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)), '\0');
  char* at = raw.data();
  for (int y = 0; y < height; ++y) {
    *at++ = '\0';
    const uint32_t* from = argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    // The ARGB word is reordered to R, G, B, A: 0x80FF0000, a half transparent red, becomes FF 00
    // 00 80.
    for (int x = 0; x < width; ++x) {
      const uint32_t p = from[x];
      *at++ = static_cast<char>((p >> 16) & 255);
      *at++ = static_cast<char>((p >> 8) & 255);
      *at++ = static_cast<char>(p & 255);
      *at++ = static_cast<char>(p >> 24);
    }
  }
  // packedSize works both ways: it goes in as the room available, the worst case for this input,
  // and comes back as the length really used.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("zlib failed");
  }
  // Without this cut the IDAT chunk would carry the unused zero bytes at the end of the buffer.
  packed.resize(packedSize);
  std::string ihdr;
  Be32(ihdr, static_cast<uint32_t>(width));
  Be32(ihdr, static_cast<uint32_t>(height));
  ihdr += static_cast<char>(8);  // bit depth
  ihdr += static_cast<char>(6);  // RGBA
  ihdr += std::string(3, '\0');  // deflate, adaptive filters, no interlace
  // The signature holds no zero byte, so building it from a plain literal keeps all eight bytes.
  std::string png = "\x89PNG\r\n\x1a\n";
  // The order matters: a PNG reader expects IHDR first and IEND last.
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

ui::Rgb24Image LoadPicture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return {};
  // The conversion makes a separate surface with three bytes a pixel whatever the file held, so
  // the loaded one can be freed before the result is checked.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return {};
  ui::Rgb24Image image(rgb->w, rgb->h);
  // Copied row by row because an SDL surface may pad its rows: the source advances by pitch, the
  // target by the image's own stride.
  for (int y = 0; y < rgb->h; ++y)
    std::memcpy(image.MutableBytes().data() + static_cast<size_t>(y) * image.Stride(),
                static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch,
                static_cast<size_t>(image.Stride()));
  SDL_FreeSurface(rgb);
  return image;
}

}  // namespace testsupport
