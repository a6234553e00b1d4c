// Word wrapping of Windows-1252 text at a width: each line found from the characters' boxes and
// settled with a few exact measures of that line only; wrapped lines kept per paragraph.
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace ui {

namespace {

constexpr int kRebaseAt = 1 << 30;

bool IsBreak(char c) {
  return c == '\r' || c == '\n';
}

// The end of the paragraph starting at `from` (its first line break, or the text's end), and
// the length of that break: CR LF and LF CR are one break, a lone CR or LF is one too.
std::pair<int, int> ParagraphEnd(std::string_view text, int from) {
  const int n = static_cast<int>(text.size());
  int e = from;
  while (e < n && !IsBreak(text[static_cast<size_t>(e)])) ++e;
  if (e == n) return {e, 0};
  const char c = text[static_cast<size_t>(e)];
  const bool pair = e + 1 < n && IsBreak(text[static_cast<size_t>(e) + 1]) &&
                    text[static_cast<size_t>(e) + 1] != c;
  return {e, pair ? 2 : 1};
}

// The longest start [pos, k) of [pos, end) whose width by the characters' boxes stays within
// `width`; pos when the measure has no boxes.
int EstimatedFit(std::string_view text, int pos, int end, int width, const WrapMeasure& m) {
  FaceRun run = m.RunAt(pos);
  if (run.face == nullptr) return pos;
  int finished = 0;  // the widths of the stretches already left behind
  BoxEstimate est;
  int k = pos;
  while (k < end) {
    if (k >= run.end) {
      const FaceRun next = m.RunAt(k);
      if (next.face == nullptr) break;
      if (next.key != run.key || next.face != run.face) {
        finished += est.Width();
        est.Reset();
      }
      run = next;
    }
    const GlyphBox& g = run.face->Glyph(static_cast<uint8_t>(text[static_cast<size_t>(k)]));
    if (finished + est.With(g) > width) break;
    est.Add(g);
    ++k;
  }
  return k;
}

// Where the line starting at `pos` ends. Whole words are taken while [pos, word end) is no
// wider than `width`, else characters; the exact widths are asked only next to the edge: from
// the estimate's end `lo` (whose start is taken to fit) up in doubling steps, then halving, to
// the first end that is too wide. A line the estimate alone let through is measured once.
int LineEnd(std::string_view text, int pos, int end, int width, const WrapMeasure& m) {
  auto fitsTo = [&](int k) { return m.Width(pos, k - pos) <= width; };
  int lo = EstimatedFit(text, pos, end, width, m);
  for (;;) {
    bool checked = lo == pos;  // [pos, lo) is known to fit, not only estimated to
    // The first end whose line is too wide; end + 1 when the whole rest fits.
    int tooWide = end + 1;
    if (lo < end) {
      int step = 1;
      int known = lo;
      int hi = -1;
      for (;;) {
        const int probe = std::min(end, known + step);
        if (!fitsTo(probe)) {
          hi = probe;
          break;
        }
        known = probe;
        checked = true;
        if (probe == end) break;
        step *= 2;
      }
      if (hi >= 0) {
        while (hi - known > 1) {
          const int mid = known + (hi - known) / 2;
          if (fitsTo(mid)) {
            known = mid;
            checked = true;
          } else {
            hi = mid;
          }
        }
        tooWide = hi;
      }
    }
    // Whole words (with the spaces before them) ending before that.
    int fits = pos;
    for (int k = pos; k < end;) {
      int w = k;
      while (w < end && w < tooWide && text[static_cast<size_t>(w)] == ' ') ++w;
      while (w < end && w < tooWide && text[static_cast<size_t>(w)] != ' ') ++w;
      if (w >= tooWide) break;
      fits = k = w;
    }
    bool forced = false;
    if (fits == pos) {
      // Not even the first word fits: break it between characters, one at least.
      fits = std::max(pos + 1, tooWide - 1);
      forced = tooWide - 1 <= pos;
    }
    if (checked || forced || fitsTo(fits)) return fits;
    // The boxes said more fits than does (a font whose kerning pushes pairs apart): measure.
    lo = pos;
  }
}

// A measure given as a function.
class FunctionMeasure final : public WrapMeasure {
 public:
  explicit FunctionMeasure(const std::function<int(int, int)>& f) : f_(f) {}
  int Width(int start, int length) const override { return f_(start, length); }

 private:
  const std::function<int(int, int)>& f_;
};

}  // namespace

int FontMeasure::Width(int start, int length) const {
  if (face_ == nullptr) return 0;
  return face_->Width(text_.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

void WrapParagraph(std::string_view text, int begin, int end, int width, const WrapMeasure& measure,
                   std::vector<TextLine>& out, int maxLines) {
  if (maxLines <= 0) return;
  if (width <= 0 || begin == end) {
    out.push_back({begin, end - begin});
    return;
  }
  int pos = begin;
  for (int made = 0; pos < end && made < maxLines; ++made) {
    const int fits = LineEnd(text, pos, end, width, measure);
    out.push_back({pos, fits - pos});
    pos = fits;
    while (pos < end && text[static_cast<size_t>(pos)] == ' ') ++pos;
  }
}

std::vector<TextLine> WrapText(std::string_view text, int width, const WrapMeasure& measure) {
  std::vector<TextLine> lines;
  const int n = static_cast<int>(text.size());
  for (int i = 0;;) {
    const auto [e, brk] = ParagraphEnd(text, i);
    WrapParagraph(text, i, e, width, measure, lines);
    if (e == n) break;
    i = e + brk;
  }
  return lines;
}

std::vector<TextLine> WrapText(const std::string& text, int width,
                               const std::function<int(int start, int length)>& measure) {
  return WrapText(std::string_view(text), width, FunctionMeasure(measure));
}

std::vector<std::string> WrapLines(const Font& font, const std::string& text, int width) {
  std::vector<std::string> out;
  for (const TextLine& l : WrapText(std::string_view(text), width, FontMeasure(font, text)))
    out.push_back(text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)));
  return out;
}

std::string_view VisiblePart(const Font& font, std::string_view text, int width) {
  // Short texts go whole; the boxes are asked only of long ones.
  constexpr size_t kShort = 64;
  // Characters kept past the edge, for the shaping of the last ones shown, and pixels a glyph
  // may reach left of its pen.
  constexpr int kContext = 4;
  constexpr int kLeftReach = 8;
  if (text.size() <= kShort || width < 0) return text;
  FaceMeasure* face = TextMetrics::Face(font);
  if (face == nullptr) return text;
  // Kerning pulls a character left of its boxes' pen by less than this each pair.
  const int pull = 1 + FontPixels(font) / 6;
  int pen = 0;
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    if (pen - pull * i > width + kLeftReach)
      return text.substr(0, static_cast<size_t>(std::min(n, i + kContext)));
    pen += face->Glyph(static_cast<uint8_t>(text[static_cast<size_t>(i)])).advance;
  }
  return text;
}

