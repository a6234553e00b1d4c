// The description and codex page: layout, the cuts, and confirming as a founding or an edit.
#include "client/windows/frmGuildDetails.h"

#include <string>
#include <vector>

#include "client/core/Mod_General.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmGuildFoundation.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/MsgBox.h"

using SocialWindows::At;

namespace {

// Text beyond Limit characters is cut; the box keeps its caret at the end.
void CutTo(ui::TextBox& box, int Limit) {
  // A text exactly at the limit is left alone: with a Limit of 100, 103 characters become the
  // first 100, and 100 stay as they are. The test also ends the chain if setting the text raises
  // another Change.
  if (static_cast<int>(box.Text().size()) > Limit) box.SetText(vb::Left(box.Text(), Limit));
}

}  // namespace

frmGuildDetails::frmGuildDetails() : Form("frmGuildDetails") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildDetailsWindow);
  SetCaption("Detalles del Clan");
  std::vector<ui::LayoutEntry> table{
      {"txtDesc", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildDetailsDesc),
       ui::LayoutProps().MultiLine().ScrollBars(2).MaxLength(kDescTyped)},
  };
  // The index i places the line on the page and is also its position in the codex that
  // imgConfirmar_Click sends.
  for (int i = 0; i < kCodexLines; ++i) {
    table.push_back({"txtCodex1", ui::ControlKind::TextBox, i,
                     {SocialLayout::kGuildDetailsCodexX,
                      SocialLayout::kGuildDetailsCodexTop + i * SocialLayout::kGuildDetailsCodexStep,
                      SocialLayout::kGuildDetailsCodexWidth, SocialLayout::kGuildDetailsCodexHeight},
                     ui::LayoutProps().MaxLength(kCodexTyped)});
  }
  table.push_back({"Label1", ui::ControlKind::Label, -1, At(SocialLayout::kGuildDetailsLabel),
                   ui::LayoutProps()
                       .Caption("El codex debe tener al menos cuatro mandamientos.")
                       .Transparent()
                       .ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)))});
  table.push_back(
      {"imgConfirmar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildDetailsConfirmar), {}});
  table.push_back(
      {"imgSalir", ui::ControlKind::Image, -1, At(SocialLayout::kGuildDetailsSalir), {}});
  Build(table);
  Ctl<ui::Label>("Label1").SetWordWrap(true);
  BindArray(txtCodex1, "txtCodex1");
  // The Change handlers need the finished controls: txtDesc() looks its box up by name, and
  // txtCodex1 has its elements only after BindArray.
  txtDesc().Change.On([this] { txtDesc_Change(); });
  txtCodex1.Change.On([this](int Index) { txtCodex1_Change(Index); });
  Ctl("imgConfirmar").Click.On([this] { imgConfirmar_Click(); });
  Ctl("imgSalir").Click.On([this] { imgSalir_Click(); });
  Load.On([this] { mod_Gui::LoadGuiPicture(*this, "969.bmp", false); });
}

void frmGuildDetails::txtDesc_Change() {
  // The cut (520) lies above the typing limit (250), so typing alone does not reach it.
  CutTo(txtDesc(), kDescCut);
}

void frmGuildDetails::txtCodex1_Change(int Index) {
  CutTo(txtCodex1(Index), kCodexCut);
}

// Both uses of the page end here, and FoundingGuild decides which message is sent. The codex is
// checked before anything goes out; when it is too short, the page stays open with its text and
// the flag unchanged.
void frmGuildDetails::imgConfirmar_Click() {
  SocialWindows::PlayClick();
  // The mark passed for a line break is the byte 0xBA, whereas the leader's news passes "|".
  const std::string description = Mod_General::EncodeLineBreaks(txtDesc().Text(), "\xBA");
  std::vector<std::string> codex;
  int written = 0;
  for (int i = 0; i < kCodexLines; ++i) {
    codex.push_back(txtCodex1(i).Text());
    if (!codex.back().empty()) ++written;
  }
  if (written < kMinCodexLines) {
    ui::MsgBox("Debes definir al menos cuatro mandamientos.");
    return;
  }
  // Every line goes, empty ones included.
  if (GuildFoundation.FoundingGuild) {
    // The name and web address come from the record that the founding dialog filled before it
    // opened this page.
    Protocol_Writes::WriteFoundClanDetails(description, GuildFoundation.NewGuildName,
                                           GuildFoundation.NewGuildWeb, codex);
  } else {
    Protocol_Writes::WriteClanDescriptionAndCodex(description, codex);
  }
  // Cleared only after the branch above has read it. From here on the page acts as an editor,
  // until the flag is set again for a new founding.
  GuildFoundation.FoundingGuild = false;
  Unload();
}

void frmGuildDetails::imgSalir_Click() {
  SocialWindows::PlayClick();
  // A founding left here stays open; the leader's codex edit clears it.
  Unload();
}
