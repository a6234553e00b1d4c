// The game client program: the toolkit's window, then the start-up, the main loop and the
// shutdown, which ends the process.
#include "client/core/Application.h"
#include "client/windows/Mod_General_Start.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/MsgBox.h"

int main() {
  // The toolkit sets its own hints (click-through, no minimise on focus loss, nearest
  // scaling) and makes the window and the renderer before the first start-up step.
  ui::App& app = ui::App::Get();
  if (!app.Init("Brannoch", 800, 600)) {
    // No window or no renderer at all: the same end as a device that cannot be made.
    ui::MsgBox(
        "No se puede inicializar DirectDevice. Por favor asegurese de tener la ultima version "
        "correctamente instalada.",
        ui::vbCritical);
    sys::Terminate(1);
  }
  Application::SetForegroundQuery([] { return ui::App::Get().HasInputFocus(); });
  Mod_General::Main();
  Mod_General::RunMainLoop();
}
