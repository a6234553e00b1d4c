// The application object: window and renderer, the input queue and its dispatch (mouse, keys,
// focus, activation, capture, double clicks, dragging), timers, modal loops, the cursor, and
// compose, present and capture.
#include "platform/ui/App.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/SdlDevice.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/AppImpl.h"
#include "platform/ui/DisplayLoss.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/SdlPainter.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

// ---- AppState

Form* AppState::FormById(int id) const {
  // The stored ids (activeId, captureForm, popupForm and so on) use 0 for "none", so callers may
  // pass them here unchecked.
  if (id == 0) return nullptr;
  for (const auto& e : forms)
    if (e.form->Id() == id) return e.form.get();
  return nullptr;
}

Form* AppState::FindByType(std::type_index type) const {
  for (const auto& e : forms)
    if (e.type && *e.type == type) return e.form.get();
  return nullptr;
}

// Forms registered without a type and unknown ids both give typeid(void), which no form type
// equals.
std::type_index AppState::TypeOf(int id) const {
  for (const auto& e : forms)
    if (e.form->Id() == id && e.type) return *e.type;
  return typeid(void);
}

// Takes ownership and lists the form before raising Load. The reference stays valid when the list
// is reordered, because only the owning pointers move. The guard covers a Load handler that
// unloads its own form: the object then waits in `dead` until a later Sweep.
Form& AppState::Register(std::unique_ptr<Form> form, std::optional<std::type_index> type) {
  Form& f = *form;
  f.loaded_ = true;
  forms.push_back({std::move(form), type});
  f.RebuildBackground();
  BusyGuard busy(f);
  f.Load.Emit();  // registered first: Get<T>() inside Load finds this instance
  return f;
}

// The object is parked rather than destroyed, since one of its own handlers may still be on the
// stack. Each stored id that names the form is then cleared, so that later lookups do not go on
// treating it as active, captured, moving or main.
void AppState::Unregister(Form& form) {
  form.loaded_ = false;
  for (auto it = forms.begin(); it != forms.end(); ++it)
    if (it->form.get() == &form) {
      dead.push_back(std::move(it->form));
      forms.erase(it);
      break;
    }
  if (captureForm == form.Id()) ReleaseCapture();
  if (popupForm == form.Id()) popupForm = popupControl = 0;
  if (movingForm == form.Id()) movingForm = 0;
  if (activeId == form.Id()) activeId = 0;
  if (mainId == form.Id()) mainId = 0;
}

// Frees parked forms whose busy count has fallen to zero and lets the live ones drop removed
// controls. DeliverEvents calls it after the events and timers, when its own guards are gone; an
// outer delivery may still hold some, which is why the count is checked.
void AppState::Sweep() {
  std::erase_if(dead, [](const std::unique_ptr<Form>& f) { return f->BusyCount() == 0; });
  for (const auto& e : forms) e.form->PurgeRemoved();
}

// Destroys without looking at busy counts, so no handler of a form may be on the stack.
void AppState::DestroyAll() {
  forms.clear();
  dead.clear();
}

// Bottom to top: the list's own order, but with modal forms moved above the rest. A, B (modal), C
// comes out as A, C, B. Drawing walks it forwards and hit testing backwards.
std::vector<Form*> AppState::ZOrdered() const {
  std::vector<Form*> out;
  for (int band = 0; band < 2; ++band)
    for (const auto& e : forms)
      if (e.form->IsModal() == (band == 1)) out.push_back(e.form.get());
  return out;
}

// A form recorded as its own owner is left out; otherwise ZOrderForm would recurse on it without
// end.
std::vector<Form*> AppState::OwnedBy(int id) const {
  std::vector<Form*> out;
  for (const auto& e : forms)
    if (e.form->ownerId_ == id && e.form->Id() != id) out.push_back(e.form.get());
  return out;
}

// Position 0 means the front, which is the end of the list; any other value means the back.
// OwnedBy returns a separate vector, so the recursive calls can reorder `forms` while the loop
// walks it.
void AppState::ZOrderForm(Form& form, int position) {
  auto it = std::find_if(forms.begin(), forms.end(),
                         [&](const Entry& e) { return e.form.get() == &form; });
  if (it == forms.end()) return;
  Entry moved = std::move(*it);
  forms.erase(it);
  if (position == 0) {
    forms.push_back(std::move(moved));
    // Owned forms stay above their owner.
    for (Form* owned : OwnedBy(form.Id())) ZOrderForm(*owned, 0);
  } else {
    forms.insert(forms.begin(), std::move(moved));
  }
}

void AppState::BringToFront(Form& form) {
  ZOrderForm(form, 0);
}

// Drops the form's capture and drop-down, and if it was active hands the activation on. The search
// skips the form itself, so it works whether or not its visible flag has been cleared yet.
void AppState::FormHidden(App& app, Form& form) {
  if (captureForm == form.Id()) ReleaseCapture();
  if (popupForm == form.Id()) app.ClosePopup();
  if (activeId != form.Id()) return;
  // The next visible form from the top takes the activation.
  auto order = ZOrdered();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (*it != &form && (*it)->IsVisible()) {
      app.ActivateForm(*it);
      return;
    }
  activeId = 0;
}

void AppState::WindowShown(App& app) {
  if (app.Window() != nullptr && !(SDL_GetWindowFlags(app.Window()) & SDL_WINDOW_SHOWN))
    SDL_ShowWindow(app.Window());
}

// Clears the drop-down ids directly instead of going through App::ClosePopup, which would call
// back into the control that is being forgotten.
void AppState::ForgetControl(int id) {
  if (captureControl == id) ReleaseCapture();
  if (popupControl == id) popupForm = popupControl = 0;
  if (tipControl == id) tipControl = 0, tipShown = false;
}

// Leaves `buttons` alone: Up calls this once no button is left, and the loss of input focus resets
// the buttons itself.
void AppState::ReleaseCapture() {
  captureForm = 0;
  captureControl = 0;
  partPress = false;
}

// Remembers where in the form it was grabbed. A form at (100, 80) grabbed at (130, 90) keeps the
// offset (30, 10), so a pointer at (150, 100) puts it at (120, 90).
void AppState::StartMove(Form& form, Point pointer) {
  movingForm = form.Id();
  moveOffset = {pointer.x - form.Left(), pointer.y - form.Top()};
}

// ---- Targets: a form and maybe one of its controls, resolved again after every handler.

namespace {

// Holds ids rather than pointers because a handler may unload the form or remove the control. An
// id of 0 means none.
struct Target {
  int form = 0;
  int control = 0;
};

// Pointers good only until the next handler runs; after that the Target has to be resolved again.
struct Resolved {
  Form* form = nullptr;
  Control* control = nullptr;
  explicit operator bool() const { return form != nullptr; }
};

Resolved Resolve(const Target& t) {
  Resolved r;
  r.form = App::Get().impl().FormById(t.form);
  if (r.form && t.control != 0) {
    r.control = r.form->FindControlById(t.control);
    // A vanished control makes the whole target vanish. Otherwise the event would fall through to
    // the form as if the form itself had been the target.
    if (r.control == nullptr) r.form = nullptr;
  }
  return r;
}

Target TargetOf(Form* f, Control* c) {
  return {f ? f->Id() : 0, c ? c->Id() : 0};
}

// System cursors are made on first use and kept by kind. Any pointer value not listed here gets
// the arrow.
Cursor SystemCursorFor(AppState& s, int pointer) {
  SystemCursor kind = SystemCursor::Arrow;
  if (pointer == vbCrosshair) kind = SystemCursor::Crosshair;
  if (pointer == vbIbeam) kind = SystemCursor::IBeam;
  if (pointer == vbHourglass) kind = SystemCursor::Hourglass;
  auto it = s.systemCursors.find(static_cast<int>(kind));
  if (it == s.systemCursors.end())
    it = s.systemCursors.emplace(static_cast<int>(kind), Cursor::System(kind)).first;
  return it->second;
}

}  // namespace

// The dispatcher works on the App's private state.
struct Dispatcher {
  App& app;
  AppState& s;

  // With no modal form open, every form takes input. Otherwise the form must be the topmost modal
  // one or be owned by it, directly or through a chain of owners. The test for a form that owns
  // itself keeps the walk from looping.
  bool InModalSet(const Form& f) const {
    if (app.modal_.empty()) return true;
    const int top = app.modal_.back();
    for (const Form* p = &f; p != nullptr; p = p->Owner()) {
      if (p->Id() == top) return true;
      if (p->ownerId_ == p->Id()) break;
    }
    return false;
  }

