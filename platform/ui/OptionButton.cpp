// Option buttons: group rules, keys and their round look.
#include "platform/ui/OptionButton.h"

#include <algorithm>

#include "platform/ui/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Painter.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

// Keeps one choice among the option buttons of a container and lets clicks, Space and the arrow
// keys move it. Those paths and SetValue(true) meet in Select, which clears the others silently
// and then raises Click, while ApplyLayout writes the values directly. No group is stored: Group()
// gathers it from the parent's controls on each call, and IsTabStop and the arrow keys use the
// same order.
OptionButton::OptionButton() : Control(ControlKind::OptionButton) {
  SetTabStop(true);
}

void OptionButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}

// Without a parent the result is empty and lacks even this button. The stable sort keeps equal
// TabIndex values in the order of Controls().
std::vector<OptionButton*> OptionButton::Group() const {
  std::vector<OptionButton*> group;
  if (Parent() == nullptr) return group;
  for (Control* c : Parent()->Controls())
    if (auto* o = dynamic_cast<OptionButton*>(c); o && o->Container() == Container())
      group.push_back(o);
  std::stable_sort(group.begin(), group.end(), [](const OptionButton* a, const OptionButton* b) {
    return a->TabIndex() < b->TabIndex();
  });
  return group;
}

void OptionButton::SetValue(bool value) {
  if (value == value_) return;
  if (value) {
    Select();
  } else {
    // Turning the selected button off selects no other, so the group may be left with none.
    value_ = false;
    Invalidate();
  }
}

void OptionButton::Select() {
  if (value_) return;
  for (OptionButton* o : Group())
    if (o != this && o->value_) {
      o->value_ = false;
      o->Invalidate();
    }
  value_ = true;
  Invalidate();
  // Click comes last, so its handlers already see the whole group in its new state.
  Click.Emit();
}

bool OptionButton::IsTabStop() const {
  if (!TabStop()) return false;
  if (value_) return true;
  // With nothing selected, the group's first stop that can take the focus stands for it.
  const auto group = Group();
  if (std::any_of(group.begin(), group.end(), [](const OptionButton* o) { return o->value_; }))
    return false;
  // If the button with TabIndex 3 is hidden and 4 and 5 are usable, only 4 answers true.
  for (OptionButton* o : group)
    if (o->TabStop() && o->EffectivelyVisible() && o->EffectivelyEnabled()) return o == this;
  return false;
}

void OptionButton::UserClick() {
  Select();
}

void OptionButton::DefaultKeyDown(int keyCode, int /*shift*/) {
  const bool next = keyCode == vbKeyDown || keyCode == vbKeyRight;
  const bool previous = keyCode == vbKeyUp || keyCode == vbKeyLeft;
  if (!next && !previous) return;
  std::vector<OptionButton*> candidates;
  // This button stays in the list even when hidden or disabled, so that the find below has a
  // starting position.
  for (OptionButton* o : Group())
    if (o == this || (o->EffectivelyVisible() && o->EffectivelyEnabled())) candidates.push_back(o);
  // This also covers the empty group of a button without a parent, so Parent() is not null below.
  if (candidates.size() < 2) return;
  const auto at = std::find(candidates.begin(), candidates.end(), this) - candidates.begin();
  const auto n = static_cast<std::ptrdiff_t>(candidates.size());
  // Stepping back adds n - 1 to avoid a negative index: from 0 of 3, (0 + 2) % 3 = 2.
  OptionButton* target = candidates[static_cast<size_t>((at + (next ? 1 : n - 1)) % n)];
  // Ids are taken before the focus moves, because the pointers may no longer be valid afterwards.
  const int formId = Parent()->Id(), targetId = target->Id();
  App& app = App::Get();
  app.FocusControl(*Parent(), target);
  // The focus handlers may have unloaded either.
  for (Form* f : Forms::Loaded())
    if (f->Id() == formId)
      if (auto* o = dynamic_cast<OptionButton*>(f->FindControlById(targetId))) o->Select();
}

void OptionButton::DefaultKeyPress(int keyAscii) {
  if (keyAscii == vbKeySpace) Select();
}

bool OptionButton::DescribeDraw(DrawOp& op) const {
  op.kind = DrawKind::OptionButton;
  op.text = caption_;
  op.value = value_ ? 1 : 0;
  op.opaque = false;
  return true;
}

void OptionButton::Paint(Canvas& canvas, const DrawOp& op) const {
  const Rect& r = op.rect;
  const int top = r.y + (r.h - 13) / 2;
  const bool enabled = Enabled();
  // A 13 x 13 disc: white inside a button-shadow outline, the dot of radius 2 in the middle.
  auto inside = [](int dx, int dy, int r2) { return dx * dx + dy * dy <= r2; };
  constexpr int kDisc = 42;  // 6.5 squared, rounded down
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      const int dx = x - 6, dy = y - 6;
      if (!inside(dx, dy, kDisc)) continue;
      // An outline pixel is inside the disc with at least one of its four neighbours outside: (6,
      // 0) gives 36, within 42, but (7, 0) gives 49.
      const bool edge = !inside(dx - 1, dy, kDisc) || !inside(dx + 1, dy, kDisc) ||
                        !inside(dx, dy - 1, kDisc) || !inside(dx, dy + 1, kDisc);
      ColorRef color = edge ? kSysButtonShadow : kSysWindow;
      // The limit 5 is a squared distance: (2, 1) is in and (2, 2), at 8, is out, which leaves a 5
      // x 5 square without its corners.
      if (!edge && op.value == 1 && inside(dx, dy, 5)) color = enabled ? 0 : kSysGrayText;
      canvas.FillRect({r.x + x, top + y, 1, 1}, color);
    }
  canvas.DrawText(op.font, enabled ? op.foreColor : kSysGrayText, op.text, r.x + 17,
                  r.y + LineTopInBand(op.font, r.h, true));
}

void OptionButton::ApplyLayout(const LayoutProps& props) {
  if (props.caption) caption_ = *props.caption;
  // A design-time selection raises nothing.
  if (props.value && *props.value != 0) {
    // The loop clears this button too, so its own value has to be set after it.
    for (OptionButton* o : Group()) o->value_ = false;
    value_ = true;
  }
}

void OptionButton::CopyFrom(const Control& source) {
  // Only the caption is copied, not the selection. The cast is unchecked: the source must be an
  // OptionButton.
  caption_ = static_cast<const OptionButton&>(source).caption_;
}

}  // namespace ui
