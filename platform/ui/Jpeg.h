// JPEG writing through SDL2_image (IMG_SaveJPG_RW), for screenshots.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Capture.h"

namespace ui {

// Whether SDL2_image can write JPEG here; the code IMG_Init returned through *code.
bool JpegAvailable(int* code = nullptr);

// The JPEG file image of `image` at `quality` (1..100, clamped). std::nullopt when the image
// is empty or SDL2_image fails; its return code through *code when given.
std::optional<std::string> EncodeJpeg(const Rgb24Image& image, int quality, int* code = nullptr);

}  // namespace ui
