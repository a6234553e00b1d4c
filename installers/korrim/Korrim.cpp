// Korrim: one window listing the game's libraries; runs until the window is closed. It ignores
// its command line.
#include <SDL_error.h>
#include <stdio.h>

#include "installers/korrim/KorrimLayout.h"
#include "installers/korrim/RegLib.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"

int main() {
  ui::Automation::StartFromEnvironment();
  ui::SetProgramTitle("Korrim");
  ui::App& app = ui::App::Get();
  if (!app.Init(RegLib::ProgramCaption(), KorrimLayout::kClientWidth,
                KorrimLayout::kClientHeight, true)) {
    fprintf(stderr, "Korrim: %s\n", SDL_GetError());
    sys::Terminate(1);
  }
  ui::InstallModalMsgBox();
  RegLib::TfGeneral& form = RegLib::fGeneral();
  app.SetMainForm(&form);
  form.Show();
  while (ui::Forms::IsLoaded<RegLib::TfGeneral>()) ui::WaitWithEvents(10);
  sys::Terminate(0);
}
