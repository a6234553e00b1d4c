// The rich-text box control: a RichTextModel the consoles write into, drawn with word wrap,
// with the text box's editing keys (refused while locked), password mask and link clicks.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/RichTextModel.h"
#include "platform/ui/ScrollBarPart.h"
#include "platform/ui/TextLayout.h"

namespace ui {

// Width of the vertical scroll bar a rich-text box shows when its text overflows.
inline constexpr int kScrollBarWidth = 16;

class RichTextBox : public Control, public RichTextModel {
 public:
  RichTextBox();
  // Asks for a redraw; counted for tests.
  void Refresh() override;
  int refreshCount() const { return refreshCount_; }

  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  bool TransparentBackground() const { return transparent_; }
  void SetTransparentBackground(bool v);
  // Whether a left press on a link raises LinkClicked (the console's link hook). On by
  // default; links exist only with AutoUrlDetect.
  bool LinkClicksOn() const { return linkClicks_; }
  void SetLinkClicksOn(bool v) { linkClicks_ = v; }
  // The first line shown; ScrollToCaret shows the caret's line (the console's last line).
  int TopLine() const { return topLine_; }
  void ScrollToCaret();
  // What is drawn: the text, or one mask character per character.
  std::string DisplayText() const;

  // ---- Layout: DisplayText() in lines wrapped between words at the text width, each part
  // measured in its own bold and italic. Kept paragraph by paragraph: a change wraps only the
  // paragraphs it touched, a new size or font everything once.
  const std::vector<TextLine>& Layout() const;
  int LineCount() const;
  TextLine Line(int index) const;
  // The pixels a line of text may take: the box less its margins and, when the text
  // overflows, the scroll bar.
  int TextWidth() const;
  bool HasScrollBar() const;
  int VisibleLines() const;
  void SetTopLine(int line);
  // The width of [start, start + length) of DisplayText() as drawn.
  int MeasureRange(int start, int length) const;
  // Control coordinates to the caret position nearest to them, and to the character under
  // them (-1 past the end of a line or the text).
  int CaretPositionAt(int x, int y) const;
  int CharacterAt(int x, int y) const;

  bool CanFocus() const override { return true; }
  bool TextCursor() const override { return true; }
  void DefaultKeyDown(int keyCode, int shift) override;
  void DefaultKeyPress(int keyAscii) override;
  void DefaultMouseDown(int button, int shift, int x, int y) override;
  void DefaultMouseMove(int buttons, int shift, int x, int y) override;
  Rect CaretRect() const override;
  bool WheelScroll(int notches) override;
  // The scroll bar: arrows, track and thumb by mouse, with the repeat.
  bool BeforeMouseDown(int button, int shift, int x, int y) override;
  void PartMouseMove(int x, int y) override;
  void PartMouseUp(int x, int y) override;
  void PartTick(int64_t now) override;
  // Draws the bar with the box at `origin` (window pixels), when it shows.
  void PaintScrollBar(Canvas& canvas, Point origin) const;

 protected:
  void TextReplaced(int32_t start, int32_t removed, int32_t inserted) override;
  void ContentReplaced() override;
  void WidthsChanged(int32_t start, int32_t length) override;

 private:
  class Measure;
  ScrollBarPart& Bar() const;
  mutable ScrollBarPart bar_{true};
  int LineOf(int position) const;
  // The lines, wrapped again where the box, its font or its text asks for it.
  const ParagraphLayout& Laid() const;
  // The nearest boundary of a line to x (from the text's left edge).
  int NearestBoundary(const TextLine& line, int x) const;
  void KeepCaretVisible();
  int refreshCount_ = 0;
  char passwordChar_ = 0;
  bool transparent_ = false;
  bool linkClicks_ = true;
  int topLine_ = 0;
  int anchor_ = -1;  // where a press began a selection; -1: no drag selects
  // The lines and what they were wrapped for.
  struct LayoutKey {
    int width = -1;
    int height = -1;
    ui::Font font;
    char mask = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  mutable LayoutKey key_;
  mutable ParagraphLayout layout_;
  mutable bool scrollBar_ = false;
  mutable uint64_t barRevision_ = ~uint64_t{0};  // the lines the bar was last decided for
  // How many lines show, for a font and height.
  struct ShownLines {
    ui::Font font;
    int height = -1;
    int lines = 1;
  };
  mutable ShownLines shownFor_;
};

}  // namespace ui
