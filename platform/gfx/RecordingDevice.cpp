// RecordingDevice: the device that lists requests instead of drawing them.
#include "platform/gfx/RecordingDevice.h"

#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/Picture.h"

namespace gfx {

namespace {

// Whether no texture coordinate lies below 0 or above 1; a NaN is neither, as the renderer
// sees it. Every draw of every recorded frame comes through here, so the smallest and largest
// are kept two coordinates at a time (a NaN never replaces what is kept).
bool TexCoordsInRange(std::span<const SDL_Vertex> vertices) {
#if defined(__SSE2__)
  // Both bounds start at 0, which is itself in range, so an empty list passes and only a
  // coordinate that really lies outside can move a bound too far. A u of 1.25 lifts high to 1.25
  // and fails the test below; a u of -0.5 lowers low and fails likewise.
  __m128 low = _mm_setzero_ps();
  __m128 high = _mm_setzero_ps();
  for (const SDL_Vertex& v : vertices) {
    // The two coordinates as one unaligned 64-bit load (an intrinsic that may alias them).
    const __m128 uv =
        _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.tex_coord)));
    // The operand order matters: these instructions return the second operand when either one is
    // NaN, so the kept bound must come second. Swapped, one NaN would replace the bound and hide
    // an earlier bad coordinate.
    low = _mm_min_ps(uv, low);
    high = _mm_max_ps(uv, high);
  }
  // The 64-bit load leaves the upper two lanes 0, so they never count as outside, and the mask is
  // nonzero only for a real u or v.
  const __m128 outside =
      _mm_or_ps(_mm_cmplt_ps(low, _mm_setzero_ps()), _mm_cmpgt_ps(high, _mm_set1_ps(1.0f)));
  return _mm_movemask_ps(outside) == 0;
#else
  for (const SDL_Vertex& v : vertices) {
    // Written as four tests for being outside, since every comparison with NaN is false and lets
    // it pass, as in the SSE2 branch. The negated form, not (0 <= x <= 1), would refuse NaN.
    if (v.tex_coord.x < 0 || v.tex_coord.x > 1 || v.tex_coord.y < 0 || v.tex_coord.y > 1) {
      return false;
    }
  }
  return true;
#endif
}

std::string RectText(const Rect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
         std::to_string(r.h) + ")";
}

}  // namespace

std::string Describe(const Call& c) {
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  switch (c.kind) {
    case Call::Kind::CreateTexture:
      return "texture " + std::to_string(c.id) + " " + size;
    case Call::Kind::DestroyTexture:
      return "destroy texture " + std::to_string(c.id);
    case Call::Kind::CreateTarget:
      return "target " + std::to_string(c.id) + " " + size;
    case Call::Kind::DestroyTarget:
      return "destroy target " + std::to_string(c.id);
    case Call::Kind::SetTarget:
      return "set target " + std::to_string(c.target);
    case Call::Kind::Clear: {
      // Eight hex digits and the terminating zero.
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08x", c.argb);
      return "clear " + std::to_string(c.target) + " " + hex;
    }
    case Call::Kind::Draw:
      return "draw " + std::to_string(c.target) + " tex " + std::to_string(c.id) +
             (c.blend == Blend::Additive ? " add " : " alpha ") +
             std::to_string(c.vertices.size()) + "v " + std::to_string(c.indexCount) + "i";
    case Call::Kind::Copy:
      return "copy " + std::to_string(c.id) + " " + RectText(c.source) + " -> " +
             std::to_string(c.target) + " (" + std::to_string(c.x) + "," + std::to_string(c.y) +
             ")";
    case Call::Kind::Compose:
      return "compose " + std::to_string(c.id);
    case Call::Kind::Present:
      return "present";
  }
  // Reached only by a kind that is none of the enumerators, as every case above returns.
  return "?";
}

std::vector<std::string> RecordingDevice::Lines() const {
  std::vector<std::string> out;
  for (const Call& c : calls_) {
    out.push_back(Describe(c));
  }
  return out;
}

std::vector<std::string> RecordingDevice::Lines(Call::Kind kind) const {
  std::vector<std::string> out;
  for (const Call& c : calls_) {
    if (c.kind == kind) {
      out.push_back(Describe(c));
    }
  }
  return out;
}

// The pointer leads into the map's own entry: creating other textures leaves it valid, destroying
// this texture ends it.
const std::vector<uint32_t>* RecordingDevice::Pixels(int textureId) const {
  const auto it = pixels_.find(textureId);
  return it == pixels_.end() ? nullptr : &it->second;
}

// Textures and targets draw their ids from the same counter, which starts at 1 and never goes
// back, so an id names one object for the device's life and 0 stays free for the window or for no
// texture. The byte size is widened to 64 bits before multiplying, so that large sizes don't
// overflow int.
std::optional<Texture> RecordingDevice::Keep(int width, int height, std::vector<uint32_t> argb) {
  const Texture t{nextId_++, width, height, static_cast<int64_t>(width) * height * 4};
  pixels_[t.id] = std::move(argb);
  Call c;
  c.kind = Call::Kind::CreateTexture;
  c.id = t.id;
  c.width = width;
  c.height = height;
  calls_.push_back(std::move(c));
  return t;
}

