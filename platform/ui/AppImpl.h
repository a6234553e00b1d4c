// The App's internal state shared by forms, controls and the dispatcher: the form list in
// z-order, the registry by type, deferred destruction, capture, dragging and the modal stack.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/ui/Form.h"

namespace ui {

class App;

// A second press of the same button on the same form or control makes a double click when it
// comes within this many milliseconds of the first and this many pixels of it either way.
inline constexpr int64_t kDoubleClickTime = 500;
inline constexpr int kDoubleClickDistance = 4;

// Raises a form's busy count while a handler of it may run.
struct BusyGuard {
  explicit BusyGuard(Form& f) : form(f) { ++form.busy_; }
  ~BusyGuard() { --form.busy_; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  Form& form;
};

struct AppState {
  struct Entry {
    std::unique_ptr<Form> form;
    std::optional<std::type_index> type;
  };
  std::vector<Entry> forms;                 // loaded, bottom of the z-order first
  std::vector<std::unique_ptr<Form>> dead;  // unloaded, destroyed when not busy
  int activeId = 0;
  int mainId = 0;
  int stamps = 0;
  // Mouse.
  int captureForm = 0;
  int captureControl = 0;
  int buttons = 0;
  Point lastMove{-1, -1};
  int lastPressForm = 0;
  int lastPressControl = -1;
  int lastPressButton = 0;
  int64_t lastPressTime = -1'000'000;
  Point lastPressAt;
  bool dblClickUp = false;  // the release after a double click raises no Click
  bool partPress = false;   // a part of the captured control (a scroll bar) took the press
  // The control whose drop-down is open (the popup layer), and its form.
  int popupForm = 0;
  int popupControl = 0;
  // Dragging a floating form.
  int movingForm = 0;
  Point moveOffset;
  // Tooltip.
  int64_t restSince = 0;
  int tipControl = 0;
  bool tipShown = false;
  Point tipAt;
  // Activation and focus changes in progress, the Deactivate/LostFocus handlers running, and
  // the SetFocus one of them asked for (form id, control id or 0).
  int focusChanges = 0;
  int losingFocus = 0;
  bool runningDeferred = false;
  std::optional<std::pair<int, int>> deferredFocus;
  // Held OS close request.
  bool closeHeld = false;
  int64_t caretSince = 0;
  std::function<void(Form&)> onModal;
  std::function<void()> beep;
  std::map<int, Cursor> systemCursors;

  // Whether a press of `button` on the form `form` and its control `control` (0: the form
  // itself) at `at`, at the time `now`, is the second half of a double click.
  bool SecondPress(int form, int control, int button, Point at, int64_t now) const {
    return lastPressButton == button && lastPressForm == form && lastPressControl == control &&
           now - lastPressTime <= kDoubleClickTime &&
           std::abs(at.x - lastPressAt.x) <= kDoubleClickDistance &&
           std::abs(at.y - lastPressAt.y) <= kDoubleClickDistance;
  }

  Form* FormById(int id) const;
  Form* FindByType(std::type_index type) const;
  std::type_index TypeOf(int id) const;
  Form& Register(std::unique_ptr<Form> form, std::optional<std::type_index> type);
  void Unregister(Form& form);
  // Destroys unloaded forms and removed controls nobody is using.
  void Sweep();
  void DestroyAll();
  std::vector<Form*> ZOrdered() const;  // bands applied: ordinary, then modal
  std::vector<Form*> OwnedBy(int id) const;
  void ZOrderForm(Form& form, int position);
  void BringToFront(Form& form);
  void FormHidden(App& app, Form& form);
  void WindowShown(App& app);
  void ForgetControl(int id);
  void ReleaseCapture();
  void StartMove(Form& form, Point pointer);
};

}  // namespace ui
