// Word wrapping of Windows-1252 text at a width, with any measure of a stretch of it.
#include "platform/ui/TextLayout.h"

#include <string_view>

#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {

// Wraps [begin, end) (no line breaks inside) into `out`.
void WrapSegment(const std::string& text, int begin, int end, int width,
                 const std::function<int(int, int)>& measure, std::vector<TextLine>& out) {
  if (width <= 0 || begin == end) {
    out.push_back({begin, end - begin});
    return;
  }
  int pos = begin;
  while (pos < end) {
    // Whole words (with the spaces before them) while the line still fits.
    int fits = pos;
    for (int k = pos; k < end;) {
      int w = k;
      while (w < end && text[w] == ' ') ++w;
      while (w < end && text[w] != ' ') ++w;
      if (measure(pos, w - pos) > width) break;
      fits = k = w;
    }
    if (fits == pos) {
      // Not even the first word fits: break it between characters.
      fits = pos + 1;
      while (fits < end && measure(pos, fits + 1 - pos) <= width) ++fits;
    }
    out.push_back({pos, fits - pos});
    pos = fits;
    while (pos < end && text[pos] == ' ') ++pos;
  }
}

}  // namespace

std::vector<TextLine> WrapText(const std::string& text, int width,
                               const std::function<int(int start, int length)>& measure) {
  std::vector<TextLine> lines;
  const int n = static_cast<int>(text.size());
  int i = 0;
  for (;;) {
    int e = i;
    while (e < n && text[e] != '\r' && text[e] != '\n') ++e;
    WrapSegment(text, i, e, width, measure, lines);
    if (e == n) break;
    // CR LF and LF CR are one break.
    int next = e + 1;
    if (next < n && (text[next] == '\r' || text[next] == '\n') && text[next] != text[e]) ++next;
    i = next;
  }
  return lines;
}

std::vector<std::string> WrapLines(const Font& font, const std::string& text, int width) {
  const std::string_view all(text);
  std::vector<std::string> out;
  for (const TextLine& l : WrapText(text, width, [&](int s, int n) {
         return TextMetrics::TextWidth(font, all.substr(s, n));
       }))
    out.push_back(text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)));
  return out;
}

}  // namespace ui
