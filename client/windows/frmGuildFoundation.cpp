// The founding dialog: layout, the alignment options, the checks of "next", and taking the
// focus back.
#include "client/windows/frmGuildFoundation.h"

#include "client/core/Mod_General.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmGuildDetails.h"
#include "client/windows/frmMain.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/App.h"
#include "platform/ui/MsgBox.h"

// Takes the first step of founding a guild and hands its answers to the second. The alignment goes
// to the server as soon as an option is clicked, while the name and web address are checked on
// "next" and kept in this shared record. frmGuildDetails reads them from here when it sends the
// founding, so the record has to outlive this dialog, which unloads before that page opens. Until
// it starts to close, the dialog asks for the focus again whenever it loses the activation.
GuildFoundationState GuildFoundation;

namespace {

using SocialWindows::At;

// The alignment each option sends: the royal army, the dark legion, neutral.
int32_t AlignmentOf(int Number) {
  // The number sent is not the option's position: option 3 sends 1, and option 2 reaches the
  // default and sends 2.
  switch (Number) {
    case 1: return 0;
    case 3: return 1;
    default: return 2;
  }
}

}  // namespace

frmGuildFoundation::frmGuildFoundation() : Form("frmGuildFoundation") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildFoundationWindow);
  SetCaption("Creaci\xF3n de un Clan");
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  auto option = [&](const char* caption) {
    return ui::LayoutProps().Caption(caption).Transparent().ForeColor(white);
  };
  Build({
      {"txtClanName", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildFoundationName), {}},
      {"txtWeb", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildFoundationWeb), {}},
      {"Option1", ui::ControlKind::OptionButton, -1, At(SocialLayout::kGuildFoundationOption1),
       option("ArmadaReal")},
      {"Option2", ui::ControlKind::OptionButton, -1, At(SocialLayout::kGuildFoundationOption2),
       option("Neutral")},
      {"Option3", ui::ControlKind::OptionButton, -1, At(SocialLayout::kGuildFoundationOption3),
       option("Legi\xF3n Oscura")},
      {"imgSiguiente", ui::ControlKind::Image, -1, At(SocialLayout::kGuildFoundationSiguiente),
       {}},
      {"imgCancelar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildFoundationCancelar),
       {}},
  });
  // n is captured by value, so each handler keeps its own option number after the loop has ended.
  for (int n = 1; n <= 3; ++n) Option(n).Click.On([this, n] { Option_Click(n); });
  Ctl("imgSiguiente").Click.On([this] { imgSiguiente_Click(); });
  Ctl("imgCancelar").Click.On([this] { imgCancelar_Click(); });
  Deactivate.On([this] { Form_Deactivate(); });
  // A nonzero cancel means the window stays, so it must go on holding the focus. Otherwise
  // closing_ stops Form_Deactivate from calling SetFocus on a window that is going away.
  Unloading.On([this](int& cancel) { closing_ = cancel == 0; });
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "973.bmp", false);
    mover_.Initialize(*this, 0);
  });
}

void frmGuildFoundation::Form_Deactivate() {
  // The toolkit runs the request once the activation change is done. Not while closing, and
  // not over a modal window such as this dialog's own message box.
  if (closing_ || ui::App::Get().ModalDepth() > 0) return;
  SetFocus();
}

void frmGuildFoundation::Option_Click(int Number) {
  // Sent at once, before the founding is confirmed.
  Protocol_Writes::WriteClanAlignmentChoice(AlignmentOf(Number));
}

void frmGuildFoundation::imgSiguiente_Click() {
  SocialWindows::PlayClick();
  const std::string& name = txtClanName().Text();
  const std::string& web = txtWeb().Text();
  if (name.empty() || web.empty()) {
    ui::MsgBox("Debe rellenar todos los datos");
    return;
  }
  // This only checks that an option is set; its number was already sent by Option_Click.
  if (!Option(1).Value() && !Option(2).Value() && !Option(3).Value()) {
    ui::MsgBox("Debes elegir alguna alineaci\xF3n");
    return;
  }
  // 20 characters pass and 21 are refused. The length is tested before ValidGuildName, so a long
  // name gets its own message.
  if (name.size() > kMaxNameLength) {
    ui::MsgBox("Nombre demasiado extenso.");
    return;
  }
  if (!Mod_General::ValidGuildName(name)) {
    ui::MsgBox("Nombre invalido.");
    return;
  }
  // name and web are references, so they are stored before Unload can take the text boxes away.
  GuildFoundation.NewGuildName = name;
  GuildFoundation.NewGuildWeb = web;
  Unload();
  // The owner is the main window, because this dialog has just been unloaded. The unload has also
  // set closing_, so the new page can take the activation without this dialog claiming it back.
  ui::Forms::Get<frmGuildDetails>().Show(ui::Forms::Find<frmMain>());
}

void frmGuildFoundation::imgCancelar_Click() {
  SocialWindows::PlayClick();
  // Only the window goes. FoundingGuild keeps its value, which is why the leader's panel clears it
  // before opening the details page.
  Unload();
}
