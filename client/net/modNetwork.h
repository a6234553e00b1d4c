// The connection glue: kernel start-up and polling, the connection-request gate, the one
// connection to the game server, the shared outgoing message and the connection callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/kernel/client/AvelothClient.h"

class MessageWriter;

namespace modNetwork {

struct NetworkState {
  Aveloth::Connection ServerConnection;         // replaced by each request, never cleared
  Aveloth::ConnectionHandler ConnectionEvents;  // the callback holder of ServerConnection
  // The writer every client message is written into. It exists from InitKernel on, so a
  // message written before any connection stays here and is never sent; each connection
  // request replaces it.
  Aveloth::MessageWriter OutgoingMessage;
  Aveloth::AudioService EngineAudio;
  Aveloth::ResourceService EngineResources;
  // Process clock (Mod_General::TickCountMasked) of the last accepted request, or the end of
  // a block; empty until the first.
  std::optional<int64_t> LastConnectAttempt;
  bool Connected = false;      // from SetConnected after a login to the disconnect reset
  int16_t ConnectPurpose = 0;  // 1 log in, 2 create a character, 3 open the creation screen

  // Back to the start state: no connection, no attempt, and an empty outgoing message taken
  // from the kernel when there is one (Nothing otherwise). Releasing the connection closes it.
  void Reset();
};

extern NetworkState State;

// What the glue asks of the windows. The forms fill these in when they exist; until then the
// answers are headless: no form is visible, the message caption goes to ui::MsgBox, and the
// view is handle 0 of 544 x 416.
struct FormQueries {
  std::function<bool()> ConnectVisible;     // frmConnect, asked without loading it
  std::function<bool()> CreationVisible;    // frmCrearPersonaje, asked without loading it
  std::function<bool()> WantsNewCharacter;  // frmConnect.QuieroCrearPj
  // frmMensaje with this caption, shown modal over frmConnect.
  std::function<void(const std::string& Caption)> ShowMessageOverConnect;
  // Purpose 3 when the creation screen is not visible: show it and start its music.
  std::function<void()> OpenCreationScreen;
  // The disconnect reset's way back: the start form shown, "Aguarde..." hidden.
  std::function<void()> ReturnToStartForm;
  // frmMain.MainViewPic: its window handle and its scale size.
  std::function<uint64_t()> ViewHandle;
  std::function<int32_t()> ViewWidth;
  std::function<int32_t()> ViewHeight;

  // Every query back to its headless answer.
  void Reset();
};

extern FormQueries Forms;

// Creates the kernel through the class store, initialises it with the main view and takes the
// audio and resource services. Raises VbError 429 when the kernel cannot be created.
void InitKernel();
// One kernel poll: socket work and every connection callback.
void PollKernel();
// The connection-request gate: at most one accepted request per 2000 ms. Block makes the next
// 2000 ms after now refuse and returns False. A refusal shows "Demasiado rápido...".
bool DLOH(bool Block);
// A new connection with its handler and a new outgoing message; the earlier one is released
// (closed) and none of its callbacks runs again.
void OpenConnection(const std::string& Host, int32_t Port);
// Hands the writer's content to the connection as one message and clears the writer; Flush
// asks the connection to send at once. With no connection the writer keeps its content.
void SendOutgoingMessage(const Aveloth::MessageWriter& Writer, bool Flush);
// Closes the connection locally (no closed callback); the object stays in ServerConnection.
void CloseConnection(int32_t Code);
bool IsConnectedInGame();

// The five connection procedures, in the order SetCallbacks takes them. Each ignores an
// object that is not the current ServerConnection.
void CallbackConnected(const Aveloth::Connection& Object);
void CallbackClosed(const Aveloth::Connection& Object);
void CallbackReceived(const Aveloth::Connection& Object, Aveloth::MessageReader& Reader);
void CallbackSent(const Aveloth::Connection& Object);
void CallbackError(const Aveloth::Connection& Object, int32_t Code, const std::string& Text);

// Tests stand in for the connection: every message sent goes to the sink as its payload and
// flush flag, instead of to the connection (an empty function removes it).
using SendSink = std::function<void(const std::string& Payload, bool Flush)>;
void SetSendSinkForTests(SendSink Sink);

}  // namespace modNetwork
