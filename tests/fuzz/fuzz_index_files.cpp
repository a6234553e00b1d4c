// libFuzzer target: the index file parsers (heads, helmets, bodies, FX, rain flags) on arbitrary
// bytes. The first byte chooses the parser; the rest is the file. A parser may raise only 9 (a
// negative count), and every lookup stays inside its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/core/GameIni_Index.h"
#include "platform/runtime/VbError.h"

namespace {

void CheckLookups(int64_t n) {
  if (const GameIni::AnimSet4* head = GameIni::HeadAt(n)) {
    if (head->Heading(1).GrhIndex == 0 && head->Heading(4).GrhIndex != 0) abort();
  }
  if (const GameIni::AnimSet4* helmet = GameIni::HelmetAt(n)) {
    if (helmet->Heading(1).GrhIndex == 0 && helmet->Heading(2).GrhIndex != 0) abort();
  }
  if (const GameIni::BodyAnim* body = GameIni::BodyAt(n)) {
    if (body->Walk.Heading(1).GrhIndex == 0 && body->HeadOffsetX != 0) abort();
  }
  if (GameIni::FxAt(n) != nullptr && GameIni::FxAnimationAt(n) == nullptr) abort();
  if (GameIni::MapRainFlag(n) != 0 && !GameIni::Data.MapRainFlags.InBounds(n)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  GameIni::Data.Reset();
  try {
    GameIni::ReadFileHeader(file);
    switch (data[0] % 5) {
      case 0:
        GameIni::ParseHeads(file);
        break;
      case 1:
        GameIni::ParseHelmets(file);
        break;
      case 2:
        GameIni::ParseBodies(file);
        break;
      case 3:
        GameIni::ParseFxs(file);
        break;
      default:
        GameIni::ParseMapRainFlags(file);
        break;
    }
  } catch (const VbError& e) {
    if (e.number() != 9) abort();
    return 0;
  }
  for (int64_t n :
       {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{501}, int64_t{32767}, int64_t{32768}}) {
    CheckLookups(n);
  }
  return 0;
}
