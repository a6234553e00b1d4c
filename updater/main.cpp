// The patch updater program: its window, then the toolkit's event loop; the steps run on the
// window's first activation and end the process.
#include <csignal>
#include <cstdio>

#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "updater/frmMain.h"

int main() {
  // A peer that closes its connection must not end the process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  ui::App& app = ui::App::Get();
  if (!app.Init(updater::kWindowCaption, updater::kClientWidth, updater::kClientHeight, /*decorated=*/true)) {
    std::fprintf(stderr, "updater: cannot make the window: %s\n", SDL_GetError());
    return 1;
  }
  ui::SetProgramTitle(updater::kProgramTitle);
  ui::InstallModalMsgBox();
  ui::Automation::StartFromEnvironment();
  updater::frmMain& form = ui::Forms::Get<updater::frmMain>();
  app.SetMainForm(&form);
  form.Show();
  while (true) ui::WaitWithEvents(100);
}
