// The world pass and its x-ray variant, the day/night colour, rain, and the game frame's steps
// 3 to 11 (scroll, mouse tile, world, status texts, overlays, roof fade, legend, grids).
#include "client/engine/Mod_TileEngine_World.h"

#include <algorithm>
#include <cmath>

#include "client/core/ClientConfig.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/GrhTable.h"
#include "client/core/clsDialogs.h"
#include "client/engine/CharRenderer.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Movement.h"
#include "client/engine/Overlays.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/sys/Sys.h"

namespace Mod_TileEngine {

// Paints the tiles around the user and the layers over them, and supplies the steps that the game
// frame calls through Steps. DrawWorldStep picks the normal or the x-ray view; both run
// RunWorldPass, which fixes the tile window, refreshes the day and night colour, and then paints
// ground, standing things, effects, rain and, in the normal view, roofs. WorldPass carries the
// window and BaseColors between these functions, so SetBounds and UpdateDayNight must run before
// any painting. Rain and the map legend change the alpha of BaseColors in place, and the next
// UpdateDayNight makes it opaque again.
WorldPassState WorldPass;
GameFrameWindows FrameWindows;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool Ask(const std::function<bool()>& query) {
  return query && query();
}

// Damage numbers and projectiles: one frame of aging, drawn or not.
void TickProjectiles(bool draw, int32_t offX = 0, int32_t offY = 0) {
  mDx8_Proyectiles::UpdateProjectiles(draw, static_cast<float>(offX), static_cast<float>(offY),
                                      WorldPass.BaseColors);
}
void TickDamageNumbers(bool draw) {
  mod_RenderDamages::UpdateDamageNumbers(draw);
}

// The rows or columns [from, to] clipped to the map.
struct Span {
  int32_t from;
  int32_t to;
};
// A range wholly off the map comes back with from greater than to, and the loops over it then run
// zero times.
Span Clip(int32_t from, int32_t to) {
  return {std::max(from, 1), std::min(to, kMapSize)};
}

// The window of this frame: bounds, placement of a tile, and the view's own tile.
struct PassFrame {
  int32_t tileX, tileY, offX, offY;
  // The first visible column, tileX - 8, lands at offX and the centre tile at offX + 256; in
  // PixelY the centre row lands at offY + 192.
  float PixelX(int32_t c) const { return static_cast<float>(offX + 32 * (c - tileX + 8)); }
  float PixelY(int32_t r) const { return static_cast<float>(offY + 32 * (r - tileY + 6)); }
};

// Leaves the bounds unclipped; the passes clip them with Clip. For TileX 50 the visible columns
// are 42 to 58 and the buffered ones 34 to 66.
PassFrame SetBounds(int32_t TileX, int32_t TileY, int32_t PixelOffsetX, int32_t PixelOffsetY) {
  View.ScreenMinY = TileY - 6;
  WorldPass.ScreenMaxY = TileY + 6;
  View.ScreenMinX = TileX - 8;
  WorldPass.ScreenMaxX = TileX + 8;
  WorldPass.MinY = View.ScreenMinY - 8;
  WorldPass.MaxY = WorldPass.ScreenMaxY + 8;
  WorldPass.MinX = View.ScreenMinX - 8;
  WorldPass.MaxX = WorldPass.ScreenMaxX + 8;
  return PassFrame{TileX, TileY, PixelOffsetX, PixelOffsetY};
}

// Pass 1: the ground, one tile beyond the visible window on each side.
void GroundPass(const PassFrame& f, bool animateGround) {
  const ColorArray& base = WorldPass.BaseColors;
  // The extra tile covers the strip that the scroll offset uncovers at an edge.
  const Span rows = Clip(View.ScreenMinY - 1, WorldPass.ScreenMaxY + 1);
  const Span cols = Clip(View.ScreenMinX - 1, WorldPass.ScreenMaxX + 1);
  for (int32_t r = rows.from; r <= rows.to; ++r) {
    for (int32_t c = cols.from; c <= cols.to; ++c) {
      MapCell& cell = MapCells(c, r);
      if (cell.Layers[0].GrhIndex > 1) {
        QueueAnimatedGraphic(cell.Layers[0], f.PixelX(c), f.PixelY(r), false, base, animateGround,
                             0);
      }
      if (cell.Layers[1].GrhIndex != 0) {
        QueueAnimatedGraphic(cell.Layers[1], f.PixelX(c), f.PixelY(r), true, base, true, 0);
      }
    }
  }
}

// Layer 3 as an ordinary graphic: drawn, and its animation held at 666 ms a pass.
void DrawTallGraphic(GrhAnim& anim, float x, float y, const ColorArray& colors) {
  QueueAnimatedGraphic(anim, x, y, true, colors, true, 0);
  anim.Duration = 666;
}

// Layer 3 of the normal pass: trees (and every tall graphic for staff) are see-through close
// below the user, opaque further out, and not drawn far away.
void NormalTallGraphic(GrhAnim& anim, int32_t c, int32_t r, float x, float y) {
  const bool shaded = (IsTreeGrh(anim.GrhIndex) && ClientOptions.Arboles) || View.PrivilegedView;
  if (!shaded) {
    DrawTallGraphic(anim, x, y, WorldPass.BaseColors);
    return;
  }
  // Measured from the user's own tile, not the centre of the pass. A tree 2 columns away and 3
  // rows below is see-through, one 5 columns away is opaque, and one 12 columns away is not
  // queued.
  const int32_t dx = c - View.OwnTilePos.X;
  const int32_t dy = r - View.OwnTilePos.Y;
  if (dy >= -1 && dy <= 6 && dx >= -3 && dx <= 3) {
    QueueAnimatedGraphic(anim, x, y, true,
                         ClientOptions.UsarAlpha ? View.SeeThroughColors : WorldPass.BaseColors,
                         true, 0);
  } else if (dy >= -7 && dy <= 13 && dx >= -11 && dx <= 11) {
    QueueAnimatedGraphic(anim, x, y, true, WorldPass.BaseColors, true, 0);
  }
}

// Pass 2: floor objects, characters and tall graphics, row by row over the buffered window.
void StandingPass(const PassFrame& f, bool xray) {
  const ColorArray& base = WorldPass.BaseColors;
  const Span rows = Clip(WorldPass.MinY, WorldPass.MaxY);
  const Span cols = Clip(WorldPass.MinX, WorldPass.MaxX);
  // Rows run from top to bottom, so what stands lower on the map is queued later and covers what
  // is behind it. The eight tiles of buffer let graphics that start outside the view reach into
  // it.
  for (int32_t r = rows.from; r <= rows.to; ++r) {
    for (int32_t c = cols.from; c <= cols.to; ++c) {
      MapCell& cell = MapCells(c, r);
      const float x = f.PixelX(c);
      const float y = f.PixelY(r);
      const bool seeThrough = xray && IsSeeThroughTile(c, r);
      if (cell.FloorObject.GrhIndex != 0) {
        QueueAnimatedGraphic(cell.FloorObject, x, y, true,
                             seeThrough ? View.SeeThroughColors : base, true, 0);
      }
      if (cell.Occupant > 0)
        RenderCharacter(cell.Occupant, static_cast<int32_t>(x), static_cast<int32_t>(y));
      GrhAnim& tall = cell.Layers[2];
      if (tall.GrhIndex == 0) continue;
      // The x-ray view has no distance rule: every tree is see-through, and so is a tall graphic
      // on a tile listed only for its floor object.
      if (!xray) {
        NormalTallGraphic(tall, c, r, x, y);
      } else if (IsTreeGrh(tall.GrhIndex) || seeThrough) {
        QueueAnimatedGraphic(tall, x, y, true, View.SeeThroughColors, true, 0);
      } else {
        DrawTallGraphic(tall, x, y, base);
      }
    }
  }
}

// Rain over the whole view: four frames, 100 ms each, at alpha 150 (opaque without alpha).
void RainOverlay() {
  const int64_t now = sys::TickCount();
  // However late the call, the frame moves on by one and the next is due 100 ms from now, so a
  // pause causes no burst of frames.
  if (now >= WorldPass.RainNextTick) {
    WorldPass.RainFrame = static_cast<uint8_t>((WorldPass.RainFrame + 1) % 4);
    WorldPass.RainNextTick = now + 100;
  }
  // Overwrites BaseColors itself, so what reads it after the rain, such as RenderCartel, sees this
  // alpha too.
  SetColorArray(WorldPass.BaseColors, ColorWithAlpha(WorldPass.BaseColors, 150));
  const std::optional<gfx::Texture> texture = SurfaceManager.Surface(12165 + WorldPass.RainFrame);
  if (!texture) return;
  QuadBatch.SetAlpha(false);
  QuadBatch.SetTexture(&*texture);
  const gfx::Rect& r = Frame.PresentRect;
  QuadBatch.AddQuad(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                    static_cast<float>(r.h), WorldPass.BaseColors, 0, 0, 1, 1);
}

// Pass 3: roofs over the buffered window, faded by RoofAlpha.
void RoofPass(const PassFrame& f) {
  // Without alpha drawing RoofFadeStep never moves RoofAlpha, so a roof over the user has to be
  // dropped outright here.
  if (Session.RoofAlpha == 0 || (View.UnderRoof && !ClientOptions.UsarAlpha)) return;
  SetColorArray(WorldPass.RoofColors, ColorWithAlpha(WorldPass.BaseColors, Session.RoofAlpha));
  const ColorArray& colors =
      !View.PrivilegedView
          ? WorldPass.RoofColors
          : (ClientOptions.UsarAlpha ? View.SeeThroughColors : WorldPass.BaseColors);
  const Span rows = Clip(WorldPass.MinY, WorldPass.MaxY);
  const Span cols = Clip(WorldPass.MinX, WorldPass.MaxX);
  for (int32_t r = rows.from; r <= rows.to; ++r) {
    for (int32_t c = cols.from; c <= cols.to; ++c) {
      GrhAnim& roof = MapCells(c, r).Layers[3];
      if (roof.GrhIndex != 0) {
        QueueAnimatedGraphic(roof, f.PixelX(c), f.PixelY(r), true, colors, true, 0);
      }
    }
  }
}

bool InList(int32_t g, std::initializer_list<int32_t> singles,
            std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  for (int32_t s : singles) {
    if (g == s) return true;
  }
  for (const auto& [lo, hi] : ranges) {
    if (g >= lo && g <= hi) return true;
  }
  return false;
}

}  // namespace

