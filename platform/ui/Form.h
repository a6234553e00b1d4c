// Forms: layers of the one window, built from a layout table, loaded on first use, shown,
// hidden, shown modally and unloaded with deferred destruction; and the registry of forms.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

namespace ui {

class MenuItem;
struct MenuEntry;

enum FormBorderStyle : int {
  vbBSNone = 0,
  vbFixedSingle = 1,
  vbFixedDialog = 3,
  vbFixedToolWindow = 4,
};
enum StartUpPosition : int { vbStartUpManual = 0, vbStartUpOwner = 1, vbStartUpScreen = 2 };
enum WindowStateValue : int { vbNormal = 0, vbMinimized = 1 };
// QueryUnload reasons.
enum UnloadMode : int { vbFormControlMenu = 0, vbFormCode = 1, vbFormOwner = 5 };

// Frame metrics of the standard frames.
inline constexpr int kFrameBorder = 3;
inline constexpr int kCaptionHeight = 18;
inline constexpr int kToolCaptionHeight = 15;

// Per row, the [start, end) runs of pixels that belong to the form.
struct HitMask {
  int width = 0;
  int height = 0;
  std::vector<std::vector<std::pair<int, int>>> rows;
  bool Contains(int x, int y) const;
  // Per row, the runs of pixels whose colour (alpha ignored) differs from `key`.
  static HitMask FromImage(const Rgba32Image& image, Color key);
};

// Properties a layout table may set, chained: LayoutProps().Caption("OK").Enabled(false).
// Unset ones keep the kind's defaults.
struct LayoutProps {
  LayoutProps() = default;
  std::optional<std::string> caption;  // Caption, or Text of text boxes
  std::optional<bool> visible;
  std::optional<bool> enabled;
  std::optional<bool> tabStop;
  std::optional<int> tabIndex;
  std::optional<ColorRef> backColor;
  std::optional<ColorRef> foreColor;
  std::optional<ui::Font> font;
  std::string container;  // name of a picture box or frame; "" for the form
  std::string toolTip;
  int interval = 0;          // timers
  char passwordChar = 0;     // text boxes
  bool transparent = false;  // label BackStyle 0, text-box TransparentBackground
  int alignment = 0;         // labels
  int maxLength = 0;         // text boxes
  std::optional<int> style;  // list box 0/1, combo box 0/2
  bool sorted = false;       // combo boxes
  std::optional<int> itemHeight;
  std::vector<std::string> items;                    // design-time rows of lists and combos
  std::optional<std::pair<int64_t, int64_t>> range;  // Min, Max (scroll and progress bars)
  std::optional<int64_t> value;              // scroll and progress bars, option and check boxes
  std::optional<std::pair<int, int>> steps;  // SmallChange, LargeChange
  bool multiLine = false;                    // text boxes
  int scrollBars = 0;                        // text boxes: 0 none, 2 vertical
  bool locked = false;                       // text boxes
  std::optional<int> border;                 // BorderStyle
  bool panel = false;                        // frames: the panel look

