// The base of every control: name, index, geometry in its container, common properties, the
// multicast events, and the hooks the dispatcher calls for a kind's default processing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Colors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Event.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Form;
class PictureBox;
class Canvas;
struct DrawOp;
struct LayoutProps;

enum class ControlKind {
  Label,
  Image,
  Shape,
  PictureBox,
  TextBox,
  RichTextBox,
  CheckBox,
  CommandButton,
  Timer,
  ListBox,
  ComboBox,
  OptionButton,
  HScrollBar,
  Frame,
  ProgressBar,
};
const char* KindName(ControlKind kind);

// MousePointer values that mean something to the toolkit; others read back as set.
enum MousePointerValue : int {
  vbDefault = 0,
  vbArrow = 1,
  vbCrosshair = 2,
  vbIbeam = 3,
  vbHourglass = 11,
  vbCustom = 99,
};

// Mouse buttons.
enum MouseButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

class Control {
 public:
  explicit Control(ControlKind kind);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  ControlKind Kind() const { return kind_; }
  // Label, Image, Shape and Timer: drawn and hit beneath the windowed kinds, never focused.
  bool Windowless() const;
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 outside arrays
  // Stable for the control's lifetime, unique in the process (the view's "window handle").
  int Id() const { return id_; }
  Form* Parent() const { return form_; }
  Control* Container() const { return container_; }  // a picture box or frame; null: the form
  // "frmX.picBox.lblName(3)" style path for recordings and messages.
  std::string Path() const;

