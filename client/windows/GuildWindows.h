// What the guild windows share: handing the focus back to the main window.
#pragma once

namespace GuildWindows {

// The main window takes the focus when it is visible; it is never loaded for this.
void FocusMainWindow();

}  // namespace GuildWindows
