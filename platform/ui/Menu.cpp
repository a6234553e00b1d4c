// Popup menus: the item tree, placement inside the window, mouse and keys, and drawing.
#include "platform/ui/Menu.h"

#include <algorithm>

#include "platform/runtime/Cp1252.h"
#include "platform/ui/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

// Builds trees of menu items from table entries and runs one open popup over a single level of
// such a tree. The MenuForm constructor collects the visible items into items_, measures them and
// fixes the form's place; mouse, keys and drawing then share indices into items_, with highlight_
// holding one of them or -1. Choices pass through Choosable and end in Close, which stores the
// answer and hides the form. The form keeps plain pointers to items the tree owns, so the tree
// must outlive it.
MenuItem::MenuItem(std::string name, std::string caption)
    : name_(std::move(name)), caption_(std::move(caption)) {}

// Fills in the whole subtree before attaching it. The returned reference survives later Adds,
// since a growing vector moves the unique_ptrs and not the items.
MenuItem& MenuItem::Add(const MenuEntry& entry) {
  auto item = std::make_unique<MenuItem>(entry.name, entry.caption);
  item->checked_ = entry.checked;
  for (const MenuEntry& child : entry.children) item->Add(child);
  children_.push_back(std::move(item));
  return *children_.back();
}

// Depth first, testing an item before its children: with duplicate names the first in table order
// wins.
MenuItem* MenuItem::Find(const std::string& name) {
  if (name_ == name) return this;
  for (const auto& c : children_)
    if (MenuItem* found = c->Find(name)) return found;
  return nullptr;
}

// ---- The open menu

ui::Font MenuForm::MenuFont() {
  ui::Font f;
  f.Name = "Tahoma";
  f.Size = 8;
  return f;
}

MenuForm::MenuForm(const MenuItem& menu, Point at) : Form("ui.menu") {
  SetFont(MenuFont());
  // The 4 is two pixels above the first row and two below the last, as ItemRect assumes. Two items
  // around a separator give 4 + 18 + 8 + 18 = 48.
  int widest = 0, h = 4;
  for (const auto& item : menu.Items()) {
    // Hidden items get no row, so an index into items_ need not match one into menu.Items().
    if (!item->Visible()) continue;
    items_.push_back(item.get());
    widest = std::max(widest, TextMetrics::TextWidth(MenuFont(), MnemonicCaption(item->Caption())));
    h += item->IsSeparator() ? kSeparatorHeight : kItemHeight;
  }
  // Captions are drawn 20 pixels in, which leaves 20 to the right of the widest.
  const int w = widest + 40;
  const App& app = App::Get();
  // To the left of or above the point when it does not fit, then kept inside the window.
  int x = at.x + w > app.Width() ? at.x - w : at.x;
  int y = at.y + h > app.Height() ? at.y - h : at.y;
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
  // menu larger than the window starts at 0.
  x = std::clamp(x, 0, std::max(0, app.Width() - w));
  y = std::clamp(y, 0, std::max(0, app.Height() - h));
  Move(x, y, w, h);

  MouseMove.On([this](int, int, float fx, float fy) {
    const int k = ItemAt(static_cast<int>(fx), static_cast<int>(fy));
    // Separators, disabled items and the margin clear the highlight.
    const int next = Choosable(k) ? k : -1;
    if (next != highlight_) {
      highlight_ = next;
      App::Get().MarkChanged();
    }
  });
  MouseUp.On([this](int button, int, float fx, float fy) {
    const int k = ItemAt(static_cast<int>(fx), static_cast<int>(fy));
    if (button == vbLeftButton && Choosable(k)) Close(items_[static_cast<size_t>(k)]);
  });
  KeyDown.On([this](int& code, int) {
    switch (code) {
      case vbKeyDown:
        MoveHighlight(1);
        break;
      case vbKeyUp:
        MoveHighlight(-1);
        break;
      case vbKeyReturn:
        // With nothing highlighted the index is -1, which Choosable rejects, so Enter leaves the
        // menu open.
        if (Choosable(highlight_)) Close(items_[static_cast<size_t>(highlight_)]);
        break;
      case vbKeyEscape:
        Close(nullptr);
        break;
      default:
        break;
    }
  });
  KeyPress.On([this](int& code) {
    const char letter = static_cast<char>(cp1252::ToLower(static_cast<uint8_t>(code)));
    // When two choosable items share a letter, the upper one is taken.
    for (int k = 0; k < static_cast<int>(items_.size()); ++k)
      if (Choosable(k) && MnemonicOf(items_[static_cast<size_t>(k)]->Caption()) == letter) {
        Close(items_[static_cast<size_t>(k)]);
        return;
      }
  });
}

