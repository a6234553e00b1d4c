// What the blacksmith and the carpenter windows share: the warning for a user who is not of the
// trade, the quantity box's rule and the build.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {
class Label;
class ListBox;
class TextBox;
}  // namespace ui

namespace CraftingRules {

// Hidden for the trade's own class, else shown in yellow.
void ShowAlert(ui::Label& Alert, int32_t TradeClass);
// A change of the quantity: negative gives "1", above 10000 "10000" (each a change of its own),
// then the quantity goes to the server; a text that cannot be read becomes "10000".
void QuantityChange(ui::TextBox& Quantity);
// The build: refused in combat mode (a line in console row 1) and with no row selected; the
// quantity first while it is pending, then the craft of the row's object through Send, and the
// work macro for the rest when more than two are asked for. False when nothing was built.
bool Build(const ui::ListBox& List, const std::vector<int32_t>& Table, const ui::TextBox& Quantity,
           bool& QuantityPending, const std::function<void(int32_t Item)>& Send);

}  // namespace CraftingRules
