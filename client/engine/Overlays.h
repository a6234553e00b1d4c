// The short-lived things drawn over the world view: the sign, damage numbers, projectiles, the
// bearing between two points and the party list. Speech dialogs and guild lines keep their
// lists in client/core (clsDialogs, ClsDialogsGuild); their drawing is defined here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/core/GrhTable.h"
#include "client/engine/clsBatch.h"
#include "platform/runtime/VbArray.h"

// What the overlays ask of the windows above the engine; an empty hook is skipped.
struct OverlayHooksState {
  // The party window's row Index (1..5): name, experience and percentage labels emptied.
  std::function<void(int32_t Index)> ClearPartyRow;

  void Reset() { *this = OverlayHooksState{}; }
};
extern OverlayHooksState OverlayHooks;

// Every overlay back to its start: dialogs, guild lines, sign, damage numbers, projectiles,
// party list and hooks.
void ResetOverlays();

namespace Carteles {

struct CartelState {
  bool CartelActive = false;  // the one "sign shown" flag
  std::string CartelText;     // Windows-1252
  int32_t CartelGrh = 0;
  int32_t CartelX = 0;  // screen pixels, fixed when shown
  int32_t CartelY = 0;
  std::vector<std::string> CartelLines;

  void Reset() { *this = CartelState{}; }
};
extern CartelState Cartel;

// Shows a sign (nothing while one is shown); its place is the tile's screen pixel now.
void ShowCartel(const std::string& Text, int32_t Grh, int32_t TileX, int32_t TileY);
// Takes the sign down (the user's own step, a click on the main window).
void HideCartel();
// The shown sign: its graphic in Colors (the world's base colours), then its lines.
void RenderCartel(const ColorArray& Colors);
// A sign text into lines: each ends at the first space at or after its 41st character.
std::vector<std::string> SplitCartelLines(const std::string& Text);

}  // namespace Carteles

namespace mod_RenderDamages {

inline constexpr int32_t kMaxDamageNumbers = 512;

struct DamageNumber {
  int32_t TileX = 0;
  int32_t TileY = 0;
  std::string Text;
  int32_t Life = 0;   // 2000 when made; 0 or less = free entry
  int16_t Width = 0;  // pixels in font 1
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
};

struct DamageState {
  std::vector<DamageNumber> DamageNumbers;  // entry i is number i + 1

  void Reset() { *this = DamageState{}; }
};
extern DamageState Damages;

// A number over a tile. Reuses the first free entry; with 512 live numbers it is dropped.
void AddDamageNumber(int32_t TileX, int32_t TileY, int32_t Value, uint8_t Red, uint8_t Green,
                     uint8_t Blue);
// Frees entry Index (1-based); the table shrinks past free entries at its end.
void DropDamageNumber(int32_t Index);
// One frame of every number on the frame clock (Frame.FrameTimeMs); drawn only when Draw is
// set, so numbers age while nothing is drawn.
void UpdateDamageNumbers(bool Draw);
// Live numbers (Life above 0).
int32_t LiveDamageNumbers();

}  // namespace mod_RenderDamages

namespace mDx8_Proyectiles {

inline constexpr int32_t kMaxProjectiles = 512;
// Pixels per frame millisecond.
inline constexpr float kProjectileSpeed = 0.63f;

struct ProjectileEntry {
  float X = 0;  // map pixels (tile x 32)
  float Y = 0;
  float TargetX = 0;
  float TargetY = 0;
  float Spin = 0;
  float Angle = 0;               // degrees, fixed at launch
  Mod_TileEngine::GrhAnim Anim;  // GrhIndex 0 = free entry
};

struct ProjectileState {
  std::vector<ProjectileEntry> Projectiles;  // entry i is number i + 1

  void Reset() { *this = ProjectileState{}; }
};
extern ProjectileState Flying;

// From the attacker's tile to the target's (both 1..10000, else nothing). Reuses the first
// free entry; with 512 in flight it is dropped.
void LaunchProjectile(int32_t AttackerChar, int32_t TargetChar, int32_t Grh);
// Frees entry Index (1-based); the table shrinks past free entries at its end.
void RemoveProjectile(int32_t Index);
// One frame of every projectile on the frame clock: each flies towards its target (landing on
// it when this frame's step reaches it), is drawn when Draw is set and it lies within 32 px of
// the view (PixelOffset is the world pass's scroll offset, Colors its base colours), and is
// removed once within 20 px of its target.
void UpdateProjectiles(bool Draw, float PixelOffsetX, float PixelOffsetY, const ColorArray& Colors);
// Projectiles in flight.
int32_t LiveProjectiles();

}  // namespace mDx8_Proyectiles

namespace Mod_TileEngine {

// Bearing in degrees from (X1, Y1) to (X2, Y2), clockwise from straight up (360, not 0, for
// straight up); 0 when it cannot be computed.
float AngleBetween(float X1, float Y1, float X2, float Y2);

}  // namespace Mod_TileEngine

namespace mDx8_Party {

struct PartyMember {
  std::string Name;
  int32_t Exp = 0;
};

struct PartyState {
  VbArray<PartyMember> PartyMembers{1, 5};

  void Reset() { *this = PartyState{}; }
};
extern PartyState Party;

// Both act on indexes 1..5 only.
void SetPartyMember(int32_t Index, const std::string& Name, int32_t Exp);
void RemovePartyMember(int32_t Index);

}  // namespace mDx8_Party
