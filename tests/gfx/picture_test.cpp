// Decoding pictures from memory: the opaque-black key, BMP opacity, PNG alpha, bad data.
#include "platform/gfx/Picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Pictures.h"

namespace {

using testsupport::Bmp24FromArgb;
using testsupport::Bmp32FromArgb;
using testsupport::PngFromArgb;

// Written as ARGB, each with what the loader must make of it (hand-worked: a BMP's top byte
// becomes 0xFF, then exactly 0xFF000000 turns into 0x00000000).
struct KeyCase {
  uint32_t written;
  uint32_t fromBmp32;
  uint32_t fromBmp24;
  uint32_t fromPng;
};
const KeyCase kKeyCases[] = {
    {0xFF000000, 0x00000000, 0x00000000, 0x00000000},  // opaque black: the key
    {0x00000000, 0x00000000, 0x00000000, 0x00000000},  // BMP: black whatever the fourth byte
    {0x80000000, 0x00000000, 0x00000000, 0x80000000},  // PNG: half-transparent black is kept
    {0xFF010000, 0xFF010000, 0xFF010000, 0xFF010000},  // nearly black is no key
    {0xFF000001, 0xFF000001, 0xFF000001, 0xFF000001},
    {0x00FF0000, 0xFFFF0000, 0xFFFF0000, 0x00FF0000},  // BMP: fourth byte 0 is no alpha
    {0x80123456, 0xFF123456, 0xFF123456, 0x80123456},
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
};

std::vector<uint32_t> Written() {
  std::vector<uint32_t> v;
  for (const KeyCase& c : kKeyCases) v.push_back(c.written);
  return v;
}

TEST(DecodePicture, KeysOpaqueBlackAndTreatsBitmapsAsOpaque) {
  const int n = static_cast<int>(std::size(kKeyCases));
  // Two rows (the second reversed) so row order and the BMP's bottom-up storage are checked.
  std::vector<uint32_t> pixels = Written();
  std::vector<uint32_t> second(pixels.rbegin(), pixels.rend());
  pixels.insert(pixels.end(), second.begin(), second.end());

  struct Format {
    const char* name;
    std::string bytes;
    uint32_t KeyCase::*expected;
  };
  const Format formats[] = {
      {"bmp32", Bmp32FromArgb(n, 2, pixels), &KeyCase::fromBmp32},
      {"bmp24", Bmp24FromArgb(n, 2, pixels), &KeyCase::fromBmp24},
      {"png", PngFromArgb(n, 2, pixels), &KeyCase::fromPng},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    std::string error;
    const std::optional<gfx::Picture> p = gfx::DecodePicture(f.bytes, &error);
    ASSERT_TRUE(p.has_value()) << error;
    ASSERT_EQ(p->width, n);
    ASSERT_EQ(p->height, 2);
    ASSERT_EQ(p->argb.size(), static_cast<size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(p->argb[i], kKeyCases[i].*f.expected) << std::hex << kKeyCases[i].written;
      EXPECT_EQ(p->argb[2 * n - 1 - i], kKeyCases[i].*f.expected) << "second row";
    }
  }
}

TEST(DecodePicture, BadBytesAreInvalidData) {
  const std::string png = PngFromArgb(2, 2, {1, 2, 3, 4});
  const std::string bmp = Bmp32FromArgb(2, 2, {1, 2, 3, 4});
  const std::string cases[] = {
      "",
      "not a picture at all",
      png.substr(0, 8),   // signature only
      png.substr(0, 40),  // cut inside the image data
      bmp.substr(0, 20),  // cut inside the header
      std::string(64, '\0'),
  };
  for (const std::string& bytes : cases) {
    std::string error;
    EXPECT_FALSE(gfx::DecodePicture(bytes, &error).has_value()) << bytes.size() << " bytes";
    EXPECT_EQ(error.rfind("invalid data", 0), 0u) << error;
  }
}

}  // namespace
