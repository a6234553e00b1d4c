// The kernel object: Initialize, Poll, the three services and the objects the client creates.
#include "platform/kernel/Kernel.h"

#include <chrono>
#include <string>
#include <utility>

#include "platform/kernel/Audio.h"
#include "platform/kernel/ComObject.h"
#include "platform/kernel/ConnectionHandler.h"
#include "platform/kernel/MessageObjects.h"
#include "platform/kernel/Network.h"
#include "platform/kernel/Resources.h"
#include "platform/kernel/TomlDoc.h"

namespace aveloth {
namespace {

// Builds the root object the client drives and ties the network, resource and audio services to
// it. Initialize must succeed before Poll or the three service getters work, while the Create
// methods work at once. Each later Poll moves socket data, then raises callbacks, then pumps
// audio, all on the calling thread. Exceptions inside Initialize and Poll become statuses through
// Guarded.
int64_t SteadyMs() {
  // The steady clock has no meaningful origin, so only differences between two readings count.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Hands a new object out through *out as interface I, or E_OUTOFMEMORY.
template <class T, class I>
int32_t HandOut(I** out) noexcept {
  if (out == nullptr) return E_POINTER;
  // On failure this also stores null in *out, so the caller never keeps a stale pointer.
  T* made = MakeObject<T>();
  *out = made;
  return made != nullptr ? S_OK : E_OUTOFMEMORY;
}

class KernelCore final : public IAvelothKernel, public RefCounted<KernelCore> {
 public:
  // Members are built in declaration order: options_ must come before network_, which reads the
  // clock and resolver from it, and network_ before networkService_, which receives it.
  explicit KernelCore(KernelOptions options)
      : options_(std::move(options)),
        network_(options_.clockMs ? options_.clockMs : SteadyMs,
                 options_.resolver ? options_.resolver : StartResolverThread),
        networkService_(*this, network_),
        resources_(*this) {}

  ~KernelCore() {
    // The client may still hold references from GetAudio, so dropping ours need not end the
    // service; Shutdown is called explicitly. audio_ is null if Initialize never succeeded.
    if (audio_) audio_->Shutdown();
  }

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IAvelothKernel>(this, IID_IAvelothKernel, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  int32_t GetAbiVersion(uint32_t* version) noexcept override {
    if (version == nullptr) return E_POINTER;
    *version = kAvelothAbiVersion;
    return S_OK;
  }

  int32_t Initialize(int32_t flags, const AvKernelConfig* config) noexcept override {
    if (config == nullptr) return E_POINTER;
    if (initialized_) return AV_E_STATE;
    // A larger structSize is accepted, a smaller one refused before any other field of the config
    // is read.
    if (flags != 0 || config->structSize < sizeof(AvKernelConfig)) return E_INVALIDARG;
    return Guarded([&] {
      viewHandle_ = config->viewHandle;
      // The title is copied, so the client's text need not outlive the call.
      title_ = config->title != nullptr ? config->title : "";
      viewWidth_ = config->viewWidth;
      viewHeight_ = config->viewHeight;
      IKernelAudio* audio = options_.audioFactory ? options_.audioFactory() : CreateAudioService();
      // Without a working audio service the game still runs, silently.
      if (audio == nullptr) audio = CreateNullAudioService();
      if (audio == nullptr) return E_OUTOFMEMORY;
      // The service arrives with one reference, which is adopted without an AddRef.
      audio_ = Ref<IKernelAudio>::Adopt(audio);
      // Set last: if copying the title or making the audio service fails, the kernel stays
      // uninitialized and Initialize can be called again.
      initialized_ = true;
      return S_OK;
    });
  }

  int32_t Poll() noexcept override {
    if (!initialized_) return AV_E_STATE;
    // Declared outside the guarded body, so the object also outlives the audio pump that follows
    // the callbacks.
    const Ref<KernelCore> self = Ref<KernelCore>::Share(this);  // a callback may release us
    return Guarded([&] {
      network_.PollSockets();
      // Inside a callback: socket work only, so the frames of one connection stay in order.
      if (network_.raising()) return S_OK;
      // An unfinished round still pumps audio before Poll reports AV_E_ABORT.
      const bool finished = network_.RaiseCallbacks();
      audio_->Pump();
      return finished ? S_OK : AV_E_ABORT;
    });
  }

  int32_t GetAudio(IAudioService** audio) noexcept override {
    if (audio == nullptr) return E_POINTER;
    *audio = nullptr;
    if (!initialized_) return AV_E_STATE;
    // audio_ cannot be null here, because initialized_ is set only after it is filled.
    audio_->AddRef();
    *audio = audio_.get();
    return S_OK;
  }

  int32_t GetResources(IResourceService** resources) noexcept override {
    if (resources == nullptr) return E_POINTER;
    *resources = nullptr;
    if (!initialized_) return AV_E_STATE;
    // The service is a member of the kernel, not an allocation of its own, so the pointer handed
    // out points into this object.
    resources_.AddRef();
    *resources = &resources_;
    return S_OK;
  }

  int32_t GetNetwork(INetworkService** network) noexcept override {
    if (network == nullptr) return E_POINTER;
    *network = nullptr;
    if (!initialized_) return AV_E_STATE;
    networkService_.AddRef();
    *network = &networkService_;
    return S_OK;
  }

  int32_t CreateConnectionHandler(IConnectionHandler** handler) noexcept override {
    return HandOut<ConnectionHandlerObject>(handler);
  }
  int32_t CreateMessageWriter(IMessageWriter** writer) noexcept override {
    return HandOut<MessageWriterObject>(writer);
  }
  int32_t CreateSoundEmitter(ISoundEmitter** emitter) noexcept override {
    return HandOut<SoundEmitterObject>(emitter);
  }
  int32_t CreateTomlSettingsDoc(ITomlSettingsDoc** document) noexcept override {
    return HandOut<TomlSettingsDocObject>(document);
  }

 private:
  KernelOptions options_;
  bool initialized_ = false;
  uint64_t viewHandle_ = 0;
  std::string title_;
  int32_t viewWidth_ = 0;
  int32_t viewHeight_ = 0;
  NetworkCore network_;
  NetworkServiceObject networkService_;
  ResourceServiceObject resources_;
  Ref<IKernelAudio> audio_;
};

}  // namespace

IAvelothKernel* CreateKernel(KernelOptions options) {
  // An exception from the constructor also ends as null, since MakeObject catches everything.
  return MakeObject<KernelCore>(std::move(options));
}

}  // namespace aveloth
