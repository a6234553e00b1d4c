// The kernel's binary interface: class and interface ids, status numbers, and every object the
// kernel library hands across its boundary.
#pragma once

#include <stdint.h>

#include "platform/registration/include/RegistrationAbi.h"

// Rules for every interface here: only virtual noexcept methods, no virtual destructor, no
// standard-library types, reference counted through IAvUnknown. Methods return a status (S_OK or
// a failure below); values come back through out parameters. Texts are (pointer, length) pairs
// of Windows-1252 bytes; a text handed out stays valid as the method says.

// ---- Status numbers beyond the registration ones.
#define AV_E_TYPE ((int32_t)0x8004A001u)  /* the next field is of another kind */
#define AV_E_EOF ((int32_t)0x8004A002u)   /* no field left */
#define AV_E_STATE ((int32_t)0x8004A003u) /* not initialised, or not in a state for this */
#define AV_E_ABORT ((int32_t)0x8004A004u) /* a callback asks the kernel to stop this Poll */
#define E_INVALIDARG ((int32_t)0x80070057u)
#define E_OUTOFMEMORY ((int32_t)0x8007000Eu)

// Bumped whenever an interface below changes; a client refuses a kernel of another version.
inline constexpr uint32_t kAvelothAbiVersion = 1;

// {805B1811-A6F9-440D-AD78-6E0FF100D854}
inline constexpr AvGuid CLSID_AvelothKernel = {
    0x805B1811, 0xA6F9, 0x440D, {0xAD, 0x78, 0x6E, 0x0F, 0xF1, 0x00, 0xD8, 0x54}};
// {25DEA4F0-4C5B-4674-B357-2C6FFE8ABF46}
inline constexpr AvGuid IID_IAvelothKernel = {
    0x25DEA4F0, 0x4C5B, 0x4674, {0xB3, 0x57, 0x2C, 0x6F, 0xFE, 0x8A, 0xBF, 0x46}};
// {AC195998-CD8A-4AD3-B87D-29A6634E28B8}
inline constexpr AvGuid IID_INetworkService = {
    0xAC195998, 0xCD8A, 0x4AD3, {0xB8, 0x7D, 0x29, 0xA6, 0x63, 0x4E, 0x28, 0xB8}};
// {2C167831-E219-45D2-946E-F64EA164193F}
inline constexpr AvGuid IID_IConnection = {
    0x2C167831, 0xE219, 0x45D2, {0x94, 0x6E, 0xF6, 0x4E, 0xA1, 0x64, 0x19, 0x3F}};
// {2D415DFA-3936-437D-BE93-E62F60F16AA2}
inline constexpr AvGuid IID_IConnectionHandler = {
    0x2D415DFA, 0x3936, 0x437D, {0xBE, 0x93, 0xE6, 0x2F, 0x60, 0xF1, 0x6A, 0xA2}};
// {F29EB714-6B02-4C19-8CA6-6EB68893CC43}
inline constexpr AvGuid IID_IMessageWriter = {
    0xF29EB714, 0x6B02, 0x4C19, {0x8C, 0xA6, 0x6E, 0xB6, 0x88, 0x93, 0xCC, 0x43}};
// {70C01D37-1E6D-40F5-9AFA-58711A8A1BB6}
inline constexpr AvGuid IID_IMessageReader = {
    0x70C01D37, 0x1E6D, 0x40F5, {0x9A, 0xFA, 0x58, 0x71, 0x1A, 0x8A, 0x1B, 0xB6}};
// {7EB359C6-83C7-4581-B9C3-8DB5C546EF01}
inline constexpr AvGuid IID_IResourceService = {
    0x7EB359C6, 0x83C7, 0x4581, {0xB9, 0xC3, 0x8D, 0xB5, 0xC5, 0x46, 0xEF, 0x01}};
// {C5F92322-7C66-4B4D-B053-65E9C3C3BF34}
inline constexpr AvGuid IID_IResourceItem = {
    0xC5F92322, 0x7C66, 0x4B4D, {0xB0, 0x53, 0x65, 0xE9, 0xC3, 0xC3, 0xBF, 0x34}};
