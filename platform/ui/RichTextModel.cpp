// The rich-text model: styled characters, selection and insertion style, find, lock and links.
#include "platform/ui/RichTextModel.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/runtime/Cp1252.h"

namespace ui {

namespace {

// The longest link text a click hands over, as the control's text-range buffer allows.
constexpr size_t kMaxLinkClickText = 1024;

// The cast keeps bytes above 127 from turning negative where char is signed.
uint8_t Upper(char c) {
  return cp1252::ToUpper(static_cast<uint8_t>(c));
}

// Whether text holds prefix at pos, ignoring ASCII letter case.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view prefix) {
  // Needs pos to be at most text.size(), or the unsigned subtraction wraps.
  if (text.size() - pos < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Upper(text[pos + i]) != Upper(prefix[i])) return false;
  }
  return true;
}

bool EndsLink(char c) {
  const auto u = static_cast<uint8_t>(c);
  return u <= 32 || u == 127 || c == '"' || c == '<' || c == '>';
}

bool TrailingPunctuation(char c) {
  return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')';
}

// Length of the link starting at pos, or 0 when none starts there.
size_t LinkLengthAt(std::string_view text, size_t pos) {
  static constexpr std::array<std::string_view, 3> kPrefixes = {"http://", "https://", "www."};
  for (std::string_view prefix : kPrefixes) {
    if (!StartsWithNoCase(text, pos, prefix)) continue;
    size_t end = pos + prefix.size();
    while (end < text.size() && !EndsLink(text[end])) ++end;
    // Punctuation closing a sentence is not part of the address; the prefix itself stays.
    while (end > pos + prefix.size() && TrailingPunctuation(text[end - 1])) --end;
    // A bare prefix is no address.
    return end > pos + prefix.size() ? end - pos : 0;
  }
  return 0;
}

}  // namespace

const std::string& RichTextModel::Text() const {
  Gather();
  return text_;
}

// DropFront leaves dropped entries at the front of the stores, so position p lies at p + head_ in
// text_ and at p + styleHead_ in styles_. The two offsets can differ because DropFront trims each
// store on its own. Text needs this before it can hand out the string itself.
void RichTextModel::Gather() const {
  if (head_ > 0) {
    text_.erase(0, static_cast<size_t>(head_));
    head_ = 0;
  }
  if (styleHead_ > 0) {
    styles_.erase(styles_.begin(), styles_.begin() + styleHead_);
    styleHead_ = 0;
  }
}

void RichTextModel::Replaced() {
  ++revision_;
  ContentReplaced();
}

// ContentReplaced runs even when there was nothing to clear; Changed is raised only when text
// went.
void RichTextModel::Clear() {
  const bool hadText = Length() > 0;
  text_.clear();
  styles_.clear();
  head_ = styleHead_ = 0;
  selStart_ = 0;
  selLength_ = 0;
  insertionStyle_ = defaultStyle_;
  Replaced();
  if (hadText) RaiseChanged();
}

// Moves the offsets instead of shifting the text each time. From 100 characters, a drop of 30
// leaves 30 dropped beside 70 kept; 30 more makes 60 beside 40, and the store is trimmed. The
// selection is emptied and the caret goes to 0.
void RichTextModel::DropFront(int32_t count) {
  count = std::clamp(count, 0, Length());
  head_ += count;
  styleHead_ += count;
  // What was dropped goes from the stores once it is as long as what is kept.
  if (head_ > Length()) {
    text_.erase(0, static_cast<size_t>(head_));
    head_ = 0;
  }
  if (styleHead_ > static_cast<int32_t>(styles_.size()) - styleHead_) {
    styles_.erase(styles_.begin(), styles_.begin() + styleHead_);
    styleHead_ = 0;
  }
  selStart_ = 0;
  selLength_ = 0;
  UpdateInsertionStyleFromCaret();
  ++revision_;
  TextReplaced(0, count, 0);
  RaiseChanged();
}

void RichTextModel::SetDefaultStyle(const TextStyle& style) {
  defaultStyle_ = style;
  // Text already present keeps its styles, and the insertion style then stays as well.
  if (Length() == 0) insertionStyle_ = style;
}

std::vector<StyledRun> RichTextModel::Runs() const {
  std::vector<StyledRun> runs;
  const std::string_view text = TextView();
  for (int32_t i = 0; i < Length(); ++i) {
    if (runs.empty() || !(runs.back().style == StyleOf(i))) {
      runs.push_back({i, std::string(), StyleOf(i)});
    }
    runs.back().text.push_back(text[static_cast<size_t>(i)]);
  }
  return runs;
}

