// Guild message lines shown in a corner of the world view: five slots filled by the guild chat,
// wrapped at 500 pixels of the main window's font. Draw is defined with the overlays
// (client/engine/Overlays*), since it uses the engine's fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/VbArray.h"

class ClsDialogsGuild {
 public:
  struct Line {
    std::string Text;
    uint8_t TicksLeft = 0;  // 0 = slot free
  };

  static constexpr int kWrapWidth = 500;  // pixels of the main window's font
  static constexpr uint8_t kLineTicks = 7;

  ClsDialogsGuild() { Lines.ReDim(1, CantidadDialogos); }

  bool Activo = true;            // shown on the world view
  uint8_t CantidadDialogos = 5;  // the number of slots (written to the setup record)
  VbArray<Line> Lines;           // 1..CantidadDialogos
  uint8_t UsedLines = 0;
  // The width of a text in the main window's font (Tahoma 8.25 bold); empty: measured with
  // the toolkit's TextMetrics. Tests put a fixed-width measure here.
  std::function<int(const std::string&)> TextWidth;

  // The guild chat's text, wrapped at 500 pixels at the last space; each piece is one line.
  void PushBackText(const std::string& s);
  // One tick of every line in use; a line reaching 0 leaves (the client never calls it).
  void PassTimer();
  // Empties every slot's text.
  void RemoveDialogs();
  // A non-zero count resizes the slots, keeping the first ones.
  void SetCantidadDialogos(uint8_t Count);
  // The lines in use, newest lowest, at (7, 347 + 10 n) in green, while Activo.
  void Draw() const;

 private:
  void PushLine(const std::string& text);
  int Measure(const std::string& text) const;
  int64_t Slots() const;
};

extern ClsDialogsGuild GuildDialogs;
