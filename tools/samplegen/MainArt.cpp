// The main window's pictures: the window's skin with the faces of its buttons, the places of its
// status bars and values, and the two pictures of the right-hand panel (inventory and spells),
// each face drawn where the window's layout puts its control.
#include <iterator>
#include <string>
#include <utility>

#include "client/windows/MainLayout.h"
#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {
namespace {

namespace M = MainLayout;
namespace P = palette;


// A face inset by one pixel, so that neighbours touching edge to edge read as two.
void Face(Canvas& c, const Rect& r, const std::string& caption, uint32_t rgb, int px = 12) {
  const Rect inner{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  c.Button(inner, rgb, "");
  c.TextCentred(inner, caption, P::kCaption, px);
}

// The sunken well a box or a value sits in.
void Well(Canvas& c, const Rect& r, uint32_t inside) {
  c.Fill(Grow(r, 2), Shade(P::kMainSkin, -28));
  c.Fill(Grow(r, 1), Shade(P::kMainSkin, 22));
  c.Fill(r, inside);
}

// The two tabs at the panel's top, the active one lighter; places relative to the panel.
void Tabs(Canvas& c, bool inventory) {
  const Rect panel = M::kInvEqu;
  const Rect inv = Offset(M::kInventoryTab, -panel.x, -panel.y);
  const Rect spells = Offset(M::kSpellsTab, -panel.x, -panel.y);
  Face(c, {inv.x, 0, inv.w, inv.y + inv.h}, "Inventario", inventory ? P::kTabOn : P::kTabOff);
  Face(c, {spells.x, 0, std::min(spells.w, panel.w - spells.x), spells.y + spells.h}, "Hechizos",
       inventory ? P::kTabOff : P::kTabOn);
}

Canvas PanelBase(uint32_t rgb) {
  const Rect panel = M::kInvEqu;
  Canvas c(panel.w, panel.h, rgb);
  c.Frame({0, 0, panel.w, panel.h}, Shade(rgb, 30), 2);
  return c;
}

}  // namespace

Canvas MainSkin() {
  Canvas c(ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight, P::kMainSkin);
  // The title band with the window's own buttons.
  c.Fill({0, 0, ScreenLayout::kScreenWidth, 26}, Shade(P::kMainSkin, -16));
  c.Text(12, 5, "Brannoch", Shade(P::kCaption, -40), 13);
  Face(c, M::kLblMinimizar, "Minimizar", P::kItemButton);
  Face(c, M::kLblCerrar, "Cerrar", P::kCloseButton);

  // The console, the chat line under it (a hint where it opens), the minimap, the view.
  Well(c, M::kRecTxt, P::kPlainArea);
  Well(c, M::kSendTxt, Shade(P::kPlainArea, 10));
  c.Text(M::kSendTxt.x + 6, M::kSendTxt.y + 3, "Enter: hablar", Shade(P::kCaption, -110), 11);
  Well(c, M::kMiniMap, P::kPlainArea);
  Well(c, M::kMainViewPic, P::kPlainArea);
  c.Fill(M::kWZKAdd, Shade(P::kMainSkin, -28));

  // The name plate, and the level beside the name.
  // The plate ends short of the level's figures, which the layout starts on its right edge. It
  // is dark: the name is drawn in light ink inside a grey outline.
  Well(c, {M::kLblName.x, M::kLblName.y, M::kLblLvl.x - 3 - M::kLblName.x, M::kLblName.h},
       Shade(P::kMainSkin, -34));
  c.Text(M::kLblLvl.x, M::kLblName.y + 2, "Nivel", Shade(P::kCaption, -60), 9);

  // Gold: its caption, the drop-gold button (its face ends above the party button, which takes
  // the presses where they meet) and the amount's place.
  const Rect drop{M::kLblDropGold.x, M::kLblDropGold.y, M::kLblDropGold.w,
                  M::kImgPMSG.y - M::kLblDropGold.y};
  c.TextRight(drop.x - 4, M::kGldLbl.y, "Oro", P::kCaption, 11);
  c.Button(drop, P::kItemButton, "");
  c.Disc(drop.x + drop.w / 2, drop.y + drop.h / 2, 4, P::kCoin);
  c.Fill({M::kGldLbl.x - 2, M::kGldLbl.y - 1, M::kGldLbl.w - 4, M::kGldLbl.h + 1},
         Shade(P::kMainSkin, -18));

  // The five status rows: a trough under each bar, its letter before it.
  const char* letters[M::kStatusCount] = {"E", "M", "V", "H", "S"};
  for (int i = 0; i < M::kStatusCount; ++i) {
    const Rect row = M::StatusRow(i);
    Well(c, row, Shade(P::kPlainArea, 16));
    c.TextRight(row.x - 3, row.y, letters[i], Shade(M::kBarColours[static_cast<size_t>(i)], 40),
                11);
  }

  // The column of buttons.
  const std::pair<Rect, const char*> buttons[] = {{M::kImgPMSG, "Chat grupo"},
                                                  {M::kImgCMSG, "Chat clan"},
                                                  {M::kImgOpciones, "Opciones"},
                                                  {M::kImgEstadisticas, "Estad\xEDsticas"},
                                                  {M::kImgClanes, "Clanes"}};
  for (const auto& [place, caption] : buttons) Face(c, place, caption, P::kItemButton, 11);

  // The bottom row: agility and strength, the map's name.
  c.TextRight(M::kLblDext.x - 3, M::kLblDext.y, "Agi", Shade(P::kCaption, -40), 10);
  c.TextRight(M::kLblStrg.x - 3, M::kLblStrg.y, "Fue", Shade(P::kCaption, -40), 10);
  c.Fill(Grow(M::kLblMapName, 1), P::kPlate);
  return c;
}

// The inventory tab: the grid's frame, the two lock marks with their captions.
Canvas InventoryPanel() {
  const Rect panel = M::kInvEqu;
  Canvas c = PanelBase(P::kInventoryPanel);
  Tabs(c, true);
  const Rect grid = Offset(M::kPicInv, -panel.x, -panel.y);
  c.Frame(Grow(grid, 2), P::kGridFrame, 2);
  // Each caption between its mark and the next thing to its right, in the largest size that fits.
  const int rightEdge = panel.x + panel.w - 4;
  const std::pair<Rect, const char*> marks[] = {{M::kLblSeguro, "Seguro"}, {M::kLblDD, "Arrastre"}};
  for (size_t i = 0; i < std::size(marks); ++i) {
    const auto& [place, caption] = marks[i];
    const Rect box = Offset(place, -panel.x, -panel.y);
    c.Fill(box, P::kMarkBox);
    c.Frame(box, Shade(P::kMarkBox, -60), 1);
    const int left = place.x + place.w + 3;
    const int room = (i + 1 < std::size(marks) ? marks[i + 1].first.x - 2 : rightEdge) - left;
    int px = 10;
    while (px > 7 && Canvas::TextWidth(caption, px) > room) --px;
    c.Text(box.x + box.w + 3, box.y + 2 + (10 - px) / 2, caption, P::kCaption, px);
  }
  return c;
}

// The spells tab: the list's frame and the four buttons.
Canvas SpellsPanel() {
  const Rect panel = M::kInvEqu;
  Canvas c = PanelBase(P::kSpellsPanel);
  Tabs(c, false);
  const Rect list = Offset(M::kPicHechiz, -panel.x, -panel.y);
  c.Frame(Grow(list, 2), P::kGridFrame, 2);
  Face(c, Offset(M::kCmdLanzar, -panel.x, -panel.y), "Lanzar", P::kItemButton);
  Face(c, Offset(M::kCmdInfo, -panel.x, -panel.y), "Info", P::kItemButton);
  for (int i = 0; i < 2; ++i) {
    const Rect r = Offset(M::kCmdMoverHechi[static_cast<size_t>(i)], -panel.x, -panel.y);
    c.Button(r, P::kItemButton, "");
    if (i == 0) {
      c.Triangle(r.x + r.w / 2, r.y + 5, 4, 5, P::kCaption);
    } else {
      for (int row = 0; row < 5; ++row) {
        c.Fill({r.x + r.w / 2 - (4 - row), r.y + 5 + row, 2 * (4 - row) + 1, 1}, P::kCaption);
      }
    }
  }
  return c;
}

}  // namespace samplegen