  LayoutProps& Caption(std::string v) { return caption = std::move(v), *this; }
  LayoutProps& Visible(bool v) { return visible = v, *this; }
  LayoutProps& Enabled(bool v) { return enabled = v, *this; }
  LayoutProps& TabStop(bool v) { return tabStop = v, *this; }
  LayoutProps& TabIndex(int v) { return tabIndex = v, *this; }
  LayoutProps& BackColor(ColorRef v) { return backColor = v, *this; }
  LayoutProps& ForeColor(ColorRef v) { return foreColor = v, *this; }
  LayoutProps& SetFont(ui::Font v) { return font = std::move(v), *this; }
  LayoutProps& In(std::string v) { return container = std::move(v), *this; }
  LayoutProps& ToolTip(std::string v) { return toolTip = std::move(v), *this; }
  LayoutProps& Interval(int v) { return interval = v, *this; }
  LayoutProps& PasswordChar(char v) { return passwordChar = v, *this; }
  LayoutProps& Transparent(bool v = true) { return transparent = v, *this; }
  LayoutProps& Alignment(int v) { return alignment = v, *this; }
  LayoutProps& MaxLength(int v) { return maxLength = v, *this; }
  LayoutProps& Style(int v) { return style = v, *this; }
  LayoutProps& Sorted(bool v = true) { return sorted = v, *this; }
  LayoutProps& ItemHeight(int v) { return itemHeight = v, *this; }
  LayoutProps& Items(std::vector<std::string> v) { return items = std::move(v), *this; }
  LayoutProps& Range(int64_t min, int64_t max) { return range = std::make_pair(min, max), *this; }
  LayoutProps& Value(int64_t v) { return value = v, *this; }
  LayoutProps& Steps(int small, int large) { return steps = std::make_pair(small, large), *this; }
  LayoutProps& MultiLine(bool v = true) { return multiLine = v, *this; }
  LayoutProps& ScrollBars(int v) { return scrollBars = v, *this; }
  LayoutProps& Locked(bool v = true) { return locked = v, *this; }
  LayoutProps& Border(int v) { return border = v, *this; }
  LayoutProps& Panel(bool v = true) { return panel = v, *this; }
};

struct LayoutEntry {
  std::string name;
  ControlKind kind;
  int index = -1;
  Rect rect;
  LayoutProps props;
};

class Form {
 public:
  explicit Form(std::string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  const std::string& Name() const { return name_; }
  int Id() const { return id_; }

  // ---- Construction. Controls are created in table order (their TabIndex order).
  void Build(const std::vector<LayoutEntry>& table);
  Control& AddControl(ControlKind kind, const std::string& name, const Rect& rect, int index = -1,
                      Control* container = nullptr);
  template <class T>
  T& Add(const std::string& name, const Rect& rect, int index = -1, Control* container = nullptr);
  // The control of that name (and index); VbError 340 when there is none.
  Control& Ctl(const std::string& name, int index = -1) const;
  template <class T>
  T& Ctl(const std::string& name, int index = -1) const {
    return dynamic_cast<T&>(Ctl(name, index));
  }
  Control* FindControl(const std::string& name, int index = -1) const;
  Control* FindControlById(int id) const;
  // Adopts every element named `name` into the array.
  template <class T>
  void BindArray(ControlArray<T>& array, const std::string& name);
  // A copy of `source` as element `index` (control arrays).
  Control& CloneControl(const Control& source, int index);
  // Unregisters a control at once; it is destroyed when the form is idle.
  void RemoveControl(Control& control);
  // Moves a control to the front (0) or back (1) of its container's layer.
  void ZOrderControl(Control& control, int position);
  // Live controls in creation order.
  std::vector<Control*> Controls() const;

  // ---- Popup menus (there is no menu bar). AddMenu makes a menu of these items; Menu finds a
  // menu or an item below one by name (VbError 340 when there is none).
  MenuItem& AddMenu(const std::string& name, const std::vector<MenuEntry>& items);
  MenuItem& Menu(const std::string& name) const;
  // Shows the menu's visible items at `at` (client pixels; the pointer by default) and runs a
  // modal loop until an item is chosen or the menu is cancelled. The chosen item's Click runs
  // before it returns. The form keeps its activation and its focus.
  void PopupMenu(MenuItem& menu, std::optional<Point> at = std::nullopt);

  // ---- Lifecycle.
  void Show(Form* owner = nullptr);
  void ShowModal(Form* owner = nullptr);
  void Hide();
  // QueryUnload(1) and Unloading may cancel; returns whether the form was unloaded.
  bool Unload();
  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool v);
  Form* Owner() const;
  bool IsModal() const { return modal_; }

  // ---- Geometry: the outer rectangle in window pixels; controls sit in the client area.
  int Left() const { return rect_.x; }
  int Top() const { return rect_.y; }
  int Width() const { return rect_.w; }
  int Height() const { return rect_.h; }
  Rect Bounds() const { return rect_; }
  void Move(int left, int top, int width = -1, int height = -1);
  int ScaleWidth() const;
  int ScaleHeight() const;
  Point ClientOrigin() const;  // window position of client (0, 0)
  int CaptionHeight() const;   // 0 for borderless forms
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int style);
  bool ControlBox() const { return controlBox_; }
  void SetControlBox(bool v) { controlBox_ = v; }
  int StartUpPosition() const { return startUp_; }
  void SetStartUpPosition(int v) { startUp_ = v; }
  // The form that fills the window: moved by moving the OS window, never off the screen.
  bool FillsWindow() const { return fillsWindow_; }
  void SetFillsWindow(bool v) { fillsWindow_ = v; }
  void SetFocus();
  void ZOrder(int position = 0);
  // Compose and present now.
  void Refresh();

