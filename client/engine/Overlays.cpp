// The overlays' state and drawing: sign, damage numbers, projectiles, bearing, party list, and
// the drawing halves of the speech dialogs and guild lines.
#include "client/engine/Overlays.h"

#include <algorithm>
#include <cmath>

#include "client/core/CharacterTable.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/clsDialogs.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/WorldState.h"
#include "platform/sys/Sys.h"

// Holds the state of the short-lived overlays and draws them over the world view. Damage numbers
// and projectiles live in tables whose entries are reused in place: a new one takes the first free
// entry, and freeing the last entry trims the free run at the end, so a live entry never changes
// its index. Their update functions move or age every live entry once per frame and draw only on
// request. Speech dialogs, guild lines and the sign are drawn from lists filled beforehand, and
// their text is skipped while its font is absent. ResetOverlays returns all of this state,
// including the hooks, to its start.
OverlayHooksState OverlayHooks;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGuildGreen = 0xFF01FF01;
constexpr int16_t kDialogFont = 2;
// The sign's line step: the main window's declared font size (8.25) + 5, rounded.
constexpr int32_t kCartelLineStep = 13;
constexpr size_t kCartelLineLength = 41;

// Packs an opaque colour, alpha in the top byte: (255, 0, 0) becomes 0xFFFF0000. Transparency is
// handed to the text calls separately.
uint32_t Argb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// std::lround would place some text a pixel away.
int32_t Round(double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

// Tests only that index n exists in the font array. Callers check it before indexing BitmapFonts
// or drawing text.
bool FontLoaded(int16_t n) {
  return Mod_TileEngine::BitmapFonts.InBounds(n);
}

}  // namespace

// The hooks are emptied too, so ClearPartyRow has to be installed again after a reset or party
// rows are no longer cleared.
void ResetOverlays() {
  CharDialogs.RemoveAllDialogs();
  GuildDialogs = ClsDialogsGuild{};
  Carteles::Cartel.Reset();
  mod_RenderDamages::Damages.Reset();
  mDx8_Proyectiles::Flying.Reset();
  mDx8_Party::Party.Reset();
  OverlayHooks.Reset();
}

// ---- Speech dialogs: drawing and the area sweep.

void clsDialogs::Render(uint8_t LightLevel) {
  const int64_t now = sys::TickCount();
  // Subtracted from each colour component. At light level 200 it is 55, so red 255 becomes 200,
  // while red 30 goes negative and relies on ClampByte.
  const int32_t darken = 255 - LightLevel;
  // Removal inside the walk: the entry moving into the freed place is looked at next.
  size_t i = 0;
  while (i < entries_.size()) {
    DialogEntry& entry = entries_[i];
    // An entry whose age equals LifeMs exactly still gets this frame; it goes once the age is
    // greater.
    if (now - entry.StartTick > entry.LifeMs) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (entry.DrawThisFrame && FontLoaded(kDialogFont)) {
      const uint32_t color = Argb(Mod_TileEngine::ClampByte(entry.Red - darken),
                                  Mod_TileEngine::ClampByte(entry.Green - darken),
                                  Mod_TileEngine::ClampByte(entry.Blue - darken));
      // The empty case is handled apart because size() - 1 on an unsigned zero would wrap to a
      // huge number.
      const float last = entry.Lines.empty() ? 0.0f : static_cast<float>(entry.Lines.size() - 1);
      const int32_t x = Round(entry.X);
      for (size_t j = 0; j < entry.Lines.size(); ++j) {
        // The block starts 10 px higher for each extra line but steps down by 13. Three lines land
        // at Y - 20, Y - 7 and Y + 6.
        const int32_t y = Round(entry.Y - 10 * last + 13 * static_cast<float>(j));
        Mod_TileEngine::DrawShadowedText(x, y, entry.Lines[j], color, 255, false, 1, kDialogFont);
      }
    }
    // The flag is good for one frame and is cleared even if nothing was drawn. Whoever places the
    // dialog must set it again before the next Render, or the entry ages unseen.
    entry.DrawThisFrame = false;
    ++i;
  }
}

