// Server message dispatch of character moves (ids 118 to 121) as the client runs it: received
// frames decoded and every message dispatched to the handlers the start-up installs, which move
// the characters of a world (the map, the area around the user, the character table). Beside it,
// the floor: the same frames dispatched with no handler installed, so every message is only
// decoded and read whole, which any dispatch of them must do. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchRatio.h"
#include "client/core/CharacterTable.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol.h"
#include "client/program/ServerMessageHandlers.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

constexpr int kFrames = 64;       // a multiple of four: every character ends where it began
// As many as the heaviest frame of bench_frame shows, and as many as the grid below holds.
constexpr int kCharacters = 100;
constexpr int kUser = 1;
constexpr int kUserX = 50, kUserY = 50;

// The world's slot numbers are the server's: packed from 2, or spread over the table
// (1 + 99 k), so that the highest slot in use, up to which the handler relinks every active
// character after each step, is 101 or 9,901.
int32_t SlotOf(int k, int spacing) {
  return 1 + spacing * k;
}

// Character k (1..kCharacters) stands two tiles from its neighbours on a 10 x 10 grid around
// the user, inside the area; a step north, east, south and west in turn never meets another.
TilePos StartOf(int k) {
  const int i = k - 1;
  return TilePos{kUserX - 9 + 2 * (i % 10), kUserY - 10 + 2 * (i / 10)};
}

// Frame f: one step of each of the first `characters`, all towards heading 1 + f % 4 (north,
// east, south, west), as a server tick in which everybody in the area walks sends them.
std::string Stream(int characters, int spacing) {
  std::string out;
  for (int f = 0; f < kFrames; ++f) {
    MessageWriter w;
    for (int k = 1; k <= characters; ++k) {
      w.WriteInt(118 + f % 4);
      w.WriteInt(SlotOf(k, spacing));
    }
    out += wire::EncodeFrame(w.Content());
  }
  return out;
}

// Decodes every frame of the stream and dispatches its messages; false when the dispatch
// abandoned a frame or a frame did not decode.
bool DispatchFrames(std::string_view rest, int frames = kFrames) {
  for (int f = 0; f < frames && !rest.empty(); ++f) {
    const wire::DecodedFrame frame = wire::DecodeFrame(rest);
    if (frame.status != wire::FrameStatus::Complete) return false;
    MessageReader reader{std::string(frame.payload)};
    if (Protocol::DispatchIncomingMessages(reader) != Protocol::DispatchResult::Continue) {
      return false;
    }
    benchmark::DoNotOptimize(reader.Remaining());
    rest.remove_prefix(frame.consumed);
  }
  return true;
}

// The world the moves happen in, and the start-up's handlers, while it lives. The world's
// audio requests (emitters, footsteps) reach hooks that do nothing: the sound service's own
// work is not the dispatch's.
class MovesWorld {
 public:
  MovesWorld(int characters, int spacing) : characters_(characters), spacing_(spacing) {
    testsupport::ResetWorldForTests();
    testsupport::InstallSceneTables();
    WorldAudio = WorldAudioHooks{};
    WorldAudio.CreateEmitter = [this](int32_t, int32_t) { return ++emitters_; };
    WorldAudio.MoveEmitter = [](int32_t, int32_t, int32_t) {};
    WorldAudio.DeleteEmitter = [](int32_t, bool) {};
    WorldAudio.PlayEffect = [](const std::string&, int32_t, bool) {};
    testsupport::SceneBuilder world;
    world.Ground(1).User(kUser, kUserX, kUserY);
    for (int k = 1; k <= characters; ++k) {
      const TilePos at = StartOf(k);
      world.Character(SlotOf(k, spacing), at.X, at.Y);
    }
    InstallServerMessageHandlers();
  }
  ~MovesWorld() {
    Protocol::SetHandlers({});
    testsupport::ResetWorldForTests();
    WorldAudio.Reset();
  }
  MovesWorld(const MovesWorld&) = delete;
  MovesWorld& operator=(const MovesWorld&) = delete;

