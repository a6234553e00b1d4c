// The handlers of the login and account messages that drive the front screens, the main window
// and the message windows; the program binds them to their ids.
#pragma once

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandleAtributes(const ServerMsg::Atributes& message);      // 4
void HandleCloseClient(const ServerMsg::CloseClient& message);  // 34
void HandleDiceRoll(const ServerMsg::DiceRoll& message);        // 43
// 44, and the closed connection: back to the start menu with every per-login value cleared.
void HandleDisconnect(const ServerMsg::Disconnect& message = {});           // 44
void HandleErrorMessage(const ServerMsg::ErrorMessage& message);            // 47
void HandleLogged(const ServerMsg::Logged& message);                        // 57
void HandleShowMessageBox(const ServerMsg::ShowMessageBox& message);        // 88
void HandleUserIndexInServer(const ServerMsg::UserIndexInServer& message);  // 114
void HandleShowBorrarPjForm(const ServerMsg::ShowBorrarPjForm& message);    // 123
void HandleResetCharQuestion(const ServerMsg::ResetCharQuestion& message);  // 125
void HandleShowSpecialForm(const ServerMsg::ShowSpecialForm& message);      // 129

}  // namespace Protocol