// Walks the tiles around the user's own position and drops the dialogs of occupants that have a
// display name of at most one character and no RaisedDialog mark. Dialogs of characters outside
// this rectangle are left alone.
void clsDialogs::RemoveDialogsNPCArea() {
  const Mod_TileEngine::WorldViewState& view = Mod_TileEngine::View;
  // The rectangle is cut to 1..kMapSize, so a user near the map edge does not make the loops index
  // outside MapCells.
  const int32_t minX = std::max(1, view.OwnTilePos.X - view.HalfWindowTileWidth);
  const int32_t maxX = std::min(kMapSize, view.OwnTilePos.X + view.HalfWindowTileWidth);
  const int32_t minY = std::max(1, view.OwnTilePos.Y - view.HalfWindowTileHeight);
  const int32_t maxY = std::min(kMapSize, view.OwnTilePos.Y + view.HalfWindowTileHeight);
  // Guards against a map array that has no cells yet; the loops below index it without further
  // checks.
  if (!MapCells.InBounds(1, 1)) return;
  for (int32_t y = minY; y <= maxY; ++y) {
    for (int32_t x = minX; x <= maxX; ++x) {
      const int16_t c = MapCells(x, y).Occupant;
      // Also filters empty tiles, as CharacterTable is indexed from 1.
      if (c < 1 || c > kMaxCharacters) continue;
      const CharacterSlot& slot = World.CharacterTable(c);
      if (slot.DisplayName.size() <= 1 && !slot.RaisedDialog) RemoveDialog(c);
    }
  }
}

// ---- Guild lines: drawing.

void ClsDialogsGuild::Draw() const {
  if (!Activo || !FontLoaded(kDialogFont)) return;
  const int64_t slots = Slots();
  for (int64_t n = std::min<int64_t>(UsedLines, slots); n >= 1; --n) {
    const Line& line = Lines(n);
    if (line.TicksLeft == 0) continue;
    // A leading colour-code character (3) is not shown.
    const std::string text =
        !line.Text.empty() && line.Text[0] == '\x03' ? line.Text.substr(1) : line.Text;
    Mod_TileEngine::DrawShadowedText(7, static_cast<int32_t>(347 + 10 * n), text, kGuildGreen, 255,
                                     false, 1, kDialogFont);
  }
}

// ---- Sign.

namespace Carteles {

CartelState Cartel;

// The search starts 40 characters into the line, so words stay whole and a line may run past 41:
// with spaces at offsets 38 and 45, the first line takes 46 characters. The space stays at the
// line's end, so joining the lines gives the text back. The remainder without a later space
// becomes the last line, and an empty text gives no lines.
std::vector<std::string> SplitCartelLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < Text.size()) {
    const size_t space = Text.find(' ', pos + kCartelLineLength - 1);
    if (space == std::string::npos) {
      lines.push_back(Text.substr(pos));
      break;
    }
    lines.push_back(Text.substr(pos, space - pos + 1));
    pos = space + 1;
  }
  return lines;
}

void ShowCartel(const std::string& Text, int32_t Grh, int32_t TileX, int32_t TileY) {
  // The first sign wins: HideCartel has to run before another can be shown.
  if (Cartel.CartelActive) return;
  Cartel.CartelText = Text;
  Cartel.CartelGrh = Grh;
  Cartel.CartelActive = true;
  // Converted once, here. RenderCartel reuses these pixels, so the sign does not follow the view
  // when it scrolls.
  Cartel.CartelX = Mod_TileEngine::TileToScreenX(TileX);
  Cartel.CartelY = Mod_TileEngine::TileToScreenY(TileY);
  Cartel.CartelLines = SplitCartelLines(Text);
}

void HideCartel() {
  // Only the flag changes. The old text and lines stay stored until the next ShowCartel overwrites
  // them.
  Cartel.CartelActive = false;
}

void RenderCartel(const ColorArray& Colors) {
  if (!Cartel.CartelActive) return;
  int32_t gx = 0;
  int32_t gy = 0;
  // These two graphics need an extra shift up and left; others use none. The shift applies to the
  // graphic only: with CartelX 400 and graphic 501 the picture starts at 265 and the text at 285.
  if (Cartel.CartelGrh == 501) {
    gx = 20;
    gy = 30;
  } else if (Cartel.CartelGrh == 514) {
    gx = 20;
    gy = 77;
  }
  Mod_TileEngine::QueueGraphicFirstFrame(
      Cartel.CartelGrh, static_cast<float>(Cartel.CartelX - gx - 115),
      static_cast<float>(Cartel.CartelY - gy - 100), false, Colors, 0, false);
  // Checked after the graphic is queued, so a missing font costs the sign its text but not its
  // picture.
  if (!FontLoaded(kDialogFont)) return;
  int32_t h = 0;
  for (const std::string& line : Cartel.CartelLines) {
    Mod_TileEngine::DrawShadowedText(Cartel.CartelX - 115, Cartel.CartelY - 100 + h, line, kWhite,
                                     255, false, 1, kDialogFont);
    h += kCartelLineStep;
  }
}

}  // namespace Carteles