// Checks the range first, so callers can pass the -1 of ItemAt or highlight_ unchecked.
bool MenuForm::Choosable(int k) const {
  if (k < 0 || k >= static_cast<int>(items_.size())) return false;
  const MenuItem& item = *items_[static_cast<size_t>(k)];
  return item.Enabled() && !item.IsSeparator();
}

// Adds up the rows above because their heights differ: after one item and one separator, row 2
// starts 2 + 18 + 8 = 28 below Top(). k must be a valid index.
Rect MenuForm::ItemRect(int k) const {
  int top = Top() + 2;
  for (int i = 0; i < k; ++i)
    top += items_[static_cast<size_t>(i)]->IsSeparator() ? kSeparatorHeight : kItemHeight;
  const int h = items_[static_cast<size_t>(k)]->IsSeparator() ? kSeparatorHeight : kItemHeight;
  return {Left() + 2, top, Width() - 4, h};
}

int MenuForm::ItemAt(int clientX, int clientY) const {
  for (int k = 0; k < static_cast<int>(items_.size()); ++k)
    if (ItemRect(k).Contains(Left() + clientX, Top() + clientY)) return k;
  return -1;
}

void MenuForm::MoveHighlight(int step) {
  const int n = static_cast<int>(items_.size());
  int k = highlight_;
  // At most n steps, so a menu with nothing choosable ends the loop and keeps its highlight.
  for (int tries = 0; tries < n; ++tries) {
    // Without a highlight, Down starts at the first row and Up at the last. Adding n keeps the
    // remainder from going negative: from row 0 of 5, Up gives (0 - 1 + 5) % 5 = 4.
    k = k < 0 ? (step > 0 ? 0 : n - 1) : (k + step + n) % n;
    if (Choosable(k)) {
      highlight_ = k;
      App::Get().MarkChanged();
      return;
    }
  }
}

void MenuForm::Close(MenuItem* chosen) {
  chosen_ = chosen;
  Hide();
}

bool MenuForm::DescribeDraw(DrawOp& op) const {
  op.kind = DrawKind::Menu;
  op.value = highlight_;
  for (size_t k = 0; k < items_.size(); ++k) {
    if (k > 0) op.text += '\n';
    op.text += items_[k]->IsSeparator() ? "-" : MnemonicCaption(items_[k]->Caption());
  }
  op.font = MenuFont();
  return true;
}

void MenuForm::Paint(Canvas& canvas, const DrawOp& op) const {
  const Rect& r = op.rect;
  canvas.FillRect(r, kSysButtonFace);
  canvas.FrameRect(r, kSysButtonShadow);
  const int textH = TextMetrics::TextHeight(op.font);
  for (int k = 0; k < static_cast<int>(items_.size()); ++k) {
    const MenuItem& item = *items_[static_cast<size_t>(k)];
    const Rect row = ItemRect(k);
    if (item.IsSeparator()) {
      // A dark line with a light one below it looks engraved; in a row 8 high they lie at offsets
      // 3 and 4.
      const int mid = row.y + row.h / 2 - 1;
      canvas.FillRect({row.x + 1, mid, row.w - 2, 1}, kSysButtonShadow);
      canvas.FillRect({row.x + 1, mid + 1, row.w - 2, 1}, kSys3dHighlight);
      continue;
    }
    const bool lit = k == highlight_;
    if (lit) canvas.FillRect(row, kSysHighlight);
    // Gray comes before the highlight colour, for an item disabled while it is highlighted.
    const ColorRef color = !item.Enabled() ? kSysGrayText : lit ? kSysHighlightText : 0;
    if (item.Checked()) canvas.FillRect({r.x + 8, row.y + 6, 6, 6}, 0);
    int underline = -1;
    const std::string shown = MnemonicCaption(item.Caption(), &underline);
    const int y = row.y + (row.h - textH) / 2;
    canvas.DrawText(op.font, color, shown, r.x + 20, y);
    canvas.Underline(op.font, color, shown, underline, r.x + 20, y);
  }
}

}  // namespace ui
