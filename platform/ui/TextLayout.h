// Laying text out in lines: breaks at line breaks and word wrapping at a width, in time that
// grows with the characters wrapped, and wrapped lines kept paragraph by paragraph.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Fonts.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

// One line of laid-out text: the characters [start, start + length) of the text.
struct TextLine {
  int start = 0;
  int length = 0;
  bool operator==(const TextLine&) const = default;
};

// A stretch of characters measured in one face: its face (nullptr: no boxes to estimate with),
// a key telling stretches in different styles apart, and where it ends (it may go on past `end`
// in a stretch with the same key).
struct FaceRun {
  FaceMeasure* face = nullptr;
  int key = 0;
  int end = INT_MAX;
};

// What wrapping needs to know of a text's widths. A line's width is the sum of its stretches'.
class WrapMeasure {
 public:
  virtual ~WrapMeasure() = default;
  // The width of [start, start + length) as drawn.
  virtual int Width(int start, int length) const = 0;
  // The stretch holding the character at `pos`.
  virtual FaceRun RunAt(int /*pos*/) const { return {}; }
};

// The measure of a text drawn in one font.
class FontMeasure final : public WrapMeasure {
 public:
  FontMeasure(const Font& font, std::string_view text)
      : face_(TextMetrics::Face(font)), text_(text) {}
  int Width(int start, int length) const override;
  FaceRun RunAt(int) const override { return {face_, 0, INT_MAX}; }

 private:
  FaceMeasure* face_;
  std::string_view text_;
};

// Wraps [begin, end) of `text`, which holds no line break there, appending its lines to `out`:
// whole words (each with the spaces before it) while the line is no wider than `width`; a word
// wider than the width alone is broken between characters, one character a line at least.
// Spaces at a wrap are dropped. A width of 0 or less wraps nothing; an empty stretch is one
// empty line. At most `maxLines` lines are appended.
void WrapParagraph(std::string_view text, int begin, int end, int width, const WrapMeasure& measure,
                   std::vector<TextLine>& out, int maxLines = INT_MAX);

// Lines of text: broken at its line breaks (CR LF and LF CR are one break, a lone CR or LF is
// one too), and between words wherever a line would grow wider than `width`;
// `measure(start, length)` gives a stretch's width. A word wider than the width is broken
// between characters, one character a line at least. Spaces at a wrap are dropped. A width of
// 0 or less wraps nothing.
std::vector<TextLine> WrapText(const std::string& text, int width,
                               const std::function<int(int start, int length)>& measure);
// The same over any measure.
std::vector<TextLine> WrapText(std::string_view text, int width, const WrapMeasure& measure);
// The same for one font: the lines as strings.
std::vector<std::string> WrapLines(const Font& font, const std::string& text, int width);

// The start of a one-line text that can show within `width` pixels of its left edge (what lies
// further right is clipped away): found from the characters' boxes with room for kerning, and a
// few characters more, so that what shows is drawn the same as from the whole text. A long
// row then costs what shows, not what it holds.
std::string_view VisiblePart(const Font& font, std::string_view text, int width);

// The column of a line of `length` characters whose left edge lies nearest to x: the first
// character whose middle lies right of x. `widthTo(i)` is the drawn width of the line's first i
// characters; the widths grow along the line, so the column is found by halving.
template <class WidthTo>
int NearestColumn(int length, int x, const WidthTo& widthTo) {
  int lo = 0, hi = length;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (x < (widthTo(mid) + widthTo(mid + 1)) / 2)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The wrapped lines of a text kept paragraph by paragraph (a paragraph is what lies between
// line breaks), so that an edit wraps again only the paragraphs it touched: an append wraps the
// new paragraph, dropping the first line drops its paragraph, and a new width or font wraps
// everything once. Positions and line numbers are kept against moving bases, so an edit at
// either end costs nothing for the paragraphs it leaves alone.
class ParagraphLayout {
 public:
  // Whether lines are held for the text; an edit while invalid waits for the next Rebuild.
  bool Valid() const { return valid_; }
  void Invalidate();
  // Wraps the whole text at `width`.
  void Rebuild(std::string_view text, int width, const WrapMeasure& measure);
  // After [start, start + removed) of the text was replaced by `inserted` characters; `text` is
  // the text as it is now.
  void Edited(std::string_view text, int start, int removed, int inserted,
              const WrapMeasure& measure);
  // After the characters [start, start + length) changed their widths (bold, italic).
  void Restyled(std::string_view text, int start, int length, const WrapMeasure& measure);

  int Width() const { return width_; }
  int LineCount() const { return lineCount_; }
  int ParagraphCount() const { return static_cast<int>(paras_.size()); }
  TextLine Line(int index) const;
  // The line holding a position: the last line starting at or before it (a position in a line
  // break belongs to the line before it).
  int LineOf(int position) const;
  // Every line in order (made when asked after a change).
  const std::vector<TextLine>& Lines() const;
  // Changes with every change of the lines.
  uint64_t Revision() const { return revision_; }

  // Whether the text wrapped at `width` would take more than `limit` lines; wraps no further
  // than it needs to know.
  static bool MoreLinesThan(std::string_view text, int width, const WrapMeasure& measure,
                            int limit);

 private:
  struct Para {
    int start = 0;                // against posBase_
    int length = 0;               // characters before the break
    int brk = 0;                  // characters of the break after it (0 for the last paragraph)
    int firstLine = 0;            // against lineBase_
    std::vector<TextLine> lines;  // starts from the paragraph's start
  };
  // The paragraph holding a position (its break included; the end belongs to the last).
  size_t ParaAt(int position) const;
  void Wrap(Para& para, std::string_view text, const WrapMeasure& measure) const;
  int Start(const Para& p) const { return p.start - posBase_; }

  bool valid_ = false;
  int width_ = 0;
  std::deque<Para> paras_;
  int posBase_ = 0;
  int lineBase_ = 0;
  int lineCount_ = 0;
  uint64_t revision_ = 0;
  std::vector<Para> fresh_;  // an edit's new paragraphs, kept for the next edit's
  mutable uint64_t flatRevision_ = ~uint64_t{0};
  mutable std::vector<TextLine> flat_;
};

}  // namespace ui
