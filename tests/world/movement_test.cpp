// The movement keys on a fake key state: priorities, throttles, the walk lock, confusion,
// resting, paralysis and turning, observed as sent messages, the own tile and the label.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/core/ClientConfig.h"
#include "client/core/Mod_General.h"
#include "client/core/clsTimer.h"
#include "client/engine/Movement.h"
#include "client/engine/WorldState.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using Mod_General::Movement;
using Mod_General::MovementUi;
using Mod_General::PollMovementKeys;
using testsupport::WireField;

// The values are SDL key codes, so a Key can be assigned straight to SDL_Keysym::sym.
enum Key { kUp = SDLK_UP, kRight = SDLK_RIGHT, kDown = SDLK_DOWN, kLeft = SDLK_LEFT };

// Fills both the key code and the scancode, so the event describes one physical key whichever of
// the two the key state looks at; the other fields stay zero.
SDL_Keysym Sym(Key key) {
  SDL_Keysym k{};
  k.sym = key;
  switch (key) {
    case kUp:
      k.scancode = SDL_SCANCODE_UP;
      break;
    case kRight:
      k.scancode = SDL_SCANCODE_RIGHT;
      break;
    case kDown:
      k.scancode = SDL_SCANCODE_DOWN;
      break;
    case kLeft:
      k.scancode = SDL_SCANCODE_LEFT;
      break;
  }
  return k;
}

// Leaves the key held until ReleaseKey or ResetKeyStateForTests, so every poll in between sees it.
void Press(Key key) {
  ui::KeyDownEvent(Sym(key), KMOD_NONE, false);
}
void ReleaseKey(Key key) {
  ui::KeyUpEvent(Sym(key), KMOD_NONE);
}

// Each test holds keys or sets state, moves the fake clock and calls PollMovementKeys by hand. The
// results come back through writer_ (messages), the MovementUi callbacks (counters and label) and
// the world globals. No frame runs, so a scroll begun by a step lasts until the test clears it.
class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    testsupport::InstallSceneTables();
    testsupport::ResetWorldForTests();
    ReleaseActionTimers();
    // Timer 9 limits turning in place to one turn per 120 ms; with the timers released no turn is
    // sent at all.
    ActionTimers().SetInterval(9, 120);
    ActionTimers().Start(9);
    ClientOptions.NoMoverseAlHablar = 0;
    UserStatus.CurrentMap = 1;
    testsupport::SceneBuilder().User(1, 50, 50);
    // The callbacks write into this fixture object, so they are installed anew for each test.
    MovementUi.HideSign = [this] { ++signHides_; };
    MovementUi.StopSpellMacro = [this] { ++spellStops_; };
    MovementUi.StopWorkMacro = [this] { ++workStops_; };
    MovementUi.SetCoordCaption = [this](const std::string& s) { coord_ = s; };
    MovementUi.ChatBoxVisible = [this] { return chatVisible_; };
    MovementUi.NewPasswordVisible = [this] { return newPasswordVisible_; };
    // Puts the timer's start and any earlier poll well in the past, so the first poll of a test,
    // or of a case that calls SetUp again, is not throttled.
    clock_.AdvanceMs(5000);
  }
  void TearDown() override {
    ui::ResetKeyStateForTests();
    testsupport::ResetWorldForTests();
    ReleaseActionTimers();
  }

 public:
  // The messages sent so far as (id, heading) pairs.
  std::vector<std::pair<int32_t, int32_t>> Sent() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& m : writer_.messages()) {
      // A message of another size fails the test but is skipped, so the field access below stays
      // in range.
      EXPECT_EQ(m.fields.size(), 2u);
      if (m.fields.size() != 2) continue;
      out.emplace_back(std::get<int32_t>(m.fields[0].value), std::get<int32_t>(m.fields[1].value));
    }
    return out;
  }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  testsupport::FakeWorldAudio audio_;
  testsupport::RecordingWriter writer_;
  int signHides_ = 0;
  int spellStops_ = 0;
  int workStops_ = 0;
  std::string coord_;
  bool chatVisible_ = false;
  bool newPasswordVisible_ = false;
};

