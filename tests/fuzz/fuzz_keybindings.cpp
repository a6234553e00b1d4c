// libFuzzer target: the key-binding file loader over arbitrary bytes, then the binding rules.
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "client/core/clsTeclas.h"
#include "platform/paths/Paths.h"

namespace {

constexpr std::array<int16_t, 30> kDefaults = {0,   38,  40,  37,  39, 65, 69, 68, 82, 79,
                                               84,  85,  17,  13,  46, 77, 76, 78, 83, 70,
                                               123, 119, 115, 106, 36, 35, 81, 0,  67, 120};

// An empty client folder of our own while the fuzzer runs, so creating the object reads no
// real file.
class FuzzClient {
 public:
  FuzzClient() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brannoch-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) abort();
    folder_ = tmpl;
    setenv(paths::kClientDirVariable, folder_.c_str(), 1);
  }
  ~FuzzClient() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::string folder_;
};

clsTeclas& Keys() {
  static FuzzClient client;
  static clsTeclas keys;
  return keys;
}

int16_t CodeAt(const uint8_t* data, size_t slot) {
  return static_cast<int16_t>(static_cast<uint16_t>(data[2 * slot] | data[2 * slot + 1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  clsTeclas& keys = Keys();
  keys.LoadTeclasFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));

  // Every slot holds the file's code when it has a name, else its default.
  for (size_t slot = 1; slot <= 29; ++slot) {
    const int16_t got = keys.BindedKey(static_cast<int16_t>(slot));
    int16_t want = kDefaults[slot];
    if (2 * slot <= size) {
      const int16_t code = CodeAt(data, slot - 1);
      if (!clsTeclas::KeyName(code).empty()) want = code;
    }
    if (got != want) abort();
  }

  // A binding taken from the input obeys the rules: named, no clash.
  if (size >= 3) {
    const int16_t index = static_cast<int16_t>(data[0] % 32);
    const int16_t code = static_cast<int16_t>(data[1] | data[2] << 8);
    const bool allowed =
        index >= 1 && index <= 29 && !clsTeclas::KeyName(code).empty() && !keys.KeyAssigned(code);
    const int16_t before = keys.BindedKey(index);
    keys.SetBindedKey(index, code);
    if (keys.BindedKey(index) != (allowed ? code : before)) abort();
    if (keys.ReadableName(code) != clsTeclas::KeyName(code)) abort();  // no staff in play
  }
  return 0;
}
