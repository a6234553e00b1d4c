// Picture decoding through SDL2_image and the CPU colour key.
#include "platform/gfx/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace gfx {

namespace {

void InitImageOnce() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

std::optional<Picture> Fail(std::string* error, const char* detail) {
  if (error != nullptr) {
    *error = std::string("invalid data: ") + detail;
  }
  return std::nullopt;
}

}  // namespace

void ApplyColourKey(std::vector<uint32_t>& argb) {
  for (uint32_t& p : argb) {
    if (p == kOpaqueBlack) {
      p = 0;
    }
  }
}

std::optional<Picture> DecodePicture(std::string_view bytes, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    return Fail(error, "no picture of that size");
  }
  InitImageOnce();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) {
    return Fail(error, SDL_GetError());
  }
  const bool bmp = IMG_isBMP(rw) != 0;
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (loaded == nullptr) {
    return Fail(error, IMG_GetError());
  }
  Picture picture;
  picture.width = loaded->w;
  picture.height = loaded->h;
  picture.argb.resize(static_cast<size_t>(loaded->w) * static_cast<size_t>(loaded->h));
  // Straight into the picture's rows, without a converted copy in between; a picture with a
  // palette or a colour key (which the converted surface turns into alpha) takes that way.
  SDL_LockSurface(loaded);
  const bool direct =
      loaded->format->palette == nullptr && SDL_HasColorKey(loaded) == SDL_FALSE &&
      SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                        SDL_PIXELFORMAT_ARGB8888, picture.argb.data(), loaded->w * 4) == 0;
  SDL_UnlockSurface(loaded);
  if (!direct) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) {
      return Fail(error, SDL_GetError());
    }
    SDL_LockSurface(argb);
    const auto* base = static_cast<const unsigned char*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y) {
      std::memcpy(&picture.argb[static_cast<size_t>(y) * static_cast<size_t>(argb->w)],
                  base + static_cast<ptrdiff_t>(y) * argb->pitch,
                  static_cast<size_t>(argb->w) * sizeof(uint32_t));
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
  } else {
    SDL_FreeSurface(loaded);
  }
  if (bmp) {
    // Bitmaps were always drawn opaque: a 32-bit BMP's fourth byte is padding, not alpha.
    for (uint32_t& p : picture.argb) {
      p |= 0xFF000000u;
    }
  }
  ApplyColourKey(picture.argb);
  return picture;
}

}  // namespace gfx