TextStyle RichTextModel::StyleAt(int32_t pos) const {
  if (pos < 0 || pos >= Length()) return defaultStyle_;
  return StyleOf(pos);
}

// Empties the selection as well, so callers set the start before the length.
void RichTextModel::SetSelStart(int32_t start) {
  selStart_ = std::clamp(start, 0, Length());
  selLength_ = 0;
  UpdateInsertionStyleFromCaret();
}

void RichTextModel::SetSelLength(int32_t length) {
  // With 10 characters and start 7, a length of 5 becomes 3.
  const int32_t clamped = std::clamp(length, 0, Length() - selStart_);
  // Only a selection that actually changes resets the insertion style, so a style chosen for
  // the caret survives re-stating the same empty selection.
  if (clamped == selLength_) return;
  selLength_ = clamped;
  if (selLength_ > 0) {
    insertionStyle_ = StyleOf(selStart_);
  } else {
    UpdateInsertionStyleFromCaret();
  }
}

std::string RichTextModel::SelText() const {
  return std::string(
      TextView().substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_)));
}

void RichTextModel::SetSelText(const std::string& text) {
  // Replacing a selection types in the style its first character had.
  if (selLength_ > 0) insertionStyle_ = StyleOf(selStart_);
  const int32_t start = selStart_;
  // The TextReplaced hook runs inside this call, while the selection still has its old values;
  // Changed waits until the caret stands behind the new text.
  const bool changed = ReplaceRange(start, selLength_, text, insertionStyle_);
  selStart_ = start + static_cast<int32_t>(text.size());
  selLength_ = 0;
  if (changed) RaiseChanged();
}

// Colour does not alter widths, so no layout hook runs. With nothing selected only the insertion
// style changes.
void RichTextModel::SetSelColor(uint32_t rgb) {
  for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) StyleOf(i).color = rgb;
  if (selLength_ > 0) ++revision_;
  insertionStyle_.color = rgb;
}

void RichTextModel::SetSelBold(bool bold) {
  bool widths = false;
  for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) {
    // Compared before it is overwritten: only a character that really changes calls for new
    // wrapping.
    widths = widths || StyleOf(i).bold != bold;
    StyleOf(i).bold = bold;
  }
  insertionStyle_.bold = bold;
  if (widths) {
    ++revision_;
    WidthsChanged(selStart_, selLength_);
  }
}

void RichTextModel::SetSelItalic(bool italic) {
  bool widths = false;
  for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) {
    widths = widths || StyleOf(i).italic != italic;
    StyleOf(i).italic = italic;
  }
  insertionStyle_.italic = italic;
  if (widths) {
    ++revision_;
    WidthsChanged(selStart_, selLength_);
  }
}

RichFragment RichTextModel::SelFragment() const {
  // The styles have their own offset; with it they line up with SelText character by character.
  const auto begin = static_cast<size_t>(selStart_ + styleHead_);
  const auto end = begin + static_cast<size_t>(selLength_);
  return RichFragment{SelText(),
                      std::vector<TextStyle>(styles_.begin() + static_cast<std::ptrdiff_t>(begin),
                                             styles_.begin() + static_cast<std::ptrdiff_t>(end))};
}

// Takes over text and styles whole, with one style per character: missing ones are filled in and
// surplus ones cut. The offsets must be zeroed, since the new stores hold nothing dropped.
void RichTextModel::SetContent(const RichFragment& fragment) {
  text_ = fragment.text;
  styles_ = fragment.styles;
  head_ = styleHead_ = 0;
  // A fragment built by hand may lack styles for its last characters: they take the default.
  styles_.resize(text_.size(), defaultStyle_);
  selStart_ = 0;
  selLength_ = 0;
  UpdateInsertionStyleFromCaret();
  Replaced();
  RaiseChanged();
}

