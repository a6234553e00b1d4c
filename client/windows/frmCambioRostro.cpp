// The face-change dialog: layout, the head table and its walk, and the confirmation.
#include "client/windows/frmCambioRostro.h"

#include <array>

#include "client/core/CharacterTable.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/MsgBox.h"

namespace {

using modConectarCaida::Links;

struct HeadRange {
  int16_t low;
  int16_t high;
};
// By race 1..5, then gender 1..2.
constexpr std::array<std::array<HeadRange, 2>, 5> kHeads{{
    {{{1, 26}, {72, 79}}},
    {{{102, 111}, {170, 176}}},
    {{{201, 205}, {270, 279}}},
    {{{401, 406}, {470, 476}}},
    {{{301, 305}, {370, 371}}},
}};

ui::Rect R(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

int16_t frmCambioRostro::NextHead(uint8_t Gender, uint8_t Race, int16_t Head, bool Forward) {
  if (Race < 1 || Race > kHeads.size() || Gender < 1 || Gender > 2) return 0;
  const HeadRange range = kHeads.at(Race - 1).at(Gender - 1);
  const int next = Head + (Forward ? 1 : -1);
  if (next > range.high) return range.low;
  if (next < range.low) return range.high;
  return static_cast<int16_t>(next);
}

int16_t frmCambioRostro::NextHead(int16_t Head, bool Forward) const {
  return NextHead(Session.UserGender, Session.UserRace, Head, Forward);
}

frmCambioRostro::frmCambioRostro() : Form("frmCambioRostro") {
  const ScreenLayout::Rect& place = ScreenLayout::kFaceDialog;
  Move(place.x, place.y, place.w, place.h);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(48, 40, 32));
  Build({
      {"picPJ", ui::ControlKind::PictureBox, -1, R(ScreenLayout::kFacePicture),
       ui::LayoutProps().Border(0)},
      {"DirPJ", ui::ControlKind::Image, 0, R(ScreenLayout::kFaceArrows[0]), {}},
      {"DirPJ", ui::ControlKind::Image, 1, R(ScreenLayout::kFaceArrows[1]), {}},
      {"ImgCambiarHead", ui::ControlKind::Image, -1, R(ScreenLayout::kFaceConfirm), {}},
      {"imgCerrar", ui::ControlKind::Image, -1, R(ScreenLayout::kFaceClose), {}},
  });
  Ctl("DirPJ", 0).Click.On([this] { DirPJ_Click(0); });
  Ctl("DirPJ", 1).Click.On([this] { DirPJ_Click(1); });
  Ctl("ImgCambiarHead").Click.On([this] { ImgCambiarHead_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] { Form_Load(); });
}

void frmCambioRostro::Form_Load() {
  mover_.Initialize(*this, 0);
  mod_Gui::LoadGuiPicture(*this, "12177.bmp", false);
  // A face form before the own index arrives offers nothing; the arrows jump into the range.
  const int16_t own = World.OwnCharIndex;
  OfferedHead = own >= 1 && own <= kMaxCharacters ? World.CharacterTable(own).HeadNum : 0;
}

void frmCambioRostro::ShowOverMain() {
  frmCambioRostro& dialog = ui::Forms::Get<frmCambioRostro>();
  if (dialog.IsVisible()) {
    dialog.ZOrder(0);
    return;
  }
  dialog.Show(&ui::Forms::Get<frmMain>());
}

void frmCambioRostro::DirPJ_Click(int Index) {
  Links.PlayEffect("Click.wav");
  OfferedHead = NextHead(OfferedHead, Index == 1);
}

void frmCambioRostro::ImgCambiarHead_Click() {
  Links.PlayEffect("Click.wav");
  if (UserStatus.UserDead) {
    ProtocolCmdParse::PrintInRow("\xA1\xA1" "Est\xE1s muerto!!", 3);
    Unload();
    return;
  }
  if (ui::MsgBox("\xBF" "Estas seguro que deseas cambiar el rostro?", ui::vbYesNo, "Atencion!") !=
      ui::vbYes)
    return;
  Protocol_Writes::WriteFaceChange(OfferedHead);
  Unload();
}

void frmCambioRostro::imgCerrar_Click() {
  Links.PlayEffect("Click.wav");
  Unload();
}
