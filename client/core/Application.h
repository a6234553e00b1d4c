// The error log writer, the trap helper every error trap uses, and the foreground-window query.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace Application {

// The code a picture that will not decode reports (0x88760B59 as a signed 32-bit number).
inline constexpr int32_t kPictureInvalidData = -2005529767;

// Appends one record to "\logs\Errores.log" in the client folder (the file is created, the
// folder is not). A number that is no run-time error number but a known code gets its meaning
// after the description. A failing write is logged once under "ES.RegistrarError"; if that
// fails too, the writer gives up. Never raises.
void RegistrarError(int32_t Number, const std::string& Description, const std::string& Componente,
                    int16_t Linea);

// What an error trap writes for a caught error: a VbError with its number and description,
// out of memory as 7, anything else as 51 "Internal error". A message's content never
// becomes the description. Never raises.
void LogTrap(const std::exception& error, const std::string& Componente, int16_t Linea);

// True when the program's window has the input focus. The toolkit installs the query; without
// one (headless) the answer is False.
bool HasForegroundWindow();
// An empty function restores the headless answer.
void SetForegroundQuery(std::function<bool()> query);

}  // namespace Application