  // Windowed controls first (recursing into containers), then windowless ones, topmost first.
  Control* HitIn(Form& f, Control* container, int x, int y) const {
    const auto controls = f.Controls();
    for (int pass = 0; pass < 2; ++pass) {
      for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control* c = *it;
        // Only direct children of `container` compete in a call; deeper ones are reached through
        // the recursion below. Pass 0 takes windowed controls and pass 1 windowless ones, so a
        // windowed control wins even over a windowless one created later.
        if (c->Container() != container || c->Windowless() != (pass == 1)) continue;
        if (c->Kind() == ControlKind::Timer || !c->Visible()) continue;
        if (!c->WindowRect().Contains(x, y)) continue;
        // A disabled control, container or not, passes the press to its own container.
        if (!c->Enabled()) return container;
        if (c->IsContainer()) return HitIn(f, c, x, y);  // the container itself when no child
        return c;
      }
    }
    return container;
  }

  // Walks from the top, so a visible modal form is found before the others. Whether the form may
  // take input is left to the caller to test with InModalSet.
  Form* FormAt(int x, int y) const {
    const auto order = s.ZOrdered();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if ((*it)->IsVisible() && (*it)->HitsAt(x, y)) return *it;
    return nullptr;
  }

  // Event raising on a form or control.
  static void RaiseMouse(Resolved r, int which, int b, int sh, float x, float y) {
    // `which` is 0 for down, 1 for move and 2 for up. A resolved control receives the event in
    // place of its form.
    auto& ev = r.control ? (which == 0   ? r.control->MouseDown
                            : which == 1 ? r.control->MouseMove
                                         : r.control->MouseUp)
                         : (which == 0   ? r.form->MouseDown
                            : which == 1 ? r.form->MouseMove
                                         : r.form->MouseUp);
    ev.Emit(b, sh, x, y);
  }

  // Control coordinates start at the control's window rectangle, form coordinates at the client
  // origin, which leaves out any caption and border.
  Point Relative(Resolved r, int x, int y) const {
    if (r.control) {
      const Rect w = r.control->WindowRect();
      return {x - w.x, y - w.y};
    }
    const Point o = r.form->ClientOrigin();
    return {x - o.x, y - o.y};
  }

  void Move(int x, int y) {
    app.mouse_ = {x, y};
    s.lastMove = {x, y};
    s.restSince = sys::TickCount();
    // A tip that was showing has to be painted away; one that was not needs no repaint from here.
    if (s.tipShown) app.MarkChanged();
    s.tipShown = false;
    // The cases from here on are in order of priority: a form being dragged, a held part such as a
    // scroll-bar arrow, an open drop-down, the capturing target, and last whatever lies under the
    // pointer. The first three end the move without a MouseMove event.
    if (s.movingForm != 0) {
      if (Form* f = s.FormById(s.movingForm)) f->Move(x - s.moveOffset.x, y - s.moveOffset.y);
      return;
    }
    if (s.captureForm != 0 && s.partPress) {
      if (Resolved r = Resolve({s.captureForm, s.captureControl}); r.control) {
        BusyGuard busy(*r.form);
        const Point p = Relative(r, x, y);
        r.control->PartMouseMove(p.x, p.y);
      }
      return;
    }
    // While a button is captured the drop-down does not see moves. A move outside its rectangle
    // goes on to the forms below.
    if (Control* popup = app.PopupOwner(); popup && s.captureForm == 0) {
      if (popup->PopupRect().Contains(x, y)) {
        s.tipControl = 0;
        popup->PopupMouseMove(x, y);
        return;
      }
    }
    Target t;
    // A captured target gets moves even when the pointer has left it, so its coordinates may be
    // negative or beyond its size.
    if (s.captureForm != 0) {
      t = {s.captureForm, s.captureControl};
    } else {
      Form* f = FormAt(x, y);
      if (f == nullptr || !InModalSet(*f)) {
        s.tipControl = 0;
        return;
      }
      t = TargetOf(f, HitIn(*f, nullptr, x, y));
    }
    s.tipControl = t.control;
    Resolved r = Resolve(t);
    if (!r) return;
    BusyGuard busy(*r.form);
    const Point p = Relative(r, x, y);
    RaiseMouse(r, 1, s.buttons, CurrentShiftMask(), static_cast<float>(p.x),
               static_cast<float>(p.y));
    // The MouseMove handler may have removed the control, so the built-in behaviour runs only if
    // it still resolves.
    r = Resolve(t);
    if (r.control) r.control->DefaultMouseMove(s.buttons, CurrentShiftMask(), p.x, p.y);
  }

  void Down(int button, int x, int y) {
    // A press at a new position is preceded by a move to it, so that mouse_, the drag and hover
    // state have caught up before the press is handled. Up does the same.
    if (s.lastMove.x != x || s.lastMove.y != y) Move(x, y);
    MouseButtonState(button, true);
    s.tipShown = false;
    if (Control* popup = app.PopupOwner()) {
      // A press on the drop-down goes to it; any other press only closes it.
      if (popup->PopupRect().Contains(x, y))
        popup->PopupMouseDown(button, x, y);
      else
        app.ClosePopup();
      return;
    }
    Form* f = FormAt(x, y);
    // Outside the modal set a press goes nowhere, except that a popup menu on top is told about it
    // so that it can close.
    if (!app.modal_.empty() && (f == nullptr || !InModalSet(*f))) {
      // Outside a popup menu: the press closes it and reaches nobody.
      if (Form* top = s.FormById(app.modal_.back()); top && top->IsPopup()) top->PressOutside();
      return;
    }
    if (f == nullptr || !InModalSet(*f) || !f->Enabled()) return;
    const Target formOnly = TargetOf(f, nullptr);
    // The caption bar of a standard frame: the close box, else a move.
    if (f->CaptionHeight() > 0) {
      // Window coordinates of the caption strip inside the frame border. Presses on it are handled
      // here and raise no mouse events.
      const Rect bar{f->Left() + kFrameBorder, f->Top() + kFrameBorder,
                     f->Width() - 2 * kFrameBorder, f->CaptionHeight()};
      if (bar.Contains(x, y)) {
        app.ActivateForm(f);
        // A square as high as the bar at its right end: for a bar at x = 10, 200 wide and 18 high,
        // the box covers x = 192 to 209.
        const Rect close{bar.x + bar.w - bar.h, bar.y, bar.h, bar.h};
        if (f->ControlBox() && close.Contains(x, y)) {
          f->UnloadWithReason(vbFormControlMenu);
        } else if (button == vbLeftButton) {
          // Activation runs handlers that may have unloaded the form, so it is looked up again
          // before the move starts.
          if (Form* again = Resolve(formOnly).form) again->BeginSystemMove();
        }
        return;
      }
    }
    // The target is fixed before activation and focus changes run their handlers. If those remove
    // it, the press is dropped rather than given to whatever now lies there.
    Control* hit = HitIn(*f, nullptr, x, y);
    const Target t = TargetOf(f, hit);
    if (!f->IsPopup()) app.ActivateForm(f);
    Resolved r = Resolve(t);
    if (!r) return;
    // Focus moves before the button is recorded and before MouseDown, so the old control's
    // LostFocus comes ahead of the new one's mouse events.
    if (r.control && r.control->CanFocus() && r.control->EffectivelyEnabled() &&
        app.Focused() != r.control)
      app.FocusControl(*r.form, r.control);
    r = Resolve(t);
    if (!r) return;
    // Read before the button is added: only the first button of a press may start a held part.
    const bool firstButton = s.buttons == 0;
    s.buttons |= button;
    s.captureForm = t.form;
    s.captureControl = t.control;
    const int64_t now = sys::TickCount();
    // Asked before the lastPress fields are overwritten below, since it compares this press with
    // the previous one.
    const bool dbl = s.SecondPress(t.form, t.control, button, {x, y}, now);
    BusyGuard busy(*r.form);
    const Point p = Relative(r, x, y);
    if (r.control && firstButton) {
      s.partPress = false;
      if (r.control->BeforeMouseDown(button, CurrentShiftMask(), p.x, p.y)) {
        // The part keeps the press: no mouse events, and no double click from it.
        s.partPress = true;
        // Lies far before TickCount's starting value of 86,400,000, so the next press is too late
        // to pair with this one.
        s.lastPressTime = -1'000'000;
        return;
      }
      r = Resolve(t);
      if (!r) return;
    } else if (s.partPress) {
      // While a part is held, a further button is swallowed.
      return;
    }
    if (dbl) {
      // The second press raises DblClick instead of MouseDown. Forgetting the press time makes a
      // third quick press a first one again, and dblClickUp tells Up to raise MouseUp but no
      // Click.
      s.lastPressTime = -1'000'000;
      s.dblClickUp = true;
      if (r.control) {
        r.control->DblClick.Emit();
        if (Resolved again = Resolve(t); again.control) again.control->DefaultDblClick(p.x, p.y);
      } else {
        r.form->DblClick.Emit();
      }
      return;
    }
    // Recorded before MouseDown is raised, so events delivered from inside that handler already
    // see this press as the last one.
    s.lastPressButton = button;
    s.lastPressForm = t.form;
    s.lastPressControl = t.control;
    s.lastPressTime = now;
    s.lastPressAt = {x, y};
    s.dblClickUp = false;
    RaiseMouse(r, 0, button, CurrentShiftMask(), static_cast<float>(p.x), static_cast<float>(p.y));
    r = Resolve(t);
    if (r.control) r.control->DefaultMouseDown(button, CurrentShiftMask(), p.x, p.y);
  }

  void Up(int button, int x, int y) {
    if (s.lastMove.x != x || s.lastMove.y != y) Move(x, y);
    MouseButtonState(button, false);
    // The release that ends a drag raises nothing; the press that began it was taken by the
    // caption or by the code that started the move.
    if (s.movingForm != 0 && button == vbLeftButton) {
      s.movingForm = 0;
      return;
    }
    // A button whose press was never recorded, for example one that closed a drop-down, has no
    // release to report.
    if (!(s.buttons & button)) return;
    s.buttons &= ~button;
    // The target and the part flag are copied first because ReleaseCapture clears them. The
    // capture is dropped before any handler runs, so a handler that delivers events does not find
    // a stale one.
    const Target t{s.captureForm, s.captureControl};
    const bool partPress = s.partPress;
    if (s.buttons == 0) s.ReleaseCapture();
    Resolved r = Resolve(t);
    if (partPress) {
      if (r.control && s.buttons == 0) {
        BusyGuard busy(*r.form);
        const Point p = Relative(r, x, y);
        r.control->PartMouseUp(p.x, p.y);
      }
      return;
    }
    if (!r) return;
    BusyGuard busy(*r.form);
    const Point p = Relative(r, x, y);
    RaiseMouse(r, 2, button, CurrentShiftMask(), static_cast<float>(p.x), static_cast<float>(p.y));
    // This is the release of a double click: MouseUp has been raised, and a Click would be one too
    // many.
    if (s.dblClickUp) {
      s.dblClickUp = false;
      return;
    }
    r = Resolve(t);
    if (!r) return;
    // Click when the pointer is still over the pressed control.
    Form* under = FormAt(x, y);
    // Tested after MouseUp's handler, which may have moved or covered the control. Dragging off
    // before the release therefore cancels the click.
    if (under != r.form) return;
    if (HitIn(*under, nullptr, x, y) != r.control) return;
    // The left button clicks anything, and a bare form takes a click from any button. A control
    // must ask for right clicks, and as written that answer also covers the middle button.
    const bool clicks =
        button == vbLeftButton || r.control == nullptr || r.control->ClicksOnRightButton();
    if (!clicks) return;
    if (r.control)
      r.control->UserClick();
    else
      r.form->Click.Emit();
  }

  // Key events go to the active form's focused control (or the form), chosen now.
  void RouteKey(int which, int code, int shift) {
    Form* f = app.ActiveForm();
    // A popup menu takes the keys without taking the activation.
    if (Form* top = PopupOnTop()) f = top;
    if (f == nullptr || !InModalSet(*f)) return;
    // The focused control is looked up for this one event, so a focus change made by KeyDown
    // redirects the KeyPress that follows.
    const Target t = TargetOf(f, f->FocusedControl());
    BusyGuard busy(*f);
    auto emitForm = [&](Form& form) {
      if (which == 0) form.KeyDown.Emit(code, shift);
      if (which == 1) form.KeyPress.Emit(code);
      if (which == 2) form.KeyUp.Emit(code, shift);
    };
    // With KeyPreview the form sees the key before its control, and a handler that sets the code
    // to 0 stops it there. When no control has the focus this step is skipped, or the form would
    // get the event twice.
    if (f->KeyPreview() && t.control != 0) {
      emitForm(*f);
      if (code == 0) return;
    }
    Resolved r = Resolve(t);
    if (!r) return;
    if (r.control) {
      if (which == 0) r.control->KeyDown.Emit(code, shift);
      if (which == 1) r.control->KeyPress.Emit(code);
      if (which == 2) r.control->KeyUp.Emit(code, shift);
    } else {
      emitForm(*r.form);
    }
    // A code zeroed by the control's own handler cancels the built-in action. KeyUp has no
    // built-in action.
    if (code == 0) return;
    r = Resolve(t);
    // Enabled is tested only now, after the handlers, because one of them may have disabled the
    // control.
    if (!r.control || !r.control->EffectivelyEnabled()) return;
    if (which == 0) r.control->DefaultKeyDown(code, shift);
    if (which == 1) r.control->DefaultKeyPress(code);
  }

  // Tab and Shift+Tab move the focus when another control can take it.
  bool TabMoves(int shift) {
    Form* f = app.ActiveForm();
    if (f == nullptr) return false;
    Control* next = app.NextTabStop(*f, f->FocusedControl(), (shift & kShiftMask) != 0);
    // With no other stop to go to, the answer is false and KeyDownEvent treats Tab like any other
    // key.
    if (next == nullptr) return false;
    app.FocusControl(*f, next);
    return true;
  }

  bool Mnemonic(int vk) {
    Form* f = app.ActiveForm();
    if (f == nullptr || vk < 'A' || vk > 'Z') return false;
    // Letter key codes equal the capital letters, and mnemonics are compared in lower case: 'B' is
    // 66, and 66 - 65 + 97 = 98 is 'b'.
    const char letter = static_cast<char>(vk - 'A' + 'a');
    for (Control* c : f->Controls())
      if (c->Kind() == ControlKind::CommandButton && c->Mnemonic() == letter &&
          c->EffectivelyVisible() && c->EffectivelyEnabled()) {
        // The first matching button takes the key. Its Click is raised without moving the focus to
        // it.
        const Target t = TargetOf(f, c);
        BusyGuard busy(*f);
        if (Resolved r = Resolve(t); r.control) r.control->Click.Emit();
        return true;
      }
    return false;
  }

  // Works out key code, shift state and the character of the key press. A real event carries an
  // SDL keysym. A posted one may hold just a virtual key, which is turned into a keysym where one
  // exists and otherwise used as it is.
  KeyEventCodes Codes(const InputEvent& e, bool down) {
    KeyEventCodes codes;
    SDL_Keysym key = e.keysym;
    SDL_Keymod mods = static_cast<SDL_Keymod>(e.mods);
    bool have = e.hasKeysym;
    if (!have && e.vk != 0) {
      key = KeysymForVirtualKey(static_cast<int16_t>(e.vk), &mods);
      have = key.scancode != SDL_SCANCODE_UNKNOWN;
    }
    if (have) {
      codes = down ? TranslateKeyDown(key, mods, e.repeat) : TranslateKeyUp(key, mods);
    } else {
      codes.keyCode = static_cast<int16_t>(e.vk);
      codes.shift = CurrentShiftMask();
      codes.keyPress = down ? KeyPressForKeyDown(static_cast<int16_t>(e.vk), codes.shift) : 0;
    }
    // A shift state of 0 or more was set by whoever posted the event and replaces the derived one;
    // a negative value means not given. The character is worked out again only when no keysym was
    // available.
    if (e.shift >= 0) {
      codes.shift = e.shift;
      if (down && !have) codes.keyPress = KeyPressForKeyDown(codes.keyCode, e.shift);
    }
    return codes;
  }

  // The open popup menu, which takes every key: Tab and Alt+letter leave its owner alone.
  Form* PopupOnTop() const {
    if (app.modal_.empty()) return nullptr;
    Form* top = s.FormById(app.modal_.back());
    return top && top->IsPopup() ? top : nullptr;
  }

  void KeyDownEvent(const InputEvent& e) {
    const KeyEventCodes codes = Codes(e, true);
    // Read once before any handler runs: a key that closes the menu must not go on to press a
    // button through its mnemonic.
    const bool popup = PopupOnTop() != nullptr;
    // Code 9 is Tab. With Ctrl or Alt held it is an ordinary key, and when it moves the focus no
    // KeyDown is raised at all.
    if (codes.keyCode == 9 && !(codes.shift & (kCtrlMask | kAltMask)) && !popup &&
        TabMoves(codes.shift))
      return;
    // The code is passed by value, so a handler that zeroes it stops the control's built-in action
    // but not the mnemonic or the key press below.
    if (codes.keyCode != 0) RouteKey(0, codes.keyCode, codes.shift);
    if ((codes.shift & kAltMask) && !popup && Mnemonic(codes.keyCode)) return;
    if (codes.keyPress != 0) {
      // The key press is the next event to leave the queue: its target is chosen then.
      InputEvent press;
      press.type = InputEvent::Type::KeyPress;
      press.code = codes.keyPress;
      app.queue_.push_front(press);
    }
  }

  void KeyUpEvent(const InputEvent& e) {
    const KeyEventCodes codes = Codes(e, false);
    if (codes.keyCode != 0) RouteKey(2, codes.keyCode, codes.shift);
  }

  // The wheel scrolls what lies under the pointer; no event is raised.
  void Wheel(int notches) {
    if (notches == 0 || s.movingForm != 0) return;
    // An open drop-down takes the wheel wherever the pointer is.
    if (Control* popup = app.PopupOwner()) {
      popup->PopupWheel(notches);
      return;
    }
    // The event carries only the number of notches, so the last known pointer position decides
    // what scrolls.
    const Point at = app.mouse_;
    Form* f = FormAt(at.x, at.y);
    if (f == nullptr || !InModalSet(*f) || !f->Enabled()) return;
    if (Control* c = HitIn(*f, nullptr, at.x, at.y); c && c->EffectivelyEnabled())
      c->WheelScroll(notches);
  }

  void CloseRequest() {
    if (!app.modal_.empty()) {
      // Held until the outermost modal loop ends; RunModal then posts the request again.
      s.closeHeld = true;
      return;
    }
    Form* main = s.FormById(s.mainId);
    // A framed window's close box does nothing for a main form without a control box: the
    // player cannot close such a window from its frame.
    if (main == nullptr || (app.decorated_ && !main->ControlBox())) return;
    main->UnloadWithReason(vbFormControlMenu);
  }

  // Handles one event to its end. Handlers called from here may deliver further events, so this
  // can be entered again before it returns.
  void Dispatch(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
      case T::MouseMove:
        Move(e.x, e.y);
        break;
      case T::MouseDown:
        Down(e.button, e.x, e.y);
        break;
      case T::MouseUp:
        Up(e.button, e.x, e.y);
        break;
      case T::Wheel:
        Wheel(e.code);
        break;
      case T::KeyDown:
        KeyDownEvent(e);
        break;
      case T::KeyUp:
        KeyUpEvent(e);
        break;
      case T::KeyPress:
        RouteKey(1, e.code, 0);
        break;
      case T::Text:
        // One text event can hold several characters. Each is routed on its own, so a handler that
        // moves the focus sends the remaining ones to the new control.
        for (int code : KeyPressCodesFromText(e.text, static_cast<SDL_Keymod>(e.mods)))
          RouteKey(1, code, 0);
        break;
      case T::CloseRequest:
        CloseRequest();
        break;
      case T::FocusLost:
        app.inputFocus_ = false;
        KeyStateFocusLost();
        // Releases that happen while another window has the focus may not arrive, so held buttons,
        // capture and drag all end here without a MouseUp.
        s.ReleaseCapture();
        s.buttons = 0;
        s.movingForm = 0;
        break;
      case T::FocusGained:
        app.inputFocus_ = true;
        break;
      case T::Minimized:
      case T::Restored: {
        const int state = e.type == T::Minimized ? vbMinimized : vbNormal;
        for (Form* f : s.ZOrdered())
          if (f->FillsWindow() && f->windowState_ != state) {
            // The state is set before Resize is raised, so the handler reads the new value. Forms
            // already in that state get no second event.
            f->windowState_ = state;
            BusyGuard busy(*f);
            f->Resize.Emit();
          }
        break;
      }
      case T::TargetsReset:
        // A lost device is worth one line in the program's log; lost targets are routine.
        if (e.code == 1 && app.log_) app.log_("Render device reset: textures made again");
        // Only the SDL painter holds textures; with the recording painter the cast gives null and
        // nothing is dropped.
        if (auto* painter = dynamic_cast<SdlPainter*>(app.painter_.get())) painter->DropTextures();
        for (Form* f : s.ZOrdered())
          for (Control* c : f->Controls())
            if (auto* box = dynamic_cast<PictureBox*>(c)) box->LoseTarget();
        break;
    }
    // Whatever the event was, the window counts as changed, so handlers need not ask for a repaint
    // themselves.
    app.MarkChanged();
  }
};