// ---- Damage numbers.

namespace mod_RenderDamages {

DamageState Damages;

// The table can hold free entries between live ones, so its size is not the count.
int32_t LiveDamageNumbers() {
  return static_cast<int32_t>(std::count_if(Damages.DamageNumbers.begin(),
                                            Damages.DamageNumbers.end(),
                                            [](const DamageNumber& d) { return d.Life > 0; }));
}

void AddDamageNumber(int32_t TileX, int32_t TileY, int32_t Value, uint8_t Red, uint8_t Green,
                     uint8_t Blue) {
  std::vector<DamageNumber>& table = Damages.DamageNumbers;
  auto free =
      std::find_if(table.begin(), table.end(), [](const DamageNumber& d) { return d.Life <= 0; });
  // A free entry exists whenever fewer than all are live, so the table never passes the cap.
  if (free == table.end()) {
    if (static_cast<int32_t>(table.size()) >= kMaxDamageNumbers) return;
    free = table.insert(table.end(), DamageNumber{});
  }
  DamageNumber& d = *free;
  d.TileX = TileX;
  d.TileY = TileY;
  d.Text = std::to_string(Value);
  // UpdateDamageNumbers takes off 2 per millisecond, so 2000 lasts about one second.
  d.Life = 2000;
  d.Width = FontLoaded(1) ? Mod_TileEngine::BitmapTextWidth(Mod_TileEngine::BitmapFonts(1), d.Text)
                          : int16_t{0};
  d.Red = Red;
  d.Green = Green;
  d.Blue = Blue;
}

// An entry in the middle is only marked free, which keeps the indexes of the others. Dropping the
// last one also pops free entries before it: with entry 2 free, dropping 3 leaves a table of one.
void DropDamageNumber(int32_t Index) {
  std::vector<DamageNumber>& table = Damages.DamageNumbers;
  if (Index < 1 || Index > static_cast<int32_t>(table.size())) return;
  DamageNumber& d = table[static_cast<size_t>(Index - 1)];
  d.Life = 0;
  d.Text.clear();
  d.Width = 0;
  if (Index == static_cast<int32_t>(table.size())) {
    while (!table.empty() && table.back().Life <= 0) table.pop_back();
  }
}

void UpdateDamageNumbers(bool Draw) {
  std::vector<DamageNumber>& table = Damages.DamageNumbers;
  // Two life units per millisecond: a 16 ms frame takes off 32.
  const int32_t step = Round(2.0 * Mod_TileEngine::Frame.FrameTimeMs);
  const bool canDraw = Draw && FontLoaded(2);
  // Dropping the last entry shrinks the table, so the bound is read on every turn.
  for (size_t i = 0; i < table.size(); ++i) {
    DamageNumber& d = table[i];
    // A number that ran out last frame is freed here, one frame after its final draw. The call may
    // pop the entry, so d must not be used after it.
    if (d.Life < 1) {
      DropDamageNumber(static_cast<int32_t>(i + 1));
      continue;
    }
    d.Life -= step;
    const int32_t x = Mod_TileEngine::TileToScreenX(d.TileX) - 7;
    // The number rises as it ages: 25 px above the tile's pixel at life 2000, 45 px above at life
    // 0.
    const int32_t y = Round(Mod_TileEngine::TileToScreenY(d.TileY) + d.Life * 0.01 - 45);
    // Clamped before the alpha is worked out, so a long frame cannot push it below 70. Alpha falls
    // from about 230 (70 + 2000 * 0.08) to 70.
    if (d.Life < 1) d.Life = 0;
    if (canDraw) {
      Mod_TileEngine::DrawTextWithAlpha(x, y, d.Text, Argb(d.Red, d.Green, d.Blue),
                                        Mod_TileEngine::ClampByte(70 + d.Life * 0.08), false);
    }
  }
}

}  // namespace mod_RenderDamages

// ---- Bearing.

