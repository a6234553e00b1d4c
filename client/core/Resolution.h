// The machine serial the client sends with the login and new-character messages.
#pragma once

#include <optional>
#include <string>

namespace Resolution {

// The signed decimal text of the machine number (a keyed hash of the machine id), e.g.
// "-427568002"; "0" when the machine id cannot be read.
std::string MachineSerial();

// Tests fix the serial; std::nullopt gives the machine's own again.
void SetMachineSerialForTests(std::optional<std::string> serial);

}  // namespace Resolution
