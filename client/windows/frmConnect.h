// The start menu: the 800 x 600 view the pre-game renderer draws into, its invisible hit
// rectangles, the light flicker timer and the start menu's keys.
#pragma once

#include <cstdint>

#include "client/core/ScreenLayout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class frmConnect : public ui::Form {
 public:
  frmConnect();

  // Last pointer x, y (pixels) and buttons over MainViewPic, from the last mouse move.
  int16_t Mx = 0;
  int16_t mY = 0;
  int16_t mb = 0;
  // The player asked for character creation; acted on once the panel is raised.
  bool QuieroCrearPj = false;

  ui::PictureBox& MainViewPic() const { return Ctl<ui::PictureBox>("MainViewPic"); }

  // The event handlers, public so the windows that forward to them and the tests can call them.
  void MainViewPic_Click();
  void MainViewPic_MouseMove(int Button, float X, float Y);
  void MainViewPic_KeyDown(int& KeyCode);
  void Form_KeyDown(int& KeyCode);
  void Form_KeyPress(int& KeyAscii);
  void Timer1_Timer();

  // Strict on all four sides: Left < x < Left + Width and Top < y < Top + Height.
  static bool Inside(const ScreenLayout::Rect& r, int x, int y);

 private:
  void Form_Load();
  // Esc with no exit question: out of full screen, then the process ends at once without the
  // shutdown sequence.
  [[noreturn]] void EndAtOnce();
};

namespace frmConnect_Keys {
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kF4 = 115;
// F4 ends the client only below this panel position.
inline constexpr int16_t kF4EndBelow = 152;
}  // namespace frmConnect_Keys
