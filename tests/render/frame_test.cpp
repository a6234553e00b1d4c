// The game frame on a recording device: what it draws, the limiter, the FPS count and the
// frame clock; the frame bracket; the start-up failures of the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/engine/Mod_TileEngine.h"
#include "platform/sys/Sys.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace Mod_TileEngine;
using gfx::Call;

// Runs the game frame against a recording device and a fake clock, so drawing order, sleeps and
// frame counts can be checked exactly. RenderFrame calls the hooks in Steps, clears the back
// buffer and copies the present rectangle into the world view, while the shared Frame state
// carries the limiter, the FPS count and the frame time from one call to the next. Tests therefore
// set those fields before they render. The engine already exists when SetUp runs, since the base
// fixture builds it as a member. A second fixture covers start-up, where creating the device must
// be able to fail.
class GameFrame : public rendertest::RecordingEngine {
 protected:
  void SetUp() override {
    ClientOptions.Reset();
    // RenderFrame draws nothing until this hook reports a logged-in user, so the tests need it
    // before their first frame.
    Steps.UserLogged = [] { return true; };
    device_.ClearCalls();
  }
  // ClientOptions outlives the fixture, so a limiter choice left in it would reach the next test.
  void TearDown() override { ClientOptions.Reset(); }
  std::vector<Call> Of(Call::Kind a, Call::Kind b) const {
    std::vector<Call> out;
    for (const Call& c : device_.calls()) {
      if (c.kind == a || c.kind == b) out.push_back(c);
    }
    return out;
  }
  // Frames drawn until `ms` of the fake clock have passed since the second began.
  int FramesWithin(int64_t ms) {
    // Arms the limiter at the present tick with the count at 1, so every run starts from the same
    // point whatever the last one left behind.
    Frame.FpsSecondStart = sys::TickCount();
    Frame.FramesThisSecond = 1;
    const int64_t start = Frame.FpsSecondStart;
    int frames = 0;
    // Time advances here only through the limiter's sleeps. The frame cap ends the loop if the
    // limiter does not sleep at all.
    while (sys::TickCount() - start < ms && frames < 100000) {
      RenderFrame(0, 0);
      ++frames;
    }
    return frames;
  }
};

TEST_F(GameFrame, NotLoggedInDrawsNothing) {
  Steps.UserLogged = [] { return false; };
  bool worldDrawn = false;
  Steps.DrawWorld = [&] { worldDrawn = true; };
  RenderFrame(10, 10);
  EXPECT_TRUE(device_.calls().empty());
  EXPECT_FALSE(worldDrawn);
  // An unset hook counts as not logged in, so the frame is skipped here too.
  Steps.UserLogged = nullptr;
  RenderFrame(10, 10);
  EXPECT_TRUE(device_.calls().empty());
}

TEST_F(GameFrame, ClearsThenCopiesThePresentRectIntoTheWorldView) {
  Frame.ClearColor = 0xFF0F0F0F;
  std::vector<std::string> order;
  Steps.ScrollView = [&] { order.push_back("scroll"); };
  Steps.MouseTile = [&](int32_t x, int32_t y) {
    order.push_back("mouse " + std::to_string(x) + "," + std::to_string(y));
  };
  // The error thrown here must stay within this step: the status texts and everything after them
  // still appear in the expected order.
  Steps.DrawWorld = [&] {
    order.push_back("world");
    throw VbError(9);  // drops the rest of this step only
  };
  Steps.StatusTexts = [&] { order.push_back("status"); };
  Steps.Overlays = [&] { order.push_back("overlays"); };
  Steps.RoofFade = [&] { order.push_back("roof"); };
  Steps.MapLegend = [&] { order.push_back("legend"); };
  Steps.InventoryRedraw = [&] { order.push_back("inventory"); };
  RenderFrame(7, 8);
  const auto calls = Of(Call::Kind::Clear, Call::Kind::Copy);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, Call::Kind::Clear);
  EXPECT_EQ(calls[0].target, Frame.BackBuffer.id);
  EXPECT_EQ(calls[0].argb, 0xFF0F0F0Fu);
  EXPECT_EQ(calls[1].kind, Call::Kind::Copy);
  EXPECT_EQ(calls[1].id, Frame.BackBuffer.id);
  EXPECT_EQ(calls[1].source, (gfx::Rect{0, 0, 544, 416}));
  EXPECT_EQ(calls[1].target, Frame.WorldView.id);
  EXPECT_EQ(order, (std::vector<std::string>{"scroll", "mouse 7,8", "world", "status", "overlays",
                                             "roof", "legend", "inventory"}));
  // The grids wait 100 ms between redraws.
  order.clear();
  // The wait runs from the last redraw, not the last frame: the frame at 99 ms draws no grids and
  // does not restart the wait, so the one at 100 ms does.
  clock_.AdvanceMs(99);
  RenderFrame(7, 8);
  EXPECT_EQ(std::count(order.begin(), order.end(), "inventory"), 0);
  clock_.AdvanceMs(1);
  RenderFrame(7, 8);
  EXPECT_EQ(std::count(order.begin(), order.end(), "inventory"), 1);
}

