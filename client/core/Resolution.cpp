// The machine serial: the machine number as signed decimal text.
#include "client/core/Resolution.h"

#include <utility>

#include "platform/sys/Sys.h"

namespace Resolution {

namespace {
std::optional<std::string>& SerialOverride() {
  static std::optional<std::string> serial;
  return serial;
}
}  // namespace

std::string MachineSerial() {
  if (SerialOverride()) return *SerialOverride();
  return std::to_string(sys::MachineNumber());
}

void SetMachineSerialForTests(std::optional<std::string> serial) {
  SerialOverride() = std::move(serial);
}

}  // namespace Resolution
