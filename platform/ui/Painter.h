// The draw interface of compose: one operation per element, which a painter turns into pixels
// (SdlPainter) or a record (RecordingPainter).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Capture.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Form;
class Control;

enum class DrawKind {
  FormBack,  // back colour and picture, key applied
  FormFrame,
  Label,
  Image,
  Shape,
  PictureBox,
  TextBox,
  RichTextBox,
  CheckBox,
  CommandButton,
  Caret,
  Tooltip,
  ListBox,
  ComboBox,
  ComboList,  // a dropped combo list, in the popup layer
  OptionButton,
  ScrollBar,
  Frame,
  ProgressBar,
  Menu,
  FocusRect,
};
const char* DrawKindName(DrawKind kind);

struct DrawOp {
  DrawKind kind = DrawKind::FormBack;
  std::string form;     // form name
  std::string control;  // control path within the form ("" for the form itself)
  Rect rect;            // window pixels
  Rect clip;            // what of it may be drawn
  std::string pictureSource;
  std::string text;  // as drawn: password boxes give only the mask
  ColorRef foreColor = 0;
  ColorRef backColor = 0;
  int alpha = 255;
  bool opaque = true;                   // whether the back colour is drawn
  int value = 0;                        // check-box value, caret position, shape border
  Font font;                            // what the text is drawn in
  const Form* formPtr = nullptr;        // valid during the draw only
  const Control* controlPtr = nullptr;  // valid during the draw only
};

class Painter {
 public:
  virtual ~Painter() = default;
  // A compose of a width x height screen starts.
  virtual void BeginCompose(int width, int height) = 0;
  // A layer drawn with alpha below 255 (a see-through form) starts and ends around its ops.
  virtual void BeginLayer(const Rect& rect, int alpha) = 0;
  virtual void EndLayer() = 0;
  virtual void Draw(const DrawOp& op) = 0;
  virtual void EndCompose() = 0;
  // Shows the last compose in the window.
  virtual void Present() = 0;
  // Reads back a rectangle of the last compose.
  virtual Rgb24Image Read(const Rect& rect) = 0;
  // The cursor chosen changed (its description).
  virtual void CursorChanged(const std::string& description) = 0;
};

}  // namespace ui
