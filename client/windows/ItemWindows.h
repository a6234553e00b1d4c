// What the item windows (the bank, the NPC trade, the amount dialog and the main window's
// inventory panel) share: console notices by font row, the amount boxes' number rules, gold
// labels, the click sound and the item drag's pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {
class Form;
class PictureBox;
}  // namespace ui
class clsGraphInv;

namespace ItemWindows {

// A new line on the main console in the colour and flags of console font row Row; nothing
// without a registered console or outside the table.
void PrintConsoleRow(const std::string& Text, int32_t Row);
// "Click.wav" on the interface sound.
void PlayClick();

// The value of an amount box's text when it reads as a number (blanks around it, an optional
// sign, digits with at most one decimal point); nothing otherwise.
std::optional<double> NumericValue(const std::string& Text);
// A key press of an amount box: digits and backspace pass, anything else becomes 0.
void DigitsAndBackspaceOnly(int& KeyAscii);

// Gold in the project's number style: "0" for 0, else "." every three digits ("1.234.567").
std::string FormatGold(int64_t Gold);

// The item drag's pointer on Form: the custom pointer with a cursor cut from the graphic's own
// rectangle of its texture. Every step that fails is skipped; the pointer is custom anyway.
void SetDragPointer(ui::Form& Form, int16_t GrhIndex);
// Back to the default pointer.
void ClearDragPointer(ui::Form& Form);

// The face a picture box that works as a button shows (the crafting tabs, the trade's gold):
// a flat ground with its caption in the middle, drawn once into the box; a tab whose page is not
// shown is dimmed (`Lit` false).
void BoxFace(ui::PictureBox& Box, const std::string& Caption, bool Lit = true);

// Whether Grid draws in Box (a window releases only the grids bound to its own boxes).
bool BoundTo(const clsGraphInv& Grid, const void* Box);

}  // namespace ItemWindows
