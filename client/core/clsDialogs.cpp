// Speech dialogs: the one instance, the sorted list's insert and removal, line splitting and
// the per-frame anchor.
#include "client/core/clsDialogs.h"

#include "client/core/CharacterTable.h"
#include "platform/sys/Sys.h"

// Keeps one speech entry per character in a vector sorted by character number, so one binary
// search serves lookup, replacement, insertion and removal. CreateDialog fills an entry with text,
// colour, lines and life but leaves it unplaced; UpdateDialogPos then has to anchor it and mark it
// for the frame.
clsDialogs CharDialogs;

int clsDialogs::FindDialogIndex(int16_t CharIndex) const {
  int lo = 0;
  int hi = static_cast<int>(entries_.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int16_t at = entries_[static_cast<size_t>(mid)].CharIndex;
    if (at == CharIndex) return mid;
    if (at < CharIndex) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // With characters 3, 7 and 9 held, a search for 5 ends at lo = 1 and returns ~1 = -2, which a
  // second ~ turns back into insertion place 1. The complement is negative even for place 0, so it
  // cannot be mistaken for a hit.
  return ~lo;
}

void clsDialogs::CreateDialog(const std::string& Text, int16_t CharIndex, int32_t Color,
                              uint8_t IsSpell) {
  if (CharIndex < 1 || CharIndex > kMaxCharacters) return;
  const int found = FindDialogIndex(CharIndex);
  DialogEntry* entry = nullptr;
  if (found >= 0) {
    entry = &entries_[static_cast<size_t>(found)];
  } else {
    // Only a new speaker meets the limit; one already listed is still updated when the list is
    // full.
    if (static_cast<int>(entries_.size()) >= kMaxDialogs) return;
    entry = &*entries_.insert(entries_.begin() + ~found, DialogEntry{});
  }
  entry->CharIndex = CharIndex;
  entry->Text = Text;
  entry->Color = Color;
  entry->Red = static_cast<uint8_t>(Color & 255);
  entry->Green = static_cast<uint8_t>((Color / 256) & 255);
  entry->Blue = static_cast<uint8_t>((Color / 65536) & 255);
  entry->DrawThisFrame = false;
  entry->StartTick = sys::TickCount();
  entry->Lines = SplitDialogLines(Text);
  entry->IsSpell = IsSpell;
  entry->LifeMs = IsSpell != 0 ? 12000 : 300 * static_cast<int32_t>(Text.size()) + 24000;
}

void clsDialogs::UpdateDialogPos(float X, float Y, int16_t CharIndex) {
  const int found = FindDialogIndex(CharIndex);
  if (found < 0) return;
  DialogEntry& entry = entries_[static_cast<size_t>(found)];
  const float last = entry.Lines.empty() ? 0.0f : static_cast<float>(entry.Lines.size() - 1);
  entry.X = X - 27;
  // Three lines give last = 2 and raise the anchor by 6.
  entry.Y = Y - 3 * last;
  entry.DrawThisFrame = true;
}

void clsDialogs::RemoveDialog(int16_t CharIndex) {
  const int found = FindDialogIndex(CharIndex);
  if (found >= 0) entries_.erase(entries_.begin() + found);
}

const DialogEntry* clsDialogs::Find(int16_t CharIndex) const {
  const int found = FindDialogIndex(CharIndex);
  // The pointer goes into the vector, so a later insertion or removal can invalidate it.
  return found >= 0 ? &entries_[static_cast<size_t>(found)] : nullptr;
}

std::vector<std::string> clsDialogs::SplitDialogLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  bool started = false;
  size_t pos = 0;
  while (pos <= Text.size()) {
    size_t end = Text.find(' ', pos);
    if (end == std::string::npos) end = Text.size();
    const std::string word = Text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;  // runs of spaces join as one
    if (!started) {
      line = word;
      started = true;
    } else if (line.size() + 1 + word.size() <= static_cast<size_t>(kLineWidth)) {
      line += ' ';
      line += word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  // Pushed even when no word was found, so the result has at least one line.
  lines.push_back(line);
  if (lines.size() == 1 && Text.size() < static_cast<size_t>(kLineWidth)) {
    // "Hola" gets (18 - 4) / 2 + 1 = 8 spaces. The length is that of the raw Text, runs of spaces
    // included.
    const size_t pad = (kLineWidth - Text.size()) / 2 + 1;
    lines[0].insert(0, pad, ' ');
  }
  return lines;
}
