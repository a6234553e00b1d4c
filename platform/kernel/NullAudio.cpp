// The sound emitter's stored parameters and the silent audio service.
#include <cmath>

#include "platform/kernel/Audio.h"

namespace aveloth {

// Stores a sound emitter's parameters and provides an audio service that plays nothing. The
// emitter's position, distances and spread raise revision_ when they change, so a reader can
// compare revisions to learn whether its copy is stale. The service still checks arguments and
// remembers volumes, so clients get consistent answers, while playback calls succeed without
// effect.
int32_t SoundEmitterObject::SetPosition(float x, float y, float z) noexcept {
  if (x != position_.x || y != position_.y || z != position_.z) ++revision_;
  position_ = {x, y, z};
  return S_OK;
}

// Unlike the other setters, this leaves revision_ alone, so a new velocity cannot be noticed
// through it.
int32_t SoundEmitterObject::SetVelocity(float x, float y, float z) noexcept {
  velocity_ = {x, y, z};
  return S_OK;
}

int32_t SoundEmitterObject::SetNearDistance(float distance) noexcept {
  // The comparison must come before the store. NaN differs even from itself, so storing it raises
  // the revision on each call.
  if (distance != near_) ++revision_;
  near_ = distance;
  return S_OK;
}

int32_t SoundEmitterObject::SetSpread(float radians) noexcept {
  if (radians != spread_) ++revision_;
  spread_ = radians;
  return S_OK;
}

int32_t SoundEmitterObject::SetFarDistance(float distance) noexcept {
  if (distance != far_) ++revision_;
  far_ = distance;
  return S_OK;
}

namespace {

bool ValidCategory(int32_t category) {
  return category >= kAvAudioMusic && category <= kAvAudioInterface;
}

// A volume kept within 0..1; false for NaN.
bool Clamped(float volume, float* out) {
  // NaN fails both comparisons below and would be stored as it is, so it is turned away first and
  // *out keeps its old value. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
  if (std::isnan(volume)) return false;
  *out = volume < 0 ? 0.0f : (volume > 1 ? 1.0f : volume);
  return true;
}

class NullAudioService final : public IKernelAudio, public RefCounted<NullAudioService> {
 public:
  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IAudioService>(this, IID_IAudioService, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  int32_t SetListener(float, float, float) noexcept override { return S_OK; }
  int32_t SetMasterVolume(float volume) noexcept override {
    return Clamped(volume, &master_) ? S_OK : E_INVALIDARG;
  }
  int32_t GetMasterVolume(float* volume) noexcept override {
    if (volume == nullptr) return E_POINTER;
    *volume = master_;
    return S_OK;
  }
  int32_t SetCategoryVolume(int32_t category, float volume) noexcept override {
    // Must precede the next line, which uses the category as an index into categories_.
    if (!ValidCategory(category)) return E_INVALIDARG;
    return Clamped(volume, &categories_[category]) ? S_OK : E_INVALIDARG;
  }
  int32_t GetCategoryVolume(int32_t category, float* volume) noexcept override {
    if (volume == nullptr) return E_POINTER;
    if (!ValidCategory(category)) return E_INVALIDARG;
    *volume = categories_[category];
    return S_OK;
  }
  // The handle is set to 0 before the category is checked, so a refused call leaves it defined
  // too.
  int32_t Play(int32_t category, IResourceItem*, ISoundEmitter*, bool,
               int32_t* handle) noexcept override {
    if (handle == nullptr) return E_POINTER;
    *handle = 0;
    return ValidCategory(category) ? S_OK : E_INVALIDARG;
  }
  int32_t Resume(int32_t) noexcept override { return S_OK; }
  int32_t Pause(int32_t) noexcept override { return S_OK; }
  int32_t Stop(int32_t, int32_t) noexcept override { return S_OK; }
  int32_t ReleaseEmitter(ISoundEmitter*, int32_t) noexcept override { return S_OK; }
  int32_t StopAll(int32_t) noexcept override { return S_OK; }

  void Pump() noexcept override {}
  void Shutdown() noexcept override {}

 private:
  // Full volume until set, so a getter called first returns 1.
  float master_ = 1.0f;
  float categories_[3] = {1.0f, 1.0f, 1.0f};
};

}  // namespace

IKernelAudio* CreateNullAudioService() noexcept {
  return MakeObject<NullAudioService>();
}

}  // namespace aveloth
