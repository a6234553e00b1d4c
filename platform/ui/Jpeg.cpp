// JPEG encoding into memory through SDL2_image's writer.
#include "platform/ui/Jpeg.h"

#include <SDL_image.h>
#include <SDL_rwops.h>

#include <algorithm>

namespace ui {

namespace {

// A write-only SDL stream that appends to a string, so the encoder's output can go to any
// file descriptor the caller chose.
size_t AppendWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::string*>(ops->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  return count;
}
Sint64 AppendSize(SDL_RWops* ops) {
  return static_cast<Sint64>(static_cast<std::string*>(ops->hidden.unknown.data1)->size());
}
Sint64 AppendSeek(SDL_RWops* ops, Sint64 offset, int whence) {
  // Only "where am I" is meaningful for an append-only stream.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return AppendSize(ops);
  return -1;
}
size_t NoRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}
int CloseAppend(SDL_RWops* ops) {
  SDL_FreeRW(ops);
  return 0;
}

}  // namespace

bool JpegAvailable(int* code) {
  const int flags = IMG_Init(IMG_INIT_JPG);
  if (code != nullptr) *code = flags;
  return (flags & IMG_INIT_JPG) != 0;
}

std::optional<std::string> EncodeJpeg(const Rgb24Image& image, int quality, int* code) {
  if (code != nullptr) *code = 0;
  if (image.Empty()) return std::nullopt;
  quality = std::clamp(quality, 1, 100);
  // SDL only reads through the pointer; the surface does not outlive this call.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.Bytes().data()), image.Width(),
                                         image.Height(), 24, image.Stride(), SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) {
    if (code != nullptr) *code = -1;
    return std::nullopt;
  }
  std::string out;
  SDL_RWops* ops = SDL_AllocRW();
  if (ops == nullptr) {
    SDL_FreeSurface(surface);
    if (code != nullptr) *code = -1;
    return std::nullopt;
  }
  ops->type = SDL_RWOPS_UNKNOWN;
  ops->size = AppendSize;
  ops->seek = AppendSeek;
  ops->read = NoRead;
  ops->write = AppendWrite;
  ops->close = CloseAppend;
  ops->hidden.unknown.data1 = &out;
  const int result = IMG_SaveJPG_RW(surface, ops, 1, quality);
  SDL_FreeSurface(surface);
  if (code != nullptr) *code = result;
  if (result != 0 || out.empty()) return std::nullopt;
  return out;
}

}  // namespace ui