// ---- ParagraphLayout

void ParagraphLayout::Invalidate() {
  if (!valid_) return;
  valid_ = false;
  paras_.clear();
  lineCount_ = 0;
  ++revision_;
}

void ParagraphLayout::Wrap(Para& para, std::string_view text, const WrapMeasure& measure) const {
  para.lines.clear();
  const int start = Start(para);
  WrapParagraph(text, start, start + para.length, width_, measure, para.lines);
  for (TextLine& l : para.lines) l.start -= start;
}

void ParagraphLayout::Rebuild(std::string_view text, int width, const WrapMeasure& measure) {
  paras_.clear();
  posBase_ = 0;
  lineBase_ = 0;
  lineCount_ = 0;
  width_ = width;
  const int n = static_cast<int>(text.size());
  for (int i = 0;;) {
    const auto [e, brk] = ParagraphEnd(text, i);
    Para& p = paras_.emplace_back();
    p.start = i;
    p.length = e - i;
    p.brk = brk;
    p.firstLine = lineCount_;
    Wrap(p, text, measure);
    lineCount_ += static_cast<int>(p.lines.size());
    if (e == n) break;
    i = e + brk;
  }
  valid_ = true;
  ++revision_;
}

size_t ParagraphLayout::ParaAt(int position) const {
  const int v = position + posBase_;
  const auto it = std::upper_bound(paras_.begin(), paras_.end(), v,
                                   [](int value, const Para& p) { return value < p.start; });
  return it == paras_.begin() ? 0 : static_cast<size_t>(it - paras_.begin()) - 1;
}

