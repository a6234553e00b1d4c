// Text boxes: editing, caret movement over layout lines, the clipboard, the embedded vertical
// bar and the view that follows the caret.
#include "platform/ui/TextBox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

namespace {

// The clipboard: SDL's when a video subsystem runs, else one kept in the process.
std::string& LocalClipboard() {
  // One string for the whole process, shared by all text boxes and held as UTF-8, like SDL's own
  // clipboard text.
  static std::string text;
  return text;
}
void SetClipboard(const std::string& cp1252) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    SDL_SetClipboardText(cp1252::ToUtf8(cp1252).c_str());
  else
    LocalClipboard() = cp1252::ToUtf8(cp1252);
}
// Windows-1252; characters outside it are dropped.
std::string GetClipboard() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    char* text = SDL_GetClipboardText();
    std::string out = text ? cp1252::FromUtf8(text) : "";
    // SDL hands over an allocated copy that the caller must free; SDL_free accepts null.
    SDL_free(text);
    return out;
  }
  return cp1252::FromUtf8(LocalClipboard());
}

constexpr int kBarWidth = 16;

}  // namespace

// Two equal characters in a row are two breaks: in "a\n\n\rb" the first LF stands alone and the
// second pairs with the CR, giving two CR LF between a and b.
std::string NormaliseLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    // CR LF and LF CR are one break; a lone CR or LF is one too.
    if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
      ++i;
    out += "\r\n";
  }
  return out;
}

std::string CutToRoom(const std::string& text, int room) {
  if (room <= 0) return {};
  // Returning here also keeps text[n] below within the string.
  if (static_cast<size_t>(room) >= text.size()) return text;
  size_t n = static_cast<size_t>(room);
  // With "ab\r\ncd" and room 3 the cut would fall after the CR, so only "ab" is kept.
  if (text[n - 1] == '\r' && text[n] == '\n') --n;  // never a lone CR
  return text.substr(0, n);
}

TextBox::TextBox() : Control(ControlKind::TextBox) {
  SetTabStop(true);
  SetBackColor(kSysWindow);
  SetForeColor(kSysWindowText);
  // The bar's value is the top line itself. SyncBar gives the bar the same limits SetTopLine
  // clamps to, so the value is stored as it comes.
  bar_.Changed = [this](int value, bool) {
    topLine_ = value;
    Invalidate();
  };
}

std::string TextBox::DisplayText() const {
  // One mask character per stored character, line breaks included, keeps positions in the shown
  // text equal to positions in text_.
  if (passwordChar_ != 0) return std::string(text_.size(), passwordChar_);
  return text_;
}

void TextBox::SetText(const std::string& text) {
  const bool changed = text != text_;
  text_ = text;
  if (changed) layout_.Invalidate();
  selStart_ = anchor_ = static_cast<int>(text_.size());
  selLength_ = 0;
  topLine_ = 0;  // text set by code shows its first line
  desiredX_ = -1;
  Invalidate();
  // Raised last, so a handler that reads this box or sets its text again finds the caret,
  // selection and view already updated.
  if (changed) Change.Emit();
}

const ParagraphLayout& TextBox::Laid() const {
  // The 4 is the 2-pixel inset on both sides, which PosAtPoint and CaretRect also use. A box 200
  // wide with a bar wraps at 200 - 4 - 16 = 180.
  const LayoutKey key{Width() - 4 - (HasScrollBar() ? kBarWidth : 0), Font(), passwordChar_};
  // Width, font and mask changes are noticed here on the next use, so their setters need not touch
  // the layout. The text is not in the key: code that changes text_ must call Invalidate or Edited
  // itself.
  if (!(key == key_)) {
    key_ = key;
    layout_.Invalidate();
  }
  if (!layout_.Valid()) {
    const std::string shown = DisplayText();
    layout_.Rebuild(shown, key.width, FontMeasure(key.font, shown));
  }
  return layout_;
}