using Msgs = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(MovementTest, EachKeyStepsInItsHeadingAndTheFirstHeldWins) {
  struct Case {
    std::vector<Key> held;
    int32_t heading;
    TilePos to;
  };
  // The last three cases press the lower-priority key first, which shows that a fixed order
  // decides and not the order of pressing: up beats right, down beats left and right beats left.
  const std::vector<Case> cases = {
      {{kUp}, 1, {50, 49}},           {{kRight}, 2, {51, 50}},      {{kDown}, 3, {50, 51}},
      {{kLeft}, 4, {49, 50}},         {{kRight, kUp}, 1, {50, 49}}, {{kLeft, kDown}, 3, {50, 51}},
      {{kLeft, kRight}, 2, {51, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    testsupport::ResetWorldForTests();
    // Run again by hand so that every case starts from (50, 50) with the clock moved on. The
    // writer and the counters are not touched by SetUp and are cleared separately.
    SetUp();
    writer_.Clear();
    signHides_ = spellStops_ = workStops_ = 0;
    for (Key k : c.held) Press(k);
    PollMovementKeys();
    // A step is sent as 14 with its heading; the tests below show a turn in place as 45.
    EXPECT_EQ(Sent(), (Msgs{{14, c.heading}}));
    EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, c.to);
    EXPECT_EQ(World.CharacterTable(1).X, c.to.X);
    EXPECT_EQ(World.CharacterTable(1).Y, c.to.Y);
    EXPECT_TRUE(Mod_TileEngine::View.ViewScrolling);
    EXPECT_EQ(Movement.LastHeading, c.heading);
    EXPECT_EQ(coord_, "Mapa 1 [" + std::to_string(c.to.X) + "," + std::to_string(c.to.Y) + "]");
    EXPECT_EQ(signHides_, 1);
    EXPECT_EQ(spellStops_, 1);
    EXPECT_EQ(workStops_, 1);
    ui::ResetKeyStateForTests();
  }
}

TEST_F(MovementTest, TheScrollAndThe20MsThrottleHoldTheNextStep) {
  Press(kUp);
  PollMovementKeys();
  clock_.AdvanceMs(100);
  PollMovementKeys();  // the view still scrolls
  EXPECT_EQ(Sent().size(), 1u);
  // Cleared by hand to leave the time throttle as the only thing that can refuse the next poll.
  Mod_TileEngine::View.ViewScrolling = false;
  clock_.AdvanceMs(20);
  PollMovementKeys();  // the scrolling poll above counted: only 20 ms since
  EXPECT_EQ(Sent().size(), 1u);
  // The limit is strict: 20 ms after the last poll is refused, 21 ms passes.
  clock_.AdvanceMs(1);
  PollMovementKeys();
  EXPECT_EQ(Sent(), (Msgs{{14, 1}, {14, 1}}));
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 48}));
}

// With AutoWalk set, LastHeading is repeated with no key held. Trading, the password window and
// the pause, which each stop a normal poll, are all on here and change nothing.
TEST_F(MovementTest, WalkLockStepsEvery251MsAndSkipsEveryCheck) {
  Movement.AutoWalk = true;
  Movement.LastHeading = 2;
  UserStatus.UserTrading = true;
  newPasswordVisible_ = true;
  UserStatus.GamePaused = true;
  // Starts the interval now; otherwise the 5000 ms from SetUp would already let the first poll
  // step.
  Movement.LastMoveTick = Mod_General::TickCountMasked();
  clock_.AdvanceMs(250);
  PollMovementKeys();
  EXPECT_TRUE(Sent().empty());
  clock_.AdvanceMs(1);
  PollMovementKeys();
  EXPECT_EQ(Sent(), (Msgs{{14, 2}}));
  EXPECT_EQ(coord_, "Mapa 1 [51,50]");
  // Nor does the scroll of that step hold the next one.
  clock_.AdvanceMs(251);
  PollMovementKeys();
  EXPECT_EQ(Sent(), (Msgs{{14, 2}, {14, 2}}));
}

// The polls are 300 ms apart, beyond the 251 ms a locked step needs, so only the lack of a heading
// can hold them back.
TEST_F(MovementTest, WalkLockWithoutAHeadingSendsNothing) {
  Movement.AutoWalk = true;
  Mod_TileEngine::View.OwnTilePos = {50, 50};
  for (int i = 0; i < 3; ++i) {
    clock_.AdvanceMs(300);
    PollMovementKeys();
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 50}));
}