  // Every character where `offset(k)` puts it and linked to that tile.
  template <class Offset>
  bool Everyone(Offset offset) const {
    for (int k = 1; k <= characters_; ++k) {
      const int32_t c = SlotOf(k, spacing_);
      const TilePos at = StartOf(k);
      const TilePos d = offset(k);
      const CharacterSlot& slot = World.CharacterTable(c);
      if (slot.Active == 0 || slot.X != at.X + d.X || slot.Y != at.Y + d.Y) return false;
      if (MapCells(slot.X, slot.Y).Occupant != c) return false;
    }
    return true;
  }

 private:
  int characters_;
  int spacing_;
  int32_t emitters_ = 0;
};

// args: the characters in the area (1..kCharacters) and the spacing of their slot numbers (1
// packed, 99 spread).
void BM_DispatchCharacterMoves(benchmark::State& state) {
  const int characters = static_cast<int>(state.range(0));
  const int spacing = static_cast<int>(state.range(1));
  if (characters < 1 || characters > kCharacters) {
    state.SkipWithError("the grid around the user holds 1 to 100 characters");
    return;
  }
  const std::string stream = Stream(characters, spacing);
  testsupport::TempClientFolder folder;  // the error log, should a handler fail
  MovesWorld world(characters, spacing);
  // The handlers must move the world: one frame takes everyone a tile north, the rest back.
  if (!DispatchFrames(stream, 1) || !world.Everyone([](int) { return TilePos{0, -1}; })) {
    state.SkipWithError("the first frame did not move every character a tile north");
    return;
  }
  std::string_view rest = stream;
  rest.remove_prefix(wire::DecodeFrame(rest).consumed);
  if (!DispatchFrames(rest, kFrames - 1) || !world.Everyone([](int) { return TilePos{0, 0}; })) {
    state.SkipWithError("the characters did not end where they began");
    return;
  }
  for (auto _ : state) {
    if (!DispatchFrames(stream)) {
      state.SkipWithError("a frame was abandoned");
      break;
    }
  }
  if (!state.error_occurred() && !world.Everyone([](int) { return TilePos{0, 0}; })) {
    state.SkipWithError("the characters did not end where they began");
  }
  state.counters["highest_slot"] = static_cast<double>(World.HighestCharSlot);
  state.SetItemsProcessed(state.iterations() * kFrames * characters);
}
BENCHMARK(BM_DispatchCharacterMoves)
    ->ArgNames({"chars", "slot_spacing"})
    ->Args({kCharacters, 1})
    ->Args({kCharacters, 99})
    ->Unit(benchmark::kMicrosecond);

// The floor: the same stream through the dispatch with an empty handler table.
void BM_DispatchWithoutHandlers(benchmark::State& state) {
  const std::string stream = Stream(kCharacters, 1);
  Protocol::SetHandlers({});
  for (auto _ : state) {
    if (!DispatchFrames(stream)) {
      state.SkipWithError("a frame was abandoned");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kCharacters);
}
BENCHMARK(BM_DispatchWithoutHandlers)->Unit(benchmark::kMicrosecond);

// In processor time: the dispatch is one thread's work, and a loaded machine inflates its real
// time several times over.
void PrintFigures(const benchratio::Reporter& r) {
  const double floor = r.CpuSeconds("BM_DispatchWithoutHandlers");
  if (floor <= 0) return;
  const double moves = kFrames * kCharacters;
  std::printf(
      "\nCharacter moves dispatched, processor time (frames of %d steps, %d characters in the "
      "area):\n",
      kCharacters, kCharacters);
  const struct {
    const char* name;
    const char* label;
  } cases[] = {
      {"BM_DispatchCharacterMoves/chars:100/slot_spacing:1", "handlers, highest slot 101:  "},
      {"BM_DispatchCharacterMoves/chars:100/slot_spacing:99", "handlers, highest slot 9901: "},
  };
  for (const auto& c : cases) {
    const double s = r.CpuSeconds(c.name);
    if (s <= 0) continue;
    std::printf("  %s %12.0f moves/s, %8.2f us a frame, %7.1f times the floor\n", c.label,
                moves / s, s / kFrames * 1e6, s / floor);
  }
  std::printf("  floor (no handler, read whole): %12.0f moves/s, %8.2f us a frame\n", moves / floor,
              floor / kFrames * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, PrintFigures);
}