bool IsNightHour() {
  // The night wraps past midnight, hence the or: 23 and 2 both match, and 5:59 is still night.
  const int hour = sys::LocalNow().hour;
  return hour >= 19 || hour <= 5;
}

bool IsTreeGrh(int32_t GrhIndex) {
  return InList(GrhIndex, {641, 643, 644, 647, 735}, {{6581, 6583}, {7000, 7002}, {7222, 7226}});
}

bool IsSeeThroughTile(int32_t X, int32_t Y) {
  if (!IsInsideMap(X, Y)) return false;
  const MapCell& cell = MapCells(X, Y);
  const int32_t tall = cell.Layers[2].GrhIndex;
  const int32_t floor = cell.FloorObject.GrhIndex;
  return InList(tall,
                {30, 44, 531, 545, 624, 641, 643, 644, 660, 718, 2138, 2174, 5589, 5590, 5752, 7231,
                 7233, 9205, 9206},
                {{10421, 10423}}) ||
         InList(floor, {624, 641, 643, 644, 647, 718, 8684, 8685, 9193, 9199, 9205, 9206},
                {{5589, 5593}, {9195, 9197}, {9201, 9203}});
}

// Moves the light by at most 3 per call, so the speed of dusk and dawn follows the number of
// passes. At night 255 falls to 153 in 34 calls and stays, because 153 to 155 is left alone;
// without that gap the level would swing around its target. By day it climbs back to 255.
void UpdateDayNight() {
  int32_t level = Session.LightLevel;
  // Blue parts from the other channels at night: level 153 gives 183.6, rounded to 184. At 180,
  // the last level with the extra, it is 216, so it cannot pass 255.
  int32_t blue = 0;
  if (ClientOptions.Noche && IsNightHour()) {
    if (level > 155) {
      level = std::max(level - 3, 0);
    } else if (level < 153) {
      level = std::min(level + 3, 255);
    }
    // Night is bluer: a fifth more blue while the level is 180 or less.
    blue = level > 180 ? level : static_cast<int32_t>(std::nearbyint(level + level / 5.0));
  } else {
    level = std::min(level + 3, 255);
    blue = level;
  }
  Session.LightLevel = static_cast<uint8_t>(level);
  SetColorArray(WorldPass.BaseColors, 0xFF000000u | (static_cast<uint32_t>(level) << 16) |
                                          (static_cast<uint32_t>(level) << 8) |
                                          static_cast<uint32_t>(blue));
}

