// One character per call: walk-off, transparency, the body and what it wears, the name block,
// the staff marks, the speech dialog's anchor and the character's effect.
#include "client/engine/CharRenderer.h"

#include <cmath>
#include <string>

#include "client/core/CharacterTable.h"
#include "client/core/ClientConfig.h"
#include "client/core/GameIni_Index.h"
#include "client/core/Mod_General.h"
#include "client/core/clsDialogs.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "platform/ui/VirtualKeys.h"

namespace Mod_TileEngine {

namespace {

// Advances one character's walking state and queues its graphics and texts for the current frame.
// RenderCharacter moves the step offset first, derives the pixel position and transparency from
// the result, then queues body, head, gear, name block and effect in that order. Because each call
// advances the step by a frame's ticks, a second call in the same frame would move the character
// twice. The shared base colours and animation speed are changed on the way and put back before
// the effect is queued.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kStaffGreen = 0xFF00FF00u;
constexpr uint32_t kAfkRed = 0xFFFF0101u;
constexpr uint32_t kClanMateYellow = 0xFFFFFF00u;

// These bodies stay fully opaque to ordinary viewers even when hidden or invisible.
bool OpaqueBody(int16_t body) {
  return body >= 84 && body <= 86;
}

void WithAlpha(ColorArray& colors, uint32_t argb) {
  SetColorArray(colors, argb);
}

// Vertical place of an effect by its number, relative to the tile's top.
int32_t EffectDy(int32_t fx) {
  // The result is added to y, so 25 places the effect lower on the screen and -15 higher.
  switch (fx) {
    case 1:
    case 9:
    case 19:
      return 25;
    case 17:
    case 18:
      return -15;
    case 7:
      return 30;
    case 8:
      return 35;
    case 12:
      return 20;
    default:
      return 0;
  }
}

void StopAnim(GrhAnim& anim) {
  anim.Running = 0;
  // Frame 1 is where the next run starts.
  anim.FramePos = 1;
}

// The marks only staff see while X is held or toggled on.
void DrawStaffMarks(const CharacterSlot& slot, int32_t x, int32_t y) {
  if (slot.Invisible) DrawShadowedText(x - 3, y - 15, "I", kWhite, 255, false, 1, 1);
  if (slot.Hidden) DrawShadowedText(x - 3, y - 15, "O", kWhite, 255, false, 1, 1);
  // MarkP wins: with both flags set, only "P" is drawn.
  if (slot.MarkP) {
    DrawShadowedText(x - 3, y - 5, "P", kStaffGreen, 255, false, 1, 1);
  } else if (slot.MarkI) {
    DrawShadowedText(x - 3, y + 5, "I", kStaffGreen, 255, false, 1, 1);
  }
  if (slot.MarkE) DrawShadowedText(x - 3, y + 15, "E", kWhite, 255, false, 1, 1);
  if (slot.StaffValueT != 0) {
    DrawShadowedText(x + 27, y + 5, "T: " + std::to_string(slot.StaffValueT), kWhite, 255, false, 0,
                     1);
  }
  if (slot.AfkMinutes > 1) {
    DrawShadowedText(x + 27, y + 15, "AFK: " + std::to_string(slot.AfkMinutes), kAfkRed, 255, false,
                     1, 1);
  }
}

// Advances the step offset and the walk animations; false when the character stood still.
bool WalkOff(CharacterSlot& slot, int32_t heading) {
  // Read before the advance, so the answer describes the step the character had on entry, whatever
  // the advance does to it.
  const bool moved = slot.StepDirX != 0 || slot.StepDirY != 0;
  if (moved) {
    GrhAnim& walk = slot.Body.Walk.Heading(heading);
    if (walk.Duration > 0) walk.Running = 1;
    slot.Weapon.Heading(heading).Running = 1;
    slot.Shield.Heading(heading).Running = 1;
  }
  AdvanceCharacterStep(slot, Frame.TimerTicksPerFrame);
  return moved;
}

}  // namespace

void RenderCharacter(int32_t CharIndex, int32_t PixelX, int32_t PixelY) {
  if (CharIndex < 1 || CharIndex > kMaxCharacters) return;
  CharacterSlot& slot = World.CharacterTable(CharIndex);
  if (slot.Active == 0) return;
  // Heading 0 is drawn as south; a heading outside the four sets draws nothing.
  if (slot.Heading < 0 || slot.Heading > 4) return;
  // Stored in the slot, not just used here, so later readers also find south. The range check
  // above must come first, as the heading selects the animation sets below.
  if (slot.Heading == 0) slot.Heading = 3;
  const int32_t h = slot.Heading;

  if (!WalkOff(slot, h)) {
    StopAnim(slot.Body.Walk.Heading(h));
    // A swing in progress keeps the weapon and shield animating while the character stands still.
    if (!slot.AttackSwing) {
      StopAnim(slot.Weapon.Heading(h));
      StopAnim(slot.Shield.Heading(h));
    }
    slot.Stepping = 0;
  }

  // nearbyint rounds halves to the even neighbour in the default rounding mode: 10.5 gives 10 and
  // 11.5 gives 12.
  const int32_t x =
      static_cast<int32_t>(std::nearbyint(static_cast<float>(PixelX) + slot.StepOffsetX));
  const int32_t y =
      static_cast<int32_t>(std::nearbyint(static_cast<float>(PixelY) + slot.StepOffsetY));

  const bool own = CharIndex == World.OwnCharIndex;
  const bool privileged = View.PrivilegedView;
  const bool unseen = slot.Invisible || slot.Hidden;
  // Later rules override earlier ones. A hidden character with body 85 is 255 to a stranger, but
  // 110 to its owner or a privileged viewer, because the last rule wins. With an ordinary body the
  // stranger gets 0.
  int32_t a = 255;
  if (slot.Invisible) {
    a = slot.InvisibleStep == 6 ? 100 : slot.InvisibleStep == 7 ? 110 : 0;
  } else if (slot.Hidden && !OpaqueBody(slot.BodyNum)) {
    a = 0;
  }
  if (OpaqueBody(slot.BodyNum)) a = 255;
  if (privileged || own) a = unseen ? 110 : 255;

  ColorArray& base = WorldPass.BaseColors;
  WithAlpha(base, ColorWithAlpha(base, static_cast<uint8_t>(a)));
  // Derived from the base colours but with a fixed alpha of 130; only body and head use it, while
  // helmet, weapon and shield stay on the base colours.
  WithAlpha(WorldPass.GhostColors, ColorWithAlpha(base, 130));
  const ColorArray& bodyColors = slot.Ghost ? WorldPass.GhostColors : base;

  const bool hasHead = slot.Head.Heading(h).GrhIndex != 0;
  const int32_t headX = x + slot.Body.HeadOffsetX;
  const int32_t headY = y + slot.Body.HeadOffsetY;
  if (hasHead || privileged || a != 0) {
    // Alpha 0 arises only for an unseen, non-opaque body viewed by someone neither privileged nor
    // its owner. Such a character can pass the outer test by having a head, and this one then
    // skips its graphics and name block.
    if (privileged || a != 0 || !unseen || OpaqueBody(slot.BodyNum)) {
      AnimSpeedFactor = 0.7f;
      QueueAnimatedGraphic(slot.Body.Walk.Heading(h), static_cast<float>(x), static_cast<float>(y),
                           true, bodyColors, true, 0);
      // The name block sits inside this branch, so a headless character gets a name only when the
      // staff test holds.
      if (hasHead || Mod_General::IsStaffCharacter(-1)) {
        QueueAnimatedGraphic(slot.Head.Heading(h), static_cast<float>(headX),
                             static_cast<float>(headY), true, bodyColors, !slot.Ghost, 0);
        if (hasHead) {
          GrhAnim& helmet = slot.Helmet.Heading(h);
          if (helmet.GrhIndex != 0) {
            int32_t hx = 0;
            int32_t hy = 0;
            // These two helmets sit one pixel higher, and for headings 3 and 4 also two pixels
            // left: headX 100 becomes 98.
            if (slot.HelmetNum == 7 || slot.HelmetNum == 8) {
              hx = h <= 2 ? 0 : -2;
              hy = -1;
            }
            QueueAnimatedGraphic(helmet, static_cast<float>(headX + hx),
                                 static_cast<float>(headY + hy), true, base, false, 0);
          }
          QueueAnimatedGraphic(slot.Weapon.Heading(h), static_cast<float>(x), static_cast<float>(y),
                               true, base, true, 0);
          QueueAnimatedGraphic(slot.Shield.Heading(h), static_cast<float>(x), static_cast<float>(y),
                               true, base, true, 0);
        }
        const bool named = !slot.DisplayName.empty();
        // An unseen character's name shows to privileged viewers, and to its owner only with
        // UsarAlpha on. Privileged viewers enter even for an empty name, since the icon, staff
        // marks and clan are drawn here too.
        if (Session.NamesVisible && ((!named && privileged) || (named && (privileged || !unseen)) ||
                                     (own && ClientOptions.UsarAlpha))) {
          const uint32_t color = static_cast<uint32_t>(slot.NameColor);
          DrawShadowedText(x + 17, y + 30, slot.DisplayName, color, 255, true, 1, 2);
          if (Session.NameIconsEnabled && slot.IconMask != 0) {
            // Measured in font 1 though the name is drawn in font 2.
            const double width = BitmapTextWidth(BitmapFonts(1), slot.DisplayName);
            // A measured width of 60 gives 33, so the icon's left edge lies at x - 33.
            QueueTextureRect(12177, static_cast<float>(x - std::nearbyint(0.55 * width)),
                             static_cast<float>(y + 31), 12, 12, 0, 0, base, 0, false, 0);
          }
          if (privileged && ui::KeyState(kStaffMarksKey) != 0) DrawStaffMarks(slot, x, y);
          if (!slot.Clan.empty()) {
            DrawShadowedText(x + 17, y + 45, slot.Clan, color, 255, true, 1, 2);
          }
        }
      }
    }
  } else if (slot.Hidden && !slot.Invisible && slot.BodyNum == 87) {
    // Reached only without a head and with alpha 0.
    AnimSpeedFactor = 0.7f;
    QueueAnimatedGraphic(slot.Body.Walk.Heading(h), static_cast<float>(x), static_cast<float>(y),
                         true, bodyColors, true, 0);
  }

  // Clan-mates see each other's names while hidden, whatever the names setting.
  if (!own && !slot.DisplayName.empty() && !slot.Clan.empty() && unseen &&
      World.OwnCharIndex >= 1 && World.CharacterTable(World.OwnCharIndex).Clan == slot.Clan) {
    // Uses the name block's positions, so for a privileged viewer the yellow text goes over the
    // normal one. Other viewers get no normal name for an unseen character.
    DrawShadowedText(x + 17, y + 30, slot.DisplayName, kClanMateYellow, 255, true, 1, 2);
    DrawShadowedText(x + 17, y + 45, slot.Clan, kClanMateYellow, 255, true, 1, 2);
  }

  // Keeps the colour and forces full alpha: 0x6EC0C0C0 becomes 0xFFC0C0C0. Without it the icon
  // below would inherit the character's transparency.
  WithAlpha(base, (base[0] & 0x00FFFFFFu) | 0xFF000000u);

  if (own && slot.Invisible && privileged) {
    QueueTextureRect(12178, static_cast<float>(x + 4), static_cast<float>(y - 37), 16, 20, 0, 0,
                     base, 0, false, 0);
  }

  // Runs even when nothing was drawn, so the dialog position follows unseen characters too.
  CharDialogs.UpdateDialogPos(static_cast<float>(headX),
                              static_cast<float>(slot.RaisedDialog ? y - 34 : headY),
                              static_cast<int16_t>(CharIndex));
  AnimSpeedFactor = 1;

  const int32_t fx = slot.FxNumber;
  if (fx != 0 && fx != 26) {
    const GameIni::FxEntry* entry = GameIni::FxAt(fx);
    GrhAnim* shared = GameIni::FxAnimationAt(fx);
    // Numbers outside the table were logged when they were set.
    if (entry != nullptr && shared != nullptr) {
      // The effect's alpha is its own, so an effect shows even on a character drawn with alpha 0.
      WithAlpha(WorldPass.FxColors, ColorWithAlpha(base, fx == 16 ? 185 : 127));
      QueueAnimatedGraphic(*shared, static_cast<float>(x + entry->OffsetX),
                           static_cast<float>(y + EffectDy(fx)), true, WorldPass.FxColors, true, 0);
      // Tested after queueing; once the animation has stopped, the number is cleared and the next
      // frame draws no effect. The animation is looked up by effect number, not by character.
      if (shared->Running == 0) slot.FxNumber = 0;
    }
  }
}

}  // namespace Mod_TileEngine
