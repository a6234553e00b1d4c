// The message window: its layout, Enter and the accept button with the updater offer.
#include "client/windows/frmMensaje.h"

#include "client/windows/MessageWindowFrame.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"
#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/MsgBox.h"

namespace {

constexpr int kEnter = 13;

}  // namespace

frmMensaje::frmMensaje() : Form("frmMensaje") {
  FrameMessageWindow(*this, mover_);
  ui::Font bold;
  bold.Bold = true;
  // lblAceptar draws the button's face; the image above it takes the clicks.
  Build({
      {"msg",
       ui::ControlKind::Label,
       -1,
       {16, 12, 265, 62},
       ui::LayoutProps()
           .Alignment(ui::vbCenter)
           .Transparent()
           .ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)))
           .SetFont(bold)},
      {"lblAceptar",
       ui::ControlKind::Label,
       -1,
       {88, 80, 121, 41},
       ui::LayoutProps()
           .Caption("Aceptar")
           .Alignment(ui::vbCenter)
           .BackColor(ui::ToColorLong(ui::Rgb(72, 56, 40)))
           .ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)))
           .SetFont(bold)},
      {"imgAceptar", ui::ControlKind::Image, -1, {88, 80, 121, 41}, {}},
  });
  msg().SetWordWrap(true);
  Ctl<ui::Label>("lblAceptar").SetBorderStyle(1);
  Ctl("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  KeyUp.On([this](int& KeyCode, int) { Form_KeyUp(KeyCode); });
}

void frmMensaje::ShowText(const std::string& Text, ui::Form* Owner, bool Modal) {
  frmMensaje& box = ui::Forms::Get<frmMensaje>();
  box.msg().SetCaption(Text);
  if (box.IsVisible()) {
    // Already up (perhaps modally): the new text replaces the old one.
    box.ZOrder(0);
    return;
  }
  if (Modal) {
    box.ShowModal(Owner);
  } else {
    box.Show(Owner);
  }
}

bool frmMensaje::OffersUpdater(const std::string& Text) {
  return Text == "Ejecuta el updater" || Text == "Esta versi\xF3n del juego es obsoleta.";
}

void frmMensaje::Form_KeyUp(int& KeyCode) {
  if (KeyCode == kEnter) Unload();
}

void frmMensaje::imgAceptar_Click() {
  modConectarCaida::Links.PlayEffect("Click.wav");
  if (OffersUpdater(msg().Caption()) &&
      ui::MsgBox("Deseas actualizar el cliente?", ui::vbYesNo, "Morvane") == ui::vbYes) {
    sys::StartProgram(App::Path() + "/updater", {App::EXEName()}, App::Path());
    // A failed start is not reported: the client ends in any case.
    if (MainWindowCalls.ShutdownClient) MainWindowCalls.ShutdownClient();
    sys::Terminate(0);
  }
  Unload();
}