const std::vector<TextLine>& TextBox::Layout() const {
  if (multiLine_) return Laid().Lines();
  // Refilled on each call because the text length may have changed.
  single_.assign(1, TextLine{0, static_cast<int>(text_.size())});
  return single_;
}

int TextBox::LineCount() const {
  return multiLine_ ? Laid().LineCount() : 1;
}

TextLine TextBox::Line(int index) const {
  return multiLine_ ? Laid().Line(index) : TextLine{0, static_cast<int>(text_.size())};
}

int TextBox::MeasureShown(int start, int length) const {
  if (length <= 0) return 0;
  if (passwordChar_ != 0)
    return TextMetrics::TextWidth(Font(), std::string(static_cast<size_t>(length), passwordChar_));
  return TextMetrics::TextWidth(
      Font(),
      std::string_view(text_).substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

int TextBox::LineSkip() const {
  // At least 1, because PosAtPoint divides by it.
  return std::max(1, TextMetrics::LineSkip(Font()));
}

int TextBox::VisibleLines() const {
  const int skip = TextMetrics::LineSkip(Font());
  // At least one line even in a box lower than its font, so the caret's line can always be
  // scrolled into view. Height 100 with a skip of 15 gives 96 / 15 = 6.
  return skip > 0 ? std::max(1, (Height() - 4) / skip) : 1;
}

void TextBox::SetTopLine(int line) {
  const int lines = LineCount();
  line = std::clamp(line, 0, std::max(0, lines - VisibleLines()));
  if (line == topLine_) return;
  topLine_ = line;
  Invalidate();
}

// Brings the bar up to date from the box's state just before it is used, so edits, resizes and
// scrolling need not maintain it. It is const, and bar_ mutable, because ScrollBar() needs it too.
void TextBox::SyncBar() const {
  if (!HasScrollBar()) return;
  // With a border the bar sits one pixel in, leaving the frame visible around it.
  const Rect bar = border_ == 1 ? Rect{Width() - kBarWidth - 1, 1, kBarWidth, Height() - 2}
                                : Rect{Width() - kBarWidth, 0, kBarWidth, Height()};
  const int lines = LineCount();
  const int visible = VisibleLines();
  bar_.SetRect(bar);
  bar_.Configure(0, std::max(0, lines - visible), 1, visible, visible);
  bar_.SetValue(topLine_);
  bar_.SetActive(EffectivelyEnabled() && lines > visible);
}

const ScrollBarPart& TextBox::ScrollBar() const {
  SyncBar();
  return bar_;
}

bool TextBox::WheelScroll(int notches) {
  if (!multiLine_) return false;
  SetTopLine(topLine_ - 3 * notches);
  return true;
}

int TextBox::LineOf(int pos) const {
  return multiLine_ ? Laid().LineOf(pos) : 0;
}

int TextBox::XOf(int pos) const {
  const TextLine line = Line(LineOf(pos));
  // A position beyond the line's length counts as the line's end.
  const int col = std::clamp(pos - line.start, 0, line.length);
  return MeasureShown(line.start, col);
}

int TextBox::PosAt(int line, int x) const {
  const TextLine l = Line(std::clamp(line, 0, LineCount() - 1));
  // NearestColumn works on columns of this line, so the callback measures the line's first i
  // characters and the line start is added back.
  return l.start + NearestColumn(l.length, x, [&](int i) { return MeasureShown(l.start, i); });
}

int TextBox::PosAtPoint(int x, int y) const {
  if (!multiLine_) return PosAt(0, x - 2);
  const int lines = LineCount();
  const int skip = LineSkip(), dy = y - 2;
  // Plain division would round towards zero and put a point just above the text in row 0. With a
  // skip of 15, dy -1 gives -(15 / 15) = -1, so dragging above the box reaches the previous line
  // and scrolls.
  const int row = dy >= 0 ? dy / skip : -((skip - 1 - dy) / skip);  // rounded down
  return PosAt(std::clamp(row + topLine_, 0, lines - 1), x - 2);
}

void TextBox::ScrollToCaret() {
  if (!multiLine_) return;
  const int line = LineOf(Caret());
  const int visible = VisibleLines();
  if (line < topLine_)
    SetTopLine(line);
  else if (line >= topLine_ + visible)
    SetTopLine(line - visible + 1);
}

Rect TextBox::CaretRect() const {
  const int caret = Caret();
  const int at = LineOf(caret);
  const int row = multiLine_ ? at - topLine_ : 0;
  if (row < 0 || row >= VisibleLines()) return {};  // scrolled out of view
  const ui::Font font = Font();
  const Rect w = WindowRect();
  // In window coordinates, unlike the control coordinates PosAtPoint takes.
  return {w.x + 2 + XOf(caret), w.y + 2 + row * LineSkip(), 1,
          std::max(1, TextMetrics::TextHeight(font))};
}

void TextBox::SetPasswordChar(char c) {
  passwordChar_ = c;
  Invalidate();
}
void TextBox::SetMultiLine(bool v) {
  multiLine_ = v;
  Invalidate();
}
void TextBox::SetScrollBars(int v) {
  scrollBars_ = (v == 2 || v == 3) ? 2 : 0;
  Invalidate();
}
void TextBox::SetBorderStyle(int v) {
  border_ = v;
  Invalidate();
}
void TextBox::SetTransparentBackground(bool v) {
  transparent_ = v;
  Invalidate();
}

void TextBox::SetSelStart(int v) {
  // The anchor moves along, so a following SetSelLength selects forwards and Caret() is the
  // selection's right end.
  selStart_ = anchor_ = std::clamp(v, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  desiredX_ = -1;
  ScrollToCaret();
  Invalidate();
}
void TextBox::SetSelLength(int v) {
  // Keeps the selection within the text, which SelText and Replace rely on: start 7 of 10
  // characters allows at most 3.
  selLength_ = std::clamp(v, 0, static_cast<int>(text_.size()) - selStart_);
  Invalidate();
}
std::string TextBox::SelText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void TextBox::SetSelText(const std::string& text) {
  // Not a user edit, so MaxLength does not apply.
  Replace(text, false);
}

// Replaces the selection; typing and paste stop at MaxLength.
void TextBox::Replace(const std::string& text, bool user) {
  std::string insert = text;
  if (user && maxLength_ > 0) {
    // The selection's room is free again: a full box of 10 with 3 selected takes 3 new characters.
    // An empty result still deletes the selection; with none there is nothing to do.
    insert = CutToRoom(insert, maxLength_ - (static_cast<int>(text_.size()) - selLength_));
    if (insert.empty() && selLength_ == 0) return;
  }
  // Compared before text_ changes. Replacing a selection with the same text moves the caret but
  // keeps the layout and raises no Change.
  const bool changed = insert != std::string_view(text_).substr(static_cast<size_t>(selStart_),
                                                                static_cast<size_t>(selLength_));
  text_.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), insert);
  if (changed && multiLine_ && passwordChar_ == 0) {
    // Takes the new text with the old start and length, so the selection fields may only be
    // updated afterwards. A password box is laid out from its mask, not text_, and is rebuilt
    // whole instead.
    layout_.Edited(text_, selStart_, selLength_, static_cast<int>(insert.size()),
                   FontMeasure(Font(), text_));
  } else if (changed) {
    layout_.Invalidate();
  }
  selStart_ = anchor_ = selStart_ + static_cast<int>(insert.size());
  selLength_ = 0;
  desiredX_ = -1;
  ScrollToCaret();
  Invalidate();
  if (changed) Change.Emit();
}

void TextBox::MoveCaret(int caret, bool extend) {
  if (!extend) anchor_ = caret;
  // The selection is stored as start and length whichever way it grew. Anchor 5 and caret 2 give
  // start 2, length 3, and Caret() finds the moving end because the start differs from the anchor.
  selStart_ = std::min(anchor_, caret);
  selLength_ = std::abs(caret - anchor_);
  ScrollToCaret();
  Invalidate();
}

void TextBox::DefaultKeyPress(int code) {
  if (code == 3) {  // copy; never for a password box
    if (passwordChar_ == 0 && selLength_ > 0) SetClipboard(SelText());
    return;
  }
  // Checked after copy, so a locked box can still be copied from.
  if (locked_) return;
  if (code == 24) {
    // A password box neither copies nor removes anything on a cut.
    if (passwordChar_ == 0 && selLength_ > 0) {
      SetClipboard(SelText());
      Replace("", true);
    }
    return;
  }
  if (code == 22) {
    std::string text = GetClipboard();
    // A multi-line box stores CR LF only; a single-line one keeps the first line.
    text = multiLine_ ? NormaliseLineBreaks(text) : text.substr(0, text.find_first_of("\r\n"));
    Replace(text, true);
    return;
  }
  if (code == vbKeyBack) {
    // Without a selection, the character before the caret is selected first, a CR LF as one, and
    // Replace deletes it. Replace also brings the anchor back in line.
    if (selLength_ == 0 && selStart_ > 0) {
      const bool crlf =
          selStart_ >= 2 && text_.compare(static_cast<size_t>(selStart_) - 2, 2, "\r\n") == 0;
      selStart_ -= crlf ? 2 : 1;
      selLength_ = crlf ? 2 : 1;
    }
    Replace("", true);
    return;
  }
  if (code == vbKeyReturn) {
    if (multiLine_) Replace("\r\n", true);
    return;
  }
  // Control codes and 127 insert nothing; the rest is one Windows-1252 character.
  if (code >= 32 && code <= 255 && code != 127)
    Replace(std::string(1, static_cast<char>(code)), true);
}

void TextBox::DefaultKeyDown(int keyCode, int shift) {
  const int len = static_cast<int>(text_.size());
  const bool extend = (shift & kShiftMask) != 0;
  const bool ctrl = (shift & kCtrlMask) != 0;
  const int caret = Caret();
  // Checks both ends itself, so callers may pass caret - 2 near the start.
  auto crlfAt = [&](int i) {
    return i >= 0 && i + 1 < len && text_[i] == '\r' && text_[i + 1] == '\n';
  };
  const bool vertical = keyCode == vbKeyUp || keyCode == vbKeyDown || keyCode == vbKeyPageUp ||
                        keyCode == vbKeyPageDown;
  if (!vertical) desiredX_ = -1;
  switch (keyCode) {
    case vbKeyDelete:
      if (locked_) return;
      // Selects what follows the caret so that Replace removes it; at the text's end nothing is
      // selected and the text stays as it is.
      if (selLength_ == 0 && selStart_ < len) selLength_ = crlfAt(selStart_) ? 2 : 1;
      Replace("", true);
      return;
    case vbKeyLeft:
      // Steps over a CR LF as one: in "ab\r\ncd" Left from 4 goes to 2, never between the two
      // characters.
      MoveCaret(crlfAt(caret - 2) ? caret - 2 : std::max(0, caret - 1), extend);
      return;
    case vbKeyRight:
      MoveCaret(crlfAt(caret) ? caret + 2 : std::min(len, caret + 1), extend);
      return;
    case vbKeyHome:
    case vbKeyEnd: {
      const bool home = keyCode == vbKeyHome;
      if (!multiLine_ || ctrl) {
        MoveCaret(home ? 0 : len, extend);
      } else {
        const TextLine line = Line(LineOf(caret));
        MoveCaret(home ? line.start : line.start + line.length, extend);
      }
      return;
    }
    default:
      break;
  }
  if (!vertical || !multiLine_) return;
  const int lines = LineCount();
  const int line = LineOf(caret);
  const int page = VisibleLines();
  int target = line;
  if (keyCode == vbKeyUp) target = line - 1;
  if (keyCode == vbKeyDown) target = line + 1;
  if (keyCode == vbKeyPageUp) target = std::max(0, line - page);
  if (keyCode == vbKeyPageDown) target = std::min(lines - 1, line + page);
  if (target < 0 || target >= lines) return;  // Up on the first line, Down on the last
  // The first vertical move notes the caret's x and later ones reuse it, so passing through a
  // short line does not pull the caret left for good.
  if (desiredX_ < 0) desiredX_ = XOf(caret);
  const int x = desiredX_;
  // The view moves a page before the caret does, so the caret tends to keep its row instead of
  // ending at the edge ScrollToCaret would choose.
  if (keyCode == vbKeyPageUp) SetTopLine(topLine_ - page);
  if (keyCode == vbKeyPageDown) SetTopLine(topLine_ + page);
  MoveCaret(PosAt(target, x), extend);
  desiredX_ = x;
}

void TextBox::DefaultMouseDown(int button, int, int x, int y) {
  if (button != vbLeftButton) return;
  // Also sets the anchor, from which DefaultMouseMove extends the selection during a drag.
  SetSelStart(PosAtPoint(x, y));
}

void TextBox::DefaultMouseMove(int buttons, int, int x, int y) {
  if (!(buttons & vbLeftButton)) return;
  MoveCaret(PosAtPoint(x, y), true);
}

void TextBox::DefaultDblClick(int x, int y) {
  // Selects the word under the pointer, on its line.
  const int at = PosAtPoint(x, y);
  // Anything but a space, CR or LF belongs to a word, punctuation too: in "go (now)" a double
  // click on the n selects "(now)". Positions outside the text are no word, which ends both loops.
  auto isWord = [&](int i) {
    return i >= 0 && i < static_cast<int>(text_.size()) && text_[i] != ' ' && text_[i] != '\r' &&
           text_[i] != '\n';
  };
  int s = at, e = at;
  while (isWord(s - 1)) --s;
  while (isWord(e)) ++e;
  selStart_ = anchor_ = s;
  selLength_ = e - s;
  Invalidate();
}

// A press on the bar returns true even with another button or while the bar is inactive.
bool TextBox::BeforeMouseDown(int button, int, int x, int y) {
  if (!HasScrollBar()) return false;
  SyncBar();
  if (!bar_.GetRect().Contains(x, y)) return false;
  // The bar scrolls; the caret stays.
  if (button == vbLeftButton && bar_.Active()) bar_.Press(x, y, sys::TickCount());
  return true;
}

void TextBox::PartMouseMove(int x, int y) {
  // The drag must work with the current line count and rectangle, which may have changed since the
  // press.
  SyncBar();
  bar_.Drag(x, y);
}

void TextBox::PartMouseUp(int, int) {
  bar_.Release();
}

void TextBox::PartTick(int64_t now) {
  // Each tick starts from the present top line and range, so scrolling by other means during a
  // press is taken into account.
  SyncBar();
  bar_.Tick(now);
}

void TextBox::ApplyLayout(const LayoutProps& props) {
  multiLine_ = props.multiLine;
  // Through the setter, which reduces the value to 0 or 2, the only ones HasScrollBar expects.
  SetScrollBars(props.scrollBars);
  locked_ = props.locked;
  // A layout without a border value keeps the present one.
  if (props.border) border_ = *props.border;
  topLine_ = 0;
}

void TextBox::CopyFrom(const Control& source) {
  // Unchecked cast: the source must be a TextBox. Only the line mode, bar and border are taken
  // over here; text and selection stay.
  const auto& s = static_cast<const TextBox&>(source);
  multiLine_ = s.multiLine_;
  scrollBars_ = s.scrollBars_;
  border_ = s.border_;
}

}  // namespace ui
