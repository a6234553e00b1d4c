// Speech dialogs above characters: the list's bookkeeping (one entry per character, sorted by
// character number, at most 100). Drawing comes with the overlay renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DialogEntry {
  int16_t CharIndex = 0;
  std::string Text;  // Windows-1252
  int32_t Color = 0;
};

class clsDialogs {
 public:
  static constexpr int kMaxDialogs = 100;

  uint8_t DialogCount() const { return static_cast<uint8_t>(entries_.size()); }
  // A character speaking again replaces its dialog in place; the 101st speaker is dropped.
  void CreateDialog(const std::string& Text, int16_t CharIndex, int32_t Color);
  // Forgets the dialog of one character (nothing when it has none).
  void RemoveDialog(int16_t CharIndex);
  // Forgets every dialog at once (disconnection, the server's remove-all message).
  void RemoveAllDialogs() { entries_.clear(); }
  // The entry of a character, nullptr when it has none.
  const DialogEntry* Find(int16_t CharIndex) const;

 private:
  std::vector<DialogEntry> entries_;  // sorted by CharIndex
};

extern clsDialogs CharDialogs;
