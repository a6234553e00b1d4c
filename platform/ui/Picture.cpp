// Picture decoding through SDL2_image, and the CPU image type.
#include "platform/ui/Picture.h"

#include <SDL_image.h>
#include <SDL_rwops.h>
#include <SDL_surface.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/sys/Sys.h"

namespace ui {

// ---- Rgba32Image

Rgba32Image::Rgba32Image(int width, int height, uint32_t fill) {
  // A zero or negative side allocates nothing and leaves the image as default-initialised.
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  // Widening first makes the product a size_t, so it is not computed in int.
  pixels_.assign(static_cast<size_t>(width) * height, fill);
}

uint32_t Rgba32Image::Pixel(int x, int y) const {
  // Reads outside the image give 0, transparent black. Inside, rows follow one another: in an
  // image 10 wide, (3, 2) is element 23.
  if (!Contains(x, y)) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Rgba32Image::SetPixel(int x, int y, uint32_t argb) {
  // Writes outside the image are dropped.
  if (!Contains(x, y)) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = argb;
}

void Rgba32Image::Fill(uint32_t argb) {
  std::fill(pixels_.begin(), pixels_.end(), argb);
}

// ---- Picture

struct Picture::Data {
  Rgba32Image image;
  Kind kind = Kind::Bitmap;
  std::string sourceName;
  uint64_t id = 0;
};

namespace {

// Atomic, so pictures made on different threads get different ids. Counting starts at 1 because
// Id() returns 0 for a picture without data.
uint64_t NextPictureId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

// Image() returns a reference, so a picture without data needs an object that outlives the call;
// EmptyName does the same for SourceName().
const Rgba32Image& EmptyImage() {
  static const Rgba32Image empty;
  return empty;
}

const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

// The pixels of a decoded surface, converted to ARGB8888; an empty image when SDL fails or
// the picture is out of bounds.
Rgba32Image ImageFromSurface(SDL_Surface* decoded) {
  // Takes over the surface: each path below frees it, so callers must not use it afterwards.
  if (decoded == nullptr) return Rgba32Image{};
  // The size is checked before any pixel memory is allocated for it.
  if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > kMaxPictureSide ||
      decoded->h > kMaxPictureSide) {
    SDL_FreeSurface(decoded);
    return Rgba32Image{};
  }
  // A surface that cannot be locked also takes the second path, through SDL's own conversion.
  if (!SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) && SDL_LockSurface(decoded) == 0) {
    // Converted straight into the image's rows: no intermediate surface.
    Rgba32Image image(decoded->w, decoded->h);
    const bool converted =
        SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels,
                          decoded->pitch, SDL_PIXELFORMAT_ARGB8888, image.MutablePixels().data(),
                          image.PitchBytes()) == 0;
    SDL_UnlockSurface(decoded);
    SDL_FreeSurface(decoded);
    return converted ? image : Rgba32Image{};
  }
  // A palette needs the surface's own conversion.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (argb == nullptr) return Rgba32Image{};
  Rgba32Image image(argb->w, argb->h);
  if (SDL_LockSurface(argb) == 0) {
    // Copied row by row, because a surface's pitch may be larger than its width times 4 while the
    // image's rows are packed.
    for (int y = 0; y < argb->h; ++y) {
      std::memcpy(image.MutablePixels().data() + static_cast<size_t>(y) * argb->w,
                  static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                  static_cast<size_t>(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
  } else {
    image = Rgba32Image{};
  }
  SDL_FreeSurface(argb);
  return image;
}

// The stream reads the caller's bytes in place, so they must outlive it. SDL takes the size as an
// int, hence the upper limit; empty input gives null.
SDL_RWops* ReadStream(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

bool IsIconOrCursor(std::string_view bytes) {
  SDL_RWops* ops = ReadStream(bytes);
  if (ops == nullptr) return false;
  // The IMG_is tests put the stream back where it was, so several can run on it in turn.
  const bool result = IMG_isICO(ops) != 0 || IMG_isCUR(ops) != 0;
  SDL_RWclose(ops);
  return result;
}

}  // namespace

Picture Picture::FromImage(Rgba32Image image, Kind kind, std::string sourceName) {
  // The factories end here, so a failed decode, arriving as an empty image, becomes an empty
  // Picture with no id used up.
  if (image.Empty()) return Picture{};
  if (kind == Kind::Bitmap) {
    // Bitmaps are made fully opaque whatever alpha was decoded: 0x00FF8040 becomes 0xFFFF8040.
    // Icons keep their alpha.
    for (uint32_t& p : image.MutablePixels()) p |= 0xFF000000u;
  }
  auto data = std::make_shared<Data>();
  data->image = std::move(image);
  data->kind = kind;
  data->sourceName = std::move(sourceName);
  data->id = NextPictureId();
  return Picture(std::move(data));
}

Picture Picture::FromBytes(std::string_view bytes, std::string sourceName) {
  SDL_RWops* ops = ReadStream(bytes);
  if (ops == nullptr) return Picture{};
  // The 1 makes IMG_Load_RW close the stream, even on failure, so there is no SDL_RWclose here.
  return FromImage(ImageFromSurface(IMG_Load_RW(ops, 1)), Kind::Bitmap, std::move(sourceName));
}

Picture Picture::IconFromBytes(std::string_view bytes, std::string sourceName) {
  SDL_RWops* ops = ReadStream(bytes);
  if (ops == nullptr) return Picture{};
  // Only the formats an icon can be: not every picture SDL2_image knows.
  SDL_Surface* decoded = nullptr;
  // When no format matches, decoded stays null and the result is an empty Picture.
  if (IMG_isPNG(ops)) {
    decoded = IMG_LoadPNG_RW(ops);
  } else if (IMG_isICO(ops)) {
    decoded = IMG_LoadICO_RW(ops);
  } else if (IMG_isCUR(ops)) {
    decoded = IMG_LoadCUR_RW(ops);
  }
  // Unlike IMG_Load_RW with its 1, these loaders leave the stream open, so it is closed once for
  // all branches.
  SDL_RWclose(ops);
  return FromImage(ImageFromSurface(decoded), Kind::Icon, std::move(sourceName));
}

Picture Picture::FromFile(const std::string& path) {
  if (path.empty()) return Picture{};
  std::string bytes;
  if (!sys::ReadRegularFile(path, kMaxPictureFileBytes, &bytes)) return Picture{};
  // The content decides, not the file extension. A PNG file goes to FromBytes and becomes an
  // opaque bitmap; to keep its alpha, its bytes must go to IconFromBytes.
  if (IsIconOrCursor(bytes)) return IconFromBytes(bytes, path);
  return FromBytes(bytes, path);
}

// The accessors also work without data: sizes and id are 0, the kind is Bitmap, and name and image
// are the shared empty ones.
int Picture::Width() const {
  return data_ ? data_->image.Width() : 0;
}
int Picture::Height() const {
  return data_ ? data_->image.Height() : 0;
}
Picture::Kind Picture::GetKind() const {
  return data_ ? data_->kind : Kind::Bitmap;
}
const std::string& Picture::SourceName() const {
  return data_ ? data_->sourceName : EmptyName();
}
const Rgba32Image& Picture::Image() const {
  return data_ ? data_->image : EmptyImage();
}
uint64_t Picture::Id() const {
  return data_ ? data_->id : 0;
}

}  // namespace ui
