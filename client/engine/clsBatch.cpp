// The sprite batch: quads queued per texture and blend, drawn in one call per run.
#include "client/engine/clsBatch.h"

#include <algorithm>
#include <cmath>
#include <span>

clsBatch QuadBatch;

void clsBatch::Initialize(gfx::Device* Device, int32_t Capacity) {
  device_ = Device;
  capacity_ = std::max<int32_t>(Capacity / 4 * 4, 4);
  vertices_.assign(static_cast<size_t>(capacity_), BatchVertex{});
  // Six indices per quad: two triangles sharing the diagonal from vertex 1 to vertex 2.
  indices_.clear();
  indices_.reserve(static_cast<size_t>(capacity_ / 4 * 6));
  for (int a = 0; a < capacity_; a += 4) {
    for (int k : {a, a + 1, a + 2, a + 2, a + 3, a + 1}) indices_.push_back(k);
  }
  vertexCount_ = 0;
}

void clsBatch::begin() {
  // The device keeps no batch state between calls: the texture and blend go with each draw.
  vertexCount_ = 0;
}

void clsBatch::ChangeAlpha(bool IsAlpha) {
  Flush();
  isAlpha_ = IsAlpha;
}

void clsBatch::ChangeAlphaByte(uint8_t IsAlpha) {
  Flush();
  alphaByte_ = IsAlpha;
}

void clsBatch::ChangeTexture(const gfx::Texture* Texture) {
  Flush();
  hasTexture_ = Texture != nullptr;
  texture_ = Texture ? *Texture : gfx::Texture{};
}

void clsBatch::AddQuad(float X, float Y, float Width, float Height, const ColorArray& Colors,
                       float U1, float V1, float U2, float V2, float Angle) {
  if (vertexCount_ + 4 > capacity_) Flush();
  if (capacity_ < 4) return;
  if (Angle == 0.0f || Angle == 360.0f) {
    // Upright, as nearly every quad is: the corners as they stand.
    PutUpright(X, Y, Width, Height, ToSdlColor(Colors[0]), ToSdlColor(Colors[1]),
               ToSdlColor(Colors[2]), ToSdlColor(Colors[3]), U1, V1, U2, V2);
  } else {
    U1 = ClampUv(U1);
    V1 = ClampUv(V1);
    U2 = ClampUv(U2);
    V2 = ClampUv(V2);
    BatchVertex* v = &vertices_[static_cast<size_t>(vertexCount_)];
    const float px[4] = {X, X, X + Width, X + Width};
    const float py[4] = {Y + Height, Y, Y + Height, Y};
    const float pu[4] = {U1, U1, U2, U2};
    const float pv[4] = {V2, V1, V2, V1};
    // Turns by Angle + 180 degrees: the projectile pictures are drawn for that.
    const float radians = Angle * 0.017453292f;
    const float negCos = -std::cos(radians);
    const float negSin = -std::sin(radians);
    const float cx = X + Width / 2;
    const float cy = Y + Height / 2;
    for (int k = 0; k < 4; ++k) {
      const float x = cx + (px[k] - cx) * negCos - (py[k] - cy) * negSin;
      const float y = cy + (py[k] - cy) * negCos + (px[k] - cx) * negSin;
      v[k].position = SDL_FPoint{x, y};
      v[k].color = ToSdlColor(Colors[static_cast<size_t>(k)]);
      v[k].tex_coord = SDL_FPoint{pu[k], pv[k]};
    }
    vertexCount_ += 4;
  }
  if (vertexCount_ >= capacity_ - 1) Flush();
}

void clsBatch::Flush() {
  if (vertexCount_ < 1) return;
  const int count = vertexCount_;
  vertexCount_ = 0;
  if (!device_) return;
  device_->DrawGeometry(hasTexture_ ? &texture_ : nullptr,
                        isAlpha_ ? gfx::Blend::Additive : gfx::Blend::Alpha,
                        std::span<const SDL_Vertex>(vertices_.data(), static_cast<size_t>(count)),
                        std::span<const int>(indices_.data(), static_cast<size_t>(count / 4 * 6)));
}
