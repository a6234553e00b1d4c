// The face-change dialog: layout, the head table and its walk, the preview and the
// confirmation.
#include "client/windows/frmCambioRostro.h"

#include <array>
#include <limits>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni_Index.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/Mod_TileEngine_Pictures.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Controls.h"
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

using Mod_TileEngine::EdgeRect;
using Mod_TileEngine::GrhEntry;
using Mod_TileEngine::GrhTable;

// The preview shows the character walking south.
constexpr int kPreviewHeading = 3;
constexpr uint32_t kPreviewBlack = 0xFF000000u;

// The own character's slot, or nullptr before the own index arrives.
const CharacterSlot* OwnSlot() {
  const int16_t own = World.OwnCharIndex;
  return own >= 1 && own <= kMaxCharacters ? &World.CharacterTable(own) : nullptr;
}

// The own character's body, or nullptr (no own index yet, or a body outside the table).
const GameIni::BodyAnim* OwnBody() {
  const CharacterSlot* own = OwnSlot();
  return own ? GameIni::BodyAt(own->BodyNum) : nullptr;
}

// A size centred in the preview box, less `inset`, stored as the whole number nearest (a half
// to the even one): 41 - 26 = 15 gives 7.5 - 2 = 5.5, stored 6.
int32_t Centred(int box, int size, int inset) {
  return static_cast<int32_t>(vb::RoundHalfEven((box - size) / 2.0 - inset));
}

EdgeRect Placed(int32_t left, int32_t top, const GrhEntry& graphic) {
  return {left, top, left + graphic.WidthPx, top + graphic.HeightPx};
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
      // Interval 0 never fires: no walk graphic, no preview.
      {"tAnimacion", ui::ControlKind::Timer, -1, {}, {}},
  });
  Ctl("DirPJ", 0).Click.On([this] { DirPJ_Click(0); });
  Ctl("DirPJ", 1).Click.On([this] { DirPJ_Click(1); });
  Ctl("ImgCambiarHead").Click.On([this] { ImgCambiarHead_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Ctl<ui::Timer>("tAnimacion").Tick.On([this] { tAnimacion_Timer(); });
  Load.On([this] { Form_Load(); });
  Activate.On([this] { SetAnimationSpeed(); });
}

void frmCambioRostro::Form_Load() {
  mover_.Initialize(*this, 0);
  mod_Gui::LoadGuiPicture(*this, "12177.bmp", false);
  const ScreenLayout::Rect& box = ScreenLayout::kFacePicture;
  picTemp_ = ui::Rgba32Image(box.w, box.h, kPreviewBlack);
  PaintPreviewBack();
  // A face form before the own index arrives offers nothing; the arrows jump into the range.
  const CharacterSlot* own = OwnSlot();
  OfferedHead = own ? own->HeadNum : 0;
}

void frmCambioRostro::PaintPreviewBack() {
  auto& picPJ = Ctl<ui::PictureBox>("picPJ");
  picPJ.Cls();
  const ScreenLayout::Rect& box = ScreenLayout::kFacePicture;
  Mod_TileEngine::PaintPictureOn(picPJ, GetPicture(), 0, 0, box.w, box.h, box.x, box.y, box.w,
                                 box.h);
}

const GrhEntry* frmCambioRostro::WalkGraphic() const {
  const GameIni::BodyAnim* body = OwnBody();
  if (!body) return nullptr;
  const int32_t walk = body->Walk.Heading(kPreviewHeading).GrhIndex;
  if (walk < 1 || !Mod_TileEngine::GrhInTable(walk)) return nullptr;
  return &GrhTable(walk);
}

void frmCambioRostro::SetAnimationSpeed() {
  const GrhEntry* walk = WalkGraphic();
  if (!walk || walk->FrameCount < 1) return;
  // The cycle is a float from the graphics index: one too long for any timer (an infinite one
  // included) leaves the interval alone rather than overflowing it.
  const double interval = vb::RoundHalfEven(double{walk->Duration} / walk->FrameCount);
  if (!(interval <= std::numeric_limits<int>::max())) return;
  Ctl<ui::Timer>("tAnimacion").SetInterval(static_cast<int>(interval));
}

void frmCambioRostro::tAnimacion_Timer() {
  const GrhEntry* walk = WalkGraphic();
  if (!walk) return;
  frame_ = Ctl<ui::Timer>("tAnimacion").Enabled() && frame_ < walk->FrameCount ? frame_ + 1 : 1;
  PaintPreviewBack();
  picTemp_.Fill(kPreviewBlack);
  if (!walk->FrameList.InBounds(frame_)) return;
  const int32_t frameGraphic = walk->FrameList(frame_);
  if (frameGraphic < 1 || !Mod_TileEngine::GrhInTable(frameGraphic)) return;
  const ScreenLayout::Rect& box = ScreenLayout::kFacePicture;
  // What is copied lands here first, so picPJ takes it in one paint; untouched pixels stay
  // transparent and leave the window picture showing.
  ui::Rgba32Image keyed(box.w, box.h, 0);
  const GrhEntry& frame = GrhTable(frameGraphic);
  const EdgeRect body =
      Placed(Centred(box.w, frame.WidthPx, 2), Centred(box.h, frame.HeightPx, 2), frame);
  Mod_TileEngine::PaintGraphicGdi(picTemp_, frameGraphic, body);
  Mod_TileEngine::CopyPixelsKeyed(keyed, picTemp_, body, body, 0);
  const GameIni::AnimSet4* heads = GameIni::HeadAt(OfferedHead);
  const int32_t headGraphic = heads ? heads->Heading(kPreviewHeading).GrhIndex : 0;
  if (headGraphic >= 1 && Mod_TileEngine::GrhInTable(headGraphic)) {
    // An animated head borrows the sizes of its first frame.
    const GrhEntry& head = GrhTable(headGraphic);
    const EdgeRect place = Placed(Centred(box.w, head.WidthPx, 1),
                                  body.Bottom + OwnBody()->HeadOffsetY - head.HeightPx + 1, head);
    Mod_TileEngine::PaintGraphicGdi(picTemp_, headGraphic, place);
    Mod_TileEngine::CopyPixelsKeyed(keyed, picTemp_, place, place, 0);
  }
  Ctl<ui::PictureBox>("picPJ").PutImage(keyed, 0, 0);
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
