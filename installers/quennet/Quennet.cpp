// Quennet: no window of its own, only message boxes; it ignores its command line.
#include <SDL_error.h>
#include <stdio.h>

#include "installers/quennet/m_Aveloth.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MsgBox.h"

int main() {
  ui::Automation::StartFromEnvironment();
  ui::SetProgramTitle(m_Aveloth::kProgramTitle);
  ui::App& app = ui::App::Get();
  // The window stays hidden until a box shows. Without a display the boxes go to stderr.
  if (app.Init(m_Aveloth::kProgramTitle, 520, 180, true)) {
    ui::InstallModalMsgBox();
  } else {
    fprintf(stderr, "Quennet: no display (%s); messages follow here\n", SDL_GetError());
    app.InitHeadless(520, 180);
  }
  sys::Terminate(m_Aveloth::Main());
}