  int Left() const { return rect_.x; }
  int Top() const { return rect_.y; }
  int Width() const { return rect_.w; }
  int Height() const { return rect_.h; }
  Rect Bounds() const { return rect_; }  // in the container's client area
  void SetLeft(int v) { Move(v, rect_.y, rect_.w, rect_.h); }
  void SetTop(int v) { Move(rect_.x, v, rect_.w, rect_.h); }
  void SetWidth(int v) { Move(rect_.x, rect_.y, v, rect_.h); }
  void SetHeight(int v) { Move(rect_.x, rect_.y, rect_.w, v); }
  virtual void Move(int left, int top, int width, int height);
  // Where the control lies in the window (logical pixels), and that clipped by its containers.
  Rect WindowRect() const;
  Rect VisibleWindowRect() const;

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);
  // Visible and enabled, and so are its containers and its form.
  bool EffectivelyVisible() const;
  bool EffectivelyEnabled() const;

  const std::string& ToolTipText() const { return toolTip_; }
  void SetToolTipText(const std::string& text) { toolTip_ = text; }
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int pointer) { mousePointer_ = pointer; }
  const Cursor& MouseIcon() const { return mouseIcon_; }
  void SetMouseIcon(const Cursor& icon) { mouseIcon_ = icon; }
  // A cursor for the control and what it contains, below any MousePointer (animated cursors).
  void SetClassCursor(const Cursor& cursor) { classCursor_ = cursor; }
  const Cursor& ClassCursor() const { return classCursor_; }

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int v) { tabIndex_ = v; }

  // Without a font of its own a control shows its form's.
  ui::Font Font() const;
  void SetFont(const ui::Font& font);
  bool HasOwnFont() const { return hasFont_; }
  ColorRef ForeColor() const { return foreColor_; }
  void SetForeColor(ColorRef c);
  void SetForeColor(Color c) { SetForeColor(ToColorLong(c)); }
  ColorRef BackColor() const { return backColor_; }
  void SetBackColor(ColorRef c);
  void SetBackColor(Color c) { SetBackColor(ToColorLong(c)); }
  // Drawn at full alpha over a see-through form.
  bool IgnoreFormOpacity() const { return ignoreOpacity_; }
  void SetIgnoreFormOpacity(bool v) { ignoreOpacity_ = v; }

  // 0 front, 1 back, within its container and its layer (windowed or windowless).
  void ZOrder(int position = 0);
  // Focuses the control and activates its form. VbError 5 when it or its form is hidden or
  // disabled, or it cannot take the focus.
  void SetFocus();
  bool HasFocus() const;
  virtual void Refresh();

  Event<int, int, float, float> MouseDown;  // button, shift, x, y (relative to the control)
  Event<int, int, float, float> MouseMove;  // buttons held
  Event<int, int, float, float> MouseUp;
  Event<> Click;
  Event<> DblClick;
  Event<int&, int> KeyDown;  // keyCode (0 ends the event), shift
  Event<int&> KeyPress;      // keyAscii (0 ends the event)
  Event<int&, int> KeyUp;
  Event<> GotFocus;
  Event<> LostFocus;
  Event<> Change;

  // ---- Used by the toolkit's dispatcher and painters.
  virtual bool CanFocus() const { return false; }
  // Whether a right-button release raises Click too.
  virtual bool ClicksOnRightButton() const { return false; }
  // Default processing after the handlers (a code the handlers left non-zero).
  virtual void DefaultKeyDown(int /*keyCode*/, int /*shift*/) {}
  virtual void DefaultKeyPress(int /*keyAscii*/) {}
  virtual void DefaultMouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
  virtual void DefaultMouseMove(int /*buttons*/, int /*shift*/, int /*x*/, int /*y*/) {}
  virtual void DefaultDblClick(int /*x*/, int /*y*/) {}
  // A click the user made (not code); check boxes toggle before Click is raised.
  virtual void UserClick() { Click.Emit(); }
  // Whether the pointer shows an I-beam over it by default.
  virtual bool TextCursor() const { return false; }
  // The Alt+letter mnemonic (lower case), or 0.
  virtual char Mnemonic() const { return 0; }
  // Where the caret is drawn (window pixels, one pixel wide); empty for kinds without one.
  virtual Rect CaretRect() const { return {}; }
  // The wheel over the control: `notches` away from the user (negative: towards). Whether the
  // control scrolled by it; nothing else happens and no event is raised.
  virtual bool WheelScroll(int /*notches*/) { return false; }
  // SetFont gave the control a font of its own (auto-sized kinds measure again).
  virtual void FontChanged() {}

  // Picture boxes and frames hold child controls: hit tests and drawing recurse into them.
  virtual bool IsContainer() const { return false; }
  // Whether Tab stops here now (an option group stops only at its selected button).
  virtual bool IsTabStop() const { return tabStop_; }
  // A press, after the focus change and before MouseDown or DblClick. True when a part with a
  // behaviour of its own (a scroll bar) took it: until the release no mouse event is raised on
  // the control and the part gets the moves, the release and the repeat ticks instead.
  virtual bool BeforeMouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {
    return false;
  }
  virtual void PartMouseMove(int /*x*/, int /*y*/) {}
  virtual void PartMouseUp(int /*x*/, int /*y*/) {}
  // Called at every event delivery while a part holds the press (auto-repeat).
  virtual void PartTick(int64_t /*now*/) {}

  // ---- Kinds that draw themselves: DescribeDraw fills the op's kind, text and value (false
  // draws nothing); Paint draws the op with the window painter.
  virtual bool DescribeDraw(DrawOp& /*op*/) const { return false; }
  virtual void Paint(Canvas& /*canvas*/, const DrawOp& /*op*/) const {}
  // An open drop-down drawn above every form (a combo's list): its window rectangle, or empty.
  // While it is open, presses, moves and the wheel go to it; a press outside closes it.
  virtual Rect PopupRect() const { return {}; }
  virtual void DescribePopup(DrawOp& /*op*/) const {}
  virtual void PopupMouseDown(int /*button*/, int /*x*/, int /*y*/) {}
  virtual void PopupMouseMove(int /*x*/, int /*y*/) {}
  virtual void PopupWheel(int /*notches*/) {}
  // Closes the drop-down without a choice.
  virtual void ClosePopup() {}

  // ---- Layout rows and control arrays: the kind's own properties.
  virtual void ApplyLayout(const LayoutProps& /*props*/) {}
  virtual void CopyFrom(const Control& /*source*/) {}

  // Marks the screen as changed (compose on the next present).
  void Invalidate() const;

 private:
  friend class Form;
  ControlKind kind_;
  int id_;
  std::string name_;
  int index_ = -1;
  Form* form_ = nullptr;
  Control* container_ = nullptr;
  Rect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string toolTip_;
  int mousePointer_ = 0;
  Cursor mouseIcon_;
  Cursor classCursor_;
  bool tabStop_ = false;
  int tabIndex_ = 0;
  ui::Font font_;
  bool hasFont_ = false;
  ColorRef foreColor_ = static_cast<ColorRef>(0x80000012);
  ColorRef backColor_ = static_cast<ColorRef>(0x8000000F);
  bool ignoreOpacity_ = false;
  bool removed_ = false;  // unloaded from a control array; destroyed when the form is idle
};

}  // namespace ui
