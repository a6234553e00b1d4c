// The spawn list: its layout and its two buttons.
#include "client/windows/frmSpawnList.h"

#include "client/core/ScreenLayout.h"
#include "client/net/Protocol_Writes.h"

namespace {

// Builds a fixed dialog without a control box from the ScreenLayout rectangles and ties its two
// buttons to their handlers. The list starts empty and is filled from outside through
// lstCriaturas(). One button sends the position of the selected row and leaves the window open, so
// several creatures can be summoned in a row; the other unloads it.
ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

frmSpawnList::frmSpawnList() : Form("frmSpawnList") {
  const ScreenLayout::Rect& place = ScreenLayout::kSpawnWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(ui::vbFixedDialog);
  SetControlBox(false);
  SetCaption("Invocar");
  SetShowInTaskbar(false);
  Build({
      {"Label1", ui::ControlKind::Label, -1, At(ScreenLayout::kSpawnLabel),
       ui::LayoutProps().Caption("Selecciona la criatura:").Transparent()},
      {"lstCriaturas", ui::ControlKind::ListBox, -1, At(ScreenLayout::kSpawnList), {}},
      {"Command1", ui::ControlKind::CommandButton, -1, At(ScreenLayout::kSpawnSummon),
       ui::LayoutProps().Caption("Spawn")},
      {"Command2", ui::ControlKind::CommandButton, -1, At(ScreenLayout::kSpawnLeave),
       ui::LayoutProps().Caption("Salir")},
  });
  Ctl("Command1").Click.On([this] { Command1_Click(); });
  Ctl("Command2").Click.On([this] { Command2_Click(); });
}

// ListIndex counts from 0 and the message from 1, so the first row goes out as 1.
void frmSpawnList::Command1_Click() {
  // Positions count over the whole list, however many messages filled it; no row gives 0.
  Protocol_Writes::WriteSpawnListPick(lstCriaturas().ListIndex() + 1);
}

void frmSpawnList::Command2_Click() {
  Unload();
}
