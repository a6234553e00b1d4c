// The loading screen shown during start-up: its picture, the progress bar and the game server
// setting read when it loads.
#pragma once

#include <cstdint>

#include "platform/ui/Form.h"

class frmCargando : public ui::Form {
 public:
  frmCargando();

  // The bar's full width in twips (664 pixels at 15 twips a pixel) and where it sits.
  static constexpr int kFullWidthTwips = 9960;
  static constexpr int kTwipsPerPixel = 15;
  static constexpr int kBarLeft = 72;
  static constexpr int kBarTop = 288;
  static constexpr int kBarHeight = 27;

  // The bar's current width in twips.
  int16_t ActualWidth = 0;

  // Sets the bar to Porc percent and shows it at once; at 100 waits 200 ms (delivering
  // window events) and unloads the loading screen.
  void NewPercentage(uint8_t Porc);

  // Round(Porc / 100 x 9960), halves to even.
  static int16_t WidthForPercentage(uint8_t Porc);
};
