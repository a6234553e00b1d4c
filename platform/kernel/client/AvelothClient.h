// The client's view of the kernel: one value-like holder per kernel object, raising VbError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/kernel/include/AvelothAbi.h"
#include "platform/runtime/VbError.h"

namespace Aveloth {

// The VbError a failure status raises: AV_E_TYPE 13, AV_E_EOF 62, AV_E_STATE 91,
// E_INVALIDARG 5, E_OUTOFMEMORY 7, any other failure 440 "Automation error" with the status.
VbError ErrorForStatus(int32_t status);
// Raises ErrorForStatus for a failure status; S_OK, S_FALSE and other successes pass.
void CheckStatus(int32_t status);

namespace detail {

// One counted reference to a kernel object, like an object variable: copying shares the
// object, an empty holder is Nothing, and any use of Nothing raises 91.
template <class I>
class ObjectRef {
 public:
  ObjectRef() = default;
  // Shares `object` (adds a reference of its own); null gives Nothing.
  explicit ObjectRef(I* object) noexcept : p_(object) {
    if (p_ != nullptr) p_->AddRef();
  }
  ObjectRef(const ObjectRef& other) noexcept : ObjectRef(other.p_) {}
  ObjectRef(ObjectRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ObjectRef& operator=(ObjectRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ObjectRef() {
    if (p_ != nullptr) p_->Release();
  }

  bool IsNothing() const { return p_ == nullptr; }
  // The object without a reference of its own; null for Nothing.
  I* Raw() const { return p_; }
  // Identity, as `Is` compares object variables.
  bool operator==(const ObjectRef& other) const { return p_ == other.p_; }

 protected:
  // The object, or VbError 91 for Nothing.
  I* Use() const {
    if (p_ == nullptr) throw VbError(vb::kErrObjectNotSet);
    return p_;
  }

 private:
  I* p_ = nullptr;
};

}  // namespace detail

class Connection;
class MessageReader;

// What Initialize is told about the client's main view.
struct KernelConfig {
  uint64_t ViewHandle = 0;
  std::string Title;
  int32_t ViewWidth = 0;
  int32_t ViewHeight = 0;
  int32_t Reserved = 0;
  std::string ReservedText;
};

// The fields of one received frame, taken in order. A field of another kind raises 13, no
// field left raises 62; a failed read leaves the reader where it was.
class MessageReader : public detail::ObjectRef<IMessageReader> {
 public:
  using ObjectRef::ObjectRef;
  int32_t Remaining() const;  // unread payload bytes
  bool ReadBool() const;
  int32_t ReadInt() const;
  uint8_t ReadInt8() const;
  int16_t ReadInt16() const;
  int32_t ReadInt32() const;
  // Value is left alone when the read fails.
  void ReadSingle(float& Value) const;
  double ReadDouble() const;
  // A copy of the bytes, NUL included.
  std::string ReadString() const;
};

// Typed fields appended in call order; the payload of one frame. A text above 65,535 bytes or
// a payload past 1 MiB raises 5 and writes nothing.
class MessageWriter : public detail::ObjectRef<IMessageWriter> {
 public:
  using ObjectRef::ObjectRef;
  void Clear() const;
  void WriteBool(bool Value) const;
  void WriteInt(int32_t Value) const;  // a Long, like WriteInt32
  void WriteInt8(uint8_t Value) const;
  void WriteInt32(int32_t Value) const;
  void WriteString(const std::string& Value) const;
  // The payload written so far, copied.
  std::string Content() const;
  bool Empty() const;
};

// The five procedures of a connection, raised inside AvelothKernel::Poll only.
using ConnectedProc = std::function<void(const Connection& Object)>;
using ClosedProc = std::function<void(const Connection& Object)>;
using ReceivedProc = std::function<void(const Connection& Object, MessageReader& Reader)>;
using SentProc = std::function<void(const Connection& Object)>;
using ErrorProc =
    std::function<void(const Connection& Object, int32_t Code, const std::string& Text)>;

class ConnectionHandler : public detail::ObjectRef<IConnectionHandler> {
 public:
  using ObjectRef::ObjectRef;
  // Replaces the procedures (an empty function: none). An exception leaving a procedure ends
  // that Poll: the kernel raises nothing more in it and AvelothKernel::Poll rethrows it.
  // A procedure that captures its own Connection keeps it alive through this handler.
  void SetCallbacks(ConnectedProc Connected, ClosedProc Closed, ReceivedProc Received,
                    SentProc Sent, ErrorProc Error) const;
};

// One connection to a server. Dropping the last holder closes it and discards whatever was not
// yet raised.
class Connection : public detail::ObjectRef<IConnection> {
 public:
  using ObjectRef::ObjectRef;
  // The handler must come from the same kernel; Nothing removes the handler.
  void SetHandler(const ConnectionHandler& Handler) const;
  void Send(const MessageWriter& Writer, int32_t Flags) const;
  void Flush() const;
  // Closes locally; no closed procedure is raised for it.
  void Close(int32_t Code) const;
};

class NetworkService : public detail::ObjectRef<INetworkService> {
 public:
  using ObjectRef::ObjectRef;
  // Returns at once; the outcome comes through the handler's procedures.
  Connection Connect(const std::string& Host, int32_t Port, int32_t Reserved1,
                     int32_t Reserved2) const;
};

// A loaded resource; State is kAvResourceLoaded or kAvResourceFailed.
class ResourceItem : public detail::ObjectRef<IResourceItem> {
 public:
  using ObjectRef::ObjectRef;
  int32_t State() const;
};

class ResourceService : public detail::ObjectRef<IResourceService> {
 public:
  using ObjectRef::ObjectRef;
  void Mount(const std::string& Name, const std::string& Folder) const;
  // Always an item; its State tells whether it loaded.
  ResourceItem Load(const std::string& Address, int32_t Type, int32_t Flags) const;
};

class SoundEmitter : public detail::ObjectRef<ISoundEmitter> {
 public:
  using ObjectRef::ObjectRef;
  void SetPosition(float X, float Y, float Z) const;
  void SetVelocity(float X, float Y, float Z) const;
  void SetNearDistance(float Distance) const;
  void SetSpread(float Radians) const;
  void SetFarDistance(float Distance) const;
};

class AudioService : public detail::ObjectRef<IAudioService> {
 public:
  using ObjectRef::ObjectRef;
  void SetListener(float X, float Y, float Z) const;
  void SetMasterVolume(float Volume) const;
  float GetMasterVolume() const;
  void SetCategoryVolume(int32_t Category, float Volume) const;
  float GetCategoryVolume(int32_t Category) const;
  // The handle, 0 when nothing plays. Emitter Nothing: no emitter.
  int32_t Play(int32_t Category, const ResourceItem& Sound, const SoundEmitter& Emitter,
               bool Loop) const;
  void Resume(int32_t Handle) const;
  void Pause(int32_t Handle) const;
  void Stop(int32_t Handle, int32_t Fade) const;
  void ReleaseEmitter(const SoundEmitter& Emitter, int32_t StopSounds) const;
  void StopAll(int32_t Fade) const;
};

class TomlSettingsTable : public detail::ObjectRef<ITomlSettingsTable> {
 public:
  using ObjectRef::ObjectRef;
  void SetBool(const std::string& Key, bool Value) const;
  bool GetBool(const std::string& Key, bool Default) const;
  void SetInt(const std::string& Key, int32_t Value) const;
  int32_t GetInt(const std::string& Key, int32_t Default) const;
};

class TomlSettingsDoc : public detail::ObjectRef<ITomlSettingsDoc> {
 public:
  using ObjectRef::ObjectRef;
  // False on a syntax error; the document is then empty.
  bool Parse(const std::string& Text) const;
  std::string ToText() const;
  // The named table, created when missing and Create is set; Nothing when there is none.
  TomlSettingsTable Table(const std::string& Name, bool Create) const;
};

class AvelothKernel : public detail::ObjectRef<IAvelothKernel> {
 public:
  using ObjectRef::ObjectRef;
  void Initialize(int32_t Flags, const KernelConfig& Config) const;
  // Socket work and every connection procedure; rethrows what a procedure threw.
  void Poll() const;
  AudioService GetAudio() const;
  ResourceService GetResources() const;
  NetworkService GetNetwork() const;
  ConnectionHandler CreateConnectionHandler() const;
  MessageWriter CreateMessageWriter() const;
  SoundEmitter CreateSoundEmitter() const;
  TomlSettingsDoc CreateTomlSettingsDoc() const;

  // Makes `instance` the process's kernel (a reference of its own; null: Nothing) and forgets
  // an earlier creation failure, so tests run on a kernel made in process or a fake.
  static void UseInstanceForTests(IAvelothKernel* instance);
};

// The process's one kernel; Nothing until CreateKernelFromStore or UseInstanceForTests.
AvelothKernel& Kernel();

// Creates the kernel through the class store the first time; afterwards gives the kernel made
// then. A failure (class not registered, library not loadable, another interface version)
// raises 429 with the reason, and every later call raises the same 429 without trying again.
AvelothKernel& CreateKernelFromStore();

}  // namespace Aveloth
