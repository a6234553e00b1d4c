// Popup menus: items with captions, mnemonics, checks and separators, shown by
// Form::PopupMenu as a modal layer of the window that never takes the activation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometry.h"

namespace ui {

// One row of a menu table: Form::AddMenu builds the items from these.
struct MenuEntry {
  MenuEntry(std::string n, std::string c, bool check = false, std::vector<MenuEntry> items = {})
      : name(std::move(n)), caption(std::move(c)), checked(check), children(std::move(items)) {}
  std::string name;
  std::string caption;  // "&" marks the mnemonic, "&&" a literal; "-" a separator
  bool checked = false;
  std::vector<MenuEntry> children;
};

class MenuItem {
 public:
  MenuItem(std::string name, std::string caption);
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c) { caption_ = c; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool IsSeparator() const { return caption_ == "-"; }
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return children_; }
  MenuItem& Add(const MenuEntry& entry);
  // This item or one below it by name; null when there is none.
  MenuItem* Find(const std::string& name);

  Event<> Click;

 private:
  std::string name_;
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::vector<std::unique_ptr<MenuItem>> children_;
};

// The modal layer of an open popup menu ("ui.menu"): placed, drawn and driven by itself.
class MenuForm final : public Form {
 public:
  // Rows of the menu, and the font its captions are drawn in.
  static constexpr int kItemHeight = 18;
  static constexpr int kSeparatorHeight = 8;
  static ui::Font MenuFont();

  // `at` in window pixels.
  MenuForm(const MenuItem& menu, Point at);
  // The chosen item after the loop ended; null for a cancel.
  MenuItem* Chosen() const { return chosen_; }
  int HighlightIndex() const { return highlight_; }
  // Item k's rectangle in window pixels (k over the visible items).
  Rect ItemRect(int k) const;
  const std::vector<MenuItem*>& Shown() const { return items_; }

  bool IsPopup() const override { return true; }
  void PressOutside() override { Close(nullptr); }
  bool DescribeDraw(DrawOp& op) const override;
  void Paint(Canvas& canvas, const DrawOp& op) const override;

 private:
  int ItemAt(int clientX, int clientY) const;
  bool Choosable(int k) const;
  void MoveHighlight(int step);
  void Close(MenuItem* chosen);
  std::vector<MenuItem*> items_;
  int highlight_ = -1;
  MenuItem* chosen_ = nullptr;
};

}  // namespace ui
