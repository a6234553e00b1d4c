// Server message dispatch of character moves (ids 118 to 121): received frames decoded and
// every message dispatched, beside decoding the same frames alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/net/Protocol.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"

namespace {

constexpr int kFrames = 64;
constexpr int kMovesPerFrame = 100;

// The receive stream: kFrames frames of kMovesPerFrame moves, every heading in turn.
const std::string& Stream() {
  static const std::string stream = [] {
    std::string out;
    for (int f = 0; f < kFrames; ++f) {
      MessageWriter w;
      for (int m = 0; m < kMovesPerFrame; ++m) {
        w.WriteInt(118 + m % 4);
        w.WriteInt(1 + (f * kMovesPerFrame + m) % 9999);
      }
      out += wire::EncodeFrame(w.Content());
    }
    return out;
  }();
  return stream;
}

// Decodes every frame of the stream and hands its reader to `each`.
template <class Fn>
void ForEachFrame(const std::string& stream, Fn&& each) {
  std::string_view rest = stream;
  while (!rest.empty()) {
    const wire::DecodedFrame frame = wire::DecodeFrame(rest);
    if (frame.status != wire::FrameStatus::Complete) throw std::runtime_error("bad frame");
    MessageReader reader{std::string(frame.payload)};
    each(reader);
    rest.remove_prefix(frame.consumed);
  }
}

void BM_DispatchCharacterMoves(benchmark::State& state) {
  const std::string& stream = Stream();
  for (auto _ : state) {
    ForEachFrame(stream, [](MessageReader& reader) {
      if (Protocol::DispatchIncomingMessages(reader) != Protocol::DispatchResult::Continue) {
        throw std::runtime_error("frame abandoned");
      }
      benchmark::DoNotOptimize(reader.Remaining());
    });
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kMovesPerFrame);
}
BENCHMARK(BM_DispatchCharacterMoves);

void BM_DecodeFramesOnly(benchmark::State& state) {
  const std::string& stream = Stream();
  for (auto _ : state) {
    ForEachFrame(stream,
                 [](MessageReader& reader) { benchmark::DoNotOptimize(reader.Remaining()); });
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kMovesPerFrame);
}
BENCHMARK(BM_DecodeFramesOnly);

}  // namespace

BENCHMARK_MAIN();