// ---- App

App::App() : impl_(std::make_unique<AppState>()) {}

App& App::Get() {
  static App app;
  return app;
}

// Null unless the application was started by InitHeadless.
RecordingPainter* App::Recording() const {
  return dynamic_cast<RecordingPainter*>(painter_.get());
}

// Starts without an SDL window or renderer. Painting goes to a recorder, and input comes only from
// Post.
void App::InitHeadless(int width, int height) {
  Shutdown();
  width_ = width;
  height_ = height;
  headless_ = true;
  passBound_ = 10000;  // headless runs are tests: a loop nobody ends must fail, not hang
  painter_ = std::make_unique<RecordingPainter>();
  initialised_ = true;
}

bool App::Init(const std::string& title, int width, int height, bool decorated) {
  Shutdown();
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Before SDL's video starts, so a lost display ends the program through its own end.
  InstallDisplayErrorHandlers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  // The window starts hidden; AppState::WindowShown shows it.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (!decorated) flags |= SDL_WINDOW_BORDERLESS;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (window_ == nullptr) return false;
  renderer_ = gfx::CreateWindowRenderer(window_);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  // Drawing and mouse positions keep using width x height units, and SDL scales them when the real
  // window has another size, as in fullscreen.
  SDL_RenderSetLogicalSize(renderer_, width, height);
  SDL_StartTextInput();
  decorated_ = decorated;
  title_ = title;
  width_ = width;
  height_ = height;
  headless_ = false;
  painter_ = std::make_unique<SdlPainter>(renderer_, width, height);
  initialised_ = true;
  return true;
}

