// The quest list: picking a quest asks the server for its details; abandoning asks first.
#include "client/windows/frmQuests.h"

#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "platform/ui/MsgBox.h"

namespace {

namespace L = SocialLayout;
using SocialWindows::At;
using ui::ControlKind;

}  // namespace

// Shows a list of quests beside a locked text box and sends the player's choices to the server. A
// click on a row asks for that quest, and the abandon label sends a request once a row is selected
// and the player has confirmed. The handlers change neither the list nor the text themselves, so
// the row numbers they send must still match the server's order.
frmQuests::frmQuests() : Form("frmQuests") {
  using SocialWindows::LabelButton;
  SocialWindows::PlainFrame(*this, L::kQuestsWindow.w, L::kQuestsWindow.h, "Misiones",
                            ui::Rgb(24, 24, 24));
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  const ui::ColorRef dark = ui::ToColorLong(ui::Rgb(40, 40, 40));
  Build({
      {"lstQuests", ControlKind::ListBox, -1, At(L::kQuestsList),
       ui::LayoutProps().BackColor(dark).ForeColor(white)},
      {"txtInfo", ControlKind::TextBox, -1, At(L::kQuestsInfo),
       ui::LayoutProps().MultiLine().ScrollBars(2).Locked().BackColor(dark).ForeColor(white)},
      {"Label1", ControlKind::Label, -1, At(L::kQuestsTitle),
       LabelButton("Quests").Alignment(ui::vbLeftJustify)},
      {"cAbandonar", ControlKind::Label, -1, At(L::kQuestsAbandonar), LabelButton("Abandonar")},
      {"cVolver", ControlKind::Label, -1, At(L::kQuestsVolver), LabelButton("Volver")},
  });
  lstQuests().Click.On([this] { lstQuests_Click(); });
  Ctl("cAbandonar").Click.On([this] { cAbandonar_Click(); });
  Ctl("cVolver").Click.On([this] { cVolver_Click(); });
  Load.On([this] { mover_.Initialize(*this, 0); });
}

void frmQuests::lstQuests_Click() {
  const int selected = lstQuests().ListIndex();
  // List rows count from 0 and the message from 1, so the first row sends 1. With no row selected
  // the index is negative and nothing is sent.
  if (selected >= 0) Protocol_Writes::WriteQuestPick(selected + 1);
}

void frmQuests::cAbandonar_Click() {
  SocialWindows::PlayClick();
  // Tested before the selection, because an empty list has no selected row either and would
  // otherwise get the message about choosing one.
  if (lstQuests().ListCount() == 0) {
    ui::MsgBox("\xA1No tienes ninguna misi\xF3n!", ui::vbExclamation);
    return;
  }
  const int selected = lstQuests().ListIndex();
  if (selected < 0) {
    ui::MsgBox("\xA1Primero debes seleccionar una misi\xF3n!", ui::vbExclamation);
    return;
  }
  // The text is split after \xBF because the E that follows is a hexadecimal digit and would be
  // read as part of the escape.
  if (ui::MsgBox("\xBF"
                 "Est\xE1s seguro que deseas abandonar la misi\xF3n?",
                 ui::vbYesNo | ui::vbExclamation) == ui::vbYes) {
    // The server's new list refreshes the window.
    Protocol_Writes::WriteQuestsFormAbandon(selected + 1);
  }
}

void frmQuests::cVolver_Click() {
  SocialWindows::PlayClick();
  Unload();
}