// Selects the match and returns its position; on -1 the selection stays as it was. A negative
// start searches from 0.
int32_t RichTextModel::Find(const std::string& text, int32_t start, bool matchCase) {
  if (text.empty()) return -1;
  const std::string_view all = TextView();
  const auto from = static_cast<size_t>(std::max(start, 0));
  // Tested in this order so that the subtraction cannot wrap. Starting at 8 of 10 characters, 2
  // are left and a search for 3 fails at once.
  if (from > all.size() || all.size() - from < text.size()) return -1;
  const auto equal = [matchCase](char a, char b) {
    return matchCase ? a == b : Upper(a) == Upper(b);
  };
  const auto it = std::search(all.begin() + static_cast<std::ptrdiff_t>(from), all.end(),
                              text.begin(), text.end(), equal);
  if (it == all.end()) return -1;
  selStart_ = static_cast<int32_t>(it - all.begin());
  selLength_ = static_cast<int32_t>(text.size());
  insertionStyle_ = StyleOf(selStart_);
  return selStart_;
}

bool RichTextModel::UserType(const std::string& text) {
  // The lock binds the User methods; SetSelText, Clear and SetContent still write to a locked
  // model.
  if (locked_) return false;
  SetSelText(text);
  return true;
}

bool RichTextModel::UserPaste(const std::string& text) {
  return UserType(text);
}

bool RichTextModel::UserDelete() {
  if (locked_) return false;
  if (selLength_ > 0) {
    SetSelText("");
    return true;
  }
  if (selStart_ >= Length()) return false;
  // A line break goes as a whole.
  const bool lineBreak = TextView().substr(static_cast<size_t>(selStart_), 2) == "\r\n";
  ReplaceRange(selStart_, lineBreak ? 2 : 1, "", insertionStyle_);
  RaiseChanged();
  return true;
}

bool RichTextModel::UserCut(std::string* cut) {
  if (locked_ || selLength_ == 0) return false;
  // Copied before the deletion, which empties the selection.
  if (cut != nullptr) *cut = SelText();
  SetSelText("");
  return true;
}

const std::vector<std::pair<int32_t, int32_t>>& RichTextModel::Links() const {
  if (!autoUrlDetect_) {
    static const std::vector<std::pair<int32_t, int32_t>> none;
    return none;
  }
  // The links are searched for again only after revision_ has moved, so an edit of the text that
  // did not raise it would leave stale ones.
  if (linksRevision_ == revision_) return links_;
  links_.clear();
  const std::string_view text = TextView();
  size_t pos = 0;
  while (pos < text.size()) {
    // A link may start inside a word: "awww.b" has one at 1. Skipping its length keeps the links
    // in order and apart.
    const size_t length = LinkLengthAt(text, pos);
    if (length == 0) {
      ++pos;
      continue;
    }
    links_.emplace_back(static_cast<int32_t>(pos), static_cast<int32_t>(length));
    pos += length;
  }
  linksRevision_ = revision_;
  return links_;
}

void RichTextModel::LeftButtonDownAt(int32_t pos) {
  if (!autoUrlDetect_) return;
  for (const auto& [start, length] : Links()) {
    if (pos < start || pos >= start + length) continue;
    if (LinkClicked) {
      LinkClicked(std::string(TextView().substr(
          static_cast<size_t>(start), std::min(static_cast<size_t>(length), kMaxLinkClickText))));
    }
    // Leaves at once: the handler may have edited the text, and then the list being walked is out
    // of date.
    return;
  }
}

void RichTextModel::RaiseChanged() {
  if (Changed) Changed();
}

void RichTextModel::UpdateInsertionStyleFromCaret() {
  // Typing goes on in the style of the character before the caret; at the start there is none, so
  // the default applies.
  insertionStyle_ = selStart_ > 0 ? StyleOf(selStart_ - 1) : defaultStyle_;
}

// Changes text and styles together and reports the edit, but leaves the selection and Changed to
// its callers. Nothing is clamped: start and length must lie inside the text.
bool RichTextModel::ReplaceRange(int32_t start, int32_t length, const std::string& text,
                                 const TextStyle& style) {
  if (length == 0 && text.empty()) return false;
  const auto begin = static_cast<size_t>(start + head_);
  const auto count = static_cast<size_t>(length);
  text_.replace(begin, count, text);
  const auto at = styles_.begin() + static_cast<std::ptrdiff_t>(start + styleHead_);
  // A copy: `style` may be one of the characters replaced.
  const TextStyle insert = style;
  styles_.insert(styles_.erase(at, at + static_cast<std::ptrdiff_t>(count)), text.size(), insert);
  ++revision_;
  // Called last, as a layout patched from this hook reads the new text and styles.
  TextReplaced(start, length, static_cast<int32_t>(text.size()));
  return true;
}

}  // namespace ui
