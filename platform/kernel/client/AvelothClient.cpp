// The kernel and network holders, the status table, the procedure trampolines and the creation
// of the process's kernel through the class store.
#include "platform/kernel/client/AvelothClient.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "platform/kernel/client/ClientDetail.h"
#include "platform/registration/Registration.h"

namespace Aveloth {

// Wraps the kernel's status-code interface in holders that throw VbError, and lets client
// procedures throw without the exception passing through the kernel. Calls reach the object
// through Use, and CheckStatus turns a negative status into an exception. Connection events run
// the other way: during Poll the kernel calls a plain function, which finds its Procedures through
// the context and runs one inside Trampoline; Trampoline parks an exception in PendingException,
// and Poll rethrows it. One KernelSlot holds the process's kernel or the reason its creation
// failed, and Kernel, CreateKernelFromStore and UseInstanceForTests share it.
VbError ErrorForStatus(int32_t status) {
  switch (status) {
    case AV_E_TYPE:
      return VbError(vb::kErrTypeMismatch);
    case AV_E_EOF:
      return VbError(vb::kErrPastEnd);
    case AV_E_STATE:
      return VbError(vb::kErrObjectNotSet);
    case E_INVALIDARG:
      return VbError(vb::kErrInvalidCall);
    case E_OUTOFMEMORY:
      return VbError(vb::kErrOutOfMemory);
    default: {
      // The longest text is 29 characters and a NUL, so 40 bytes suffice. The unsigned cast prints
      // -2147467259 as 0x80004005.
      char text[40];
      snprintf(text, sizeof text, "Automation error (0x%08X)", static_cast<uint32_t>(status));
      return VbError(440, text);
    }
  }
}

void CheckStatus(int32_t status) {
  if (status < 0) throw ErrorForStatus(status);
}

namespace {

// What a procedure threw, kept until the Poll that raised it returns. One kernel per process,
// and procedures run only inside its Poll, so one slot is enough.
std::exception_ptr& PendingException() {
  static std::exception_ptr pending;
  return pending;
}

// The procedures behind one SetCallbacks; the handler owns it and frees it through release.
struct Procedures {
  ConnectedProc connected;
  ClosedProc closed;
  ReceivedProc received;
  SentProc sent;
  ErrorProc error;
};

// The context must be the pointer SetCallbacks passed, and is valid only until release runs.
Procedures& Of(void* context) {
  return *static_cast<Procedures*>(context);
}

// Runs a procedure; an exception of any kind is kept for Poll and stops the kernel raising.
template <class F>
int32_t Trampoline(F&& body) noexcept {
  try {
    body();
    return S_OK;
  } catch (...) {
    std::exception_ptr& pending = PendingException();
    // The first exception wins; a later one before Poll returns is dropped.
    if (!pending) pending = std::current_exception();
    return AV_E_ABORT;
  }
}

// The kernel of the process and the reason its creation failed. Never destroyed: the kernel
// library stays loaded and its objects live until the process ends.
struct KernelSlot {
  AvelothKernel kernel;
  std::optional<std::string> failure;
};

KernelSlot& Slot() {
  // Only the pointer is static, so no destructor runs at exit to call Release on the kernel.
  static KernelSlot* const slot = std::make_unique<KernelSlot>().release();
  return *slot;
}

}  // namespace

// ---- ConnectionHandler

void ConnectionHandler::SetCallbacks(ConnectedProc Connected, ClosedProc Closed,
                                     ReceivedProc Received, SentProc Sent, ErrorProc Error) const {
  IConnectionHandler* handler = Use();
  auto procedures = std::make_unique<Procedures>(Procedures{std::move(Connected), std::move(Closed),
                                                            std::move(Received), std::move(Sent),
                                                            std::move(Error)});
  // Zeroed members stay null, so an empty procedure gets no callback at all; calling an empty
  // std::function would throw.
  AvConnectionCallbacks callbacks{};
  callbacks.context = procedures.get();
  if (procedures->connected) {
    callbacks.connected = [](void* context, IConnection* connection) {
      // The lambda captures nothing outside, which lets it convert to a plain function pointer;
      // its state comes from context. The temporary Connection takes its own reference, so a
      // procedure may copy it and keep the copy.
      return Trampoline([&] { Of(context).connected(Connection(connection)); });
    };
  }
  if (procedures->closed) {
    callbacks.closed = [](void* context, IConnection* connection) {
      return Trampoline([&] { Of(context).closed(Connection(connection)); });
    };
  }
  if (procedures->received) {
    callbacks.received = [](void* context, IConnection* connection, IMessageReader* reader) {
      return Trampoline([&] {
        // A named object is needed because the procedure takes the reader by non-const reference.
        MessageReader wrapped(reader);
        Of(context).received(Connection(connection), wrapped);
      });
    };
  }
  if (procedures->sent) {
    callbacks.sent = [](void* context, IConnection* connection, IAvUnknown*) {
      return Trampoline([&] { Of(context).sent(Connection(connection)); });
    };
  }
  if (procedures->error) {
    callbacks.error = [](void* context, IConnection* connection, int32_t code, const char* text,
                         uint32_t length) {
      return Trampoline([&] {
        // With length 0 the text pointer is not touched.
        Of(context).error(Connection(connection), code,
                          length > 0 ? std::string(text, length) : std::string());
      });
    };
  }
  callbacks.release = [](void* context) {
    std::unique_ptr<Procedures> gone(static_cast<Procedures*>(context));
  };
  const int32_t status = handler->SetCallbacks(&callbacks);
  // The handler took the context with the call and frees it through release.
  procedures.release();
  // The check must follow the release above: throwing while the unique_ptr still owned the
  // procedures would free them a second time.
  CheckStatus(status);
}

// ---- Connection, NetworkService

void Connection::SetHandler(const ConnectionHandler& Handler) const {
  // Raw and not Use, because Nothing is a valid argument here and must pass as null.
  CheckStatus(Use()->SetHandler(Handler.Raw()));
}

void Connection::Send(const MessageWriter& Writer, int32_t Flags) const {
  CheckStatus(Use()->Send(Writer.Raw(), Flags));
}

void Connection::Flush() const {
  CheckStatus(Use()->Flush());
}

void Connection::Close(int32_t Code) const {
  CheckStatus(Use()->Close(Code));
}

Connection NetworkService::Connect(const std::string& Host, int32_t Port, int32_t Reserved1,
                                   int32_t Reserved2) const {
  INetworkService* network = Use();
  IConnection* connection = nullptr;
  // A failure throws here, before a holder is made from the pointer.
  CheckStatus(
      network->Connect(Host.data(), detail::Length(Host), Port, Reserved1, Reserved2, &connection));
  return detail::Adopted<Connection>(connection);
}

// ---- AvelothKernel

void AvelothKernel::Initialize(int32_t Flags, const KernelConfig& Config) const {
  IAvelothKernel* kernel = Use();
  // The fields are filled by position, so their order must match AvKernelConfig. The text pointers
  // borrow from Config and are good only while it lives unchanged.
  const AvKernelConfig config{sizeof(AvKernelConfig),     Config.ViewHandle, Config.Title.c_str(),
                              Config.ViewWidth,           Config.ViewHeight, Config.Reserved,
                              Config.ReservedText.c_str()};
  CheckStatus(kernel->Initialize(Flags, &config));
}

void AvelothKernel::Poll() const {
  const int32_t status = Use()->Poll();
  // The slot is emptied before rethrowing, so the next Poll does not raise the same exception
  // again. It is looked at before the status, so the caller sees the procedure's own exception and
  // not an error made from AV_E_ABORT.
  if (std::exception_ptr thrown = std::exchange(PendingException(), nullptr)) {
    std::rethrow_exception(thrown);
  }
  CheckStatus(status);
}

AudioService AvelothKernel::GetAudio() const {
  // The getters and creators below differ only in the holder type and the interface method given
  // to Fetch.
  return detail::Fetch<AudioService>(Use(), &IAvelothKernel::GetAudio);
}

ResourceService AvelothKernel::GetResources() const {
  return detail::Fetch<ResourceService>(Use(), &IAvelothKernel::GetResources);
}

NetworkService AvelothKernel::GetNetwork() const {
  return detail::Fetch<NetworkService>(Use(), &IAvelothKernel::GetNetwork);
}

ConnectionHandler AvelothKernel::CreateConnectionHandler() const {
  return detail::Fetch<ConnectionHandler>(Use(), &IAvelothKernel::CreateConnectionHandler);
}

MessageWriter AvelothKernel::CreateMessageWriter() const {
  return detail::Fetch<MessageWriter>(Use(), &IAvelothKernel::CreateMessageWriter);
}

SoundEmitter AvelothKernel::CreateSoundEmitter() const {
  return detail::Fetch<SoundEmitter>(Use(), &IAvelothKernel::CreateSoundEmitter);
}

TomlSettingsDoc AvelothKernel::CreateTomlSettingsDoc() const {
  return detail::Fetch<TomlSettingsDoc>(Use(), &IAvelothKernel::CreateTomlSettingsDoc);
}

void AvelothKernel::UseInstanceForTests(IAvelothKernel* instance) {
  KernelSlot& slot = Slot();
  // The assignment releases the slot's reference to the previous kernel, if there was one.
  slot.kernel = AvelothKernel(instance);
  slot.failure.reset();
  // An exception left from the previous kernel would otherwise surface in the new one's first
  // Poll.
  PendingException() = nullptr;
}

// ---- The process's kernel

AvelothKernel& Kernel() {
  // The reference is to the slot itself, so one taken while it is Nothing sees a kernel created
  // later.
  return Slot().kernel;
}

AvelothKernel& CreateKernelFromStore() {
  KernelSlot& slot = Slot();
  // A kernel set by UseInstanceForTests also ends here, without touching the class store.
  if (!slot.kernel.IsNothing()) return slot.kernel;
  if (!slot.failure) {
    std::optional<uint32_t> otherVersion;
    void* out = nullptr;
    const reg::CreationOutcome outcome = reg::CreateRegisteredInstance(
        CLSID_AvelothKernel, IID_IAvelothKernel, &out, [&](IAvUnknown* object) {
          // Created as IID_IAvelothKernel, so the object is one.
          uint32_t version = 0;
          const int32_t status = static_cast<IAvelothKernel*>(object)->GetAbiVersion(&version);
          // A failed version query passes its own status on and leaves otherVersion empty, so the
          // message gets no version clause.
          if (status < 0) return status;
          if (version == kAvelothAbiVersion) return S_OK;
          // Noted before failing, because E_FAIL alone could not tell the message below which
          // version was found.
          otherVersion = version;
          return E_FAIL;
        });
    if (outcome.status == S_OK && out != nullptr) {
      slot.kernel = detail::Adopted<AvelothKernel>(static_cast<IAvelothKernel*>(out));
      return slot.kernel;
    }
    std::string reason = "ActiveX component can't create object: " + outcome.failure;
    if (otherVersion) {
      reason += "; the kernel has interface version " + std::to_string(*otherVersion) +
                ", this client needs " + std::to_string(kAvelothAbiVersion);
    }
    // Once set, this makes later calls skip the attempt and go straight to the throw; only
    // UseInstanceForTests clears it.
    slot.failure = std::move(reason);
  }
  throw VbError(429, *slot.failure);
}

}  // namespace Aveloth