// Each case sets one condition with Up held over a free tile, and the poll must neither step nor
// turn. Resting stops the step here, yet a blocked tile is still faced, as a later test shows.
TEST_F(MovementTest, WhatStopsThePoll) {
  struct Case {
    const char* what;
    std::function<void(MovementTest&)> setup;
  };
  const std::vector<Case> cases = {
      {"trading", [](MovementTest&) { UserStatus.UserTrading = true; }},
      {"new password window", [](MovementTest& t) { t.newPasswordVisible_ = true; }},
      {"paused", [](MovementTest&) { UserStatus.GamePaused = true; }},
      {"chat box with NoMoverseAlHablar",
       [](MovementTest& t) {
         t.chatVisible_ = true;
         ClientOptions.NoMoverseAlHablar = 1;
       }},
      {"view scrolling", [](MovementTest&) { Mod_TileEngine::View.ViewScrolling = true; }},
      {"resting", [](MovementTest&) { UserStatus.UserResting = true; }},
      {"meditating", [](MovementTest&) { UserStatus.UserMeditating = true; }},
  };
  for (const Case& c : cases) {
    testsupport::ResetWorldForTests();
    SetUp();
    writer_.Clear();
    c.setup(*this);
    Press(kUp);
    PollMovementKeys();
    EXPECT_TRUE(Sent().empty()) << c.what;
    EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 50})) << c.what;
    // The character starts with heading 3, so a turn towards Up would show as 1.
    EXPECT_EQ(World.CharacterTable(1).Heading, 3) << c.what;
    UserStatus.Reset();
    // SetUp does not reset these two flags; left set, they would stop the later cases for the
    // wrong reason.
    chatVisible_ = newPasswordVisible_ = false;
    ui::ResetKeyStateForTests();
  }
  // An open chat box alone does not stop walking.
  testsupport::ResetWorldForTests();
  SetUp();
  writer_.Clear();
  chatVisible_ = true;
  Press(kUp);
  PollMovementKeys();
  EXPECT_EQ(Sent(), (Msgs{{14, 1}}));
}

TEST_F(MovementTest, ParalysedTurnsAtMostEvery120Ms) {
  UserStatus.UserParalyzed = true;
  Press(kUp);
  PollMovementKeys();
  EXPECT_EQ(Sent(), (Msgs{{45, 1}}));
  EXPECT_EQ(World.CharacterTable(1).Heading, 1);
  // Up outranks right, so it must be released before the right key can count.
  ReleaseKey(kUp);
  Press(kRight);
  clock_.AdvanceMs(60);
  PollMovementKeys();  // 60 ms after the turn
  EXPECT_EQ(Sent().size(), 1u);
  clock_.AdvanceMs(60);
  PollMovementKeys();  // 120 ms: the turn passes
  EXPECT_EQ(Sent(), (Msgs{{45, 1}, {45, 2}}));
  // The timer has run out again after 200 ms, so it is the unchanged heading that keeps this poll
  // silent.
  clock_.AdvanceMs(200);
  PollMovementKeys();  // the same heading again sends nothing
  EXPECT_EQ(Sent(), (Msgs{{45, 1}, {45, 2}}));
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 50}));
}

TEST_F(MovementTest, BlockedTilesTurnInsteadAndRestingFacesThemToo) {
  MapCells(50, 49).Blocked = 1;
  UserStatus.UserResting = true;
  Press(kUp);
  PollMovementKeys();
  EXPECT_EQ(Sent(), (Msgs{{45, 1}}));
  // Before the server's intervals no timer runs, so nothing turns.
  ReleaseActionTimers();
  // Up would win over left if it were still held.
  ui::ResetKeyStateForTests();
  Press(kLeft);
  MapCells(49, 50).Blocked = 1;
  // Long enough for any throttle, which leaves the missing timer as the reason nothing is sent.
  clock_.AdvanceMs(500);
  PollMovementKeys();
  EXPECT_EQ(Sent().size(), 1u);
  // The work macro is stopped by both polls, including the one that sent no turn.
  EXPECT_EQ(workStops_, 2);
}

TEST_F(MovementTest, ConfusionStepsAtRandomAndAlwaysStopsTheSpellMacro) {
  Movement.Confused = true;
  PollMovementKeys();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(spellStops_, 1);
  EXPECT_EQ(coord_, "Mapa 1 [50,50]") << "the label is written even with no key";

  // A fixed seed makes the run repeatable, but the checks accept any heading from 1 to 4 and only
  // require the tile to match it.
  Mod_General::SeedRandomForTests(7);
  Press(kUp);
  // 21 ms clears the 20 ms throttle even if the keyless poll above counted.
  clock_.AdvanceMs(21);
  PollMovementKeys();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].first, 14);
  const int32_t h = Sent()[0].second;
  // Stops the test before HeadingDelta is given a heading outside 1 to 4.
  ASSERT_GE(h, 1);
  ASSERT_LE(h, 4);
  const TilePos d = Mod_TileEngine::HeadingDelta(h);
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50 + d.X, 50 + d.Y}));
  EXPECT_EQ(spellStops_, 2);
}

}  // namespace
