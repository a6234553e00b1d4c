// The loading screen: layout, the server setting on load, and the progress bar.
#include "client/windows/frmCargando.h"

#include "client/core/ScreenLayout.h"
#include "client/windows/mod_Connect_Front.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"

namespace {

constexpr int kInitialWidthTwips = 10;
// The bar's picture is held in the form and no archive has it: a filled rectangle stands in.
constexpr ui::Color kBarColour = ui::Rgb(200, 160, 40);

int PixelsOf(int twips) {
  return static_cast<int>(
      vb::RoundHalfEven(static_cast<double>(twips) / frmCargando::kTwipsPerPixel));
}

}  // namespace

frmCargando::frmCargando() : Form("frmCargando") {
  const ScreenLayout::Rect& place = ScreenLayout::kLoadingScreen;
  Move(place.x, place.y, place.w, place.h);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(0, 0, 0));
  Build({
      {"BarraCargando",
       ui::ControlKind::Label,
       -1,
       {kBarLeft, kBarTop, PixelsOf(kInitialWidthTwips), kBarHeight},
       ui::LayoutProps().BackColor(ui::ToColorLong(kBarColour))},
  });
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "12176.bmp", false);
    ActualWidth = kInitialWidthTwips;
    mod_Connect_Front::LoadServerSetting();
  });
}

int16_t frmCargando::WidthForPercentage(uint8_t Porc) {
  return static_cast<int16_t>(vb::RoundHalfEven(Porc / 100.0 * kFullWidthTwips));
}

void frmCargando::NewPercentage(uint8_t Porc) {
  ActualWidth = WidthForPercentage(Porc);
  Ctl("BarraCargando").SetWidth(PixelsOf(ActualWidth));
  // Start-up delivers no events between most steps: the bar is shown now.
  ui::App::Get().Present();
  if (Porc == 100) {
    ui::WaitWithEvents(200);
    Unload();
  }
}
