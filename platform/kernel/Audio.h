// The audio service as the kernel sees it, the sound emitter object, the service on the
// process's mixer, and the silent service.
#pragma once

#include "platform/kernel/ComObject.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

// IAudioService plus what only the kernel calls.
struct IKernelAudio : IAudioService {
  // At the end of every outermost Poll.
  virtual void Pump() noexcept = 0;
  // When the kernel goes away; nothing plays afterwards.
  virtual void Shutdown() noexcept = 0;

 protected:
  ~IKernelAudio() = default;
};

// Answers this id with the emitter object itself, so the audio service can tell its own
// kernel's emitters from any other implementation.
// {6715408E-BB3D-46BE-9A13-2FDC304E4EE6}
inline constexpr AvGuid IID_KernelSoundEmitter = {
    0x6715408E, 0xBB3D, 0x46BE, {0x9A, 0x13, 0x2F, 0xDC, 0x30, 0x4E, 0x4E, 0xE6}};

// The emitter's position and parameters, read by the service that plays sounds. The three
// parameters are, in the client's order, the reference distance (near: full loudness up to it),
// the rolloff factor (spread) and the maximum distance (far), all in tiles.
class SoundEmitterObject final : public ISoundEmitter, public RefCounted<SoundEmitterObject> {
 public:
  struct Vector3 {
    float x = 0, y = 0, z = 0;
  };

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    if (out != nullptr && iid != nullptr && *iid == IID_KernelSoundEmitter) {
      AddRef();
      *out = this;
      return S_OK;
    }
    return QueryOne<ISoundEmitter>(this, IID_ISoundEmitter, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  int32_t SetPosition(float x, float y, float z) noexcept override;
  int32_t SetVelocity(float x, float y, float z) noexcept override;
  int32_t SetNearDistance(float distance) noexcept override;
  int32_t SetSpread(float radians) noexcept override;
  int32_t SetFarDistance(float distance) noexcept override;

  const Vector3& position() const { return position_; }
  const Vector3& velocity() const { return velocity_; }
  float nearDistance() const { return near_; }
  float spread() const { return spread_; }
  float farDistance() const { return far_; }
  // Changes whenever the position or a parameter changes, so the service re-applies placements
  // only for emitters that moved.
  uint64_t revision() const { return revision_; }

 private:
  Vector3 position_;
  Vector3 velocity_;
  float near_ = 2.0f;
  float spread_ = 0.785f;
  float far_ = 12.25f;
  uint64_t revision_ = 0;
};

// The service playing through the process's mixer (platform/audio). It opens the mixer when
// made and closes it at Shutdown; without a device it plays nothing and still answers.
IKernelAudio* CreateAudioService() noexcept;

// Keeps volumes, plays nothing: Play always gives handle 0.
IKernelAudio* CreateNullAudioService() noexcept;

}  // namespace aveloth
