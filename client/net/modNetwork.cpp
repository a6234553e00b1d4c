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
  // The dispatch reads the kernel's reader where it lies.
  Protocol::FrameFieldsOf<Aveloth::MessageReader> frame(Reader);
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
