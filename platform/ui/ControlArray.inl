// Control arrays: lookup, bounds, load as a copy of the lowest element, and event forwarding.
#pragma once

#include "platform/runtime/VbError.h"
#include "platform/ui/Controls.h"

namespace ui {

template <class T>
T& ControlArray<T>::operator()(int index) const {
  auto it = items_.find(index);
  if (it == items_.end()) throw VbError(340);
  return *it->second;
}

template <class T>
int ControlArray<T>::LBound() const {
  if (items_.empty()) throw VbError(340);
  return items_.begin()->first;
}

template <class T>
int ControlArray<T>::UBound() const {
  if (items_.empty()) throw VbError(340);
  return items_.rbegin()->first;
}

template <class T>
void ControlArray<T>::Adopt(T& item) {
  const int i = item.Index();
  items_[i] = &item;
  links_.push_back(item.MouseDown.Connect(
      [this, i](int b, int s, float x, float y) { MouseDown.Emit(i, b, s, x, y); }));
  links_.push_back(item.MouseMove.Connect(
      [this, i](int b, int s, float x, float y) { MouseMove.Emit(i, b, s, x, y); }));
  links_.push_back(item.MouseUp.Connect(
      [this, i](int b, int s, float x, float y) { MouseUp.Emit(i, b, s, x, y); }));
  links_.push_back(item.Click.Connect([this, i] { Click.Emit(i); }));
  links_.push_back(item.DblClick.Connect([this, i] { DblClick.Emit(i); }));
  links_.push_back(item.KeyDown.Connect([this, i](int& k, int s) { KeyDown.Emit(i, k, s); }));
  links_.push_back(item.KeyPress.Connect([this, i](int& k) { KeyPress.Emit(i, k); }));
  links_.push_back(item.KeyUp.Connect([this, i](int& k, int s) { KeyUp.Emit(i, k, s); }));
  links_.push_back(item.GotFocus.Connect([this, i] { GotFocus.Emit(i); }));
  links_.push_back(item.LostFocus.Connect([this, i] { LostFocus.Emit(i); }));
  links_.push_back(item.Change.Connect([this, i] { Change.Emit(i); }));
}

template <class T>
T& ControlArray<T>::Load(int index) {
  if (items_.empty()) throw VbError(340);
  if (Exists(index)) throw VbError(360);
  T& lowest = *items_.begin()->second;
  T& made = static_cast<T&>(lowest.Parent()->CloneControl(lowest, index));
  Adopt(made);
  return made;
}

template <class T>
void ControlArray<T>::Unload(int index) {
  auto it = items_.find(index);
  if (it == items_.end()) throw VbError(340);
  Control& item = *it->second;
  items_.erase(it);
  // The forwarding connections of the element die with it; it is destroyed when idle.
  item.Parent()->RemoveControl(item);
}

}  // namespace ui
