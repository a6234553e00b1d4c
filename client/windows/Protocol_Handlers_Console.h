// The handlers of the console and notice messages: free and numbered texts, the combat and
// spell notices, the ping answer, help requests, target prompts and console edits; and the
// restart through the launcher that one console text asks for.
#pragma once

#include <string>

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandleConsoleMessage(const ServerMsg::ConsoleMessage& message);              // 39
void HandleMensajeshort(const ServerMsg::Mensajeshort& message);                  // 59
void HandleMultiMessage(const ServerMsg::MultiMessage& message);                  // 62
void HandlePong(const ServerMsg::Pong& message);                                  // 74
void HandleShowSOSForm(const ServerMsg::ShowSOSForm& message);                    // 90
void HandleStopWorking(const ServerMsg::StopWorking& message);                    // 93
void HandleWorkRequestTarget(const ServerMsg::WorkRequestTarget& message);        // 117
void HandleBorrarMensajeConsola(const ServerMsg::BorrarMensajeConsola& message);  // 124

// "|RESETUPD" in any letter case (nothing else) starts the launcher "Morvane" of the client
// folder with the program's name, then ends the client. A launcher that does not start still
// ends it.
void CheckResetUpdate(const std::string& Text);

}  // namespace Protocol
