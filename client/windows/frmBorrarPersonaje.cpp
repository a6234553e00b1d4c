// The delete-character dialog: its plain captioned background, the checks and the question.
#include "client/windows/frmBorrarPersonaje.h"

#include <array>
#include <string>

#include "client/core/ScreenLayout.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/MsgBox.h"

namespace {

using modConectarCaida::Links;

// Builds the delete-character dialog and takes it from typed fields to a sent request. The
// constructor creates the four boxes from two parallel arrays, and the accessors find them by
// those same names. Accepting trims and checks the fields in order, and a failed check prints a
// notice and leaves the dialog open for correction. Once all checks pass, a yes/no question
// decides whether the request is sent, and the dialog closes either way.
constexpr const char* kBoxes[] = {"txtNick", "txtEmail", "txtPass", "txtPin"};
// Matched to kBoxes by index, so both arrays must keep the same order and length. The literal is
// split after \xF1 because "a" is a hex digit and would otherwise be read as part of the escape.
constexpr const char* kCaptions[] = {"Nick", "Email", ("Contrase\xF1" "a"), "PIN"};

ui::Rect R(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

ui::Font DialogFont(double size) {
  ui::Font f;
  f.Name = "MS Sans Serif";
  f.Size = size;
  f.Bold = true;
  return f;
}

// Returns nothing, which lets the checks in imgAceptar_Click report and leave in a single return
// statement.
void Notice(const std::string& Text) {
  ProtocolCmdParse::PrintToConsole(Text, 65, 190, 156, false, false);
}

}  // namespace

frmBorrarPersonaje::frmBorrarPersonaje() : Form("frmBorrarPersonaje") {
  const ScreenLayout::Rect& place = ScreenLayout::kDeleteDialog;
  Move(place.x, place.y, place.w, place.h);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(48, 40, 32));
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  const ui::ColorRef black = ui::ToColorLong(ui::Rgb(0, 0, 0));
  const ui::ColorRef caption = ui::ToColorLong(ui::Rgb(224, 224, 224));
  std::vector<ui::LayoutEntry> layout;
  layout.push_back({"lblTitulo", ui::ControlKind::Label, -1, {0, 16, place.w, 24},
                    ui::LayoutProps()
                        .Caption("Elimina tu personaje")
                        .Alignment(ui::vbCenter)
                        .Transparent()
                        .ForeColor(caption)
                        .SetFont(DialogFont(12))});
  for (size_t i = 0; i < std::size(kBoxes); ++i) {
    // The checked access throws if kDeleteBoxes has fewer points than there are boxes.
    const ScreenLayout::Point at = ScreenLayout::kDeleteBoxes.at(i);
    ui::LayoutProps box = ui::LayoutProps()
                              .TabStop(true)
                              .TabIndex(static_cast<int>(i))
                              .BackColor(white)
                              .ForeColor(black)
                              .SetFont(DialogFont(8.25));
    // Indexes 2 and 3 are the password and the PIN, so what is typed there shows as asterisks.
    // Reordering kBoxes would mask the wrong fields.
    if (i >= 2) box.PasswordChar('*');
    layout.push_back({kBoxes[i], ui::ControlKind::TextBox, -1,
                      {at.x, at.y, ScreenLayout::kDeleteBoxWidth, ScreenLayout::kDeleteBoxHeight},
                      box});
    // The caption starts 16 above its box and is 15 high: for a box at y 100 it covers 84 to 99,
    // leaving a gap of one.
    layout.push_back({std::string("lbl") + kBoxes[i], ui::ControlKind::Label, -1,
                      {at.x, at.y - 16, ScreenLayout::kDeleteBoxWidth, 15},
                      ui::LayoutProps().Caption(kCaptions[i]).Transparent().ForeColor(caption).SetFont(
                          DialogFont(8.25))});
  }
  layout.push_back({"lblCerrar", ui::ControlKind::Label, -1, R(ScreenLayout::kDeleteCerrar),
                    ui::LayoutProps().Caption("Cerrar").Alignment(ui::vbCenter).ForeColor(caption)
                        .BackColor(ui::ToColorLong(ui::Rgb(72, 56, 40))).SetFont(DialogFont(8.25))});
  layout.push_back({"lblAceptar", ui::ControlKind::Label, -1, R(ScreenLayout::kDeleteAceptar),
                    ui::LayoutProps().Caption("Aceptar").Alignment(ui::vbCenter).ForeColor(caption)
                        .BackColor(ui::ToColorLong(ui::Rgb(72, 56, 40))).SetFont(DialogFont(8.25))});
  // The images share the rectangles of the two captioned labels. The labels give the buttons their
  // look, while the click handlers are connected to the images.
  layout.push_back({"imgCerrar", ui::ControlKind::Image, -1, R(ScreenLayout::kDeleteCerrar), {}});
  layout.push_back({"imgAceptar", ui::ControlKind::Image, -1, R(ScreenLayout::kDeleteAceptar), {}});
  Build(layout);
  Ctl("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] { mover_.Initialize(*this, 0); });
}

void frmBorrarPersonaje::ShowOverMain() {
  frmBorrarPersonaje& dialog = ui::Forms::Get<frmBorrarPersonaje>();
  // Forms::Get is asked for the same form type on each call, so a dialog already on screen is
  // raised with its typed text left alone.
  if (dialog.IsVisible()) {
    dialog.ZOrder(0);
    return;
  }
  dialog.Show(&ui::Forms::Get<frmMain>());
}

void frmBorrarPersonaje::imgAceptar_Click() {
  Links.PlayEffect("Click.wav");
  // The checks and the request use trimmed text, so spaces do not count towards a length.
  const std::string name = vb::Trim(txtNick().Text());
  const std::string email = vb::Trim(txtEmail().Text());
  const std::string password = vb::Trim(txtPass().Text());
  const std::string pin = vb::Trim(txtPin().Text());
  // Only the first failing check is reported. "Al" has length 2 and is refused, "Ana" passes; an
  // e-mail needs at least five characters, the password and PIN at least one.
  if (vb::Len(name) <= 2) return Notice("Nick demasiado corto.");
  if (vb::Len(email) <= 4) return Notice("Email demasiado corto.");
  if (password.empty()) return Notice("Contrase\xF1" "a demasiada corta.");
  if (pin.empty()) return Notice("PIN demasiado corto.");
  SetFocus();
  const int answer = ui::MsgBox("Est\xE1s seguro de borrar a \"" + txtNick().Text() + "\"?",
                                ui::vbYesNo, "Borrar personaje");
  // The order is name, password, PIN, e-mail, unlike the boxes on screen. All four are strings, so
  // the compiler would not notice a swap.
  if (answer == ui::vbYes) Protocol_Writes::WriteDeleteCharacterForm(name, password, pin, email);
  // Reached after either answer, so saying no also closes the dialog and the typed data has to be
  // entered again.
  Unload();
}

void frmBorrarPersonaje::imgCerrar_Click() {
  Links.PlayEffect("Click.wav");
  Unload();
}