namespace Mod_TileEngine {

float AngleBetween(float X1, float Y1, float X2, float Y2) {
  // Level and vertical pairs are answered directly. Two identical points fall in here as well and
  // give 270.
  if (Y1 == Y2) return X1 < X2 ? 90.0f : 270.0f;
  if (X1 == X2) return Y2 < Y1 ? 360.0f : 180.0f;
  // The angle at the first point of the triangle it forms with the second point and (X1, 0).
  const double dx = static_cast<double>(X2) - X1;
  const double dy = static_cast<double>(Y2) - Y1;
  const double d2 = dx * dx + dy * dy;
  const double d = std::sqrt(d2);
  const double denominator = -2.0 * static_cast<double>(Y1) * d;
  // Y1 equal to 0 makes the triangle collapse and the denominator 0, so the result is 0 for such a
  // start point.
  if (denominator == 0 || !std::isfinite(denominator)) return 0;
  // Law of cosines solved for the angle at the first point. From (10, 10) to (13, 6), d is 5 and c
  // is -80 / -100 = 0.8, which gives about 36.9 degrees.
  const double c =
      (dx * dx + static_cast<double>(Y2) * Y2 - static_cast<double>(Y1) * Y1 - d2) / denominator;
  // A cosine of 1 or more would put zero or a negative number under the root below.
  if (!std::isfinite(c) || std::fabs(c) >= 1) return 0;
  // Arc cosine written through atan; the two constants are rounded values of pi / 2 and 180 / pi.
  const double angle = (std::atan(-c / std::sqrt(1 - c * c)) + 1.5708) * 57.29583;
  if (!std::isfinite(angle)) return 0;
  // The arc cosine covers only 0 to 180, so a target on the left is mirrored: (10, 10) to (7, 6)
  // gives about 323.1.
  return static_cast<float>(X2 < X1 ? 360.0 - angle : angle);
}

}  // namespace Mod_TileEngine

// ---- Projectiles.

