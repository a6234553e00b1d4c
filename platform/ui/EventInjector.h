// Input for tests: appends to the same queue as SDL, so hit testing, z-order, keys and modal
// blocking all apply.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class Form;

class EventInjector {
 public:
  void MouseMove(int x, int y);
  void MouseDown(int button, int x, int y);
  void MouseUp(int button, int x, int y);
  // Down and up at one place (a move first when the pointer is elsewhere).
  void Click(int x, int y, int button = 1);
  void DoubleClick(int x, int y);
  // Wheel notches at the pointer: positive away from the user (scrolls up).
  void Wheel(int notches);
  // The centre of a control of a form.
  void Click(const Form& form, const std::string& name, int index = -1);
  Point CentreOf(const Form& form, const std::string& name, int index = -1) const;
  // shift -1 takes the mask from the key-state table.
  void KeyDown(int vk, int shift = -1, bool repeat = false);
  void KeyUp(int vk, int shift = -1);
  void KeyPress(int code);
  // Down, the key press the key makes (Backspace, Tab, Enter, Esc, letters, digits, space), up.
  void PressKey(int vk);
  // One KeyPress per Windows-1252 character.
  void Type(const std::string& cp1252);
  // UTF-8 text as the window system delivers it.
  void TextInput(const std::string& utf8);
  void CloseRequest();
  void FocusLost();
  void FocusGained();
};

}  // namespace ui
