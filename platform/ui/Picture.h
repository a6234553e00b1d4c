// Pictures: the mutable CPU image (Rgba32Image) and the immutable decoded picture (Picture)
// that forms, controls and cursors hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// A CPU image with top-down rows and no padding. A pixel is one 0xAARRGGBB value (the layout
// of SDL_PIXELFORMAT_ARGB8888), so it uploads to a texture unchanged.
class Rgba32Image {
 public:
  Rgba32Image() = default;
  // width x height pixels of `fill`; a negative size counts as 0.
  Rgba32Image(int width, int height, uint32_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Outside the image: 0 (transparent black) on read, nothing on write.
  uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);
  void Fill(uint32_t argb);

  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  std::vector<uint32_t>& MutablePixels() { return pixels_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  int PitchBytes() const { return width_ * 4; }

  friend bool operator==(const Rgba32Image&, const Rgba32Image&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// An immutable picture: decoded pixels, a kind and the name it came from. Copies share the
// pixels. A default-constructed Picture is "no picture".
class Picture {
 public:
  // Bitmaps are drawn opaque (their alpha is 255 everywhere); icons keep their alpha and are
  // blended.
  enum class Kind { Bitmap, Icon };

  Picture() = default;

  // BMP, JPG, GIF or PNG bytes; every pixel made opaque. No picture when the bytes do not
  // decode (the caller keeps its old picture).
  static Picture FromBytes(std::string_view bytes, std::string sourceName = "");
  // PNG, ICO or CUR bytes with their alpha kept. No picture when they do not decode.
  static Picture IconFromBytes(std::string_view bytes, std::string sourceName = "");
  // The file's bytes: ICO and CUR files as icons, everything else as a bitmap. An empty path,
  // a missing or unreadable file and a failed decode give no picture. `path` is an on-disk
  // path already resolved by the caller; it becomes the SourceName.
  static Picture FromFile(const std::string& path);
  // A picture drawn in code. A bitmap's alpha is forced to 255. An empty image gives none.
  static Picture FromImage(Rgba32Image image, Kind kind, std::string sourceName = "");

  bool Empty() const { return data_ == nullptr; }
  explicit operator bool() const { return !Empty(); }
  int Width() const;
  int Height() const;
  Kind GetKind() const;
  // The name given when it was made (file path, skin name); "" for none.
  const std::string& SourceName() const;
  // The pixels; an empty image for no picture.
  const Rgba32Image& Image() const;
  // A number that differs for every picture made in this process (0 for none); copies share
  // it. The painter keys its texture cache on it and never needs to compare pixels.
  uint64_t Id() const;

  // Same decoded picture (same Id).
  friend bool operator==(const Picture& a, const Picture& b) { return a.Id() == b.Id(); }

 private:
  struct Data;
  explicit Picture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;
};

// Pictures larger than this on either side are refused as undecodable.
inline constexpr int kMaxPictureSide = 16384;
// Files above this size are not read by Picture::FromFile.
inline constexpr uint64_t kMaxPictureFileBytes = 64ull << 20;

}  // namespace ui
