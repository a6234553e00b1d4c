// The guild's news: layout and closing.
#include "client/windows/frmGuildNews.h"

#include "client/windows/GuildWindows.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/mod_Gui.h"

using SocialWindows::At;

// Builds the guild news window from three locked, scrolling text boxes and an accept image; the
// skin and the mover are attached at load. Nothing here writes the boxes' text: the accessors hand
// them to whoever fills them. Accepting closes the window and gives the focus back to the main
// window.
frmGuildNews::frmGuildNews() : Form("frmGuildNews") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildNewsWindow);
  SetCaption("GuildNews");
  auto readOnly = [] { return ui::LayoutProps().MultiLine().ScrollBars(2).Locked(); };
  Build({
      {"news", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildNewsNews), readOnly()},
      {"txtClanesGuerra", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildNewsWars),
       readOnly()},
      {"txtClanesAliados", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildNewsAllies),
       readOnly()},
      {"imgAceptar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildNewsAceptar), {}},
  });
  Ctl("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "972.bmp", false);
    mover_.Initialize(*this, 0);
  });
}

void frmGuildNews::imgAceptar_Click() {
  SocialWindows::PlayClick();
  // Closing the news never fails the player: a step that fails is skipped.
  try {
    Unload();
  } catch (const std::exception&) {
  }
  // In a try of its own, so that the focus still moves when Unload throws.
  try {
    GuildWindows::FocusMainWindow();
  } catch (const std::exception&) {
  }
}
