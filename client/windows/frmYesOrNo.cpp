// The confirmation dialog: layout, Enter, and the answers by purpose.
#include "client/windows/frmYesOrNo.h"

#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/MessageWindowFrame.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"

// Asks one yes-or-no question and carries out the answer according to Session.YesNoPurpose. A
// caller sets that purpose, leaves what the answer needs in Confirm and shows the form; the image
// handlers read both back on a click. Either answer then sets the purpose to 0 and unloads the
// form, while Enter only unloads it. Purpose and Confirm are shared globals, so they describe one
// question at a time.
ConfirmState Confirm;

namespace {

constexpr int kEnter = 13;
constexpr int kDeadNoticeFont = 3;

ui::Label& ButtonFace(ui::Form& form, const std::string& name) {
  ui::Label& face = form.Ctl<ui::Label>(name);
  face.SetBorderStyle(1);
  return face;
}

// "¡¡Estás muerto!!" in console font row 3, on the main console when there is one.
void PrintDeadNotice() {
  ItemWindows::PrintConsoleRow(
      "\xA1\xA1"
      "Est\xE1s muerto!!",
      kDeadNoticeFont);
}

}  // namespace

void CvcChallengeText(const std::string& Clan, int32_t MaxPlayers) {
  frmYesOrNo& question = ui::Forms::Get<frmYesOrNo>();
  question.msg().SetCaption("El clan \"" + Clan + "\"\r\nTe desafia en un reto Clan vs Clan\r\n" +
                            "Jugadores m\xE1ximos permitidos: " + std::to_string(MaxPlayers));
  // Clan and purpose must both be in place before the answer: yes sends WriteCVC(2) and no sends
  // WriteCVC(3), each with this name.
  Confirm.CvcChallengerClan = Clan;
  Session.YesNoPurpose = 4;
  question.Show(ui::Forms::Find<frmMain>());
}

frmYesOrNo::frmYesOrNo() : Form("frmYesOrNo") {
  FrameMessageWindow(*this, mover_);
  ui::Font bold;
  bold.Bold = true;
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  const ui::ColorRef face = ui::ToColorLong(ui::Rgb(72, 56, 40));
  // The labels draw the buttons' faces; the images above them take the clicks.
  Build({
      {"msg",
       ui::ControlKind::Label,
       -1,
       {16, 12, 265, 68},
       ui::LayoutProps()
           .Caption(kDefaultQuestion)
           .Alignment(ui::vbCenter)
           .Transparent()
           .ForeColor(white)
           .SetFont(bold)},
      {"lblYes",
       ui::ControlKind::Label,
       -1,
       {32, 88, 89, 41},
       ui::LayoutProps().Caption("S\xED").Alignment(ui::vbCenter).BackColor(face).ForeColor(white)},
      {"lblNo",
       ui::ControlKind::Label,
       -1,
       {176, 88, 89, 41},
       ui::LayoutProps().Caption("No").Alignment(ui::vbCenter).BackColor(face).ForeColor(white)},
      {"imgYes", ui::ControlKind::Image, -1, {32, 88, 89, 41}, {}},
      {"imgNo", ui::ControlKind::Image, -1, {176, 88, 89, 41}, {}},
  });
  msg().SetWordWrap(true);
  ButtonFace(*this, "lblYes");
  ButtonFace(*this, "lblNo");
  Ctl("imgYes").Click.On([this] { imgYes_Click(); });
  Ctl("imgNo").Click.On([this] { imgNo_Click(); });
  KeyUp.On([this](int& KeyCode, int) { Form_KeyUp(KeyCode); });
}

void frmYesOrNo::Form_KeyUp(int& KeyCode) {
  // No answer: the purpose stays as it was.
  if (KeyCode == kEnter) Unload();
}

void frmYesOrNo::imgYes_Click() {
  modConectarCaida::Links.PlayEffect("Click.wav");
  switch (Session.YesNoPurpose) {
    case 1:
      Protocol_Writes::WriteResetCharConfirm();
      break;
    case 2:
      DropAtFeet();
      break;
    case 3:
      // Tile and amount come from Confirm as the drag left them, while the slot is the grid's
      // selection at the moment of the click.
      Protocol_Writes::WriteDropOnTile(Confirm.DropTileX, Confirm.DropTileY,
                                       OwnInventoryGrid.SelectedItem(), Confirm.DropAmount);
      Confirm.DropAmount = 0;
      break;
    case 4:
      Protocol_Writes::WriteCVC(2, Confirm.CvcChallengerClan);
      break;
    default:
      break;
  }
  // 0 matches no case above, so a click without a newly set purpose just closes the window.
  Session.YesNoPurpose = 0;
  Unload();
}

void frmYesOrNo::imgNo_Click() {
  modConectarCaida::Links.PlayEffect("Click.wav");
  // Only a clan challenge has to report a refusal; for the other purposes "no" sends nothing.
  if (Session.YesNoPurpose == 4) Protocol_Writes::WriteCVC(3, Confirm.CvcChallengerClan);
  Session.YesNoPurpose = 0;
  Unload();
}

// Drops from the selected inventory slot. A dead character gets just the console notice, and a
// slot outside 1..kOwnInventorySlots ends it silently. The stack size decides the rest: 1 is sent
// at once as WriteDropSlot(slot, 1), 20 opens the amount dialog, and 0 does nothing.
void frmYesOrNo::DropAtFeet() {
  if (UserStatus.UserDead) {
    PrintDeadNotice();
    return;
  }
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  if (slot < 1 || slot > kOwnInventorySlots) return;
  const int32_t amount = OwnInventoryGrid.amount(slot);
  if (amount == 1) {
    Protocol_Writes::WriteDropSlot(slot, 1);
  } else if (amount > 1) {
    // The amount dialog asks how many.
    frmCantidad& dialog = ui::Forms::Get<frmCantidad>();
    dialog.IsDrop = false;
    // During a trade the amount dialog stays closed, so nothing is dropped from a larger stack.
    if (!UserStatus.UserTrading) dialog.Show(ui::Forms::Find<frmMain>());
  }
}
