// The creation screen's drawn controls: the data page's five text fields and the label table the
// pre-game renderer draws, with their hit test, focus, typing and drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/VbArray.h"

namespace mod_Gui {

inline constexpr int32_t kGuiButton = 1;
inline constexpr int32_t kGuiTextBox = 2;
inline constexpr int32_t kGuiLabel = 3;

// One drawn control.
struct GuiControl {
  uint8_t Id = 0;  // equals its index in its table
  int16_t Left = 0;
  int16_t Top = 0;
  int16_t Right = 0;
  int16_t Bottom = 0;
  int32_t Kind = 0;  // 0 empty, 1 button, 2 text box, 3 label
  std::string Text;
  // A button's click, a text box's Enter. Every control's stays empty: the data page's boxes
  // act on nothing of their own, and the screen's buttons are its window's controls.
  std::function<void()> Action;
  bool HasAction = false;        // Enter in this text box runs Action
  bool Focused = false;
  bool Masked = false;  // shows MaskedText instead of Text
  uint8_t MaxLength = 0;
  int16_t Width = 0;
  std::string MaskedText;  // "*" once per character of Text
  bool Centred = false;
  bool Shadow = false;
  uint8_t LinkedBox = 0;  // labels: the text box a click on the label focuses (0 none)
};

// Text boxes 3..7 of the data page.
inline constexpr int kNameBox = 3;
inline constexpr int kMailBox = 4;
inline constexpr int kPasswordBox = 5;
inline constexpr int kPasswordAgainBox = 6;
inline constexpr int kPinBox = 7;
inline constexpr int kGuiControlCount = 7;
inline constexpr int kGuiLabelCount = 30;
// Labels: 1..5 attributes, 6..27 skills 1..22, 28 free points, 30 the Caps Lock warning.
inline constexpr int kFreePointsLabel = 28;
inline constexpr int kCapsLockLabel = 30;
constexpr int SkillLabelIndex(int skill) {
  return 5 + skill;
}

struct DrawnGuiState {
  VbArray<GuiControl> GuiControls{1, kGuiControlCount};
  VbArray<GuiControl> GuiLabels{1, kGuiLabelCount};
  int64_t CaretToggledAt = 0;  // sys::TickCount() of the last caret flip
  bool CaretOn = false;

  void Reset() { *this = DrawnGuiState{}; }
};
extern DrawnGuiState Drawn;

// Builds both tables (called once at the end of start-up).
void InitGui();
void SetGuiTextBox(GuiControl& Control, uint8_t Id, int16_t Width, int16_t Left, int16_t Top,
                   bool Masked, uint8_t MaxLength, bool Focused, bool HasAction,
                   const std::string& Text, bool Centred);
void SetGuiLabel(const std::string& Text, GuiControl& Control, int16_t X, int16_t Top,
                 uint8_t LinkedBox, bool Shadow);

// Typing into the focused text box.
void GuiKeyPress(int KeyAscii);
// Tab: the focus moves from the focused box to the next (3..7, then 3 again). False, and
// nothing happens, when no box has the focus.
bool GuiTab();
// A click on the view: focuses the field under the pointer (emptied with ClearText), or
// keeps the focus where it was. Only while the data page shows.
void GuiClick(bool ClearText);
// Whether (X, Y) is over control `Index` of GuiControls, with the generous caption bands.
bool GuiHitTest(int Index, int X, int Y);
void ClearGuiFocus();
// No focus; boxes 3..7 emptied, the account's password and PIN cleared, skills back to "0".
void ResetGuiTexts();
std::string PasswordMask(int64_t N);
// Sets a box's text and renews its mask.
void SetBoxText(int Index, const std::string& Text);
// Attribute label Index (1..5) shows Text, centred over the attribute column.
void SetAttributeLabel(int Index, const std::string& Text);
// The data-page fields, once per frame while the data page shows.
void DrawCrearPersonajeGui();

}  // namespace mod_Gui
