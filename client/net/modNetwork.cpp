// The connection glue: kernel start-up and polling, the request gate, the connection, the
// shared outgoing message and the five connection callbacks.
#include "client/net/modNetwork.h"

#include <exception>
#include <utility>

#include "client/core/Application.h"
#include "client/core/CharacterTable.h"
#include "client/core/Mod_General.h"
#include "client/net/Protocol.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/mod_Connect.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/ui/MsgBox.h"

namespace modNetwork {

NetworkState State;
FormQueries Forms = [] {
  FormQueries forms;
  forms.Reset();
  return forms;
}();

namespace {

constexpr int64_t kConnectWindowMs = 2000;

SendSink& Sink() {
  static SendSink sink;
  return sink;
}

bool IsCurrent(const Aveloth::Connection& Object) {
  return !State.ServerConnection.IsNothing() && Object == State.ServerConnection;
}

// The received frame's unread fields, copied field by field into a codec payload. The kernel
// hands over only well-formed frames; a field no read accepts ends the copy, and the dispatch
// then sees the frame end there.
std::string CopyRemaining(const Aveloth::MessageReader& Reader) {
  IMessageReader* r = Reader.Raw();
  ::MessageWriter copy;
  if (r == nullptr) return {};
  for (;;) {
    int32_t remaining = 0;
    if (r->GetRemaining(&remaining) < 0 || remaining <= 0) break;
    int32_t l = 0;
    uint8_t b = 0;
    bool t = false;
    const char* text = nullptr;
    uint32_t length = 0;
    int16_t i = 0;
    float f = 0;
    double d = 0;
    if (r->ReadInt32(&l) >= 0) {
      copy.WriteInt32(l);
    } else if (r->ReadInt8(&b) >= 0) {
      copy.WriteInt8(b);
    } else if (r->ReadBool(&t) >= 0) {
      copy.WriteBool(t);
    } else if (r->ReadString(&text, &length) >= 0) {
      copy.WriteString(std::string(text, length));
    } else if (r->ReadInt16(&i) >= 0) {
      copy.WriteInt16(i);
    } else if (r->ReadSingle(&f) >= 0) {
      copy.WriteSingle(f);
    } else if (r->ReadDouble(&d) >= 0) {
      copy.WriteDouble(d);
    } else {
      break;
    }
  }
  return copy.Content();
}

}  // namespace

void NetworkState::Reset() {
  *this = NetworkState{};
  if (!Aveloth::Kernel().IsNothing()) OutgoingMessage = Aveloth::Kernel().CreateMessageWriter();
}

void FormQueries::Reset() {
  ConnectVisible = [] { return false; };
  CreationVisible = [] { return false; };
  WantsNewCharacter = [] { return false; };
  ShowMessageOverConnect = [](const std::string& Caption) { ui::MsgBox(Caption); };
  OpenCreationScreen = [] {};
  ReturnToStartForm = [] {};
  ViewHandle = [] { return uint64_t{0}; };
  ViewWidth = [] { return int32_t{544}; };
  ViewHeight = [] { return int32_t{416}; };
}

void InitKernel() {
  Aveloth::AvelothKernel& kernel = Aveloth::CreateKernelFromStore();
  Aveloth::KernelConfig config;
  config.ViewHandle = Forms.ViewHandle();
  config.Title = "Morvane";
  config.ViewWidth = Forms.ViewWidth();
  config.ViewHeight = Forms.ViewHeight();
  kernel.Initialize(0, config);
  State.EngineAudio = kernel.GetAudio();
  State.EngineResources = kernel.GetResources();
  State.EngineResources.Mount("Resources", "Resources");
  State.OutgoingMessage = kernel.CreateMessageWriter();
}

void PollKernel() {
  Aveloth::Kernel().Poll();
}

bool DLOH(bool Block) {
  try {
    const int64_t now = Mod_General::TickCountMasked();
    if (Block) {
      State.LastConnectAttempt = now + kConnectWindowMs;
      return false;
    }
    if (!State.LastConnectAttempt || now - *State.LastConnectAttempt >= kConnectWindowMs) {
      State.LastConnectAttempt = now;
      return true;
    }
    Forms.ShowMessageOverConnect("Demasiado r\xE1pido...");
    return false;
  } catch (const std::exception& e) {
    Application::LogTrap(e, "DLOH", 0);
    return false;
  }
}

void OpenConnection(const std::string& Host, int32_t Port) {
  Aveloth::AvelothKernel& kernel = Aveloth::Kernel();
  // The old connection goes first: releasing it closes its socket, and its handler loses its
  // procedures so nothing of it is raised any more.
  if (!State.ConnectionEvents.IsNothing()) {
    State.ConnectionEvents.SetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  if (!State.ServerConnection.IsNothing()) {
    State.ServerConnection.SetHandler(Aveloth::ConnectionHandler{});
  }
  State.ServerConnection = Aveloth::Connection{};
  State.ConnectionEvents = kernel.CreateConnectionHandler();
  State.ConnectionEvents.SetCallbacks(CallbackConnected, CallbackClosed, CallbackReceived,
                                      CallbackSent, CallbackError);
  State.ServerConnection = kernel.GetNetwork().Connect(Host, Port, 0, 0);
  State.ServerConnection.SetHandler(State.ConnectionEvents);
  Protocol_Writes::InitWriter();
}

void SendOutgoingMessage(const Aveloth::MessageWriter& Writer, bool Flush) {
  if (SendSink& sink = Sink()) {
    sink(Writer.Content(), Flush);
    Writer.Clear();
    return;
  }
  if (State.ServerConnection.IsNothing()) return;
  State.ServerConnection.Send(Writer, 0);
  Writer.Clear();
  if (Flush) State.ServerConnection.Flush();
}

void CloseConnection(int32_t Code) {
  if (!State.ServerConnection.IsNothing()) State.ServerConnection.Close(Code);
}

bool IsConnectedInGame() {
  if (!State.Connected) return false;
  if (Forms.ConnectVisible() && !Forms.CreationVisible() && !Forms.WantsNewCharacter() &&
      World.OwnCharIndex == 0) {
    return false;
  }
  return true;
}

void CallbackConnected(const Aveloth::Connection& Object) {
  if (!IsCurrent(Object)) return;
  mod_Connect::RunPendingPurpose();
}

void CallbackClosed(const Aveloth::Connection& Object) {
  if (!IsCurrent(Object)) return;
  // The closed connection runs the same reset as the server's message 44.
  Protocol::ApplyBound(ServerMsg::Disconnect{});
}

void CallbackReceived(const Aveloth::Connection& Object, Aveloth::MessageReader& Reader) {
  if (!IsCurrent(Object)) return;
  ::MessageReader frame(CopyRemaining(Reader));
  while (frame.Remaining() > 0) {
    if (Protocol::DispatchIncomingMessages(frame) == Protocol::DispatchResult::Abandon) break;
    // A handler may have replaced the connection: the rest of this frame is not for the new one.
    if (!IsCurrent(Object)) break;
  }
}

void CallbackSent(const Aveloth::Connection& /*Object*/) {}

void CallbackError(const Aveloth::Connection& /*Object*/, int32_t /*Code*/,
                   const std::string& /*Text*/) {}

void SetSendSinkForTests(SendSink NewSink) {
  Sink() = std::move(NewSink);
}

}  // namespace modNetwork
