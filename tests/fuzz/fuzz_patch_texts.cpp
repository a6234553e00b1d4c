// libFuzzer target: the texts the updater reads from its server and its folder. The number-file
// parser raises only its documented errors, the server number rule accepts only 0..32767, the
// digest shape check never reads past the text, and the address check gives an address that
// the transfer policy accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/core/Mod_General_Shared.h"
#include "platform/http/Http.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "updater/frmMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)Mod_General::ParseNumberText(text);
  } catch (const VbError& e) {
    if (e.number() != vb::kErrTypeMismatch && e.number() != vb::kErrOverflow) abort();
  }
  try {
    const int64_t n = vb::StrictWhole(text, 0, 32767);
    if (n < 0 || n > 32767) abort();
  } catch (const VbError& e) {
    if (e.number() != vb::kErrTypeMismatch && e.number() != vb::kErrOverflow) abort();
  }
  if (updater::WellFormedDigest(text) && (text.size() < 32 || text.size() > 33)) abort();
  const std::string base = http::NormalizeBaseAddress(text);
  if (!base.empty() && !http::CheckUrl(base + "updater/verexe.txt")) abort();
  return 0;
}
