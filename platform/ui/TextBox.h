// Text boxes: single-line editing, and multi-line editing or read-only viewing with an optional
// vertical scroll bar; caret, selection, clipboard, MaxLength and the CR LF rules.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollBarPart.h"
#include "platform/ui/TextLayout.h"

namespace ui {

// Pasted text for a multi-line box: LF, CR and LF CR each become CR LF (CR LF stays).
std::string NormaliseLineBreaks(const std::string& text);
// The longest start of `text` that fits `room` characters without ending between CR and LF.
std::string CutToRoom(const std::string& text, int room);

class TextBox final : public Control {
 public:
  TextBox();
  const std::string& Text() const { return text_; }
  // Raises Change when different; the caret goes to the end and the first line shows.
  void SetText(const std::string& text);
  int MaxLength() const { return maxLength_; }  // 0: no limit; CR LF counts two
  void SetMaxLength(int v) { maxLength_ = v; }
  char PasswordChar() const { return passwordChar_; }  // 0: none
  void SetPasswordChar(char c);
  // No edits of any kind; the caret, selection, copy, scroll bar and wheel still work.
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { locked_ = v; }
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v);
  // 0 none, 2 vertical (1 and 3 read as 0 and 2: there is no horizontal bar).
  int ScrollBars() const { return scrollBars_; }
  void SetScrollBars(int v);
  int BorderStyle() const { return border_; }  // 1 draws a 1-pixel frame
  void SetBorderStyle(int v);
  bool TransparentBackground() const { return transparent_; }
  void SetTransparentBackground(bool v);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  // Scrolls the caret into view.
  void SetSelStart(int v);
  void SetSelLength(int v);
  std::string SelText() const;
  void SetSelText(const std::string& text);
  // What is drawn: the text, or one mask character per character.
  std::string DisplayText() const;
  // The lines of DisplayText() as drawn: one for a single-line box; a multi-line box wraps
  // between words at its width (less the bar's). Kept paragraph by paragraph: an edit wraps
  // only the paragraphs it touched, a new text, width or font everything once.
  const std::vector<TextLine>& Layout() const;
  int LineCount() const;
  TextLine Line(int index) const;
  // The first line shown of a multi-line box, and how many fit.
  int TopLine() const { return topLine_; }
  void SetTopLine(int line);
  int VisibleLines() const;
  // The vertical bar of a multi-line box with ScrollBars 2, in control pixels; it is always
  // shown, with grey arrows and no thumb while the text fits.
  bool HasScrollBar() const { return multiLine_ && scrollBars_ == 2; }
  const ScrollBarPart& ScrollBar() const;

  bool CanFocus() const override { return true; }
  bool TextCursor() const override { return true; }
  void DefaultKeyDown(int keyCode, int shift) override;
  void DefaultKeyPress(int keyAscii) override;
  void DefaultMouseDown(int button, int shift, int x, int y) override;
  void DefaultMouseMove(int buttons, int shift, int x, int y) override;
  void DefaultDblClick(int x, int y) override;
  Rect CaretRect() const override;
  bool WheelScroll(int notches) override;
  bool BeforeMouseDown(int button, int shift, int x, int y) override;
  void PartMouseMove(int x, int y) override;
  void PartMouseUp(int x, int y) override;
  void PartTick(int64_t now) override;
  void ApplyLayout(const LayoutProps& props) override;
  void CopyFrom(const Control& source) override;

 private:
  void Replace(const std::string& text, bool user);
  int Caret() const { return selStart_ == anchor_ ? selStart_ + selLength_ : selStart_; }
  // Moves the caret; with `extend` the anchor stays and the selection grows or shrinks.
  void MoveCaret(int caret, bool extend);
  void ScrollToCaret();
  int LineOf(int pos) const;
  int XOf(int pos) const;  // from the text's left edge
  // The position nearest to x on a layout line.
  int PosAt(int line, int x) const;
  // The position under a point of the control (multi-line: its line; single: its column).
  int PosAtPoint(int x, int y) const;
  int LineSkip() const;
  void SyncBar() const;
  // The width of [start, start + length) of DisplayText().
  int MeasureShown(int start, int length) const;
  // The multi-line box's lines, wrapped again where its width, font or text asks for it.
  const ParagraphLayout& Laid() const;

  std::string text_;
  int maxLength_ = 0;
  char passwordChar_ = 0;
  bool locked_ = false;
  bool multiLine_ = false;
  int scrollBars_ = 0;
  int border_ = 1;
  bool transparent_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
  int anchor_ = 0;
  int topLine_ = 0;
  int desiredX_ = -1;  // kept across successive Up/Down presses
  struct LayoutKey {
    int width = -1;
    ui::Font font;
    char mask = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  mutable LayoutKey key_;
  mutable ParagraphLayout layout_;
  mutable std::vector<TextLine> single_;  // a single-line box's one line
  mutable ScrollBarPart bar_{true};
};

}  // namespace ui
