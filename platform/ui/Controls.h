// The control kinds of the toolkit's first version, and control arrays.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TextLayout.h"

namespace ui {

// Text split at its line breaks: CR LF, LF CR, LF and CR each make one.
std::vector<std::string> SplitLines(const std::string& text);

// A caption where "&" marks the mnemonic letter and "&&" is a literal "&": the text shown and
// the position of the underlined letter (-1: none); and that letter in lower case, or 0.
std::string MnemonicCaption(const std::string& caption, int* underline = nullptr);
char MnemonicOf(const std::string& caption);

// Text alignment of labels.
enum Alignment : int { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };

class Label final : public Control {
 public:
  Label() : Control(ControlKind::Label) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int Alignment() const { return alignment_; }
  void SetAlignment(int a);
  bool BackStyleOpaque() const { return opaque_; }  // BackStyle 1; transparent (0) otherwise
  void SetBackStyleOpaque(bool opaque);
  int BorderStyle() const { return border_; }  // 0 none, 1 single
  void SetBorderStyle(int style);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  void FontChanged() override;
  // The caption split at its line breaks (CR LF, LF CR, LF and CR each make one).
  std::vector<std::string> Lines() const;
  // The lines drawn: Lines(), wrapped between words at the label's width when WordWrap is set.
  // Kept until the caption, the width, the font or WordWrap change.
  const std::vector<std::string>& DisplayLines() const;

 private:
  void FitCaption();
  std::string caption_;
  uint64_t captionRevision_ = 0;
  struct Shown {
    uint64_t captionRevision = ~uint64_t{0};
    int width = 0;
    ui::Font font;
    bool wordWrap = false;
    std::vector<std::string> lines;
  };
  mutable Shown shown_;
  int alignment_ = vbLeftJustify;
  bool opaque_ = true;
  int border_ = 0;
  bool wordWrap_ = false;
  bool autoSize_ = false;
};

class Image final : public Control {
 public:
  Image() : Control(ControlKind::Image) {}
  // With Stretch false the image takes each non-empty picture's size.
  void SetPicture(const Picture& picture);
  const Picture& GetPicture() const { return picture_; }
  // The name of the current picture ("" for none), for tests.
  const std::string& PictureSource() const { return picture_.SourceName(); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);

 private:
  Picture picture_;
  bool stretch_ = false;
};

class Shape final : public Control {
 public:
  Shape() : Control(ControlKind::Shape) {}
  int BorderStyle() const { return border_; }  // 0 transparent: nothing drawn
  void SetBorderStyle(int style);
  ColorRef BorderColor() const { return borderColor_; }
  void SetBorderColor(ColorRef c);

 private:
  int border_ = 1;
  ColorRef borderColor_ = 0;
};

// One recorded draw into a picture box's drawing layer (for tests; Cls empties the log).
struct BoxDraw {
  std::string op;  // "line", "box", "fill", "pset", "print", "picture", "image"
  Rect rect;
  ColorRef color = 0;
  std::string text;
};

// A picture box: either the engine's render target or a persistent drawing surface, and a
// container for child controls.
class PictureBox final : public Control {
 public:
  PictureBox();
  ~PictureBox() override;

  // ---- As the engine's target. The texture has the box's client size, made on first use,
  // made again (cleared) on resize; null headless.
  SDL_Texture* RenderTarget();
  // Whether the engine draws into this box (composed from the target texture).
  bool IsEngineTarget() const { return engineTarget_; }
  // Raised when the renderer lost its targets: the box was cleared and must be drawn again.
  Event<> TargetLost;
  // Raised after the box's size changed (its layer and target are already resized).
  Event<> Resize;
  // The wheel turned over the box: notches away from the user (negative: towards). Boxes are
  // the one kind whose wheel is the program's to handle (a grid that scrolls its contents).
  Event<int> MouseWheel;

  // ---- As a drawing surface: a CPU layer of ARGB pixels, uploaded when changed.
  void Cls();
  enum class LineMode { Line, Box, FilledBox };
  void Line(int x1, int y1, int x2, int y2, ColorRef color, LineMode mode = LineMode::Line);
  void PSet(int x, int y, ColorRef color);
  // Writes text at CurrentX/CurrentY in the box's font and ForeColor; moves down one line.
  void Print(const std::string& text);
  // Writes text into `area` of the box, wrapped between words at its width and clipped to it,
  // in the box's font and ForeColor. CurrentX/CurrentY end at the start of the next line.
  void PrintWrapped(const Rect& area, const std::string& text);
  int CurrentX() const { return currentX_; }
  int CurrentY() const { return currentY_; }
  void SetCurrentX(int v) { currentX_ = v; }
  void SetCurrentY(int v) { currentY_ = v; }
  // Pixels from (sx, sy, sw, sh) of the picture to (x, y, w, h); zero sizes mean the whole.
  void PaintPicture(const Picture& picture, int x, int y, int w = 0, int h = 0, int sx = 0,
                    int sy = 0, int sw = 0, int sh = 0);
  // Blended over the layer at (x, y).
  void PutImage(const Rgba32Image& image, int x, int y);
  // The layer (Width() x Height()).
  const Rgba32Image& ReadImage() const { return layer_; }
  // Setting it is a Cls with the new picture.
  void SetPicture(const Picture& picture);
  const Picture& GetPicture() const { return picture_; }
  int TextWidth(const std::string& text) const;
  int TextHeight() const;
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; }
  const std::vector<BoxDraw>& DrawLog() const { return drawLog_; }
  // Counts layer changes; the painter uploads when it differs from what it holds.
  uint64_t LayerVersion() const { return layerVersion_; }

