// Picture file images built in memory from ARGB pixels, for fixtures that need BMP or PNG bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Capture.h"

namespace testsupport {

// A bottom-up 32-bit BI_RGB bitmap. Each pixel's top byte is written as the fourth byte as it
// is, so a test can put anything there (readers are meant to ignore it).
std::string Bmp32FromArgb(int width, int height, const std::vector<uint32_t>& argb);
// A bottom-up 24-bit bitmap (rows padded to four bytes); the top byte of each pixel is dropped.
std::string Bmp24FromArgb(int width, int height, const std::vector<uint32_t>& argb);
// An 8-bit RGBA PNG (colour type 6, no interlace), alpha from the top byte.
std::string PngFromArgb(int width, int height, const std::vector<uint32_t>& argb);
// A picture file (a capture's PNG) read back as RGB pixels through SDL_image; empty when it
// cannot be read.
ui::Rgb24Image LoadPicture(const std::string& path);

}  // namespace testsupport