namespace {

// The two passes differ only in the x-ray's still ground, see-through tall graphics and the
// missing roofs.
void RunWorldPass(int32_t TileX, int32_t TileY, int32_t PixelOffsetX, int32_t PixelOffsetY,
                  bool XRay) {
  const PassFrame f = SetBounds(TileX, TileY, PixelOffsetX, PixelOffsetY);
  UpdateDayNight();
  GroundPass(f, !XRay && ClientOptions.TerrainAnim != 0);
  StandingPass(f, XRay);
  if (ClientOptions.EfectComb) {
    // Set before the tick, so a tick that throws is not run a second time by AgeUndrawnEffects.
    WorldPass.ProjectilesTicked = true;
    TickProjectiles(true, PixelOffsetX, PixelOffsetY);
  }
  if (Session.Raining) RainOverlay();
  if (ClientOptions.EfectComb) {
    WorldPass.DamageNumbersTicked = true;
    TickDamageNumbers(true);
  }
  if (!XRay) RoofPass(f);
}

}  // namespace

void RenderWorldView(int32_t TileX, int32_t TileY, int32_t PixelOffsetX, int32_t PixelOffsetY) {
  RunWorldPass(TileX, TileY, PixelOffsetX, PixelOffsetY, false);
}

void RenderWorldViewXRay(int32_t TileX, int32_t TileY, int32_t PixelOffsetX, int32_t PixelOffsetY) {
  RunWorldPass(TileX, TileY, PixelOffsetX, PixelOffsetY, true);
}