  void Move(int left, int top, int width, int height) override;
  bool CanFocus() const override { return true; }
  bool ClicksOnRightButton() const override { return true; }
  bool WheelScroll(int notches) override;

  bool IsContainer() const override { return true; }
  // The toolkit's painter sets and resets the target texture.
  void SetTargetTexture(SDL_Texture* texture) { target_ = texture; }
  SDL_Texture* TargetTexture() const { return target_; }
  // For the compose under way: a texture composed in place of the target, its top-left
  // Width() x Height() (not owned). Whoever fills the box from a texture of its own sets it
  // just before a compose and clears it after, and need not copy into the target first.
  void SetShownTexture(SDL_Texture* texture) { shown_ = texture; }
  SDL_Texture* ShownTexture() const { return shown_; }
  void LoseTarget();

 private:
  void ResizeLayer();
  void Blend(int x, int y, uint32_t argb);
  void BlendText(const std::string& text, int x, int y, const Rect& clip);
  void Touched();
  bool engineTarget_ = false;
  SDL_Texture* target_ = nullptr;
  SDL_Texture* shown_ = nullptr;
  Rgba32Image layer_;
  uint64_t layerVersion_ = 1;
  std::vector<BoxDraw> drawLog_;
  Picture picture_;
  bool autoSize_ = false;
  int currentX_ = 0;
  int currentY_ = 0;
};

class CheckBox final : public Control {
 public:
  CheckBox();
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int Value() const { return value_; }
  // Raises Click when the value changes.
  void SetValue(int value);
  bool CanFocus() const override { return true; }
  void UserClick() override;
  void DefaultKeyPress(int keyAscii) override;

 private:
  std::string caption_;
  int value_ = 0;
};

class CommandButton final : public Control {
 public:
  CommandButton();
  // "&" marks the mnemonic letter ("&&" is a literal "&").
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The caption without the marks, and the position of the underlined letter (-1: none).
  std::string DisplayCaption(int* underline = nullptr) const;
  bool CanFocus() const override { return true; }
  void DefaultKeyPress(int keyAscii) override;
  char Mnemonic() const override;

 private:
  std::string caption_;
};

// Fires during event delivery when Interval ms passed since it last fired or was restarted.
class Timer final : public Control {
 public:
  Timer() : Control(ControlKind::Timer) { SetVisible(false); }
  int Interval() const { return interval_; }
  void SetInterval(int ms);           // restarts the count; 0 never fires
  void SetEnabled(bool on) override;  // true restarts the count
  Event<> Tick;                       // the Timer event

  // ---- Used by the delivery step.
  int64_t LastFired() const { return last_; }
  void Restart();
  bool Running() const { return running_; }
  void Fire();

 private:
  int interval_ = 0;
  int64_t last_ = 0;
  bool running_ = false;
};

// Elements of one name with indices (gaps allowed). The elements belong to the form; the array
// indexes them and forwards their events with the index first.
template <class T>
class ControlArray {
 public:
  ControlArray() = default;
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  // VbError 340 for a missing element.
  T& operator()(int index) const;
  bool Exists(int index) const { return items_.count(index) != 0; }
  int LBound() const;  // VbError 340 when empty
  int UBound() const;
  int Count() const { return static_cast<int>(items_.size()); }
  // Creates element `index` as a copy of the lowest one (hidden, just under it in z-order).
  // VbError 360 when it exists.
  T& Load(int index);
  void Unload(int index);
  // Index order.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& [i, item] : items_) f(i, *item);
  }

  Event<int, int, int, float, float> MouseDown;  // index, button, shift, x, y
  Event<int, int, int, float, float> MouseMove;
  Event<int, int, int, float, float> MouseUp;
  Event<int> Click;
  Event<int> DblClick;
  Event<int, int&, int> KeyDown;
  Event<int, int&> KeyPress;
  Event<int, int&, int> KeyUp;
  Event<int> GotFocus;
  Event<int> LostFocus;
  Event<int> Change;

  // The form adds elements built from its layout table.
  void Adopt(T& item);

 private:
  std::map<int, T*> items_;
  std::vector<Connection> links_;
};

}  // namespace ui
