// The toolkit's one application object: the SDL window and renderer (or none, headless), the
// input queue, event delivery, modal loops, compose and present, capture and display mode.
#pragma once

#include <SDL_keyboard.h>
#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Cursor.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Painter.h"

namespace ui {

class Form;
class Control;
class Picture;
class RecordingPainter;
struct AppState;

// One unit of input, from SDL or the injector.
struct InputEvent {
  enum class Type {
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    KeyDown,
    KeyUp,
    KeyPress,  // a Windows-1252 code
    Text,      // UTF-8 text: one KeyPress per Windows-1252 character, others dropped
    CloseRequest,
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
    TargetsReset,
  };
  Type type = Type::MouseMove;
  int x = 0;
  int y = 0;
  int button = 0;  // 1 left, 2 right, 4 middle
  int vk = 0;      // for injected keys
  int shift = -1;  // injected shift mask; -1: from the key-state table
  bool repeat = false;
  bool hasKeysym = false;
  SDL_Keysym keysym{};
  uint16_t mods = 0;
  int code = 0;  // key press code; wheel notches away from the user; 1: the device was lost
  std::string text;
};

// A modal loop ran more passes than the test bound allows.
struct ModalLoopBound : std::runtime_error {
  ModalLoopBound() : std::runtime_error("modal loop pass bound exceeded") {}
};

enum class FormNotice { Shown, Hidden, Unloaded };

class App {
 public:
  static App& Get();

  // The SDL window (hidden until a form shows), renderer and SdlPainter. `decorated` gives the
  // window manager's frame (the updater's kind). False, with SDL_GetError(), on failure.
  bool Init(const std::string& title, int width, int height, bool decorated = false);
  // No SDL video: the RecordingPainter, for model tests; modal loops get the 10,000-pass bound.
  void InitHeadless(int width, int height);
  // Unloads every form and closes the window; the App can be initialised again.
  void Shutdown();
  bool Initialised() const { return initialised_; }
  bool Headless() const { return headless_; }
  // A window with the window manager's frame (Init's `decorated`).
  bool Decorated() const { return decorated_; }

