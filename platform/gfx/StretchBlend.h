// The software renderer's tinted copies, done here: a source rectangle stretched with nearest
// sampling over a destination rectangle and tinted by a colour, then blended with source alpha
// or copied, giving exactly the pixels SDL's generic blitter gives for the same copy, a row at a
// time with the sampling worked out once.
#pragma once

#include <SDL_pixels.h>

#include <cstdint>

namespace gfx {

// ARGB8888 pixels, `pitch` pixels from one row to the next.
struct PixelRect {
  const uint32_t* pixels = nullptr;
  int pitch = 0;
  int w = 0;
  int h = 0;
};

// Blends `source` stretched to `w` x `h` into `dest` (pitch `destPitch` pixels), each texel
// tinted by `color` (red, green, blue and alpha taken as fractions of 255), as
// SDL_BLENDMODE_BLEND does. Sizes must be positive.
void StretchBlend(const PixelRect& source, uint32_t* dest, int destPitch, int w, int h,
                  SDL_Color color);
// The same texels tinted and copied over `dest`, as an unblended copy gives them (and as a
// blended one does where the tinted texel is opaque). `dest` is only written.
void StretchTint(const PixelRect& source, uint32_t* dest, int destPitch, int w, int h,
                 SDL_Color color);

}  // namespace gfx