TEST_F(GameFrame, LimiterTable) {
  // Limitar outranks FpsUnlimited, which is why the first two rows expect the same count.
  struct Case {
    const char* name;
    bool limitar;
    bool unlimited;
    int64_t ms;
    int low, high;  // frames drawn within ms
  };
  const Case cases[] = {
      // Frame k waits until 15.5 k ms: frames end at 16, 31, ..., 992, then 1008.
      {"Limitar", true, false, 1000, 64, 65},
      {"Limitar and unlimited", true, true, 1000, 64, 65},
      // Frame f waits until 2 x elapsed >= f: two frames per millisecond.
      {"two per millisecond", false, false, 100, 199, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientOptions.Limitar = c.limitar;
    Frame.FpsUnlimited = c.unlimited;
    // The frame that crosses the limit is counted as well. With Limitar, frame 64 ends at 992 ms,
    // still under 1000, so a 65th is drawn. Without it, 100 ms at two frames each gives about 200.
    const int frames = FramesWithin(c.ms);
    EXPECT_GE(frames, c.low);
    EXPECT_LE(frames, c.high);
  }
  // Unlimited: no sleep at all, so the fake clock never moves.
  ClientOptions.Limitar = false;
  Frame.FpsUnlimited = true;
  Frame.FpsSecondStart = sys::TickCount();
  // Starting at 1, the 500 frames below bring the count to 501; the clock stands still, so the
  // second cannot roll over in between.
  Frame.FramesThisSecond = 1;
  const int64_t before = sys::TickCount();
  for (int i = 0; i < 500; ++i) RenderFrame(0, 0);
  EXPECT_EQ(sys::TickCount(), before);
  EXPECT_EQ(Frame.FramesThisSecond, 501);
}

TEST_F(GameFrame, UnarmedLimiterDoesNotSleepAndArmsOnTheNextFrame) {
  ClientOptions.Limitar = true;
  // A start of 0 means the limiter is not armed. Were it armed, a count of 500 would have it wait
  // until 500 x 15.5 = 7750 ms.
  Frame.FpsSecondStart = 0;
  Frame.FramesThisSecond = 500;
  const int64_t before = sys::TickCount();
  RenderFrame(0, 0);
  EXPECT_EQ(sys::TickCount(), before);
  EXPECT_EQ(Frame.FpsSecondStart, before);
  // The old count is published as the FPS, and this frame opens the new second as number 1.
  EXPECT_EQ(Frame.CurrentFps, 500);
  EXPECT_EQ(Frame.FramesThisSecond, 1);
}

TEST_F(GameFrame, FpsRollsOverAfterASecond) {
  Frame.FpsUnlimited = true;
  Frame.FpsSecondStart = sys::TickCount();
  Frame.FramesThisSecond = 1;
  // Frames fall at 0, 100, ... 900 ms, each adding one to the initial 1.
  for (int i = 0; i < 10; ++i) {
    RenderFrame(0, 0);
    clock_.AdvanceMs(100);
  }
  EXPECT_EQ(Frame.FramesThisSecond, 11);  // 1000 ms exactly: not yet over
  clock_.AdvanceMs(1);
  RenderFrame(0, 0);
  // The frame at 1001 ms closes the second with the 11 counted so far and is itself counted in the
  // next one.
  EXPECT_EQ(Frame.CurrentFps, 11);
  EXPECT_EQ(Frame.FramesThisSecond, 1);
  EXPECT_EQ(Frame.FpsSecondStart, sys::TickCount());
}

TEST_F(GameFrame, FrameTimeIsTheWholePreviousFrame) {
  Frame.FpsUnlimited = true;
  RenderFrame(0, 0);
  clock_.AdvanceMs(40);
  RenderFrame(0, 0);
  EXPECT_FLOAT_EQ(Frame.FrameTimeMs, 40.0f);
  // 40 ms gives 0.8, that is 0.02 for each millisecond.
  EXPECT_FLOAT_EQ(Frame.TimerTicksPerFrame, 0.8f);
  // Limiter sleeps count too.
  Frame.FpsUnlimited = false;
  Frame.FpsSecondStart = sys::TickCount();
  // The wait lasts until 2 x elapsed reaches 10. The clock has not moved since the last frame, so
  // the 5 ms measured below are purely the limiter's sleep.
  Frame.FramesThisSecond = 10;  // sleeps 5 ms
  RenderFrame(0, 0);
  EXPECT_FLOAT_EQ(Frame.FrameTimeMs, 5.0f);
}

TEST_F(GameFrame, HighResStopwatch) {
  EXPECT_EQ(HighResElapsed(-1), 0.0f);
  clock_.clock().AdvanceMicros(2500);
  // Passing 0 reads in milliseconds without restarting: 2500 microseconds give 2.5, and one more
  // millisecond gives 3.5 rather than 1.
  EXPECT_FLOAT_EQ(HighResElapsed(0), 2.5f);
  clock_.AdvanceMs(1);
  EXPECT_FLOAT_EQ(HighResElapsed(0), 3.5f);  // only a reset moves the start
}

TEST_F(GameFrame, EndFrameCopiesTheSourceRectOrTheWholeBackBuffer) {
  // Its size differs from both source rectangles, so the checks show that the source is not cut
  // down to the target.
  const gfx::Target box = *device_.CreateTarget(100, 50);
  BeginFrame();
  EndFrame(gfx::Rect{10, 20, 30, 40}, box);
  BeginFrame();
  EndFrame(std::nullopt, box);
  const auto calls = Of(Call::Kind::Clear, Call::Kind::Copy);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].argb, 0u);  // BeginFrame clears to 0 whatever ClearColor holds
  EXPECT_EQ(calls[1].source, (gfx::Rect{10, 20, 30, 40}));
  EXPECT_EQ(calls[1].target, box.id);
  EXPECT_EQ(calls[3].source, (gfx::Rect{0, 0, 800, 600}));
  // Each BeginFrame must be matched by an EndFrame that gives the previous target back; a depth
  // above 0 would mean one was left behind.
  EXPECT_EQ(device_.TargetDepth(), 0u);
}