namespace mDx8_Proyectiles {

ProjectileState Flying;

int32_t LiveProjectiles() {
  return static_cast<int32_t>(
      std::count_if(Flying.Projectiles.begin(), Flying.Projectiles.end(),
                    [](const ProjectileEntry& p) { return p.Anim.GrhIndex != 0; }));
}

void LaunchProjectile(int32_t AttackerChar, int32_t TargetChar, int32_t Grh) {
  if (AttackerChar < 1 || AttackerChar > kMaxCharacters) return;
  if (TargetChar < 1 || TargetChar > kMaxCharacters) return;
  // Graphic 0 marks a free entry, so a projectile stored with it would not exist for the rest of
  // the code.
  if (Grh == 0) return;
  std::vector<ProjectileEntry>& table = Flying.Projectiles;
  auto free = std::find_if(table.begin(), table.end(),
                           [](const ProjectileEntry& p) { return p.Anim.GrhIndex == 0; });
  if (free == table.end()) {
    if (static_cast<int32_t>(table.size()) >= kMaxProjectiles) return;
    free = table.insert(table.end(), ProjectileEntry{});
  }
  const CharacterSlot& a = World.CharacterTable(AttackerChar);
  const CharacterSlot& t = World.CharacterTable(TargetChar);
  ProjectileEntry& p = *free;
  p.Angle = Mod_TileEngine::AngleBetween(static_cast<float>(a.X), static_cast<float>(a.Y),
                                         static_cast<float>(t.X), static_cast<float>(t.Y));
  // The target is the tile's position at launch, in pixels (tile 50 is 1600). The projectile does
  // not follow a character that moves on.
  p.TargetX = static_cast<float>(t.X * 32);
  p.TargetY = static_cast<float>(t.Y * 32);
  p.X = static_cast<float>(a.X * 32);
  // Starts 10 px above the attacker's tile position.
  p.Y = static_cast<float>(a.Y * 32 - 10);
  p.Spin = 0;
  p.Anim = Mod_TileEngine::GrhAnim{};
  Mod_TileEngine::SetGrhAnimation(p.Anim, Grh, 2);
  // A graphic the table does not hold is stored as is; the entry stays taken.
  p.Anim.GrhIndex = Grh;
}

// The whole entry is overwritten, which sets GrhIndex to 0 and so frees it. Trimming at the end
// works as in DropDamageNumber.
void RemoveProjectile(int32_t Index) {
  std::vector<ProjectileEntry>& table = Flying.Projectiles;
  if (Index < 1 || Index > static_cast<int32_t>(table.size())) return;
  table[static_cast<size_t>(Index - 1)] = ProjectileEntry{};
  if (Index == static_cast<int32_t>(table.size())) {
    while (!table.empty() && table.back().Anim.GrhIndex == 0) table.pop_back();
  }
}

void UpdateProjectiles(bool Draw, float PixelOffsetX, float PixelOffsetY,
                       const ColorArray& Colors) {
  std::vector<ProjectileEntry>& table = Flying.Projectiles;
  const Mod_TileEngine::WorldViewState& view = Mod_TileEngine::View;
  // Distance for this frame: 16 ms at 0.63 is about 10 px.
  const double step = static_cast<double>(Mod_TileEngine::Frame.FrameTimeMs) * kProjectileSpeed;
  for (ProjectileEntry& p : table) {
    if (p.Anim.GrhIndex == 0) continue;
    const double remaining = std::hypot(p.TargetX - p.X, p.TargetY - p.Y);
    if (remaining <= step) {
      // A step that would pass the target lands on it.
      p.X = p.TargetX;
      p.Y = p.TargetY;
    } else {
      // The flight direction is worked out anew each frame from rounded positions, while the drawn
      // rotation keeps the Angle set at launch.
      const float heading =
          Mod_TileEngine::AngleBetween(std::nearbyint(p.X), std::nearbyint(p.Y),
                                       std::nearbyint(p.TargetX), std::nearbyint(p.TargetY));
      const double radians = heading * 3.14159265358979323846 / 180.0;
      // The bearing runs clockwise from up and y grows downwards, hence sine for x and minus
      // cosine for y. At 90 degrees only x grows.
      p.X = static_cast<float>(p.X + std::sin(radians) * step);
      p.Y = static_cast<float>(p.Y - std::cos(radians) * step);
    }
    // Comes after the move, so projectiles keep flying while nothing is drawn.
    if (!Draw) continue;
    // The 7 tiles and the 224 px cancel out, so a projectile at the user's own tile lands at
    // HalfWindowTileWidth * 32 plus the scroll offset. Vertically 240 is taken off instead, which
    // lifts it 16 px.
    const int32_t sx =
        Round((view.HalfWindowTileWidth - view.OwnTilePos.X + 7) * 32 + p.X + PixelOffsetX - 224);
    const int32_t sy =
        Round((view.HalfWindowTileHeight - view.OwnTilePos.Y + 7) * 32 + p.Y + PixelOffsetY - 240);
    if (sx >= -32 && sx <= Mod_TileEngine::kWorldViewWidth + 32 && sy >= -32 &&
        sy <= Mod_TileEngine::kWorldViewHeight + 32) {
      Mod_TileEngine::QueueGraphicFirstFrame(p.Anim.GrhIndex, static_cast<float>(sx),
                                             static_cast<float>(sy), false, Colors, p.Angle + 130,
                                             false);
    }
  }
  // Backwards, so that removing (and the shrinking it may cause) never skips an entry.
  for (int32_t i = static_cast<int32_t>(table.size()); i >= 1; --i) {
    // One removal can trim several entries. With three entries and the second free, removing 3
    // leaves one, and i = 2 would then index past the end.
    if (i > static_cast<int32_t>(table.size())) continue;
    const ProjectileEntry& p = table[static_cast<size_t>(i - 1)];
    // Measured per axis, not as a straight distance, and after drawing, so the arriving projectile
    // is still seen this frame.
    if (p.Anim.GrhIndex != 0 && std::fabs(p.X - p.TargetX) <= 20 &&
        std::fabs(p.Y - p.TargetY) <= 20) {
      // p may refer to a popped entry after this call and must not be read again.
      RemoveProjectile(i);
    }
  }
}

}  // namespace mDx8_Proyectiles

// ---- Party list.

namespace mDx8_Party {

PartyState Party;

// Overwrites whatever the row held and calls no hook; only removal reaches the party window.
void SetPartyMember(int32_t Index, const std::string& Name, int32_t Exp) {
  if (Index < 1 || Index > 5) return;
  Party.PartyMembers(Index) = PartyMember{Name, Exp};
}

void RemovePartyMember(int32_t Index) {
  if (Index < 1 || Index > 5) return;
  Party.PartyMembers(Index) = PartyMember{};
  if (OverlayHooks.ClearPartyRow) OverlayHooks.ClearPartyRow(Index);
}

}  // namespace mDx8_Party