  // ---- Look.
  ColorRef BackColor() const { return backColor_; }
  void SetBackColor(ColorRef c);
  void SetBackColor(Color c) { SetBackColor(ToColorLong(c)); }
  ColorRef ForeColor() const { return foreColor_; }
  void SetForeColor(ColorRef c) { foreColor_ = c; }
  const ui::Font& Font() const { return font_; }
  void SetFont(const ui::Font& f) { font_ = f; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  void SetPicture(const Picture& picture);
  const Picture& GetPicture() const { return picture_; }
  const std::string& PictureSource() const { return picture_.SourceName(); }
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int p) { mousePointer_ = p; }
  const Cursor& MouseIcon() const { return mouseIcon_; }
  void SetMouseIcon(const Cursor& icon) { mouseIcon_ = icon; }
  void SetClassCursor(const Cursor& c) { classCursor_ = c; }
  const Cursor& ClassCursor() const { return classCursor_; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool v) { keyPreview_ = v; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  bool ShowInTaskbar() const { return showInTaskbar_; }
  void SetShowInTaskbar(bool v) { showInTaskbar_ = v; }
  int WindowState() const { return windowState_; }
  void SetWindowState(int state);

  // Pixels of the background equal to the key are invisible and let clicks through.
  void SetTransparentKey(std::optional<Color> key);
  std::optional<Color> TransparentKey() const { return key_; }
  void SetHitMask(std::optional<HitMask> mask);
  const std::optional<HitMask>& GetHitMask() const {
    EnsureBackground();
    return mask_;
  }
  // Whether the form takes a point given in window pixels (keyed pixels do not).
  bool HitsAt(int x, int y) const;
  // The background as ARGB pixels (back colour, picture, key applied), for the painters.
  const std::vector<uint32_t>& BackgroundPixels() const {
    EnsureBackground();
    return background_;
  }
  uint64_t BackgroundVersion() const {
    EnsureBackground();
    return backgroundVersion_;
  }
  int Opacity() const { return opacity_; }
  void SetOpacity(int alpha);

  // Dragging: a floating form follows the pointer until the left button is released.
  void BeginSystemMove();
  // A press on the body of the window-filling form above this y (0 or less: anywhere) moves
  // the OS window.
  void SetOsDragBand(std::optional<int> limitY) { osDragBand_ = limitY; }
  std::optional<int> OsDragBand() const { return osDragBand_; }

  // ---- Events.
  Event<> Load;
  Event<> Activate;
  Event<> Deactivate;
  Event<int&, int> QueryUnload;  // cancel, reason
  Event<int&> Unloading;         // cancel (the form's Unload event)
  Event<> Resize;
  Event<int, int, float, float> MouseDown;
  Event<int, int, float, float> MouseMove;
  Event<int, int, float, float> MouseUp;
  Event<> Click;
  Event<> DblClick;
  Event<int&, int> KeyDown;
  Event<int&> KeyPress;
  Event<int&, int> KeyUp;
  Event<> GotFocus;
  Event<> LostFocus;

  // ---- Used by the toolkit.
  // A popup (a menu) shows in the modal band without taking the activation; it takes the keys
  // while it is the top modal form, and a press outside it calls PressOutside.
  virtual bool IsPopup() const { return false; }
  virtual void PressOutside() {}
  // A form that draws itself (a menu) instead of its back, frame and controls: DescribeDraw
  // fills the op's kind, text and value; Paint draws it.
  virtual bool DescribeDraw(DrawOp& /*op*/) const { return false; }
  virtual void Paint(Canvas& /*canvas*/, const DrawOp& /*op*/) const {}
  int BusyCount() const { return busy_; }
  Control* FocusedControl() const;
  void RememberFocus(Control* c);
  int ActivationStamp() const { return stamp_; }
  // Unload with a reason; `force` ignores cancels (owner unloading, UnloadAll).
  bool UnloadWithReason(int reason);
  // Marks the background for rebuilding when it is next read: a loading form sets its look
  // several times before anything shows it.
  void RebuildBackground();
  void EnsureBackground() const;
  void PurgeRemoved();
  void StopTimers();

 private:
  friend class App;
  friend class Control;
  friend struct BusyGuard;
  friend struct AppState;
  friend struct Dispatcher;
  void ClampPosition();
  void Place(Form* owner);

  std::string name_;
  int id_;
  Rect rect_{0, 0, 320, 240};
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<Control>> removed_;
  std::vector<std::unique_ptr<MenuItem>> menus_;
  bool loaded_ = false;  // registered and not unloaded
  bool visible_ = false;
  bool modal_ = false;
  int ownerId_ = 0;
  int busy_ = 0;
  int focusedId_ = 0;
  int stamp_ = 0;
  int borderStyle_ = vbBSNone;
  bool controlBox_ = false;
  int startUp_ = vbStartUpManual;
  bool fillsWindow_ = false;
  ColorRef backColor_ = static_cast<ColorRef>(0x8000000F);
  ColorRef foreColor_ = static_cast<ColorRef>(0x80000012);
  ui::Font font_;
  std::string caption_;
  Picture picture_;
  int mousePointer_ = 0;
  Cursor mouseIcon_;
  Cursor classCursor_;
  bool keyPreview_ = false;
  bool unloading_ = false;  // past QueryUnload and Unload: focus requests are dropped
  bool enabled_ = true;
  bool showInTaskbar_ = true;
  int windowState_ = vbNormal;
  std::optional<Color> key_;
  mutable std::optional<HitMask> mask_;
  mutable std::vector<uint32_t> background_;
  mutable uint64_t backgroundVersion_ = 0;
  mutable bool backgroundStale_ = false;
  int opacity_ = 255;
  std::optional<int> osDragBand_;
};

template <class T>
T& Form::Add(const std::string& name, const Rect& rect, int index, Control* container) {
  return dynamic_cast<T&>(AddControl(T().Kind(), name, rect, index, container));
}

template <class T>
void Form::BindArray(ControlArray<T>& array, const std::string& name) {
  for (Control* c : Controls())
    if (c->Name() == name && c->Index() >= 0) array.Adopt(dynamic_cast<T&>(*c));
}

// The registry of loaded forms, one instance per form class.
class Forms {
 public:
  // The loaded instance; loads it hidden first (construct, register, Load) when needed.
  template <class T>
  static T& Get() {
    if (Form* f = FindByType(typeid(T))) return static_cast<T&>(*f);
    return static_cast<T&>(LoadNew(typeid(T), std::make_unique<T>()));
  }
  // Never load.
  template <class T>
  static T* Find() {
    return static_cast<T*>(FindByType(typeid(T)));
  }
  template <class T>
  static bool IsLoaded() {
    return FindByType(typeid(T)) != nullptr;
  }
  template <class T>
  static bool IsVisible() {
    Form* f = FindByType(typeid(T));
    return f && f->IsVisible();
  }
  template <class... Keep>
  static void UnloadAllExcept() {
    UnloadAllBut({std::type_index(typeid(Keep))...});
  }
  // Unloads every form, ignoring cancels and failures.
  static void UnloadAll() { UnloadAllBut({}); }
  // Registers a form that is not looked up by type (toolkit dialogs, tests), and runs Load.
  static Form& LoadInstance(std::unique_ptr<Form> form);
  // Loaded forms, bottom of the z-order first.
  static std::vector<Form*> Loaded();

  static Form* FindByType(std::type_index type);
  static Form& LoadNew(std::type_index type, std::unique_ptr<Form> form);
  static void UnloadAllBut(const std::vector<std::type_index>& keep);
};

}  // namespace ui

// Control arrays need the whole Form.
#include "platform/ui/ControlArray.inl"