// Stands apart from the fixture above because that one creates the render device while it is being
// built, too early for a test to make the device fail first.
class DeviceStartUp : public ::testing::Test {
 protected:
  void SetUp() override { ResetTileEngine(); }
  // Frame.D3DDevice holds the address of this fixture's device, so the engine is reset while that
  // member still exists.
  void TearDown() override { ResetTileEngine(); }
  testsupport::MsgBoxRecorder boxes_;
  testsupport::ScopedTerminator terminator_;
  gfx::RecordingDevice device_;
};

TEST_F(DeviceStartUp, FailingTargetGivesTheFirstMessageAndEnds) {
  device_.FailTargets("sin texturas");
  // The terminator turns the end of the process into this exception, which lets the test go on to
  // inspect the message and the state left behind.
  EXPECT_THROW(CreateRenderDevice(device_), testsupport::ProcessEnded);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "4No se puede iniciar DirectX. Por favor asegurese de tener la ultima version "
            "correctamente instalada.-2005530516 sin texturas");
  // Failed start-up must leave this at 0, so the engine does not look as if it had been created.
  EXPECT_EQ(Frame.DxRoot, 0);
  EXPECT_EQ(device_.Lines(Call::Kind::CreateTarget).size(), 0u);  // the world view never came
}

TEST_F(DeviceStartUp, NoTargetsGivesTheSecondMessage) {
  device_.SetTargetsSupported(false);
  EXPECT_THROW(CreateRenderDevice(device_), testsupport::ProcessEnded);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "No se puede inicializar DirectDevice. Por favor asegurese de tener la ultima version "
            "correctamente instalada.");
  // Support is checked before anything is made, so unlike a failing target this leaves no call on
  // the device.
  EXPECT_TRUE(device_.calls().empty());
}

TEST_F(DeviceStartUp, MakesItsTargetsOnceAndReleaseOnlyMarks) {
  CreateRenderDevice(device_);
  // The second call must find the engine already set up: the record holds one back buffer and one
  // world view, in that order, not four targets.
  CreateRenderDevice(device_);
  EXPECT_EQ(
      device_.Lines(Call::Kind::CreateTarget),
      (std::vector<std::string>{"target " + std::to_string(Frame.BackBuffer.id) + " 800x600",
                                "target " + std::to_string(Frame.WorldView.id) + " 544x416"}));
  EXPECT_EQ(Frame.PresentRect, (gfx::Rect{0, 0, 544, 416}));
  EXPECT_EQ(QuadBatch.Capacity(), 2000);
  // Release sets the flag and nothing more: the device pointer stays and neither target is
  // destroyed.
  ReleaseRenderDevice();
  EXPECT_TRUE(Frame.Released);
  EXPECT_EQ(Frame.D3DDevice, &device_);
  EXPECT_EQ(device_.Lines(Call::Kind::DestroyTarget).size(), 0u);
}

}  // namespace