void ParagraphLayout::Edited(std::string_view text, int start, int removed, int inserted,
                             const WrapMeasure& measure) {
  if (!valid_) return;
  const int n = static_cast<int>(text.size());
  const int delta = inserted - removed;
  const int oldEditEnd = start + removed;  // old positions from here on moved by delta
  const int newEditEnd = start + inserted;
  // From the paragraph holding the character before the edit: the break before it, and
  // whether it pairs with its next character, lie wholly before the edit.
  const size_t a = ParaAt(start > 0 ? start - 1 : 0);
  const Para& first = paras_[a];
  const int from = Start(first);
  const int firstLine = first.firstLine - lineBase_;

  // Split the new text afresh from there until a paragraph start meets an old paragraph start
  // that the edit only moved: from there on the old paragraphs stand.
  std::vector<Para>& fresh = fresh_;
  fresh.clear();
  size_t b = a + 1;  // old paragraphs [a, b) are replaced
  for (int i = from;;) {
    while (b < paras_.size() && (Start(paras_[b]) < oldEditEnd || Start(paras_[b]) + delta < i))
      ++b;
    if (i >= newEditEnd && b < paras_.size() && Start(paras_[b]) + delta == i) break;
    // Characters before the edit are unchanged: the first paragraph's own end is known when
    // it lies before the edit.
    int searchFrom = i;
    if (i == from && from < start) searchFrom = std::min(from + first.length, start);
    auto [e, brk] = ParagraphEnd(text, searchFrom);
    Para& p = fresh.emplace_back();
    p.start = i;
    p.length = e - i;
    p.brk = brk;
    if (e == n) {
      b = paras_.size();
      break;
    }
    i = e + brk;
  }

  // Lines are kept for paragraphs whose characters the edit left alone; the rest are wrapped.
  int oldLines = 0;
  for (size_t j = a; j < b; ++j) oldLines += static_cast<int>(paras_[j].lines.size());
  size_t old = a;
  for (size_t k = 0; k < fresh.size(); ++k) {
    Para& p = fresh[k];
    bool kept = false;
    if (k == 0 && p.start == from && p.length == first.length && from + p.length <= start) {
      p.lines = std::move(paras_[a].lines);
      old = a + 1;  // taken
      kept = true;
    } else if (p.start >= newEditEnd) {
      while (old < b && Start(paras_[old]) + delta < p.start) ++old;
      if (old < b && Start(paras_[old]) >= oldEditEnd && Start(paras_[old]) + delta == p.start &&
          paras_[old].length == p.length) {
        p.lines = std::move(paras_[old].lines);
        kept = true;
      }
    }
    if (!kept) {
      // Wrapped at its place in the new text, then stored against the bases below.
      std::vector<TextLine> lines;
      WrapParagraph(text, p.start, p.start + p.length, width_, measure, lines);
      for (TextLine& l : lines) l.start -= p.start;
      p.lines = std::move(lines);
    }
  }
  int newLines = 0;
  for (const Para& p : fresh) newLines += static_cast<int>(p.lines.size());
  const int lineDelta = newLines - oldLines;

  // The paragraphs on one side of the edit move; the cheaper side is rewritten, the other is
  // moved by the bases alone.
  if (paras_.size() - b <= a) {
    for (size_t j = b; j < paras_.size(); ++j) {
      paras_[j].start += delta;
      paras_[j].firstLine += lineDelta;
    }
  } else {
    for (size_t j = 0; j < a; ++j) {
      paras_[j].start -= delta;
      paras_[j].firstLine -= lineDelta;
    }
    posBase_ -= delta;
    lineBase_ -= lineDelta;
  }
  int line = firstLine;
  for (Para& p : fresh) {
    p.start += posBase_;
    p.firstLine = line + lineBase_;
    line += static_cast<int>(p.lines.size());
  }
  const auto at = paras_.begin() + static_cast<std::ptrdiff_t>(a);
  if (fresh.size() == b - a) {
    std::move(fresh.begin(), fresh.end(), at);
  } else {
    const auto after = paras_.erase(at, paras_.begin() + static_cast<std::ptrdiff_t>(b));
    paras_.insert(after, std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
  }
  lineCount_ += lineDelta;
  if (std::abs(posBase_) > kRebaseAt || std::abs(lineBase_) > kRebaseAt) {
    // A long session's edits at the front keep moving the bases: start them again from 0.
    for (Para& p : paras_) {
      p.start -= posBase_;
      p.firstLine -= lineBase_;
    }
    posBase_ = lineBase_ = 0;
  }
  ++revision_;
}

void ParagraphLayout::Restyled(std::string_view text, int start, int length,
                               const WrapMeasure& measure) {
  // The same characters in new widths: their paragraphs are wrapped again.
  if (length > 0) Edited(text, start, length, length, measure);
}

TextLine ParagraphLayout::Line(int index) const {
  if (paras_.empty()) return {};
  const int v = index + lineBase_;
  auto it = std::upper_bound(paras_.begin(), paras_.end(), v,
                             [](int value, const Para& p) { return value < p.firstLine; });
  if (it != paras_.begin()) --it;
  const Para& p = *it;
  const int k = std::clamp(v - p.firstLine, 0, static_cast<int>(p.lines.size()) - 1);
  const TextLine& l = p.lines[static_cast<size_t>(k)];
  return {Start(p) + l.start, l.length};
}

int ParagraphLayout::LineOf(int position) const {
  if (paras_.empty()) return 0;
  const Para& p = paras_[ParaAt(position)];
  const int rel = position - Start(p);
  const auto it = std::upper_bound(p.lines.begin(), p.lines.end(), rel,
                                   [](int value, const TextLine& l) { return value < l.start; });
  const int k = it == p.lines.begin() ? 0 : static_cast<int>(it - p.lines.begin()) - 1;
  return p.firstLine - lineBase_ + k;
}

const std::vector<TextLine>& ParagraphLayout::Lines() const {
  if (flatRevision_ != revision_) {
    flat_.clear();
    flat_.reserve(static_cast<size_t>(lineCount_));
    for (const Para& p : paras_)
      for (const TextLine& l : p.lines) flat_.push_back({Start(p) + l.start, l.length});
    flatRevision_ = revision_;
  }
  return flat_;
}

bool ParagraphLayout::MoreLinesThan(std::string_view text, int width, const WrapMeasure& measure,
                                    int limit) {
  const int n = static_cast<int>(text.size());
  std::vector<TextLine> lines;
  for (int i = 0;;) {
    const auto [e, brk] = ParagraphEnd(text, i);
    WrapParagraph(text, i, e, width, measure, lines, limit + 1 - static_cast<int>(lines.size()));
    if (static_cast<int>(lines.size()) > limit) return true;
    if (e == n) return false;
    i = e + brk;
  }
}

}  // namespace ui