// Both start functions begin with this, so either may follow an earlier run. It puts the fields
// back to their state before a start.
void App::Shutdown() {
  // Forms (and their picture-box textures) go before the renderer.
  impl_->DestroyAll();
  *impl_ = AppState{};
  queue_.clear();
  modal_.clear();
  // The painter works on the renderer, so it goes first, then the renderer, then the window.
  painter_.reset();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // headless_ still describes the run that is ending, so this test has to come before the reset
  // below.
  if (!headless_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  renderer_ = nullptr;
  window_ = nullptr;
  headless_ = true;
  decorated_ = false;
  initialised_ = false;
  fullscreen_ = false;
  cursor_ = Cursor();
  shownCursor_ = CursorDescription{};
  presents_ = 0;
  changed_ = true;
  unshownCompose_ = false;
  presentedCaret_ = false;
  inputFocus_ = true;
  mouse_ = {};
}

// Only queues the event; its handlers run in the next delivery, or in the current one if that is
// still draining the queue.
void App::Post(const InputEvent& event) {
  queue_.push_back(event);
}

Form* App::ActiveForm() const {
  return impl_->FormById(impl_->activeId);
}

Control* App::Focused() const {
  Form* f = ActiveForm();
  return f ? f->FocusedControl() : nullptr;
}

// Null both outside every form and on a form's bare area; FormAt tells the two apart. The
// const_cast is there because Dispatcher holds plain references, but the hit test changes nothing.
Control* App::ControlAt(int x, int y) const {
  Dispatcher d{const_cast<App&>(*this), *impl_};
  Form* f = d.FormAt(x, y);
  return f ? d.HitIn(*f, nullptr, x, y) : nullptr;
}

Form* App::FormAt(int x, int y) const {
  return Dispatcher{const_cast<App&>(*this), *impl_}.FormAt(x, y);
}

namespace {
// Runs `body` as one activation or focus change; when the outermost change is done, `after`.
template <class Body, class After>
void AsFocusChange(AppState& s, Body&& body, After&& after) {
  // Changes nest, because activating a form may set the focus and handlers may do either. Only
  // when the count returns to zero does `after` run. An exception restores the count, skips
  // `after` and passes on.
  ++s.focusChanges;
  try {
    body();
  } catch (...) {
    --s.focusChanges;
    throw;
  }
  if (--s.focusChanges == 0) after();
}

// Raises a Deactivate or LostFocus: a SetFocus asked for inside waits for the change's end.
template <class Emit>
void Losing(AppState& s, Emit&& emit) {
  // The count makes RequestFocus postpone requests. It is restored on an exception too, or each
  // later SetFocus would be postponed.
  ++s.losingFocus;
  try {
    emit();
  } catch (...) {
    --s.losingFocus;
    throw;
  }
  --s.losingFocus;
}
}  // namespace

void App::FocusControl(Form& form, Control* control) {
  AsFocusChange(
      *impl_,
      [&] {
        // On an inactive form the control is only remembered. Activation then picks it up and
        // raises its GotFocus, so that is not raised here.
        if (ActiveForm() != &form) {
          form.RememberFocus(control);
          ActivateForm(&form);
          return;
        }
        Control* old = form.FocusedControl();
        if (old == control) return;
        ClosePopup();
        const Target oldT = TargetOf(&form, old), newT = TargetOf(&form, control);
        BusyGuard busy(form);
        // The new focus is in place before LostFocus is raised, so a handler asking for the
        // focused control gets the new one.
        form.RememberFocus(control);
        // Restarting the blink period makes the caret show at once in the new control.
        impl_->caretSince = sys::TickCount();
        if (Resolved r = Resolve(oldT); r.control)
          Losing(*impl_, [&] { r.control->LostFocus.Emit(); });
        if (Resolved r = Resolve(newT); r.control) r.control->GotFocus.Emit();
        MarkChanged();
      },
      [this] { RunDeferredFocus(); });
}

void App::ActivateForm(Form* form) {
  AppState& s = *impl_;
  if (form == nullptr || !form->IsLoaded()) return;
  AsFocusChange(
      s,
      [&] {
        // Even a form that is already active is raised above the others; the events below are for
        // a real change only.
        s.BringToFront(*form);
        if (s.activeId == form->Id()) return;
        ClosePopup();
        const Target oldT = TargetOf(ActiveForm(), nullptr), newT = TargetOf(form, nullptr);
        BusyGuard busy(*form);
        // The events run in the order LostFocus, Deactivate, Activate, GotFocus. During the first
        // two activeId still names the old form. Each step resolves its form again because a
        // handler may have unloaded it.
        if (Resolved r = Resolve(oldT); r) {
          BusyGuard oldBusy(*r.form);
          Losing(s, [&] {
            if (Control* c = r.form->FocusedControl())
              c->LostFocus.Emit();
            else
              r.form->LostFocus.Emit();  // the form itself held the focus
            if (Resolved again = Resolve(oldT); again) again.form->Deactivate.Emit();
          });
        }
        // The old form's handlers may have unloaded the new one; activeId is then left as they
        // left it.
        if (!Resolve(newT)) return;
        s.activeId = form->Id();
        form->stamp_ = ++s.stamps;
        form->Activate.Emit();
        if (!Resolve(newT)) return;
        // The remembered control, else the focusable one with the lowest TabIndex.
        Control* focus = form->FocusedControl();
        // The remembered control may have been hidden or disabled while the form was inactive, or
        // by the Activate handler just run.
        if (focus == nullptr || !focus->EffectivelyVisible() || !focus->EffectivelyEnabled()) {
          focus = nullptr;
          // The strict comparison keeps the earlier of two controls with an equal TabIndex. If
          // none qualifies, the form itself gets the focus.
          for (Control* c : form->Controls())
            if (c->CanFocus() && c->EffectivelyVisible() && c->EffectivelyEnabled() &&
                (focus == nullptr || c->TabIndex() < focus->TabIndex()))
              focus = c;
        }
        form->RememberFocus(focus);
        s.caretSince = sys::TickCount();
        if (focus) {
          focus->GotFocus.Emit();
        } else {
          form->GotFocus.Emit();
        }
        MarkChanged();
      },
      [this] { RunDeferredFocus(); });
}

// Outside a LostFocus or Deactivate handler the request is carried out at once. Inside one it is
// stored as ids and carried out when the outermost change is over, so the change in progress can
// finish in order.
void App::RequestFocus(Form& form, Control* control) {
  AppState& s = *impl_;
  if (s.losingFocus > 0) {
    // The first request of a change; none from the change a deferred request makes, so two
    // forms taking the focus back from each other cannot go on for ever.
    if (!s.runningDeferred && !s.deferredFocus)
      s.deferredFocus = std::make_pair(form.Id(), control ? control->Id() : 0);
    return;
  }
  if (control)
    FocusControl(form, control);
  else
    ActivateForm(&form);
}

void App::RunDeferredFocus() {
  AppState& s = *impl_;
  if (!s.deferredFocus) return;
  const auto [formId, controlId] = *s.deferredFocus;
  // Cleared before acting, because the focus change made below ends by calling this function
  // again.
  s.deferredFocus.reset();
  Form* f = s.FormById(formId);
  // Time has passed since the request, so the form and control must still exist, be visible and
  // enabled, and belong to the modal set. If not, the request is dropped.
  if (f == nullptr || !f->IsVisible() || !f->Enabled()) return;
  Control* c = controlId != 0 ? f->FindControlById(controlId) : nullptr;
  if (controlId != 0 && (c == nullptr || !c->EffectivelyVisible() || !c->EffectivelyEnabled()))
    return;
  if (!Dispatcher{*this, s}.InModalSet(*f)) return;
  s.runningDeferred = true;
  // Resets the flag on every way out, an exception from a handler included; left set, it would
  // make RequestFocus ignore later deferred requests.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{s.runningDeferred};
  if (c)
    FocusControl(*f, c);
  else
    ActivateForm(f);
}

// Returns the control that Tab, or Shift+Tab with `backwards`, should reach, or null when there is
// none besides `from`. With indexes A 0, B 1 and C 2, forwards from C wraps to A and backwards
// from C gives B.
Control* App::NextTabStop(Form& form, Control* from, bool backwards) const {
  std::vector<Control*> stops;
  for (Control* c : form.Controls())
    if ((c == from || c->IsTabStop()) && c->CanFocus() && c->EffectivelyVisible() &&
        c->EffectivelyEnabled())
      stops.push_back(c);
  std::stable_sort(stops.begin(), stops.end(),
                   [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  // Taking `from` out turns "not after it" into "before it", which the backward search below
  // relies on.
  std::erase(stops, from);
  if (stops.empty()) return nullptr;
  if (from == nullptr) return backwards ? stops.back() : stops.front();
  // The first stop after `from` in TabIndex order (creation order among equals), wrapping.
  const auto order = form.Controls();
  auto pos = [&](Control* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  // Equal TabIndex values fall back to the position in the form's control list, so Tab can pass
  // through a run of equal ones instead of sticking at the first.
  auto after = [&](Control* c) {
    return c->TabIndex() != from->TabIndex() ? c->TabIndex() > from->TabIndex()
                                             : pos(c) > pos(from);
  };
  if (!backwards) {
    for (Control* c : stops)
      if (after(c)) return c;
    return stops.front();
  }
  // Searched from the end, so the nearest stop before `from` is met first; with none before it,
  // the last stop is the wrapped answer.
  for (auto it = stops.rbegin(); it != stops.rend(); ++it)
    if (!after(*it)) return *it;
  return stops.back();
}

void App::FocusLeaving(Control& control) {
  Form* f = control.Parent();
  if (f == nullptr) return;
  Control* focused = f->FocusedControl();
  bool inside = false;
  // True when the focus is on the control itself or on anything nested in it, so hiding a
  // container also moves the focus out of its children.
  for (Control* p = focused; p != nullptr; p = p->Container()) inside = inside || p == &control;
  if (!inside || (focused->EffectivelyVisible() && focused->EffectivelyEnabled())) return;
  Control* next = NextTabStop(*f, focused);
  // An inactive form has no real focus to lose, so just its memory changes and no event is raised.
  if (ActiveForm() != f) {
    f->RememberFocus(next);  // its activation picks again
    return;
  }
  if (next != nullptr) {
    FocusControl(*f, next);
    return;
  }
  // No other control can take the focus, so the form itself does: LostFocus goes to the old
  // control, then GotFocus to the form.
  AsFocusChange(
      *impl_,
      [&] {
        const Target oldT = TargetOf(f, focused), formT = TargetOf(f, nullptr);
        BusyGuard busy(*f);
        ClosePopup();
        f->RememberFocus(nullptr);
        if (Resolved r = Resolve(oldT); r.control)
          Losing(*impl_, [&] { r.control->LostFocus.Emit(); });
        // Skipped when the LostFocus handler has already given the focus to a control.
        if (Resolved r = Resolve(formT); r && r.form->FocusedControl() == nullptr)
          r.form->GotFocus.Emit();
        MarkChanged();
      },
      [this] { RunDeferredFocus(); });
}

// At most one drop-down is open at a time, so the previous one is closed before this one is
// recorded.
void App::OpenPopup(Control& owner) {
  ClosePopup();
  impl_->popupForm = owner.Parent() ? owner.Parent()->Id() : 0;
  impl_->popupControl = owner.Id();
  MarkChanged();
}

void App::ClosePopup() {
  Control* owner = PopupOwner();
  // The ids are cleared before the owner is told, so if it calls back here no owner is found and
  // the calls end.
  impl_->popupForm = impl_->popupControl = 0;
  if (owner != nullptr) owner->ClosePopup();
  MarkChanged();
}

// Looks the owner up by id on each call, so it gives null once the form or the control has gone.
Control* App::PopupOwner() const {
  Form* f = impl_->FormById(impl_->popupForm);
  return f ? f->FindControlById(impl_->popupControl) : nullptr;
}

void App::SetMainForm(Form* form) {
  impl_->mainId = form ? form->Id() : 0;
  if (form != nullptr && !form->Caption().empty()) SetWindowTitle(form->Caption());
}

// Does nothing for a borderless or headless run. Captions are Windows-1252 text, while SDL expects
// UTF-8.
void App::SetWindowTitle(const std::string& title) {
  if (!decorated_ || window_ == nullptr) return;
  title_ = title;
  SDL_SetWindowTitle(window_, cp1252::ToUtf8(title).c_str());
}

bool App::SetWindowIcon(const Picture& picture) {
  if (window_ == nullptr || picture.Empty()) return false;
  const Rgba32Image& image = picture.Image();
  // The surface made below borrows this buffer instead of copying it, so the copy must outlive the
  // surface; it also gives SDL the writable pointer it asks for.
  std::vector<uint32_t> pixels = image.Pixels();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.Width(), image.Height(), 32,
                                         image.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_SetWindowIcon(window_, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
  return true;
}
Form* App::MainForm() const {
  return impl_->FormById(impl_->mainId);
}

// ---- Delivery

namespace {

// Turns an SDL event into a queued InputEvent. Kinds the dispatcher has no use for return early
// and are dropped.
void Translate(App& app, const SDL_Event& ev) {
  InputEvent e;
  using T = InputEvent::Type;
  // Buttons become single bits, 1 left, 2 right and 4 middle, so that held ones can be combined in
  // `buttons`. Other buttons give 0 and are dropped below.
  auto button = [](uint8_t b) {
    return b == SDL_BUTTON_LEFT ? 1 : b == SDL_BUTTON_RIGHT ? 2 : b == SDL_BUTTON_MIDDLE ? 4 : 0;
  };
  switch (ev.type) {
    case SDL_MOUSEMOTION:
      e.type = T::MouseMove, e.x = ev.motion.x, e.y = ev.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      e.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
      e.button = button(ev.button.button);
      e.x = ev.button.x, e.y = ev.button.y;
      if (e.button == 0) return;
      break;
    case SDL_MOUSEWHEEL:
      e.type = T::Wheel, e.code = ev.wheel.y;
      // Some systems report the wheel reversed; the sign is turned back so that a given code means
      // one direction.
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) e.code = -e.code;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      e.type = ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      e.hasKeysym = true;
      e.keysym = ev.key.keysym;
      e.mods = ev.key.keysym.mod;
      e.repeat = ev.key.repeat != 0;
      break;
    case SDL_TEXTINPUT:
      e.type = T::Text, e.text = ev.text.text, e.mods = static_cast<uint16_t>(SDL_GetModState());
      break;
    case SDL_QUIT:
      e.type = T::CloseRequest;
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          e.type = T::FocusLost;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          e.type = T::FocusGained;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          e.type = T::Minimized;
          break;
        case SDL_WINDOWEVENT_RESTORED:
          e.type = T::Restored;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          e.type = T::CloseRequest;
          break;
        default:
          return;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      e.type = T::TargetsReset;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The code 1 marks a lost device as opposed to lost targets; Dispatch writes its log line
      // for the former.
      e.type = T::TargetsReset, e.code = 1;
      break;
    default:
      return;
  }
  app.Post(e);
}

}  // namespace

// One round of work: input, the held part, due timers, freeing, then tooltip and cursor. A handler
// may call it again; such nested rounds rely on the busy guards and on looking targets up by id.
void App::DeliverEvents() {
  if (BeforeDelivery) BeforeDelivery();
  AppState& s = *impl_;
  // 1. Pending SDL events join the queue.
  if (!headless_) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Translate(*this, ev);
  }
  // 2. Each queued event to its end; nested deliveries drain the same queue.
  Dispatcher d{*this, s};
  while (!queue_.empty()) {
    // Copied and removed before dispatch: a nested delivery would otherwise handle the same event
    // again, and a key down pushes its key press onto the front of this queue.
    const InputEvent e = queue_.front();
    queue_.pop_front();
    d.Dispatch(e);
  }
  // 3. A held scroll-bar part repeats; then timers due, in order of due time then creation;
  // each at most once.
  const int64_t now = sys::TickCount();
  if (s.partPress)
    if (Resolved r = Resolve({s.captureForm, s.captureControl}); r.control) {
      BusyGuard busy(*r.form);
      r.control->PartTick(now);
    }
  // Holds ids, since an earlier timer's handler may remove a later timer or unload its form.
  struct Due {
    int64_t at;
    int control;
    int form;
  };
  std::vector<Due> due;
  for (Form* f : s.ZOrdered())
    for (Control* c : f->Controls())
      if (auto* t = dynamic_cast<Timer*>(c))
        if (t->Enabled() && t->Interval() > 0 && !t->Running() &&
            now - t->LastFired() >= t->Interval())
          due.push_back({t->LastFired() + t->Interval(), t->Id(), f->Id()});
  // Equal due times go by control id. A timer due at 1100 fires before one due at 1150, whatever
  // forms they are on.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.at != b.at ? a.at < b.at : a.control < b.control;
  });
  for (const Due& entry : due) {
    Resolved r = Resolve({entry.form, entry.control});
    auto* t = r.control ? dynamic_cast<Timer*>(r.control) : nullptr;
    if (t == nullptr || !t->Enabled() || t->Running() || t->Interval() <= 0) continue;
    // Checked again with the current time, because a nested delivery in an earlier handler may
    // have fired this timer already. With interval 100 and last fired at 1000, a round at 1250
    // finds it due since 1100 and fires it once, not twice.
    if (sys::TickCount() - t->LastFired() < t->Interval()) continue;
    BusyGuard busy(*r.form);
    t->Fire();
  }
  // 4. Unloaded forms nobody uses any more.
  s.Sweep();
  // 5. Cursor, tooltip and caret.
  if (!s.tipShown && s.tipControl != 0 && s.buttons == 0 && now - s.restSince >= 500) {
    // The pointer has now rested for half a second over a control with no button held. Controls
    // without tip text are passed over, and any later move hides the tip.
    for (Form* f : s.ZOrdered())
      if (Control* c = f->FindControlById(s.tipControl); c && !c->ToolTipText().empty()) {
        s.tipShown = true;
        s.tipAt = mouse_;
        MarkChanged();
      }
  }
  ResolveCursor();
}

// Picks the pointer by precedence: a form being dragged, the form's own MousePointer, the nearest
// control or container with one, class cursors from the inside out, and last the I-beam for text
// controls or the arrow.
void App::ResolveCursor() {
  AppState& s = *impl_;
  Cursor chosen;
  if (s.movingForm != 0) {
    chosen = SystemCursorFor(s, vbArrow);
  } else {
    Form* f = nullptr;
    Control* c = nullptr;
    // During a press the captured target decides, so the pointer does not change as it passes over
    // other controls.
    if (s.captureForm != 0) {
      Resolved r = Resolve({s.captureForm, s.captureControl});
      f = r.form, c = r.control;
    } else {
      f = FormAt(mouse_.x, mouse_.y);
      c = f ? ControlAt(mouse_.x, mouse_.y) : nullptr;
    }
    auto pointerCursor = [&](int pointer, const Cursor& icon) {
      // A custom pointer without an icon falls through to SystemCursorFor, which gives the arrow.
      return pointer == vbCustom && !icon.Empty() ? icon : SystemCursorFor(s, pointer);
    };
    if (f && f->MousePointer() != 0) {
      chosen = pointerCursor(f->MousePointer(), f->MouseIcon());
    } else {
      for (Control* p = c; p != nullptr && chosen.Empty(); p = p->Container())
        if (p->MousePointer() != 0) chosen = pointerCursor(p->MousePointer(), p->MouseIcon());
      for (Control* p = c; p != nullptr && chosen.Empty(); p = p->Container())
        if (!p->ClassCursor().Empty()) chosen = p->ClassCursor();
      if (chosen.Empty() && f && !f->ClassCursor().Empty()) chosen = f->ClassCursor();
      if (chosen.Empty()) chosen = SystemCursorFor(s, c && c->TextCursor() ? vbIbeam : vbArrow);
    }
  }
  cursor_ = chosen;
  const CursorDescription now = chosen.Describe();
  // An unchanged description ends the work here, which keeps the rounds from setting the same
  // cursor again and again. The frame number is part of the description, so an animated cursor
  // does get through as it advances.
  if (now == shownCursor_) return;
  shownCursor_ = now;
  if (window_ != nullptr) chosen.ApplyToSdl();
  if (painter_) {
    // Indexed by the numeric value of the description's kind, so the order must follow that
    // enumeration.
    const char* kinds[] = {"none", "system", "image", "animated"};
    painter_->CursorChanged(std::string(kinds[static_cast<int>(now.kind)]) + ":" + now.source +
                            ":" + std::to_string(static_cast<int>(now.system)) + ":" +
                            std::to_string(now.frame));
  }
}

// Lit for 530 ms, then dark for 530 ms: 0 to 529 ms after caretSince divides to 0 and is lit, 530
// to 1059 divides to 1 and is dark.
bool App::CaretLit() const {
  const Control* c = Focused();
  return c != nullptr && inputFocus_ &&
         (c->Kind() == ControlKind::TextBox || c->Kind() == ControlKind::RichTextBox) &&
         ((sys::TickCount() - impl_->caretSince) / 530) % 2 == 0;
}

void App::DoEvents() {
  DeliverEvents();
  // A blink of the caret is a change of what the window shows, like any other.
  if (CaretLit() != presentedCaret_) MarkChanged();
  const bool minimized =
      window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
  // While the window is minimized changed_ stays set, so the picture is brought up to date once it
  // is back.
  if (changed_ && !minimized) Present();
}

namespace {
// Waits for input or the next due timer, at most `ms`; the fake clock advances instead.
void WaitAtMost(App& app, int64_t ms) {
  if (ms <= 0 || app.Pending() > 0) return;
  // With a null pointer SDL only reports whether an event waits; it stays queued for the next
  // delivery.
  if (!app.Headless() && SDL_PollEvent(nullptr)) return;
  sys::SleepMs(ms);
}
}  // namespace

// Delivers events at least once, even for a wait of 0. Sleeps are cut into slices of at most 10 ms
// so that timers and input go on: 25 ms sleeps 10, 10 and 5, less the time the handlers take.
void App::WaitWithEvents(int64_t ms) {
  const int64_t end = sys::TickCount() + ms;
  for (;;) {
    DoEvents();
    const int64_t left = end - sys::TickCount();
    if (left <= 0) break;
    WaitAtMost(*this, std::min<int64_t>(10, left));
  }
}

// One turn of a modal loop. A bound of 0 or less means unlimited; headless runs set one, and
// passing it throws out of the loop.
void App::ModalPass(int passes) {
  if (passBound_ > 0 && passes > passBound_) throw ModalLoopBound();
  DoEvents();
  WaitAtMost(*this, 10);
}

// Returns only when the form has been hidden or unloaded. The form is tracked by id throughout, as
// handlers run by the loop may destroy it.
void App::RunModal(Form& form, Form* owner) {
  if (!form.IsLoaded()) return;
  const int id = form.Id();
  form.modal_ = true;
  modal_.push_back(id);
  struct Pop {
    App& app;
    int id;
    ~Pop() {
      // Removes this form's own id rather than the last one, and does so on an exception as well,
      // so that input to the other forms is not left blocked.
      std::erase(app.modal_, id);
      if (Form* f = app.impl_->FormById(id)) f->modal_ = false;
    }
  } pop{*this, id};
  // A press, drag or drop-down begun before the modal form opened must not carry on behind it.
  ClosePopup();
  impl_->ReleaseCapture();
  impl_->movingForm = 0;
  form.Show(owner);
  if (Form* f = impl_->FormById(id)) TestHooks::RunOnModal(*f);
  for (int passes = 1;; ++passes) {
    Form* f = impl_->FormById(id);
    if (f == nullptr || !f->IsVisible()) break;
    ModalPass(passes);
  }
  // Still counts this form, as Pop has not run yet, so 1 means that the outermost loop is ending.
  // The request is queued, not handled here, because the modal list is not yet empty.
  if (modal_.size() == 1 && impl_->closeHeld) {
    impl_->closeHeld = false;
    InputEvent close;
    close.type = InputEvent::Type::CloseRequest;
    queue_.push_back(close);
  }
}

// ---- Compose and present

namespace {

// The caption bar's font: white bold, smaller on tool windows.
Font CaptionFont(int borderStyle) {
  Font font;
  font.Name = "Tahoma";
  font.Size = borderStyle == vbFixedToolWindow ? 7 : 8;
  font.Bold = true;
  return font;
}

// Fills one DrawOp from the control's state and hands it to the painter, followed by its focus
// dots, its children and its caret, so each lies above the one before.
void DrawControl(Painter& p, const Form& f, const Control& c, int alpha, bool caretOn,
                 const Control* focused) {
  if (!c.Visible() || c.Kind() == ControlKind::Timer) return;
  DrawOp op;
  op.form = f.Name();
  op.control = c.Path();
  op.rect = c.WindowRect();
  // The full rectangle places the contents and the visible one cuts them off, so a partly covered
  // control keeps its layout.
  op.clip = c.VisibleWindowRect();
  op.foreColor = c.ForeColor();
  op.backColor = c.BackColor();
  op.alpha = c.IgnoreFormOpacity() ? 255 : alpha;
  op.formPtr = &f;
  op.controlPtr = &c;
  op.font = c.Font();
  // `value` means something different for each kind: alignment, border style, selection start, top
  // line, check state or the underlined letter.
  switch (c.Kind()) {
    case ControlKind::Label: {
      const auto& l = static_cast<const Label&>(c);
      op.kind = DrawKind::Label, op.text = l.Caption(), op.opaque = l.BackStyleOpaque();
      op.value = l.Alignment();
      break;
    }
    case ControlKind::Image: {
      const auto& i = static_cast<const Image&>(c);
      op.kind = DrawKind::Image, op.pictureSource = i.PictureSource(), op.opaque = false;
      break;
    }
    case ControlKind::Shape: {
      const auto& s = static_cast<const Shape&>(c);
      // A border style of 0 means there is nothing to see of a shape, so no operation is recorded.
      if (s.BorderStyle() == 0) return;
      op.kind = DrawKind::Shape, op.foreColor = s.BorderColor(), op.value = s.BorderStyle();
      break;
    }
    case ControlKind::PictureBox: {
      const auto& b = static_cast<const PictureBox&>(c);
      op.kind = DrawKind::PictureBox, op.pictureSource = b.GetPicture().SourceName();
      op.value = b.IsEngineTarget() ? 1 : 0;
      break;
    }
    case ControlKind::TextBox: {
      const auto& t = static_cast<const TextBox&>(c);
      op.kind = DrawKind::TextBox, op.text = t.DisplayText(),
      op.opaque = !t.TransparentBackground();
      op.value = t.SelStart();
      break;
    }
    case ControlKind::RichTextBox: {
      const auto& r = static_cast<const RichTextBox&>(c);
      op.kind = DrawKind::RichTextBox, op.text = r.DisplayText();
      op.opaque = !r.TransparentBackground(), op.value = r.TopLine();
      break;
    }
    case ControlKind::CheckBox: {
      const auto& k = static_cast<const CheckBox&>(c);
      op.kind = DrawKind::CheckBox, op.text = k.Caption(), op.value = k.Value(), op.opaque = false;
      break;
    }
    case ControlKind::CommandButton: {
      const auto& b = static_cast<const CommandButton&>(c);
      // Stays -1 unless DisplayCaption reports the letter to underline.
      int underline = -1;
      op.kind = DrawKind::CommandButton, op.text = b.DisplayCaption(&underline);
      op.value = underline;
      break;
    }
    case ControlKind::Timer:
      return;
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::OptionButton:
    case ControlKind::HScrollBar:
    case ControlKind::Frame:
    case ControlKind::ProgressBar:
      // A false answer means there is nothing to draw, and for a container it leaves out the
      // children too.
      if (!c.DescribeDraw(op)) return;
      break;
  }
  p.Draw(op);
  if (&c == focused &&
      (c.Kind() == ControlKind::CommandButton || c.Kind() == ControlKind::CheckBox ||
       c.Kind() == ControlKind::OptionButton)) {
    // The dotted focus rectangle: inset 3 in a button, around the caption of a check box or an
    // option button.
    DrawOp dots = op;
    dots.kind = DrawKind::FocusRect;
    if (c.Kind() == ControlKind::CommandButton) {
      // A 75 x 25 button gets dots of 69 x 19.
      dots.rect = {op.rect.x + 3, op.rect.y + 3, op.rect.w - 6, op.rect.h - 6};
    } else {
      const TextSize size = TextMetrics::Measure(op.font, op.text);
      // The 15 pixels leave room for the box or circle left of the caption. The height is centred:
      // a 17 high control with 13 high text puts the dots 1 below its top and makes them 15 high,
      // and the width is cut at the control's right edge.
      dots.rect = {op.rect.x + 15, op.rect.y + (op.rect.h - size.height) / 2 - 1,
                   std::min(size.width + 4, op.rect.w - 15), size.height + 2};
    }
    p.Draw(dots);
  }
  if (c.IsContainer()) {
    // Children of the container: windowless, then windowed.
    const auto controls = f.Controls();
    // Pass 0 draws the windowless children and pass 1 the windowed ones over them, the reverse of
    // the order in which HitIn looks for them.
    for (int pass = 0; pass < 2; ++pass)
      for (const Control* child : controls)
        if (child->Container() == &c && child->Windowless() == (pass == 0))
          DrawControl(p, f, *child, alpha, caretOn, focused);
  }
  if (&c == focused && caretOn &&
      (c.Kind() == ControlKind::TextBox || c.Kind() == ControlKind::RichTextBox)) {
    DrawOp caret = op;
    caret.kind = DrawKind::Caret;
    caret.text.clear();
    caret.rect = c.CaretRect();
    p.Draw(caret);
  }
}

void DrawForm(Painter& p, const Form& f, bool active, bool caretOn, const Control* focused,
              bool onlyFullAlpha) {
  const int alpha = f.Opacity();
  // ComposeLayers calls this twice for a form that is not fully transparent. The first call draws
  // the background, the frame and the controls that fade with the form; the second only those that
  // ignore its opacity.
  if (!onlyFullAlpha) {
    DrawOp own;
    own.form = f.Name();
    own.rect = f.Bounds();
    own.clip = f.Bounds();
    own.formPtr = &f;
    own.font = f.Font();
    own.backColor = f.BackColor();
    own.foreColor = f.ForeColor();
    // A form that describes its own drawing is finished with that one operation; its frame and
    // ordinary controls are not drawn in this call.
    if (f.DescribeDraw(own)) {
      p.Draw(own);
      return;
    }
    DrawOp back;
    back.kind = DrawKind::FormBack;
    back.form = f.Name();
    back.rect = f.Bounds();
    back.clip = f.Bounds();
    back.pictureSource = f.PictureSource();
    back.backColor = f.BackColor();
    back.foreColor = f.ForeColor();
    back.alpha = alpha;
    back.formPtr = &f;
    back.font = f.Font();
    p.Draw(back);
    if (f.BorderStyle() != vbBSNone) {
      DrawOp frame = back;
      frame.kind = DrawKind::FormFrame;
      frame.text = f.Caption();
      frame.value = active ? 1 : 0;
      frame.font = CaptionFont(f.BorderStyle());
      p.Draw(frame);
    }
  }
  const auto controls = f.Controls();
  for (int pass = 0; pass < 2; ++pass)
    for (const Control* c : controls)
      if (c->Container() == nullptr && c->Windowless() == (pass == 0) &&
          c->IgnoreFormOpacity() == onlyFullAlpha)
        DrawControl(p, f, *c, onlyFullAlpha ? 255 : alpha, caretOn, focused);
}

}  // namespace

// Composes without presenting, so changed_ stays as it is and a pending repaint still happens.
void App::Compose() {
  if (!painter_) return;
  if (BeforeCompose) BeforeCompose();
  ComposeLayers();
  if (AfterCompose) AfterCompose();
}

// Draws the whole window from the back: forms in Z order, then the open drop-down, then the
// tooltip. `carets` set to false leaves the text caret out.
void App::ComposeLayers(bool carets) {
  AppState& s = *impl_;
  const Control* focused = Focused();
  const bool caretOn = carets && CaretLit();
  painter_->BeginCompose(width_, height_);
  for (Form* f : s.ZOrdered()) {
    if (!f->IsVisible()) continue;
    const bool active = f->Id() == s.activeId;
    // A form at opacity 0 draws no background or ordinary controls, but those that ignore its
    // opacity still appear through the call below. Between 1 and 254 the form goes into a layer so
    // that it is blended as one picture.
    if (f->Opacity() > 0) {
      const bool layered = f->Opacity() < 255;
      if (layered) painter_->BeginLayer(f->Bounds(), f->Opacity());
      DrawForm(*painter_, *f, active, caretOn, focused, false);
      if (layered) painter_->EndLayer();
    }
    DrawForm(*painter_, *f, active, caretOn, focused, true);
  }
  // Drawn after every form, so the list may reach outside its own form; it is cut only at the
  // window's edges.
  if (const Control* popup = PopupOwner()) {
    DrawOp op;
    op.form = popup->Parent()->Name();
    op.control = popup->Path();
    op.rect = popup->PopupRect();
    op.clip = op.rect.Intersect({0, 0, width_, height_});
    op.foreColor = popup->ForeColor();
    op.backColor = popup->BackColor();
    op.font = popup->Font();
    op.formPtr = popup->Parent();
    op.controlPtr = popup;
    popup->DescribePopup(op);
    painter_->Draw(op);
  }
  if (s.tipShown) {
    for (Form* f : s.ZOrdered())
      if (Control* c = f->FindControlById(s.tipControl)) {
        DrawOp tip;
        tip.kind = DrawKind::Tooltip;
        tip.form = f->Name();
        tip.control = c->Path();
        tip.text = c->ToolTipText();
        tip.font = Font{};
        // Sized to the text, below and right of the pointer, kept inside the window.
        const TextSize size = TextMetrics::Measure(tip.font, tip.text);
        const int w = size.width + 8, h = std::max(size.height, 1) + 4;
        // Text 100 wide gives a box of 108. In a window 640 wide with the pointer at x = 600, the
        // wanted 612 is pulled back to 532. A box wider than the window starts at 0.
        tip.rect = {std::clamp(s.tipAt.x + 12, 0, std::max(0, width_ - w)),
                    std::clamp(s.tipAt.y + 20, 0, std::max(0, height_ - h)), w, h};
        tip.clip = tip.rect;
        tip.backColor = 0xE1FFFF;  // pale yellow
        tip.foreColor = 0;
        painter_->Draw(tip);
        break;
      }
  }
  painter_->EndCompose();
}

void App::Present() {
  if (!painter_) return;
  // The hooks wrap the whole step: compose and present.
  if (BeforeCompose) BeforeCompose();
  ComposeLayers();
  painter_->Present();
  if (AfterCompose) AfterCompose();
  ++presents_;
  // Cleared after the hooks, so a MarkChanged made inside them does not lead to another present of
  // the same state.
  changed_ = false;
  unshownCompose_ = false;
  // Kept for DoEvents, which compares it with the current blink state to see whether the caret has
  // to be redrawn.
  presentedCaret_ = CaretLit();
}

// Composes afresh and reads the pixels back without presenting. The read comes before
// AfterCompose, so the picture holds what the layers drew and not what that hook may do later.
Rgb24Image App::Capture(const Rect& rect, bool carets) {
  if (!painter_) return {};
  if (BeforeCompose) BeforeCompose();
  ComposeLayers(carets);
  Rgb24Image image = painter_->Read(rect);
  if (AfterCompose) AfterCompose();
  // The painter now holds a compose the window has not shown; the next delivery presents it.
  unshownCompose_ = true;
  MarkChanged();
  return image;
}

Rgb24Image App::CaptureShown(const Rect& rect) {
  if (!painter_) return {};
  // Until a present, or after a compose that was not presented, the painter no longer holds
  // the shown frame: what a compose gives is the best left.
  if (presents_ == 0 || unshownCompose_) return Capture(rect);
  return painter_->Read(rect);
}

// ---- Display

void App::SetFullscreen(bool on) {
  fullscreen_ = on;
  if (window_ != nullptr) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The logical size is set again after the switch, so forms and mouse positions go on in the
    // same units.
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
  }
  MarkChanged();
}

