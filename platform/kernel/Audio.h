// The audio service as the kernel sees it, the sound emitter object, and the silent service
// used until a real one is built.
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

// The emitter parameters, stored for the service that plays sounds.
class SoundEmitterObject final : public ISoundEmitter, public RefCounted<SoundEmitterObject> {
 public:
  struct Vector3 {
    float x = 0, y = 0, z = 0;
  };

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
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

 private:
  Vector3 position_;
  Vector3 velocity_;
  float near_ = 0;
  float spread_ = 0;
  float far_ = 0;
};

// Keeps volumes, plays nothing: Play always gives handle 0.
IKernelAudio* CreateNullAudioService() noexcept;

}  // namespace aveloth
