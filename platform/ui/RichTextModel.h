// Styled text of a rich-text box: runs of colour, bold and italic, selection, find and links.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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
class RichTextModel {
 public:
  RichTextModel() = default;
  virtual ~RichTextModel() = default;

  const std::string& Text() const { return text_; }
  int32_t Length() const { return static_cast<int32_t>(text_.size()); }
  void Clear();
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
  void SetAutoUrlDetect(bool on) { autoUrlDetect_ = on; }
  bool AutoUrlDetect() const { return autoUrlDetect_; }
  std::vector<std::pair<int32_t, int32_t>> Links() const;  // {start, length}
  // A left button down at a text position: raises LinkClicked (at most 1024 characters).
  void LeftButtonDownAt(int32_t pos);

  std::function<void()> Changed;
  std::function<void(const std::string& link)> LinkClicked;

 private:
  void RaiseChanged();
  void UpdateInsertionStyleFromCaret();
  // Replaces [start, start + length) by text in style; returns whether the content changed.
  bool ReplaceRange(int32_t start, int32_t length, const std::string& text, const TextStyle& style);

  std::string text_;
  std::vector<TextStyle> styles_;
  TextStyle defaultStyle_;
  TextStyle insertionStyle_;
  int32_t selStart_ = 0;
  int32_t selLength_ = 0;
  bool locked_ = false;
  bool autoUrlDetect_ = false;
};

}  // namespace ui
