// Guild message lines: the one instance and the clearing of its slots.
#include "client/core/ClsDialogsGuild.h"

ClsDialogsGuild GuildDialogs;

void ClsDialogsGuild::RemoveDialogs() {
  for (Line& line : Lines.storage()) line.Text.clear();
}