// {4916DA2D-3246-4683-99C4-36FC4C2A1993}
inline constexpr AvGuid IID_IAudioService = {
    0x4916DA2D, 0x3246, 0x4683, {0x99, 0xC4, 0x36, 0xFC, 0x4C, 0x2A, 0x19, 0x93}};
// {FBD5AE85-F53F-4F75-B0A6-7FF092F2C992}
inline constexpr AvGuid IID_ISoundEmitter = {
    0xFBD5AE85, 0xF53F, 0x4F75, {0xB0, 0xA6, 0x7F, 0xF0, 0x92, 0xF2, 0xC9, 0x92}};
// {881BF9E3-95D5-4C71-B77F-ADB6E1F2D0FC}
inline constexpr AvGuid IID_ITomlSettingsDoc = {
    0x881BF9E3, 0x95D5, 0x4C71, {0xB7, 0x7F, 0xAD, 0xB6, 0xE1, 0xF2, 0xD0, 0xFC}};
// {E6ACE96B-BF45-4712-9CF6-34F14276DF0E}
inline constexpr AvGuid IID_ITomlSettingsTable = {
    0xE6ACE96B, 0xBF45, 0x4712, {0x9C, 0xF6, 0x34, 0xF1, 0x42, 0x76, 0xDF, 0x0E}};

// ---- Plain data passed in.

// What Initialize is told about the client's main view. The view handle is stored, not used.
struct AvKernelConfig {
  uint32_t structSize;  // sizeof(AvKernelConfig)
  uint64_t viewHandle;
  const char* title;  // NUL-terminated Windows-1252
  int32_t viewWidth;
  int32_t viewHeight;
  int32_t reserved;          // 0
  const char* reservedText;  // "" or null
};

struct IConnection;
struct IMessageReader;

// The procedures a connection handler raises, all inside AvelothKernel Poll. Each returns S_OK,
// or AV_E_ABORT to make the kernel stop raising callbacks for the rest of that Poll (the event
// being raised counts as delivered). Any pointer passed in is valid during the call; keep it
// longer only with AddRef. A null procedure is skipped.
struct AvConnectionCallbacks {
  void* context;
  int32_t (*connected)(void* context, IConnection* connection);
  int32_t (*closed)(void* context, IConnection* connection);
  int32_t (*received)(void* context, IConnection* connection, IMessageReader* reader);
  int32_t (*sent)(void* context, IConnection* connection, IAvUnknown* none /* always null */);
  int32_t (*error)(void* context, IConnection* connection, int32_t code, const char* text,
                   uint32_t length);
  // Called once when the handler no longer needs the context (replaced or the handler gone),
  // never while one of the procedures above runs.
  void (*release)(void* context);
};

// Connection error codes passed to the error procedure.
enum AvConnectionError : int32_t {
  kAvErrNameNotResolved = 1,  // also: too many names being resolved at once
  kAvErrConnectFailed = 2,    // refused or unreachable
  kAvErrDeadline = 3,         // not connected within 15 s
  kAvErrMalformedFrame = 4,
  kAvErrIo = 5,             // read or write error, reset
  kAvErrSendQueueFull = 6,  // more than 8 MiB waiting to be sent
  kAvErrBadAddress = 7,     // empty or non-ASCII host, port outside 1..65535
};

// Resource item states and the one type the resource service loads.
inline constexpr int32_t kAvResourceLoaded = 2;
inline constexpr int32_t kAvResourceFailed = 3;
inline constexpr int32_t kAvResourceTypeSound = 208194246;

// Audio categories.
inline constexpr int32_t kAvAudioMusic = 0;
inline constexpr int32_t kAvAudioEffects = 1;
inline constexpr int32_t kAvAudioInterface = 2;

// ---- Messages.