// ---- The game frame's steps.

void ScrollViewStep() {
  if (View.ViewScrolling) AdvanceViewScroll(Frame.TimerTicksPerFrame);
}

void MouseTileStep(int32_t MouseX, int32_t MouseY) {
  PixelToTile(MouseX, MouseY, View.MouseTileX, View.MouseTileY);
}

namespace {

// The ticks the world pass did not run this frame (blind, no combat effects, a failed pass):
// damage numbers and projectiles age whether or not anything draws them.
void AgeUndrawnEffects() {
  if (!WorldPass.ProjectilesTicked) TickProjectiles(false);
  if (!WorldPass.DamageNumbersTicked) TickDamageNumbers(false);
}

}  // namespace

void DrawWorldStep() {
  // Cleared first: when the user is blind no pass runs, and both effects must then age at the end
  // of this step.
  WorldPass.ProjectilesTicked = false;
  WorldPass.DamageNumbersTicked = false;
  if (!UserStatus.UserBlind) {
    // Subtracting the scroll direction centres the pass on the tile behind the user, and the pixel
    // offset supplies the rest of the shift: own X 51 with direction 1 centres on 50.
    const int32_t tileX = View.OwnTilePos.X - View.ViewScrollDir.X;
    const int32_t tileY = View.OwnTilePos.Y - View.ViewScrollDir.Y;
    // Rounded once for the whole pass, so every tile shifts by the same whole number of pixels and
    // no seams open between them.
    const auto offX = static_cast<int32_t>(std::nearbyint(View.ViewScrollOffset.X));
    const auto offY = static_cast<int32_t>(std::nearbyint(View.ViewScrollOffset.Y));
    try {
      if (Session.XRayView) {
        RenderWorldViewXRay(tileX, tileY, offX, offY);
      } else {
        RenderWorldView(tileX, tileY, offX, offY);
        Mod_General::DrawMiniMap();
      }
    } catch (...) {
      // A failed pass must not freeze the effects, so they age here before the error goes on; the
      // rethrow skips the call below, so nothing ages twice.
      AgeUndrawnEffects();
      throw;
    }
  }
  AgeUndrawnEffects();
}

