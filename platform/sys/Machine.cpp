// The machine number: a keyed hash of the machine id, so the id itself never leaves the host.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/sys/Sys.h"

namespace sys {
namespace {

// Derives a stable 32-bit number from the machine id file by HMAC-SHA256 under this fixed key, so
// changing the key changes the numbers. The call without arguments picks the path, a test override
// or the default, and hands it to the other overload. An unreadable or empty file, or a failed
// hash, gives 0.
constexpr char kKey[] = "Brannoch/MachineNumber/1";
constexpr char kDefaultPath[] = "/etc/machine-id";

std::mutex g_mutex;
std::string& PathForTests() {
  static std::string path;
  return path;
}

}  // namespace

void SetMachineIdPathForTests(std::string path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  PathForTests() = std::move(path);
}

int32_t MachineNumber() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    path = PathForTests();
  }
  return MachineNumber(path.empty() ? std::string(kDefaultPath) : path);
}

int32_t MachineNumber(const std::string& machineIdPath) {
  std::ifstream in(machineIdPath, std::ios::binary);
  if (!in) return 0;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return 0;
  std::string id = text.str();
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  if (id.empty()) return 0;

  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The minus 1 leaves the terminating NUL out of the key.
  if (HMAC(EVP_sha256(), kKey, static_cast<int>(sizeof kKey - 1),
           reinterpret_cast<const unsigned char*>(id.data()), id.size(), digest,
           &length) == nullptr ||
      length < 4) {
    return 0;
  }
  // Bytes are joined lowest first whatever the host's byte order: 01 00 00 80 becomes 0x80000001,
  // a negative result once signed.
  const uint32_t v = static_cast<uint32_t>(digest[0]) | static_cast<uint32_t>(digest[1]) << 8 |
                     static_cast<uint32_t>(digest[2]) << 16 |
                     static_cast<uint32_t>(digest[3]) << 24;
  return static_cast<int32_t>(v);
}

}  // namespace sys
