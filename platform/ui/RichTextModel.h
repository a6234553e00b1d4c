// Styled text of a rich-text box: runs of colour, bold and italic, selection, find and links.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

// A character's style. Colours are COLORREF values: r | g << 8 | b << 16.
struct TextStyle {
  uint32_t color = 0;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextStyle&) const = default;
};

// A maximal stretch of characters with one style; start is a 0-based byte offset.
struct StyledRun {
  int32_t start = 0;
  std::string text;
  TextStyle style;
  bool operator==(const StyledRun&) const = default;
};

// Characters with their styles, as copied out of a selection.
struct RichFragment {
  std::string text;
  std::vector<TextStyle> styles;  // one per character of text
};

// Windows-1252 text; a line break is CR LF (two characters). Positions are 0-based byte offsets.
// Dropping characters at the front costs what they hold, not what follows them: the storage
// keeps its dropped start until enough of it gathers (or Text() is asked for).
class RichTextModel {
 public:
  RichTextModel() = default;
  virtual ~RichTextModel() = default;

  const std::string& Text() const;
  // The text without gathering the storage; good until the next change or Text().
  std::string_view TextView() const {
    return std::string_view(text_).substr(static_cast<size_t>(head_));
  }
  int32_t Length() const { return static_cast<int32_t>(text_.size()) - head_; }
  void Clear();
  // Drops the first `count` characters (clamped to the text) and keeps each other character's
  // style: the same as SetContent of the rest, in time of what is dropped. The caret goes to 0
  // and Changed is raised.
  void DropFront(int32_t count);
  // Changes with every change of the text or of a character's style.
  uint64_t Revision() const { return revision_; }
  std::vector<StyledRun> Runs() const;
  TextStyle StyleAt(int32_t pos) const;  // pos must lie inside the text

  // The style of new characters: the default style of an empty control. An empty control takes
  // it as its insertion style at once.
  void SetDefaultStyle(const TextStyle& style);
  const TextStyle& DefaultStyle() const { return defaultStyle_; }
  const TextStyle& InsertionStyle() const { return insertionStyle_; }

  // Selection (clamped to the text).
  int32_t SelStart() const { return selStart_; }
  int32_t SelLength() const { return selLength_; }
  void SetSelStart(int32_t start);  // empties the selection
  void SetSelLength(int32_t length);
  std::string SelText() const;
  // Replaces the selection with text in the insertion style; the caret ends after it.
  void SetSelText(const std::string& text);
  void SetSelColor(uint32_t rgb);
  void SetSelBold(bool bold);
  void SetSelItalic(bool italic);
  uint32_t SelColor() const { return insertionStyle_.color; }
  bool SelBold() const { return insertionStyle_.bold; }
  bool SelItalic() const { return insertionStyle_.italic; }

  RichFragment SelFragment() const;
  // Replaces the whole content, keeping each character's style; the caret goes to 0.
  void SetContent(const RichFragment& fragment);

  // Position of the match at or after start, or -1; a match is selected.
  int32_t Find(const std::string& text, int32_t start, bool matchCase);

  // Locked refuses the user's typing, paste, cut and delete; program edits still pass.
  bool Locked() const { return locked_; }
  void SetLocked(bool locked) { locked_ = locked; }
  bool UserType(const std::string& text);  // replaces the selection
  bool UserPaste(const std::string& text);
  bool UserDelete();  // the selection, or the character after the caret
  bool UserCut(std::string* cut);

  // Links: "http://", "https://" or "www." (any case) up to a blank, control character, '"',
  // '<' or '>', less a trailing . , ; : ! ? or ).
  void SetAutoUrlDetect(bool on) {
    autoUrlDetect_ = on;
    linksRevision_ = ~uint64_t{0};
  }
  bool AutoUrlDetect() const { return autoUrlDetect_; }
  // {start, length}, found again only after a change.
  const std::vector<std::pair<int32_t, int32_t>>& Links() const;
  // A left button down at a text position: raises LinkClicked (at most 1024 characters).
  void LeftButtonDownAt(int32_t pos);

  std::function<void()> Changed;
  std::function<void(const std::string& link)> LinkClicked;

 protected:
  // Told after each change, before Changed is raised, so a control can lay out what changed:
  // [start, start + removed) became `inserted` characters; every character may have changed;
  // the characters [start, start + length) took another bold or italic.
  virtual void TextReplaced(int32_t /*start*/, int32_t /*removed*/, int32_t /*inserted*/) {}
  virtual void ContentReplaced() {}
  virtual void WidthsChanged(int32_t /*start*/, int32_t /*length*/) {}

 private:
  void RaiseChanged();
  void UpdateInsertionStyleFromCaret();
  // Replaces [start, start + length) by text in style; returns whether the content changed.
  bool ReplaceRange(int32_t start, int32_t length, const std::string& text, const TextStyle& style);
  const TextStyle& StyleOf(int32_t pos) const {
    return styles_[static_cast<size_t>(pos + styleHead_)];
  }
  TextStyle& StyleOf(int32_t pos) { return styles_[static_cast<size_t>(pos + styleHead_)]; }
  // Both stores without their dropped starts.
  void Gather() const;
  void Replaced();

  // text_[head_..] is the text and styles_[styleHead_..] its styles, one per character.
  mutable std::string text_;
  mutable int32_t head_ = 0;
  mutable std::vector<TextStyle> styles_;
  mutable int32_t styleHead_ = 0;
  uint64_t revision_ = 0;
  mutable std::vector<std::pair<int32_t, int32_t>> links_;
  mutable uint64_t linksRevision_ = ~uint64_t{0};
  TextStyle defaultStyle_;
  TextStyle insertionStyle_;
  int32_t selStart_ = 0;
  int32_t selLength_ = 0;
  bool locked_ = false;
  bool autoUrlDetect_ = false;
};

}  // namespace ui
