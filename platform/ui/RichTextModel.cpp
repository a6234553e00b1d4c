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

uint8_t Upper(char c) {
  return cp1252::ToUpper(static_cast<uint8_t>(c));
}

// Whether text holds prefix at pos, ignoring ASCII letter case.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view prefix) {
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

void RichTextModel::Clear() {
  const bool hadText = !text_.empty();
  text_.clear();
  styles_.clear();
  selStart_ = 0;
  selLength_ = 0;
  insertionStyle_ = defaultStyle_;
  if (hadText) RaiseChanged();
}

void RichTextModel::SetDefaultStyle(const TextStyle& style) {
  defaultStyle_ = style;
  if (text_.empty()) insertionStyle_ = style;
}

std::vector<StyledRun> RichTextModel::Runs() const {
  std::vector<StyledRun> runs;
  for (size_t i = 0; i < text_.size(); ++i) {
    if (runs.empty() || !(runs.back().style == styles_[i])) {
      runs.push_back({static_cast<int32_t>(i), std::string(), styles_[i]});
    }
    runs.back().text.push_back(text_[i]);
  }
  return runs;
}

TextStyle RichTextModel::StyleAt(int32_t pos) const {
  if (pos < 0 || pos >= Length()) return defaultStyle_;
  return styles_[static_cast<size_t>(pos)];
}

void RichTextModel::SetSelStart(int32_t start) {
  selStart_ = std::clamp(start, 0, Length());
  selLength_ = 0;
  UpdateInsertionStyleFromCaret();
}

void RichTextModel::SetSelLength(int32_t length) {
  const int32_t clamped = std::clamp(length, 0, Length() - selStart_);
  // Only a selection that actually changes resets the insertion style, so a style chosen for
  // the caret survives re-stating the same empty selection.
  if (clamped == selLength_) return;
  selLength_ = clamped;
  if (selLength_ > 0) {
    insertionStyle_ = styles_[static_cast<size_t>(selStart_)];
  } else {
    UpdateInsertionStyleFromCaret();
  }
}

std::string RichTextModel::SelText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void RichTextModel::SetSelText(const std::string& text) {
  // Replacing a selection types in the style its first character had.
  if (selLength_ > 0) insertionStyle_ = styles_[static_cast<size_t>(selStart_)];
  const int32_t start = selStart_;
  const bool changed = ReplaceRange(start, selLength_, text, insertionStyle_);
  selStart_ = start + static_cast<int32_t>(text.size());
  selLength_ = 0;
  if (changed) RaiseChanged();
}

void RichTextModel::SetSelColor(uint32_t rgb) {
  for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) styles_[i].color = rgb;
  insertionStyle_.color = rgb;
}

void RichTextModel::SetSelBold(bool bold) {
  for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) styles_[i].bold = bold;
  insertionStyle_.bold = bold;
}

void RichTextModel::SetSelItalic(bool italic) {
  for (int32_t i = selStart_; i < selStart_ + selLength_; ++i) styles_[i].italic = italic;
  insertionStyle_.italic = italic;
}

RichFragment RichTextModel::SelFragment() const {
  const auto begin = static_cast<size_t>(selStart_);
  const auto end = begin + static_cast<size_t>(selLength_);
  return RichFragment{text_.substr(begin, end - begin),
                      std::vector<TextStyle>(styles_.begin() + begin, styles_.begin() + end)};
}

void RichTextModel::SetContent(const RichFragment& fragment) {
  text_ = fragment.text;
  styles_ = fragment.styles;
  // A fragment built by hand may lack styles for its last characters: they take the default.
  styles_.resize(text_.size(), defaultStyle_);
  selStart_ = 0;
  selLength_ = 0;
  UpdateInsertionStyleFromCaret();
  RaiseChanged();
}

int32_t RichTextModel::Find(const std::string& text, int32_t start, bool matchCase) {
  if (text.empty()) return -1;
  const auto from = static_cast<size_t>(std::max(start, 0));
  if (from > text_.size() || text_.size() - from < text.size()) return -1;
  const auto equal = [matchCase](char a, char b) {
    return matchCase ? a == b : Upper(a) == Upper(b);
  };
  const auto it = std::search(text_.begin() + from, text_.end(), text.begin(), text.end(), equal);
  if (it == text_.end()) return -1;
  selStart_ = static_cast<int32_t>(it - text_.begin());
  selLength_ = static_cast<int32_t>(text.size());
  insertionStyle_ = styles_[static_cast<size_t>(selStart_)];
  return selStart_;
}

bool RichTextModel::UserType(const std::string& text) {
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
  const bool lineBreak = text_.compare(static_cast<size_t>(selStart_), 2, "\r\n") == 0;
  ReplaceRange(selStart_, lineBreak ? 2 : 1, "", insertionStyle_);
  RaiseChanged();
  return true;
}

bool RichTextModel::UserCut(std::string* cut) {
  if (locked_ || selLength_ == 0) return false;
  if (cut != nullptr) *cut = SelText();
  SetSelText("");
  return true;
}

std::vector<std::pair<int32_t, int32_t>> RichTextModel::Links() const {
  std::vector<std::pair<int32_t, int32_t>> links;
  if (!autoUrlDetect_) return links;
  size_t pos = 0;
  while (pos < text_.size()) {
    const size_t length = LinkLengthAt(text_, pos);
    if (length == 0) {
      ++pos;
      continue;
    }
    links.emplace_back(static_cast<int32_t>(pos), static_cast<int32_t>(length));
    pos += length;
  }
  return links;
}

void RichTextModel::LeftButtonDownAt(int32_t pos) {
  if (!autoUrlDetect_) return;
  for (const auto& [start, length] : Links()) {
    if (pos < start || pos >= start + length) continue;
    if (LinkClicked) {
      LinkClicked(text_.substr(static_cast<size_t>(start),
                               std::min(static_cast<size_t>(length), kMaxLinkClickText)));
    }
    return;
  }
}

void RichTextModel::RaiseChanged() {
  if (Changed) Changed();
}

void RichTextModel::UpdateInsertionStyleFromCaret() {
  insertionStyle_ = selStart_ > 0 ? styles_[static_cast<size_t>(selStart_ - 1)] : defaultStyle_;
}

bool RichTextModel::ReplaceRange(int32_t start, int32_t length, const std::string& text,
                                 const TextStyle& style) {
  if (length == 0 && text.empty()) return false;
  const auto begin = static_cast<size_t>(start);
  const auto count = static_cast<size_t>(length);
  text_.replace(begin, count, text);
  styles_.erase(styles_.begin() + begin, styles_.begin() + begin + count);
  styles_.insert(styles_.begin() + begin, text.size(), style);
  return true;
}

}  // namespace ui
