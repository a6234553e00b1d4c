// Speech dialogs above characters: one entry per character, sorted by character number, at
// most 100, each with its lines, place, colour and life. Render and RemoveDialogsNPCArea read
// the engine's fonts and view and are defined with the overlays (client/engine/Overlays*).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DialogEntry {
  int16_t CharIndex = 0;
  std::string Text;   // Windows-1252, as spoken
  int32_t Color = 0;  // the Windows colour given (0x00BBGGRR)
  std::vector<std::string> Lines;
  float X = 0;  // screen pixels, set by UpdateDialogPos
  float Y = 0;
  int64_t StartTick = 0;  // sys::TickCount() when created
  int32_t LifeMs = 0;
  bool DrawThisFrame = false;
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t IsSpell = 0;
};

class clsDialogs {
 public:
  static constexpr int kMaxDialogs = 100;
  static constexpr int kLineWidth = 18;  // characters per line

  uint8_t DialogCount() const { return static_cast<uint8_t>(entries_.size()); }
  // A character speaking again replaces its dialog in place and restarts its life; the 101st
  // speaker is dropped. Characters outside 1..10000 are refused. Spell words live 12 s, other
  // speech 300 ms per character plus 24 s.
  void CreateDialog(const std::string& Text, int16_t CharIndex, int32_t Color, uint8_t IsSpell = 0);
  // The character renderer's anchor for this frame: the dialog is drawn by the next Render.
  void UpdateDialogPos(float X, float Y, int16_t CharIndex);
  // Removes expired dialogs, draws those placed this frame with their colour darkened by
  // 255 - LightLevel, and clears every placement.
  void Render(uint8_t LightLevel);
  // Forgets the dialog of one character (nothing when it has none).
  void RemoveDialog(int16_t CharIndex);
  // Forgets every dialog at once (disconnection, the server's remove-all message).
  void RemoveAllDialogs() { entries_.clear(); }
  // Removes the dialogs of nameless characters without a raised dialog on the tiles around the
  // user (half a view each way, clipped to the map).
  void RemoveDialogsNPCArea();
  // The entry of a character, nullptr when it has none.
  const DialogEntry* Find(int16_t CharIndex) const;
  const std::vector<DialogEntry>& Entries() const { return entries_; }

  // Text into lines of at most 18 characters joined at spaces (a longer word keeps a line of
  // its own); a single line shorter than 18 is indented to sit centred.
  static std::vector<std::string> SplitDialogLines(const std::string& Text);

 private:
  // The index of the character's entry, or the bitwise complement of its insertion point.
  int FindDialogIndex(int16_t CharIndex) const;

  std::vector<DialogEntry> entries_;  // sorted by CharIndex
};

extern clsDialogs CharDialogs;
