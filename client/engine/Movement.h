// The movement keys and the user's own steps: the poll of the four bound keys with its
// throttles, the walk lock and confusion, and the step that is shown and sent at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Mod_General {

struct MovementState {
  int64_t LastMoveTick = 0;  // TickCountMasked() of the last poll that acted
  int32_t LastHeading = 0;   // heading of the last key step
  bool AutoWalk = false;     // the walk lock: steps continue without keys
  bool Confused = false;     // steps go in random headings

  void Reset() { *this = MovementState{}; }
};
extern MovementState Movement;

// What the poll asks of and tells the windows. Empty queries answer false; empty actions are
// skipped.
struct MovementHooks {
  std::function<bool()> NewPasswordVisible;  // the new-password window
  std::function<bool()> ChatBoxVisible;      // either chat box of the main window
  std::function<void()> HideSign;            // takes a shown sign down
  // Stays empty: nothing ever starts a spell macro, so there is none to switch off.
  std::function<void()> StopSpellMacro;
  std::function<void()> StopWorkMacro;       // switches the work macro off if it runs
  std::function<void(const std::string&)> SetCoordCaption;  // the main window's position label

  void Reset() { *this = MovementHooks{}; }
};
extern MovementHooks MovementUi;

// One poll of the movement keys (every main-loop turn and every key-down of the main window).
void PollMovementKeys();
// The user's step in a heading (1..4; anything else is ignored): shown and sent when the tile
// is free, else a turn gated by action timer 9.
void StepOwnCharacter(int32_t Heading);
// A step in a random heading 1..4.
void StepRandomHeading();

}  // namespace Mod_General