// A faked mode takes precedence. If SDL cannot tell, the application's own size is the answer, so
// callers still get usable numbers.
SDL_DisplayMode App::DesktopMode() const {
  if (fakeDesktop_) return *fakeDesktop_;
  SDL_DisplayMode mode{};
  // SDL gives a negative index when it cannot tell the display; the clamp below turns that into
  // the first one.
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDesktopDisplayMode(std::max(0, display), &mode) != 0) {
    mode.w = width_;
    mode.h = height_;
  }
  return mode;
}

// Tells whether a press here may be left to the system as a window drag: only on the bare area of
// a form that fills the window, with no modal form open and not in fullscreen.
bool App::OsDragHitTest(int x, int y) const {
  if (fullscreen_ || !modal_.empty()) return false;
  Form* f = FormAt(x, y);
  if (f == nullptr || !f->FillsWindow() || !f->OsDragBand()) return false;
  if (ControlAt(x, y) != nullptr) return false;
  // A band of 0 or less makes the whole bare area draggable. With 30, offsets from 0 to 30 below
  // the form's top qualify.
  const int limit = *f->OsDragBand();
  return limit <= 0 || y - f->Top() <= limit;
}

// Only asks SDL; the forms' window state and their Resize events follow when the matching window
// event is delivered.
void App::SetWindowMinimized(bool minimized) {
  if (window_ == nullptr) return;
  if (minimized)
    SDL_MinimizeWindow(window_);
  else
    SDL_RestoreWindow(window_);
}

void DeliverEvents() {
  App::Get().DeliverEvents();
}
void DoEvents() {
  App::Get().DoEvents();
}
void WaitWithEvents(int64_t ms) {
  App::Get().WaitWithEvents(ms);
}

}  // namespace ui