void StatusTextsStep() {
  if (UserStatus.UserCombatMode) {
    DrawShadowedText(5, 3, "Modo Combate", 0xFFFF0000u, 255, false, 1, 2);
  }
  if (Ask(FrameWindows.WorkMacroRunning)) {
    DrawShadowedText(5, UserStatus.UserCombatMode ? 15 : 5, "Trabajando", kWhite, 255, false, 1, 2);
  }
  const bool autoWalk = Mod_General::Movement.AutoWalk;
  // The font draws one glyph per byte, so the accented letter is the single byte E1; in UTF-8 it
  // would come out as two glyphs.
  static const std::string kAutoWalk = "Caminata autom\xE1tica activada";
  if (Session.UserPoisoned && !UserStatus.UserDead) {
    DrawShadowedText(461, 5, "(Envenenado)", 0xFF00FF00u, 255, false, 1, 2);
    if (autoWalk) DrawShadowedText(365, 15, kAutoWalk, kWhite, 255, false, 1, 2);
  } else if (autoWalk) {
    DrawShadowedText(365, 5, kAutoWalk, kWhite, 255, false, 1, 2);
  }
}

void OverlaysStep() {
  CharDialogs.Render(Session.LightLevel);
  Carteles::RenderCartel(WorldPass.BaseColors);
  GuildDialogs.Draw();
}

void RoofFadeStep() {
  if (!ClientOptions.UsarAlpha) return;
  // Below 100 frames a second each frame fades by more, which keeps the fade from dragging at low
  // frame rates.
  const int32_t step = Frame.FramesThisSecond < 100 ? 10 : 2;
  int32_t alpha = Session.RoofAlpha;
  if (View.UnderRoof) {
    // Goes by single units once a full step would pass 0: with step 10, 255 falls to 5 in 25
    // frames and then takes 5 more. The rise ends the same way at 255, so the value always fits
    // its byte.
    if (alpha > 0) alpha = alpha - step < 0 ? alpha - 1 : alpha - step;
  } else if (alpha < 255) {
    alpha = alpha + step > 255 ? alpha + 1 : alpha + step;
  }
  Session.RoofAlpha = static_cast<uint8_t>(alpha);
}

void MapLegendStep() {
  if (!MainWindow.WorldMapShown) return;
  ColorArray& base = WorldPass.BaseColors;
  SetColorArray(base, ColorWithAlpha(base, 150));
  QueueTextureRect(12176, 30, 7, 399, 469, 0, 0, base, 0, false, 0);
  static constexpr struct {
    const char* text;
    int32_t y;
  } kLabels[] = {{"Ciudad", 282},   {"Muelle/Isla", 299}, {"Catacumba", 315},
                 {"Desierto", 333}, {"Dungeon", 351},     {"Polo", 369}};
  for (const auto& label : kLabels)
    DrawShadowedText(467, label.y, label.text, kWhite, 255, false, 1, 2);
}

// The user's own grid is drawn on every call, the others only while their window's query answers
// true. TradeUserInventory serves both trade windows.
void InventoryRedrawStep() {
  OwnInventoryGrid.DrawInv();
  if (Ask(FrameWindows.BankVisible)) {
    BankInventories[0].DrawInv();
    BankInventories[1].DrawInv();
  }
  if (Ask(FrameWindows.NpcTradeVisible)) {
    TradeNpcInventory.DrawInv();
    TradeUserInventory.DrawInv();
  }
  if (Ask(FrameWindows.UserTradeVisible)) {
    TradeUserInventory.DrawInv();
    OfferInventories[0].DrawInv();
    OfferInventories[1].DrawInv();
  }
}

void InstallGameFrameSteps() {
  Steps.UserLogged = [] { return Session.UserLogged; };
  Steps.ScrollView = ScrollViewStep;
  Steps.MouseTile = MouseTileStep;
  Steps.DrawWorld = DrawWorldStep;
  Steps.StatusTexts = StatusTextsStep;
  Steps.Overlays = OverlaysStep;
  Steps.RoofFade = RoofFadeStep;
  Steps.MapLegend = MapLegendStep;
  Steps.InventoryRedraw = InventoryRedrawStep;
}

}  // namespace Mod_TileEngine
