// Graphics queued into the batch, their animation and colour helpers.
#include <cmath>
#include <cstring>
#include <vector>

#include "client/core/Application.h"
#include "client/core/ClientConfig.h"
#include "client/core/GrhTable.h"
#include "client/core/modCompression.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

namespace Mod_TileEngine {

namespace {

// Moves X and Y so that a graphic larger than a tile stands on it, centred across.
void CentreOnTile(const GrhEntry& entry, float& X, float& Y) {
  // A width of 2 tiles moves X by -32 + 16 = -16, half the excess to each side. A height of 3
  // tiles moves Y by -96 + 32 = -64, so the bottom edge stays on the tile's.
  if (entry.WidthTiles != 1.0f) X = X - std::floor(entry.WidthTiles * 32.0f / 2.0f) + 16.0f;
  if (entry.HeightTiles != 1.0f) Y = Y - std::floor(entry.HeightTiles * 32.0f) + 32.0f;
}

}  // namespace

void QueueAnimatedGraphic(GrhAnim& Anim, float X, float Y, bool Center, const ColorArray& Colors,
                          bool Animate, uint8_t Alpha) {
  if (Anim.GrhIndex == 0 || !GrhInTable(Anim.GrhIndex)) return;
  const GrhEntry& entry = GrhTable(Anim.GrhIndex);
  const int16_t frames = entry.FrameCount;
  if (frames >= 1 && Animate && Anim.Running == 1 && Anim.Duration > 0) {
    // Duration is the milliseconds of one full cycle at factor 1: a 16 ms frame with 6 frames and
    // Duration 480 advances 16 * 6 / 480 = 0.2 of a frame. FrameTimeMs was measured at the end of
    // the previous game frame.
    Anim.FramePos +=
        Frame.FrameTimeMs * static_cast<float>(frames) / Anim.Duration * AnimSpeedFactor;
    // With 4 frames, 9.7 rounds to 10, 10 mod 4 is 2, and adding 1 gives frame 3. One pass through
    // here uses up one loop however many cycles were skipped. LoopsLeft -1 runs forever, and 0
    // stops the animation at this wrap.
    if (Anim.FramePos > static_cast<float>(frames)) {
      // Whole frames are skipped after a long frame; the position lands on 1..frames.
      const double wrapped = std::fmod(vb::RoundHalfEven(Anim.FramePos), frames) + 1.0;
      Anim.FramePos = static_cast<float>(wrapped);
      if (Anim.LoopsLeft != -1) {
        if (Anim.LoopsLeft < 1) {
          Anim.Running = 0;
        } else {
          --Anim.LoopsLeft;
        }
      }
    }
  }
  // A stopped animation still draws the frame it rests on. Halves round to the even number, so 2.5
  // shows frame 2 and 3.5 shows frame 4.
  double pos = vb::RoundHalfEven(Anim.FramePos);
  if (pos < 1) {
    Anim.FramePos = 1.0f;
    pos = 1;
  }
  // FramePos may exceed this graphic's count when the animation is not advancing. This also covers
  // an entry without frames, before FrameList is indexed.
  if (pos > frames) return;
  const int32_t frameIndex = entry.FrameList(static_cast<int64_t>(pos));
  if (!GrhInTable(frameIndex)) return;
  const GrhEntry& frame = GrhTable(frameIndex);
  // The offset comes from the frame being drawn, not from the animation's entry, as frames may
  // differ in size.
  if (Center) CentreOnTile(frame, X, Y);
  QueueTextureRect(frame.TextureNum, X, Y, frame.HeightPx, frame.WidthPx, frame.TexX, frame.TexY,
                   Colors, 0, false, Alpha);
}

void QueueGraphicFirstFrame(int32_t GrhIndex, float X, float Y, bool Center,
                            const ColorArray& Colors, float Angle, bool IsAlpha) {
  // GrhIndex is used directly, without the FrameList lookup that QueueAnimatedGraphic makes.
  if (!GrhInTable(GrhIndex)) return;
  const GrhEntry& entry = GrhTable(GrhIndex);
  if (Center) CentreOnTile(entry, X, Y);
  QuadBatch.SetAlpha(true);
  QueueTextureRect(entry.TextureNum, X, Y, entry.HeightPx, entry.WidthPx, entry.TexX, entry.TexY,
                   Colors, Angle, IsAlpha, 0);
}

void QueueTextureRect(int32_t TextureNum, float X, float Y, int32_t Height, int32_t Width,
                      int32_t TexX, int32_t TexY, const ColorArray& Colors, float Angle,
                      bool IsAlpha, uint8_t Alpha) {
  // The lookup comes before any batch change: if the cache lets a bound texture go, the hook set
  // in CreateRenderDevice flushes the batch and unbinds it, which would undo a SetTexture made
  // earlier.
  const std::optional<gfx::Texture> texture = SurfaceManager.Surface(TextureNum);
  // An untextured quad would show as a solid box: draw nothing instead.
  if (!texture) return;
  QuadBatch.SetAlpha(IsAlpha);
  QuadBatch.SetAlphaByte(Alpha);
  QuadBatch.SetTexture(&*texture);
  const float w = static_cast<float>(texture->width);
  const float h = static_cast<float>(texture->height);
  // Texel positions become fractions of the texture: TexX 32 and Width 32 in a 256-wide texture
  // give 0.125 to 0.25. A zero dimension would divide by zero, so that case takes the full 0..1
  // range.
  if (texture->width != 0 && texture->height != 0) {
    // No extra texel on the right edge: with pixel-centre sampling it would show the next cell.
    QuadBatch.AddQuad(X, Y, static_cast<float>(Width), static_cast<float>(Height), Colors,
                      static_cast<float>(TexX) / w, static_cast<float>(TexY) / h,
                      static_cast<float>(TexX + Width) / w, static_cast<float>(TexY + Height) / h,
                      Angle);
  } else {
    QuadBatch.AddQuad(X, Y, w, h, Colors, 0, 0, 1, 1, Angle);
  }
}

void SetColorArray(ColorArray& Colors, uint32_t Color) {
  Colors.fill(Color);
}

uint32_t ColorWithAlpha(const ColorArray& Colors, uint8_t Alpha) {
  const uint32_t a = ClientOptions.UsarAlpha ? Alpha : 255u;
  // Corner colour 0xFF102030 with Alpha 128 gives 0x80102030.
  return (Colors[0] & 0x00FFFFFFu) | (a << 24);
}

ArgbParts SplitColor(uint32_t Color) {
  // Each cast keeps the low 8 bits of the shifted value, so no masks are needed.
  return ArgbParts{static_cast<uint8_t>(Color >> 24), static_cast<uint8_t>(Color >> 16),
                   static_cast<uint8_t>(Color >> 8), static_cast<uint8_t>(Color)};
}

uint8_t ClampByte(double Value) {
  // The negated test also sends NaN to 0, which a plain Value <= 0 would let through to the cast.
  if (!(Value > 0)) return 0;
  if (Value > 255) return 255;
  return static_cast<uint8_t>(vb::RoundHalfEven(Value));
}

}  // namespace Mod_TileEngine
