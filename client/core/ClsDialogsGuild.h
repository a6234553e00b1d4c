// Guild message lines shown in a corner of the world view (their slots; drawing comes later).
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/VbArray.h"

class ClsDialogsGuild {
 public:
  struct Line {
    std::string Text;
    uint8_t TicksLeft = 0;  // 0 = slot free
  };

  ClsDialogsGuild() { Lines.ReDim(1, CantidadDialogos); }

  bool Activo = true;            // shown on the world view
  uint8_t CantidadDialogos = 5;  // the number of slots
  VbArray<Line> Lines;           // 1..CantidadDialogos
  uint8_t UsedLines = 0;

  // Empties every slot's text.
  void RemoveDialogs();
};

extern ClsDialogsGuild GuildDialogs;
