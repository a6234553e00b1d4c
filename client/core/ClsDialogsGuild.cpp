// Guild message lines: the one instance, the wrap, the slots' push, tick and clearing.
#include "client/core/ClsDialogsGuild.h"

#include <algorithm>

#include "platform/ui/TextMetrics.h"

ClsDialogsGuild GuildDialogs;

namespace {

std::string TrimSpaces(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

}  // namespace

int ClsDialogsGuild::Measure(const std::string& text) const {
  if (TextWidth) return TextWidth(text);
  static const ui::Font kMainFont{"Tahoma", 8.25, true};
  return ui::TextMetrics::TextWidth(kMainFont, text);
}

int64_t ClsDialogsGuild::Slots() const {
  // The field and the table can disagree when the field is written directly.
  if (!Lines.IsSized() || Lines.Count() == 0) return 0;
  return std::min<int64_t>(CantidadDialogos, Lines.UBound());
}

void ClsDialogsGuild::PushBackText(const std::string& s) {
  std::string rest = s;
  while (true) {
    if (Measure(rest) <= kWrapWidth) {
      PushLine(TrimSpaces(rest));
      return;
    }
    // Leading spaces would give an empty head and consume no word.
    const size_t lead = rest.find_first_not_of(' ');
    if (lead == std::string::npos) {
      PushLine("");
      return;
    }
    rest.erase(0, lead);
    // The longest head that fits, then its last space.
    size_t fit = 0;
    while (fit < rest.size() && Measure(rest.substr(0, fit + 1)) <= kWrapWidth) ++fit;
    size_t cut = fit == 0 ? std::string::npos : rest.rfind(' ', fit - 1);
    // No space in the fitting head: the line runs to the first space, so a round always takes
    // a whole word.
    if (cut == std::string::npos) cut = rest.find(' ');
    if (cut == std::string::npos) {
      PushLine(TrimSpaces(rest));
      return;
    }
    PushLine(TrimSpaces(rest.substr(0, cut)));
    rest.erase(0, cut + 1);
    if (rest.empty()) return;
  }
}

void ClsDialogsGuild::PushLine(const std::string& text) {
  const int64_t slots = Slots();
  if (slots == 0) return;
  if (Lines(slots).TicksLeft != 0) {
    for (int64_t i = 1; i < slots; ++i) Lines(i) = Lines(i + 1);
    Lines(slots) = Line{text, kLineTicks};
    return;
  }
  for (int64_t i = 1; i <= slots; ++i) {
    if (Lines(i).TicksLeft == 0) {
      Lines(i) = Line{text, kLineTicks};
      ++UsedLines;
      return;
    }
  }
}

void ClsDialogsGuild::PassTimer() {
  const int64_t slots = Slots();
  int64_t i = 1;
  while (i <= std::min<int64_t>(UsedLines, slots)) {
    Line& line = Lines(i);
    if (line.TicksLeft == 0) {
      ++i;
      continue;
    }
    if (--line.TicksLeft != 0) {
      ++i;
      continue;
    }
    // Later lines move down into the freed slot, which is then looked at again.
    for (int64_t j = i; j < slots; ++j) Lines(j) = Lines(j + 1);
    Lines(slots) = Line{};
    if (UsedLines > 0) --UsedLines;
  }
}

void ClsDialogsGuild::RemoveDialogs() {
  for (Line& line : Lines.storage()) line.Text.clear();
}

void ClsDialogsGuild::SetCantidadDialogos(uint8_t Count) {
  if (Count == 0) {
    CantidadDialogos = 0;
    return;
  }
  if (!Lines.IsSized()) {
    Lines.ReDim(1, Count);
  } else {
    Lines.ReDimPreserve(Count);
  }
  CantidadDialogos = Count;
  UsedLines = static_cast<uint8_t>(std::min<int>(UsedLines, Count));
}