// Typed fields appended in call order; the payload of one frame. Texts longer than 65,535 bytes
// and writes that would take the payload past 1 MiB fail with E_INVALIDARG and write nothing.
struct IMessageWriter : IAvUnknown {
  virtual int32_t Clear() noexcept = 0;
  virtual int32_t WriteBool(bool value) noexcept = 0;
  virtual int32_t WriteInt(int32_t value) noexcept = 0;  // a Long, like WriteInt32
  virtual int32_t WriteInt8(uint8_t value) noexcept = 0;
  virtual int32_t WriteInt32(int32_t value) noexcept = 0;
  virtual int32_t WriteString(const char* text, uint32_t length) noexcept = 0;
  // The payload so far; valid until the next call on the writer.
  virtual int32_t GetPayload(const uint8_t** bytes, uint32_t* length) noexcept = 0;

 protected:
  ~IMessageWriter() = default;
};

// The fields of one received frame, taken in order. A field of another kind gives AV_E_TYPE,
// no field left gives AV_E_EOF; a failed read does not advance.
struct IMessageReader : IAvUnknown {
  virtual int32_t GetRemaining(int32_t* bytes) noexcept = 0;  // unread payload bytes
  virtual int32_t ReadBool(bool* value) noexcept = 0;
  virtual int32_t ReadInt(int32_t* value) noexcept = 0;
  virtual int32_t ReadInt8(uint8_t* value) noexcept = 0;
  virtual int32_t ReadInt16(int16_t* value) noexcept = 0;
  virtual int32_t ReadInt32(int32_t* value) noexcept = 0;
  virtual int32_t ReadSingle(float* value) noexcept = 0;
  virtual int32_t ReadDouble(double* value) noexcept = 0;
  // The text stays valid as long as the reader does (at least during the callback).
  virtual int32_t ReadString(const char** text, uint32_t* length) noexcept = 0;

 protected:
  ~IMessageReader() = default;
};

// ---- Network.

struct IConnectionHandler : IAvUnknown {
  // Copies the procedures (null: none). The previous context is released.
  virtual int32_t SetCallbacks(const AvConnectionCallbacks* callbacks) noexcept = 0;

 protected:
  ~IConnectionHandler() = default;
};

// One connection to a server. None of these methods raises a callback. Releasing the last
// reference closes the socket and discards whatever was not yet raised.
struct IConnection : IAvUnknown {
  // The handler must come from the same kernel's CreateConnectionHandler.
  virtual int32_t SetHandler(IConnectionHandler* handler) noexcept = 0;
  // The writer's payload as one frame (an empty writer sends nothing). Never blocks; waits
  // while connecting, is dropped after the connection closed.
  virtual int32_t Send(IMessageWriter* writer, int32_t flags) noexcept = 0;
  // Writes what is queued now, without blocking.
  virtual int32_t Flush() noexcept = 0;
  // Closes locally; no closed procedure is raised for it.
  virtual int32_t Close(int32_t code) noexcept = 0;

 protected:
  ~IConnection() = default;
};

struct INetworkService : IAvUnknown {
  // Returns at once with a connection; the outcome comes through the handler's procedures.
  virtual int32_t Connect(const char* host, uint32_t length, int32_t port, int32_t reserved1,
                          int32_t reserved2, IConnection** connection) noexcept = 0;

 protected:
  ~INetworkService() = default;
};

// ---- Resources.

struct IResourceItem : IAvUnknown {
  virtual int32_t GetState(int32_t* state) noexcept = 0;  // kAvResourceLoaded or ...Failed

 protected:
  ~IResourceItem() = default;
};

struct IResourceService : IAvUnknown {
  // Makes "name://…" addresses load from `folder` under the client folder.
  virtual int32_t Mount(const char* name, uint32_t nameLength, const char* folder,
                        uint32_t folderLength) noexcept = 0;
  // Always gives an item; its state tells whether it loaded.
  virtual int32_t Load(const char* address, uint32_t length, int32_t type, int32_t flags,
                       IResourceItem** item) noexcept = 0;

 protected:
  ~IResourceService() = default;
};

// ---- Audio.

struct ISoundEmitter : IAvUnknown {
  virtual int32_t SetPosition(float x, float y, float z) noexcept = 0;
  virtual int32_t SetVelocity(float x, float y, float z) noexcept = 0;
  virtual int32_t SetNearDistance(float distance) noexcept = 0;
  virtual int32_t SetSpread(float radians) noexcept = 0;
  virtual int32_t SetFarDistance(float distance) noexcept = 0;

