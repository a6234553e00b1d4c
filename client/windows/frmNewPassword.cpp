// The change-password dialog: layout, the comparison, and the passwords as the login sends them.
#include "client/windows/frmNewPassword.h"

#include <string>

#include "client/core/Mod_General.h"
#include "client/core/ScreenLayout.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/MsgBox.h"

namespace {

// Builds the change-password dialog from the shared screen layout and passes the old and new
// passwords on once the two new entries agree. InstallOpener hooks ShowOverMain into the command
// parser, so it must run before a chat command can open the dialog. Accepting compares, cleans,
// writes and then unloads; a refused entry leaves the dialog open with its text intact.
constexpr const char* kTitle = "Cambiar Contrase\xF1" "a";

ui::Rect R(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

frmNewPassword::frmNewPassword() : Form("frmNewPassword") {
  const ScreenLayout::Rect& place = ScreenLayout::kPasswordDialog;
  Move(place.x, place.y, place.w, place.h);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(48, 40, 32));
  ui::Font bold;
  bold.Name = "MS Sans Serif";
  bold.Size = 8.25;
  bold.Bold = true;
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  const ui::ColorRef black = ui::ToColorLong(ui::Rgb(0, 0, 0));
  const ui::ColorRef caption = ui::ToColorLong(ui::Rgb(224, 224, 224));
  const char* names[] = {"Text1", "Text2", "Text3"};
  const char* captions[] = {" Password viejo", " Password nuevo", "Re ingrese su password nuevo"};
  std::vector<ui::LayoutEntry> layout;
  // One index ties name, box, caption and tab order together: i = 0 gives Text1, Label1 and tab
  // stop 0, so the three arrays and kPasswordBoxes must keep the same order.
  for (int i = 0; i < 3; ++i) {
    const ScreenLayout::Rect& box = ScreenLayout::kPasswordBoxes.at(i);
    layout.push_back({names[i], ui::ControlKind::TextBox, -1, R(box),
                      ui::LayoutProps()
                          .TabStop(true)
                          .TabIndex(i)
                          .BackColor(white)
                          .ForeColor(black)
                          .SetFont(bold)
                          .PasswordChar('*')});
    // The label starts 16 above its box and is 15 high, which leaves a gap of 1: for a box at y
    // 100 it covers 84 to 99.
    layout.push_back({std::string("Label") + std::to_string(i + 1), ui::ControlKind::Label, -1,
                      {box.x, box.y - 16, 170, 15},
                      ui::LayoutProps().Caption(captions[i]).Transparent().ForeColor(caption).SetFont(
                          bold)});
  }
  layout.push_back({"ImgCancelar", ui::ControlKind::Label, -1, R(ScreenLayout::kPasswordCancelar),
                    ui::LayoutProps().Transparent()});
  layout.push_back(
      {"imgAceptar", ui::ControlKind::Image, -1, R(ScreenLayout::kPasswordAceptar), {}});
  Build(layout);
  Ctl("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Ctl("ImgCancelar").Click.On([this] { ImgCancelar_Click(); });
  Load.On([this] {
    mover_.Initialize(*this, 0);
    mod_Gui::LoadGuiPicture(*this, "976.bmp", false);
  });
}

void frmNewPassword::ShowOverMain() {
  frmNewPassword& dialog = ui::Forms::Get<frmNewPassword>();
  if (dialog.IsVisible()) {
    dialog.ZOrder(0);
    return;
  }
  dialog.Show(&ui::Forms::Get<frmMain>());
}

void frmNewPassword::InstallOpener() {
  // Captures nothing, so the hook never holds a dialog that has since been unloaded; the form is
  // looked up on each call.
  ProtocolCmdParse::Windows.ShowNewPassword = [] { ShowOverMain(); };
}

void frmNewPassword::imgAceptar_Click() {
  modConectarCaida::Links.PlayEffect("Click.wav");
  // The raw texts are compared, before any cleaning, so entries that differ only in what cleaning
  // removes are still refused.
  if (Text2().Text() != Text3().Text()) {
    // The literal is split because a hex escape takes in every hex digit after it, and the "a"
    // would become part of the character code.
    ui::MsgBox("Las contrase\xF1" "as no coinciden", ui::vbOKOnly | ui::vbCritical, kTitle);
    return;
  }
  // The login sends only the cleaned form of a password, and the server stored only that; a
  // new password that cleans to nothing could never be sent at a login.
  const std::string fresh = Mod_General::NormalizePassword(Text2().Text());
  if (fresh.empty()) {
    ui::MsgBox("Ingrese un password.", ui::vbCritical, kTitle);
    return;
  }
  Protocol_Writes::WriteNewPasswordForm(Mod_General::NormalizePassword(Text1().Text()), fresh);
  // Closes at once, without waiting for the server's answer.
  Unload();
}

void frmNewPassword::ImgCancelar_Click() {
  Unload();
}
