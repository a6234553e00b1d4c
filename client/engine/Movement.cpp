// The movement keys and the user's own steps.
#include "client/engine/Movement.h"

#include <array>

#include "client/core/CharacterTable.h"
#include "client/core/ClientConfig.h"
#include "client/core/Mod_General.h"
#include "client/core/clsTeclas.h"
#include "client/core/clsTimer.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "platform/ui/VirtualKeys.h"

namespace Mod_General {

// Turns held movement keys into steps of the user's character. PollMovementKeys applies the
// throttles, takes a heading from the walk lock, from chance while confused, or from the first
// held key, and passes it to StepOwnCharacter, which moves the character and the view and sends
// the step, or only turns. LastMoveTick times both the lock and the keys, and LastHeading links
// them: the lock repeats the last key step.
MovementState Movement;
MovementHooks MovementUi;

namespace {

constexpr int64_t kWalkLockMs = 250;
constexpr int64_t kPollMs = 20;
constexpr int kTurnTimer = 9;

// Bindings in the order they are tested, with the heading each gives.
struct MoveKey {
  int16_t binding;
  int32_t heading;
};
constexpr std::array<MoveKey, 4> kMoveKeys = {{{1, 1}, {4, 2}, {2, 3}, {3, 4}}};

bool Held(int16_t binding) {
  const int16_t vk = KeyBindings().BindedKey(binding);
  // The top bit of the key state means down now; a key code of 0 marks an unbound action.
  return vk != 0 && (ui::KeyState(vk) & 0x8000) != 0;
}

bool Ask(const std::function<bool()>& query) {
  return query && query();
}
void Run(const std::function<void()>& action) {
  if (action) action();
}

void WriteCoord() {
  if (!MovementUi.SetCoordCaption) return;
  const auto& own = Mod_TileEngine::View.OwnTilePos;
  MovementUi.SetCoordCaption("Mapa " + std::to_string(UserStatus.CurrentMap) + " [" +
                             std::to_string(own.X) + "," + std::to_string(own.Y) + "]");
}

}  // namespace

void PollMovementKeys() {
  const int64_t now = TickCountMasked();
  if (Movement.AutoWalk) {
    if (now - Movement.LastMoveTick <= kWalkLockMs) return;
    Movement.LastMoveTick = now;
    StepOwnCharacter(Movement.LastHeading);
    WriteCoord();
    return;
  }
  if (UserStatus.UserTrading || Ask(MovementUi.NewPasswordVisible) || UserStatus.GamePaused) {
    return;
  }
  if (now - Movement.LastMoveTick <= kPollMs) return;
  // Stamped before the chat and scroll tests, so a poll they turn away still uses up the 20 ms.
  Movement.LastMoveTick = now;
  if ((ClientOptions.NoMoverseAlHablar == 1 && Ask(MovementUi.ChatBoxVisible)) ||
      Mod_TileEngine::View.ViewScrolling) {
    return;
  }
  if (Movement.Confused) {
    bool any = false;
    for (const MoveKey& k : kMoveKeys) any = any || Held(k.binding);
    // LastHeading stays as it was, so a later walk lock does not repeat a random heading.
    if (any) StepRandomHeading();
    Run(MovementUi.StopSpellMacro);  // empty: no spell macro is ever started
    WriteCoord();
    return;
  }
  for (const MoveKey& k : kMoveKeys) {
    if (!Held(k.binding)) continue;
    Run(MovementUi.StopSpellMacro);  // empty: no spell macro is ever started
    StepOwnCharacter(k.heading);
    Movement.LastHeading = k.heading;
    WriteCoord();
    return;
  }
}

void StepOwnCharacter(int32_t Heading) {
  // A walk lock switched on before any step has no heading to go on.
  if (Heading < 1 || Heading > 4) return;
  Run(MovementUi.HideSign);
  const TilePos d = Mod_TileEngine::HeadingDelta(Heading);
  const TilePos& own = Mod_TileEngine::View.OwnTilePos;
  if (Mod_TileEngine::CanUserStepTo(own.X + d.X, own.Y + d.Y) && !UserStatus.UserParalyzed) {
    // Reached with a free tile and no paralysis: a resting or meditating user then neither steps
    // nor turns.
    if (!UserStatus.UserResting && !UserStatus.UserMeditating) {
      Mod_TileEngine::StepCharacter(World.OwnCharIndex, Heading);
      Mod_TileEngine::ScrollUserView(Heading);
      Protocol_Writes::WriteOwnStep(Heading);
    }
  } else if (ActionTimers().Check(kTurnTimer, true, 0)) {
    // A blocked tile or paralysis leads here, no more often than timer 9 allows.
    mod_CharManagement::TurnUser(Heading);
  }
  Run(MovementUi.StopWorkMacro);
}

void StepRandomHeading() {
  StepOwnCharacter(RandomInRange(1, 4));
}

}  // namespace Mod_General
