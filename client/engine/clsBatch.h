// The sprite batch: coloured, textured quads queued in memory and drawn with few device calls.
#pragma once

#include <SDL_render.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/Device.h"

// Four corner colours (ARGB): 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
using ColorArray = std::array<uint32_t, 4>;

// One queued vertex, in the device's own layout.
using BatchVertex = SDL_Vertex;

// An ARGB colour as a vertex colour.
inline SDL_Color ToSdlColor(uint32_t argb) {
  // SDL_Color is r, g, b, a in memory: ARGB with red and blue swapped, read as one word.
  if constexpr (std::endian::native == std::endian::little) {
    const uint32_t abgr = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    SDL_Color c;
    std::memcpy(&c, &abgr, sizeof c);
    return c;
  } else {
    return SDL_Color{static_cast<Uint8>((argb >> 16) & 255), static_cast<Uint8>((argb >> 8) & 255),
                     static_cast<Uint8>(argb & 255), static_cast<Uint8>(argb >> 24)};
  }
}

// A texture coordinate held to [0, 1] (a NaN to 0): the renderer rejects a whole call for one
// coordinate outside.
inline float ClampUv(float v) {
  if (!(v >= 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

class clsBatch {
 public:
  // Sizes the vertex store and writes the index pattern once; draws go to `Device` (which
  // must outlive the batch's use). Capacity is in vertices (a multiple of 4).
  void Initialize(gfx::Device* Device, int32_t Capacity = 2000);

  // Starts a frame. The texture, blend and alpha byte persist from the previous frame.
  void begin();
  // Additive blending on or off; flushes only on a real change. The three setters are asked
  // for every quad and seldom change anything, so their comparison is inline.
  void SetAlpha(bool IsAlpha) {
    if (IsAlpha != isAlpha_) ChangeAlpha(IsAlpha);
  }
  // The alpha byte has no visible effect; kept because changing it still flushes.
  void SetAlphaByte(uint8_t IsAlpha) {
    if (IsAlpha != alphaByte_) ChangeAlphaByte(IsAlpha);
  }
  // Null unbinds. Textures compare by the device's id; flushes only on a real change.
  void SetTexture(const gfx::Texture* Texture) {
    if ((Texture ? Texture->id : 0) != BoundTextureId()) ChangeTexture(Texture);
  }
  // Queues one quad; Angle in degrees turns it by Angle + 180 about its centre (0 and 360 do
  // not turn it). Texture coordinates are clamped to [0, 1]. Draws at once when full.
  void AddQuad(float X, float Y, float Width, float Height, const ColorArray& Colors, float U1,
               float V1, float U2, float V2, float Angle = 0);
  // AddQuad upright (Angle 0) with one colour for the four corners, as a text's glyphs are
  // queued: the same vertices, the colour converted once by the caller.
  void AddUprightQuad(float X, float Y, float Width, float Height, SDL_Color Color, float U1,
                      float V1, float U2, float V2) {
    if (vertexCount_ + 4 > capacity_) Flush();
    if (capacity_ < 4) return;
    PutUpright(X, Y, Width, Height, Color, Color, Color, Color, U1, V1, U2, V2);
    if (vertexCount_ >= capacity_ - 1) Flush();
  }
  void Finish() { Flush(); }
  // Draws what is queued; nothing when nothing is.
  void Flush();

  int32_t VertexCount() const { return vertexCount_; }
  int32_t Capacity() const { return capacity_; }
  bool IsAlpha() const { return isAlpha_; }
  uint8_t AlphaByte() const { return alphaByte_; }
  // The bound texture's id, 0 when none.
  int BoundTextureId() const { return hasTexture_ ? texture_.id : 0; }
  gfx::Device* Device() const { return device_; }

 private:
  // The four corners of an upright quad after the last queued one (room is there).
  void PutUpright(float X, float Y, float Width, float Height, SDL_Color c0, SDL_Color c1,
                  SDL_Color c2, SDL_Color c3, float U1, float V1, float U2, float V2) {
    U1 = ClampUv(U1);
    V1 = ClampUv(V1);
    U2 = ClampUv(U2);
    V2 = ClampUv(V2);
    BatchVertex* v = &vertices_[static_cast<size_t>(vertexCount_)];
    const float x2 = X + Width;
    const float y2 = Y + Height;
    v[0] = BatchVertex{SDL_FPoint{X, y2}, c0, SDL_FPoint{U1, V2}};
    v[1] = BatchVertex{SDL_FPoint{X, Y}, c1, SDL_FPoint{U1, V1}};
    v[2] = BatchVertex{SDL_FPoint{x2, y2}, c2, SDL_FPoint{U2, V2}};
    v[3] = BatchVertex{SDL_FPoint{x2, Y}, c3, SDL_FPoint{U2, V1}};
    vertexCount_ += 4;
  }
  void ChangeAlpha(bool IsAlpha);
  void ChangeAlphaByte(uint8_t IsAlpha);
  void ChangeTexture(const gfx::Texture* Texture);

  gfx::Device* device_ = nullptr;
  std::vector<BatchVertex> vertices_;
  std::vector<int> indices_;
  int32_t capacity_ = 0;
  int32_t vertexCount_ = 0;
  gfx::Texture texture_;
  bool hasTexture_ = false;
  bool isAlpha_ = false;
  uint8_t alphaByte_ = 0;
};

// The client's one batch (2000 vertices, 500 quads).
extern clsBatch QuadBatch;
