// The quest offer: accepting tells the server; declining only closes.
#include "client/windows/frmQuestInfo.h"

#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"

// Builds a quest window from a locked, scrolling text box and two labels that serve as buttons,
// and ties each label's click to a handler. Both handlers play the click sound and unload the
// window, but accepting first writes its message to the server.
frmQuestInfo::frmQuestInfo() : Form("frmQuestInfo") {
  namespace L = SocialLayout;
  using SocialWindows::At;
  using SocialWindows::LabelButton;
  SocialWindows::PlainFrame(*this, L::kQuestInfoWindow.w, L::kQuestInfoWindow.h,
                            "Informaci\xF3n de la misi\xF3n", ui::Rgb(24, 24, 24));
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  const ui::ColorRef dark = ui::ToColorLong(ui::Rgb(40, 40, 40));
  Build({
      {"txtInfo", ui::ControlKind::TextBox, -1, At(L::kQuestInfoText),
       ui::LayoutProps().MultiLine().ScrollBars(2).Locked().BackColor(dark).ForeColor(white)},
      {"cAceptar", ui::ControlKind::Label, -1, At(L::kQuestInfoAceptar), LabelButton(" Aceptar")},
      {"cRechazar", ui::ControlKind::Label, -1, At(L::kQuestInfoRechazar), LabelButton("Rechazar")},
  });
  // Ctl finds a control by its name, so this has to follow Build, which creates the controls from
  // the table.
  Ctl("cAceptar").Click.On([this] { cAceptar_Click(); });
  Ctl("cRechazar").Click.On([this] { cRechazar_Click(); });
  Load.On([this] { mover_.Initialize(*this, 0); });
}

void frmQuestInfo::cAceptar_Click() {
  SocialWindows::PlayClick();
  Protocol_Writes::WriteQuestInfoAccept();
  Unload();
}

void frmQuestInfo::cRechazar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