 protected:
  ~ISoundEmitter() = default;
};

// Categories kAvAudioMusic..kAvAudioInterface (another gives E_INVALIDARG); volumes 0..1.
// Handles are non-zero and never reused; 0 or an unknown handle is ignored.
struct IAudioService : IAvUnknown {
  virtual int32_t SetListener(float x, float y, float z) noexcept = 0;
  virtual int32_t SetMasterVolume(float volume) noexcept = 0;
  virtual int32_t GetMasterVolume(float* volume) noexcept = 0;
  virtual int32_t SetCategoryVolume(int32_t category, float volume) noexcept = 0;
  virtual int32_t GetCategoryVolume(int32_t category, float* volume) noexcept = 0;
  // *handle 0 when nothing plays (not an error).
  virtual int32_t Play(int32_t category, IResourceItem* sound, ISoundEmitter* emitter, bool loop,
                       int32_t* handle) noexcept = 0;
  virtual int32_t Resume(int32_t handle) noexcept = 0;
  virtual int32_t Pause(int32_t handle) noexcept = 0;
  virtual int32_t Stop(int32_t handle, int32_t fade) noexcept = 0;
  virtual int32_t ReleaseEmitter(ISoundEmitter* emitter, int32_t stopSounds) noexcept = 0;
  virtual int32_t StopAll(int32_t fade) noexcept = 0;

 protected:
  ~IAudioService() = default;
};

// ---- TOML settings.

struct ITomlSettingsTable : IAvUnknown {
  virtual int32_t SetBool(const char* key, uint32_t length, bool value) noexcept = 0;
  virtual int32_t GetBool(const char* key, uint32_t length, bool defaultValue,
                          bool* value) noexcept = 0;
  virtual int32_t SetInt(const char* key, uint32_t length, int32_t value) noexcept = 0;
  virtual int32_t GetInt(const char* key, uint32_t length, int32_t defaultValue,
                         int32_t* value) noexcept = 0;

 protected:
  ~ITomlSettingsTable() = default;
};

struct ITomlSettingsDoc : IAvUnknown {
  // *ok false on a syntax error, and the document is then empty.
  virtual int32_t Parse(const char* text, uint32_t length, bool* ok) noexcept = 0;
  // The document as text; valid until the next call on the document.
  virtual int32_t ToText(const char** text, uint32_t* length) noexcept = 0;
  // The named table; created when missing and create is set. S_FALSE with *table null when
  // there is none (missing, or the name holds another kind of value).
  virtual int32_t Table(const char* name, uint32_t length, bool create,
                        ITomlSettingsTable** table) noexcept = 0;

 protected:
  ~ITomlSettingsDoc() = default;
};

// ---- The kernel.

struct IAvelothKernel : IAvUnknown {
  virtual int32_t GetAbiVersion(uint32_t* version) noexcept = 0;  // kAvelothAbiVersion
  // Once, before Poll and the Get methods (which give AV_E_STATE until then). flags 0.
  virtual int32_t Initialize(int32_t flags, const AvKernelConfig* config) noexcept = 0;
  // Socket work and every connection callback. Inside a callback of the same kernel it does
  // socket work only and raises nothing. AV_E_ABORT when a callback asked to stop.
  virtual int32_t Poll() noexcept = 0;
  virtual int32_t GetAudio(IAudioService** audio) noexcept = 0;
  virtual int32_t GetResources(IResourceService** resources) noexcept = 0;
  virtual int32_t GetNetwork(INetworkService** network) noexcept = 0;
  virtual int32_t CreateConnectionHandler(IConnectionHandler** handler) noexcept = 0;
  virtual int32_t CreateMessageWriter(IMessageWriter** writer) noexcept = 0;
  virtual int32_t CreateSoundEmitter(ISoundEmitter** emitter) noexcept = 0;
  virtual int32_t CreateTomlSettingsDoc(ITomlSettingsDoc** document) noexcept = 0;

 protected:
  ~IAvelothKernel() = default;
};
