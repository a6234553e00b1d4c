// The sprite batch: coloured, textured quads queued in memory and drawn with few device calls.
#pragma once

#include <SDL_render.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"

// Four corner colours (ARGB): 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
using ColorArray = std::array<uint32_t, 4>;

// One queued vertex, in the device's own layout.
using BatchVertex = SDL_Vertex;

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
