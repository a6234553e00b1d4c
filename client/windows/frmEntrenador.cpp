// The trainer window: the creature list, summon and leave.
#include "client/windows/frmEntrenador.h"

#include "client/core/ScreenLayout.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/mod_Gui.h"

namespace {

ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

frmEntrenador::frmEntrenador() : Form("frmEntrenador") {
  const ScreenLayout::Rect& place = ScreenLayout::kTrainerWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(0);
  SetShowInTaskbar(false);
  Build({
      {"lstCriaturas", ui::ControlKind::ListBox, -1, At(ScreenLayout::kTrainerList), {}},
      {"Boton", ui::ControlKind::Image, 0, At(ScreenLayout::kTrainerLeave), {}},
      {"Boton", ui::ControlKind::Image, 1, At(ScreenLayout::kTrainerSummon), {}},
  });
  Load.On([this] { mod_Gui::LoadGuiPicture(*this, "987.bmp", false); });
  for (int i = 0; i < 2; ++i) Ctl("Boton", i).Click.On([this, i] { Boton_Click(i); });
}

void frmEntrenador::Boton_Click(int Index) {
  // With no row selected the summon names creature 0, as the server expects. The number goes
  // out as one byte: a row past 255 (the list grows with every list message) cannot be named,
  // and would otherwise summon the creature its number wraps to.
  const int32_t creature = lstCriaturas().ListIndex() + 1;
  if (Index == 1 && creature <= 255) Protocol_Writes::WriteTrainerSummon(creature);
  Unload();
}
