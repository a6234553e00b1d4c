// The demo game server turning on a thread of the test, read by the test under the same lock;
// optionally on a held clock, so its timers (the guard's walk and greeting, regeneration,
// hunger, the second player's answers) run only when the test moves the clock on.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "platform/sys/Sys.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tools/demoserver/DemoData.h"
#include "tools/demoserver/DemoServer.h"

namespace e2e {

class DemoThread {
 public:
  enum class Clock { Real, Held };
  static constexpr uint32_t kSeed = 20240601u;

  explicit DemoThread(Clock clock = Clock::Real) {
    if (clock == Clock::Held) {
      held_ = std::make_unique<sys::FakeClock>();
      sys::SetClockForTests(held_.get());
    }
    // A fixed seed: what the game rolls (the dice, the blows) is the same in every run.
    server_ = std::make_unique<demoserver::DemoServer>(demoserver::World(), kSeed);
    std::string error;
    listening_ = server_->Listen(0, &error);
    thread_ = std::thread([this] {
      while (!stop_) {
        {
          std::lock_guard lock(mutex_);
          server_->Poll(0);
        }
        std::this_thread::sleep_for(Millis{2});
      }
    });
  }
  ~DemoThread() {
    stop_ = true;
    thread_.join();
    server_.reset();
    if (held_) sys::SetClockForTests(nullptr);
  }
  DemoThread(const DemoThread&) = delete;
  DemoThread& operator=(const DemoThread&) = delete;

  bool listening() const { return listening_; }
  uint16_t port() const { return server_->port(); }
  template <class F>
  auto With(F f) {
    std::lock_guard lock(mutex_);
    return f(static_cast<const demoserver::DemoServer&>(*server_));
  }
  // Moves the held clock on; the server's next turn runs what fell due.
  void Advance(Millis by) {
    std::lock_guard lock(mutex_);
    if (held_) held_->AdvanceMs(by.count());
  }
  // The first message of that id the server received from position `from` of its record on;
  // its position, or nullopt within the deadline.
  std::optional<size_t> WaitReceived(int32_t id, size_t from = 0) {
    std::optional<size_t> at;
    Eventually([&] {
      return With([&](const demoserver::DemoServer& s) {
        const auto& record = s.Received();
        for (size_t i = from; i < record.size(); ++i) {
          if (record[i].id() == id) {
            at = i;
            return true;
          }
        }
        return false;
      });
    });
    return at;
  }
  std::vector<testsupport::WireField> FieldsAt(size_t at) {
    return With([&](const demoserver::DemoServer& s) { return s.Received().at(at).fields; });
  }
  size_t RecordSize() {
    return With([](const demoserver::DemoServer& s) { return s.Received().size(); });
  }

 private:
  std::unique_ptr<sys::FakeClock> held_;
  std::unique_ptr<demoserver::DemoServer> server_;
  bool listening_ = false;
  std::mutex mutex_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The centre of a map tile in window pixels while the own character stands on `own`.
inline std::pair<int, int> TileCentre(testsupport::TilePos own, testsupport::TilePos tile) {
  constexpr int kTile = 32;
  const ScreenLayout::Rect& view = ScreenLayout::kMainView;
  return {view.x + (tile.x - own.x + view.w / kTile / 2) * kTile + kTile / 2,
          view.y + (tile.y - own.y + view.h / kTile / 2) * kTile + kTile / 2};
}

// The tiles the demo's people stand on, and the guard's whole square.
inline std::vector<testsupport::TilePos> DemoPeople() {
  std::vector<testsupport::TilePos> tiles;
  for (const auto& r : demoserver::kResidents) tiles.push_back(r.pos);
  testsupport::TilePos guard = testsupport::SampleWorld::kNpc;
  for (int heading : demoserver::kNpcRoute) {
    tiles.push_back(guard);
    guard = testsupport::StepFrom(guard, heading);
  }
  return tiles;
}

// Walks the character of `account` with the arrow keys, one held key a tile, until it stands at
// most `reach` tiles from `to`, at rest. Each round starts from where the client stands once it
// has taken the last key's release, agreed by the server; a step the client began before that
// release came (a turn of a loaded machine can outlast the walk of a tile) is simply walked, and
// the way on is planned again from there.
inline ::testing::AssertionResult WalkNear(ClientHarness& client, DemoThread& demo,
                                           const std::string& account, testsupport::TilePos to,
                                           int reach) {
  auto serverPos = [&] {
    return demo.With([&](const demoserver::DemoServer& s) { return s.game().Find(account)->pos; });
  };
  const int keys[] = {0, 38, 39, 40, 37};  // north, east, south, west
  for (int round = 0; round < 100; ++round) {
    // The query is answered after every key sent before it has been taken.
    const auto state = client.Query();
    const std::string pos = state.count("pos") ? state.at("pos") : "";
    testsupport::TilePos at{};
    if (std::sscanf(pos.c_str(), "%d,%d", &at.x, &at.y) != 2)
      return ::testing::AssertionFailure() << "no position from the client";
    if (!Eventually([&] { return serverPos() == at; }))
      return ::testing::AssertionFailure() << "the server never agreed on " << pos;
    const auto route = testsupport::SampleWorld().Route(at, to, reach, DemoPeople());
    if (!route) return ::testing::AssertionFailure() << "no way there from " << pos;
    if (route->empty()) return ::testing::AssertionSuccess();
    // Held until the step starts: a step begins only once the last one's walk has ended.
    const int heading = route->front();
    client.Send("key down " + std::to_string(keys[heading]));
    std::string now = pos;
    const bool stepped = Eventually([&] {
      const auto state = client.Query();
      now = state.count("pos") ? state.at("pos") : pos;
      return now != pos;
    });
    client.Send("key up " + std::to_string(keys[heading]));
    if (!stepped) return ::testing::AssertionFailure() << "the client never stepped from " << pos;
    // The key's way: a tile further along its heading (more than one when a walk of one tile
    // ended before the poll came).
    bool along = false;
    for (testsupport::TilePos t = testsupport::StepFrom(at, heading);
         !along && t.x > 0 && t.x <= 100 && t.y > 0 && t.y <= 100;
         t = testsupport::StepFrom(t, heading)) {
      along = now == std::to_string(t.x) + "," + std::to_string(t.y);
    }
    if (!along)
      return ::testing::AssertionFailure()
             << "key " << keys[heading] << " took " << pos << " to " << now;
  }
  return ::testing::AssertionFailure() << "still not near after 100 steps";
}

}  // namespace e2e