  const std::string& Title() const { return title_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  SDL_Window* Window() const { return window_; }
  // The renderer the engine's device draws with; null headless.
  SDL_Renderer* Renderer() const { return renderer_; }
  Painter& GetPainter() { return *painter_; }
  // The recording painter when headless, else null.
  RecordingPainter* Recording() const;

  // Set by the engine: flush into its target before a compose, re-bind it afterwards.
  std::function<void()> BeforeCompose;
  std::function<void()> AfterCompose;
  // Called first in every event delivery, nested ones included (the automation channel).
  std::function<void()> BeforeDelivery;

  // ---- Input.
  void Post(const InputEvent& event);
  size_t Pending() const { return queue_.size(); }
  Form* ActiveForm() const;
  Control* Focused() const;
  Point MousePosition() const { return mouse_; }
  bool HasInputFocus() const { return inputFocus_; }
  // The cursor showing, resolved after each event and timer.
  CursorDescription CurrentCursor() const { return cursor_.Describe(); }
  // The control or form under a point (window pixels) as the hit test finds it.
  Control* ControlAt(int x, int y) const;
  Form* FormAt(int x, int y) const;
  // Activates the form and moves its focus to `control` (LostFocus, then GotFocus).
  void FocusControl(Form& form, Control* control);
  void ActivateForm(Form* form);
  // SetFocus of a form (control null) or control. Asked inside a Deactivate or LostFocus
  // handler, it runs once the activation change in progress is done: the first such request
  // of a change only, and none while a modal form that does not own the requester is open.
  void RequestFocus(Form& form, Control* control);

  // The focus leaves `control` (or what it contains) when it became hidden or disabled: to the
  // next enabled, visible tab stop of its form in TabIndex order, else to the form.
  void FocusLeaving(Control& control);
  // The next tab stop after `from` (null: the first), wrapping; `backwards` goes the other way.
  // Null when no other control can take the focus.
  Control* NextTabStop(Form& form, Control* from, bool backwards = false) const;

  // ---- The popup layer: one open drop-down at a time, above every form.
  void OpenPopup(Control& owner);
  // Closes the open drop-down, if any, through its owner's ClosePopup.
  void ClosePopup();
  Control* PopupOwner() const;

  // ---- Delivery (also the free functions below).
  void DeliverEvents();
  void DoEvents();
  void WaitWithEvents(int64_t ms);
  // A modal loop's pass: DoEvents, then a wait of at most 10 ms. Throws ModalLoopBound when a
  // bound is set and `passes` exceeds it.
  void ModalPass(int passes);
  // Form::ShowModal: shows, runs passes until the form is hidden or unloaded.
  void RunModal(Form& form, Form* owner);
  void SetModalPassBound(int bound) { passBound_ = bound; }  // 0: none
  int ModalDepth() const { return static_cast<int>(modal_.size()); }

  // ---- Compose and present.
  void MarkChanged() { changed_ = true; }
  // Whether a compose now draws the focused box's caret (the blink's lit phase).
  bool CaretLit() const;
  bool Changed() const { return changed_; }
  void Compose();
  void Present();  // compose and present
  int PresentCount() const { return presents_; }
  // Composes and reads the rectangle back (before any present). Without `carets` the focused
  // box's caret is left out, so a picture compared with another does not hang on the blink.
  Rgb24Image Capture(const Rect& rect, bool carets = true);
  // The rectangle as the window shows it: the frame last presented, not composed again (a
  // compose before the first present).
  Rgb24Image CaptureShown(const Rect& rect);

  // ---- Display.
  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  SDL_DisplayMode DesktopMode() const;
  void SetDesktopModeForTests(std::optional<SDL_DisplayMode> mode) { fakeDesktop_ = mode; }
  // Whether a press at (x, y) should move the OS window.
  bool OsDragHitTest(int x, int y) const;
  void SetWindowMinimized(bool minimized);

  // The program's main form: an OS close request goes to it as QueryUnload(0), except in a
  // framed window whose main form has no control box, where it is ignored. In a framed window
  // the main form's caption is the window's title.
  void SetMainForm(Form* form);
  Form* MainForm() const;
  // The framed window's title (Windows-1252); nothing in a borderless or headless one.
  void SetWindowTitle(const std::string& title);
  // The framed window's icon; false when there is no window or the picture is empty.
  bool SetWindowIcon(const Picture& picture);

  Event<const Form&, FormNotice> Notice;

  // Where the toolkit's own log lines go (a lost render device); nowhere when unset.
  void SetLogHandler(std::function<void(const std::string& line)> handler) {
    log_ = std::move(handler);
  }

  // ---- Internal bookkeeping shared by forms and the dispatcher.
  AppState& impl() { return *impl_; }

 private:
  App();
  friend class Form;
  friend struct Dispatcher;
  void ResolveCursor();
  // Compose without the engine's hooks (the caller brackets it).
  void ComposeLayers(bool carets = true);
  void RunDeferredFocus();

  std::unique_ptr<AppState> impl_;
  bool initialised_ = false;
  bool headless_ = true;
  bool decorated_ = false;
  std::string title_;
  int width_ = 800;
  int height_ = 600;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  std::deque<InputEvent> queue_;
  std::vector<int> modal_;  // form ids, bottom first
  Point mouse_;
  bool inputFocus_ = true;
  Cursor cursor_;
  CursorDescription shownCursor_;
  bool changed_ = true;
  bool unshownCompose_ = false;
  bool presentedCaret_ = false;  // whether the last present drew the caret
  int presents_ = 0;
  int passBound_ = 0;
  bool fullscreen_ = false;
  std::optional<SDL_DisplayMode> fakeDesktop_;
  std::function<void(const std::string&)> log_;
};

void DeliverEvents();
void DoEvents();
void WaitWithEvents(int64_t ms);

}  // namespace ui
