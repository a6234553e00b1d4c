// What the guild windows share.
#include "client/windows/GuildWindows.h"

#include "client/windows/frmMain.h"


namespace GuildWindows {

void FocusMainWindow() {
  frmMain* main = ui::Forms::Find<frmMain>();
  if (main != nullptr && main->IsVisible()) main->SetFocus();
}

}  // namespace GuildWindows