std::optional<Texture> RecordingDevice::CreateTexture(std::string_view bytes) {
  // The decoder writes its reason straight into lastError_. A failed creation takes no id and
  // records no call.
  std::optional<Picture> picture = DecodePicture(bytes, &lastError_);
  if (!picture) {
    return std::nullopt;
  }
  return Keep(picture->width, picture->height, std::move(picture->argb));
}

std::optional<Texture> RecordingDevice::CreateTextureFromArgb(int width, int height,
                                                              std::span<const uint32_t> argb) {
  // The signs are tested before the casts, which would turn a negative size into a huge one. A 2 x
  // 3 texture needs exactly 6 values.
  if (width <= 0 || height <= 0 ||
      argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    lastError_ = "invalid data: pixel count does not match the size";
    return std::nullopt;
  }
  return Keep(width, height, std::vector<uint32_t>(argb.begin(), argb.end()));
}

// Recorded even for an id that holds no pixels. Only the id is filled in; width and height stay 0.
void RecordingDevice::DestroyTexture(const Texture& texture) {
  pixels_.erase(texture.id);
  Call c;
  c.kind = Call::Kind::DestroyTexture;
  c.id = texture.id;
  calls_.push_back(std::move(c));
}

std::optional<Target> RecordingDevice::CreateTarget(int width, int height) {
  // Only the error text decides here, not the targets-supported switch. Failing comes before the
  // id is taken, so later ids are the same as if this request had not been made.
  if (!targetError_.empty()) {
    lastError_ = targetError_;
    return std::nullopt;
  }
  const Target t{nextId_++, width, height};
  Call c;
  c.kind = Call::Kind::CreateTarget;
  c.id = t.id;
  c.width = width;
  c.height = height;
  calls_.push_back(std::move(c));
  return t;
}

void RecordingDevice::DestroyTarget(const Target& target) {
  Call c;
  c.kind = Call::Kind::DestroyTarget;
  c.id = target.id;
  calls_.push_back(std::move(c));
}

void RecordingDevice::BindTarget(const Target& target) {
  Call c;
  c.kind = Call::Kind::SetTarget;
  c.target = target.id;
  calls_.push_back(std::move(c));
}

void RecordingDevice::Clear(uint32_t argb) {
  Call c;
  c.kind = Call::Kind::Clear;
  c.target = CurrentTarget().id;
  c.argb = argb;
  calls_.push_back(std::move(c));
}

void RecordingDevice::ClearCalls() {
  for (Call& c : calls_) {
    // The buffers must be moved out before clear() destroys the calls. Calls that never held
    // vertices have nothing worth keeping.
    if (c.vertices.capacity() > 0) spareVertices_.push_back(std::move(c.vertices));
  }
  calls_.clear();
}

bool RecordingDevice::DrawGeometry(const Texture* texture, Blend blend,
                                   std::span<const SDL_Vertex> vertices,
                                   std::span<const int> indices) {
  Call c;
  c.kind = Call::Kind::Draw;
  c.target = CurrentTarget().id;
  c.id = texture != nullptr ? texture->id : 0;
  c.blend = blend;
  // A spare buffer still holds an old draw's vertices; the assign below replaces them while
  // reusing the storage, and allocates only when this draw is larger than the buffer's capacity.
  if (!spareVertices_.empty()) {
    c.vertices = std::move(spareVertices_.back());
    spareVertices_.pop_back();
  }
  c.vertices.assign(vertices.begin(), vertices.end());
  c.indexCount = static_cast<int>(indices.size());
  // Recorded before the range test, so a refused draw is listed too. The test then reads the
  // caller's vertices, as c has been moved from.
  calls_.push_back(std::move(c));
  // The renderer refuses a textured call with any texture coordinate outside [0, 1].
  if (texture != nullptr && !TexCoordsInRange(vertices)) {
    lastError_ = "Values of 'uv' out of bounds";
    return false;
  }
  return true;
}

// The rectangle is listed unclipped, even where SdlDevice would trim it or skip the copy.
void RecordingDevice::Copy(const Target& from, const Rect& source, const Target& to, int x, int y) {
  Call c;
  c.kind = Call::Kind::Copy;
  c.id = from.id;
  c.source = source;
  c.target = to.id;
  c.x = x;
  c.y = y;
  calls_.push_back(std::move(c));
}

void RecordingDevice::Compose(const Target& screen) {
  Call c;
  c.kind = Call::Kind::Compose;
  c.id = screen.id;
  calls_.push_back(std::move(c));
}

void RecordingDevice::Present() {
  Call c;
  c.kind = Call::Kind::Present;
  calls_.push_back(std::move(c));
}

std::vector<uint32_t> RecordingDevice::ReadPixels(const Target&, const Rect&) {
  return {};
}

}  // namespace gfx
