// The party window: the table and lists views, the leader's buttons and their pictures.
#include "client/windows/frmParty.h"

#include "client/core/CharacterTable.h"
#include "client/core/Mod_General.h"
#include "client/engine/Overlays.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/frmMain.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmPartyPorc.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"

namespace {

namespace L = SocialLayout;
using SocialWindows::At;
using ui::ControlKind;

// Builds the party window, then keeps two views of the same members in step: a five-row table of
// labels and the lists behind it. PrepararForm splits the party text with SplitCommaList and fills
// both; the click handlers take a name from the selected list row and pass it to Protocol_Writes.
// The two mouse handlers swap pictures cached in pictures_, which stay empty until Form_Load has
// run. InstallHooks lets overlay code blank a table row without holding a pointer to the window.
constexpr int kRows = 5;
constexpr ui::Color kBack = ui::Rgb(24, 24, 24);
// Indexes into both boton and pictures_. There is no control 4, so loops over the buttons go
// through this list instead of counting from 0 to 7.
constexpr std::array<int, 7> kButtons{0, 1, 2, 3, 5, 6, 7};
constexpr bool LeaderButton(int index) {
  return index == 3 || index == 5 || index == 6 || index == 7;
}

// The file stem of each button's pictures ("" for the one-pixel image with no role); the
// leader's buttons also have a disabled picture.
const char* PictureStem(int index) {
  // Index 0 falls to the default, and Form_Load takes the empty stem as the sign to load nothing
  // for it.
  switch (index) {
    case 1: return "bCreateParty";
    case 2: return "bQuitParty";
    case 3: return "bRejectParty";
    case 5: return "bChangePorc";
    case 6: return "bRemoveParty";
    case 7: return "bAcceptParty";
    default: return "";
  }
}

// A missing or undecodable file gives no picture.
ui::Picture LoadButtonPicture(const std::string& file) {
  const auto path =
      paths::Resolve(App::Path() + "\\Graficos\\Button\\Party\\" + file, paths::Mode::Read);
  return path ? ui::Picture::FromFile(*path) : ui::Picture();
}

// A place moved down by `down` pixels.
ui::Rect Below(const L::Rect& Place, int down) {
  return At({Place.x, Place.y + down, Place.w, Place.h});
}

// The own character's name, or nothing when there is no own character.
const CharacterSlot* OwnCharacter() {
  // Character indexes start at 1, so 0 and anything above kMaxCharacters give null, and callers
  // must test the result before using it.
  if (World.OwnCharIndex < 1 || World.OwnCharIndex > kMaxCharacters) return nullptr;
  return &World.CharacterTable(World.OwnCharIndex);
}

}  // namespace

// Cuts at each comma and keeps empty pieces, so "a,,b," gives "a", "", "b", "". A text without a
// comma comes back as one item.
std::vector<std::string> SplitCommaList(const std::string& text) {
  std::vector<std::string> items;
  // Without this return the loop would push one empty item for an empty text.
  if (text.empty()) return items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                  : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

frmParty::frmParty() : Form("frmParty") {
  Move(L::kPartyWindow.x, L::kPartyWindow.y, L::kPartyWindow.w, L::kPartyWindow.h);
  SetBorderStyle(ui::vbBSNone);
  SetCaption("Party");
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  SetBackColor(kBack);
  SetForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  // Returns fresh properties on each call, so a label can chain its own In or Visible without
  // changing the others.
  auto text = [&](std::string caption) {
    return ui::LayoutProps().Caption(std::move(caption)).Transparent().ForeColor(white);
  };
  // The headers, rows and total are placed in Frame1, which lets Label6_Click show or hide the
  // whole table by switching that one control.
  std::vector<ui::LayoutEntry> table{
      // The table on the window's own dark colour, under its white texts.
      {"Frame1", ControlKind::Frame, -1, At(L::kPartyTable),
       ui::LayoutProps().Border(0).BackColor(ui::ToColorLong(kBack))},
      {"lblPersonaje", ControlKind::Label, -1, At(L::kPartyNameHeader),
       text("Personaje").In("Frame1")},
      {"lblExperiencia", ControlKind::Label, -1, At(L::kPartyExperienceHeader),
       text("Experiencia").In("Frame1")},
      {"lblPorcentaje", ControlKind::Label, -1, At(L::kPartyShareHeader),
       text("Porcentaje").In("Frame1")},
  };
  // One index addresses a member across Label5, Label7 and Label8. Row 0 sits at the base place
  // and row 2 lies two row steps lower.
  for (int i = 0; i < kRows; ++i) {
    const int down = i * L::kPartyRowStep;
    table.push_back(
        {"Label5", ControlKind::Label, i, Below(L::kPartyName, down), text("").In("Frame1")});
    table.push_back(
        {"Label7", ControlKind::Label, i, Below(L::kPartyExperience, down), text("").In("Frame1")});
    table.push_back(
        {"Label8", ControlKind::Label, i, Below(L::kPartyShare, down), text("").In("Frame1")});
  }
  table.push_back({"Label13", ControlKind::Label, -1, At(L::kPartyTotalLabel),
                   text("Experiencia total:").In("Frame1")});
  table.push_back({"Label11", ControlKind::Label, -1, At(L::kPartyTotal), text("0").In("Frame1")});
  table.push_back({"Label2", ControlKind::Label, -1, At(L::kPartyMembersLabel),
                   text("Integrantes:").Visible(false)});
  table.push_back(
      {"List2", ControlKind::ListBox, -1, At(L::kPartyMembers), ui::LayoutProps().Visible(false)});
  table.push_back({"Label3", ControlKind::Label, -1, At(L::kPartyRequestsLabel),
                   text("Solicitudes:").Visible(false)});
  table.push_back({"List1", ControlKind::ListBox, -1, At(L::kPartyRequests),
                   ui::LayoutProps().Visible(false).Enabled(false)});
  table.push_back({"Label6", ControlKind::Label, -1, At(L::kPartyViews), text(">>")});
  table.push_back({"Label1", ControlKind::Label, -1, At(L::kPartyClose), text("X")});
  table.push_back(
      {"boton", ControlKind::Image, 0, At(L::kPartyBlank), ui::LayoutProps().Visible(false)});
  table.push_back({"boton", ControlKind::Image, 1, At(L::kPartyCrear), {}});
  table.push_back({"boton", ControlKind::Image, 2, At(L::kPartySalir), {}});
  table.push_back({"boton", ControlKind::Image, 3, At(L::kPartyRechazar), {}});
  table.push_back({"boton", ControlKind::Image, 5, At(L::kPartyPorcentajes), {}});
  table.push_back({"boton", ControlKind::Image, 6, At(L::kPartyExpulsar), {}});
  table.push_back({"boton", ControlKind::Image, 7, At(L::kPartyAceptar), {}});
  // Build creates the controls, so it has to come before the BindArray and Ctl calls that look
  // them up by name.
  Build(table);
  BindArray(Label5, "Label5");
  BindArray(Label7, "Label7");
  BindArray(Label8, "Label8");
  BindArray(boton, "boton");
  boton.Click.On([this](int Index) { boton_Click(Index); });
  boton.MouseMove.On([this](int Index, int, int, float, float) { boton_MouseMove(Index); });
  Ctl<ui::Label>("Label6").Click.On([this] { Label6_Click(); });
  Ctl<ui::Label>("Label1").Click.On([this] { Label1_Click(); });
  MouseMove.On([this](int, int, float, float) { Form_MouseMove(); });
  Load.On([this] { Form_Load(); });
}

// The window is looked up each time the hook runs, so the hook may be installed before a party
// window exists and does nothing while none is loaded. Its Index counts from 1: 1 clears row 0, 5
// clears row 4, and 0 or 6 is ignored.
void frmParty::InstallHooks() {
  OverlayHooks.ClearPartyRow = [](int32_t Index) {
    frmParty* party = ui::Forms::Find<frmParty>();
    if (party == nullptr || Index < 1 || Index > kRows) return;
    party->Label5(Index - 1).SetCaption("");
    party->Label7(Index - 1).SetCaption("");
    party->Label8(Index - 1).SetCaption("");
  };
}

// Fills the picture cache from the stem plus a suffix: bRejectParty.jpg is normal,
// bRejectPartyS.jpg hover and bRejectPartyN.jpg disabled. Buttons 1 and 2 have no disabled file,
// so their Disabled entry repeats the normal picture.
void frmParty::Form_Load() {
  mover_.Initialize(*this, 0);
  for (const int i : kButtons) {
    const std::string stem = PictureStem(i);
    if (stem.empty()) continue;
    ButtonPictures& p = pictures_[static_cast<size_t>(i)];
    p.Normal = LoadButtonPicture(stem + ".jpg");
    p.Hover = LoadButtonPicture(stem + "S.jpg");
    p.Disabled = LeaderButton(i) ? LoadButtonPicture(stem + "N.jpg") : p.Normal;
    boton(i).SetPicture(p.Normal);
  }
}

// Index is not checked; it must lie in 0..7, the size of pictures_.
const frmParty::ButtonPictures& frmParty::PicturesOf(int Index) const {
  return pictures_[static_cast<size_t>(Index)];
}

// For "Ana*1200*60,,Beto*800*40" row 0 shows Ana, 1200 and 60, the empty item is skipped without
// using up a row, and row 1 shows Beto, 800 and 40. The fields are shown as received, with no
// conversion to numbers.
void frmParty::PrepararForm(bool IsLeader, const std::string& SourceString) {
  List2().Clear();
  int row = 0;
  for (const std::string& item : SplitCommaList(SourceString)) {
    if (item.empty()) continue;
    const std::string name = Mod_General::DelimitedField(1, item, '*');
    if (name.empty()) continue;
    List2().AddItem(name);
    // Members beyond the table's rows stay selectable in the list.
    if (row < kRows) {
      Label5(row).SetCaption(name);
      Label7(row).SetCaption(Mod_General::DelimitedField(2, item, '*'));
      Label8(row).SetCaption(Mod_General::DelimitedField(3, item, '*'));
    }
    ++row;
  }
  // Label6 is the switch to the lists, so hiding it keeps a member who is not the leader on the
  // view already showing.
  Ctl<ui::Label>("Label6").SetVisible(IsLeader);
  for (const int i : {3, 5, 6, 7}) boton(i).SetVisible(IsLeader);
}

// The list actions return early when ListIndex is negative, meaning no row is selected; the click
// sound has already played by then.
void frmParty::boton_Click(int Index) {
  SocialWindows::PlayClick();
  switch (Index) {
    case 1:
      boton(1).SetVisible(false);
      boton(2).SetVisible(true);
      for (const int i : {3, 5, 6, 7}) boton(i).SetEnabled(false);
      break;
    case 2:
      Protocol_Writes::WriteCmdSalirParty();
      Unload();
      break;
    case 3: {
      const int selected = List1().ListIndex();
      if (selected < 0) return;
      // The name is read and sent before RemoveItem, because afterwards the same index would refer
      // to the next row or to none.
      Protocol_Writes::WritePartyMemberAction(List1().List(selected));
      List1().RemoveItem(selected);
      Unload();
      break;
    }
    case 5:
      ui::Forms::Get<frmPartyPorc>().Show(this);
      break;
    case 6: {
      const int selected = List2().ListIndex();
      if (selected < 0) return;
      // Kept as a copy because the name is still compared with the own character's after the
      // message has gone out.
      const std::string name = List2().List(selected);
      Protocol_Writes::WritePartyMemberAction(name);
      const CharacterSlot* own = OwnCharacter();
      // The null test must stay first, since there may be no own character. Names are compared
      // without regard to case. For another member the row stays in the list and the window stays
      // open.
      if (own != nullptr && vb::UCase(name) == vb::UCase(own->DisplayName) &&
          !own->RaisedDialog) {
        List2().RemoveItem(selected);
        Unload();
      }
      break;
    }
    case 7: {
      const int selected = List1().ListIndex();
      if (selected < 0) return;
      const std::string name = List1().List(selected);
      // An empty row sends nothing. Accepting leaves both the row and the window in place, unlike
      // button 3, which removes the row and unloads.
      if (!name.empty()) Protocol_Writes::WritePartyAcceptRequest(name);
      break;
    }
    default:
      break;
  }
}

// The caption doubles as the view's state: ">>" means the table is showing and a click goes to the
// lists, "<<" the reverse. Changing either text means changing it here and in the constructor's
// layout.
void frmParty::Label6_Click() {
  const bool toLists = Ctl<ui::Label>("Label6").Caption() == ">>";
  Ctl<ui::Label>("Label6").SetCaption(toLists ? "<<" : ">>");
  List1().SetVisible(toLists);
  List2().SetVisible(toLists);
  Ctl<ui::Label>("Label2").SetVisible(toLists);
  Ctl<ui::Label>("Label3").SetVisible(toLists);
  Ctl("Frame1").SetVisible(!toLists);
}

// Find gives null when the main window is not loaded, and the focus step is then skipped.
void frmParty::Label1_Click() {
  Unload();
  if (frmMain* main = ui::Forms::Find<frmMain>()) main->SetFocus();
}

// Puts back the normal pictures first, so moving straight from one button to its neighbour does
// not leave the first one lit. Leader buttons get the hover picture only while enabled; index 0
// has no picture and only triggers the reset.
void frmParty::boton_MouseMove(int Index) {
  // Button 6 keeps a hover picture until the pointer reaches the body.
  for (const int i : kButtons) {
    if (i != 0 && i != 6) boton(i).SetPicture(PicturesOf(i).Normal);
  }
  if (Index == 0) return;
  if (Index == 1 || Index == 2 || boton(Index).Enabled()) {
    boton(Index).SetPicture(PicturesOf(Index).Hover);
  }
}

// Ends any hover once the pointer is over the window's body, and is also where a disabled leader
// button receives its disabled picture.
void frmParty::Form_MouseMove() {
  for (const int i : kButtons) {
    if (i == 0) continue;
    const bool normal = !LeaderButton(i) || boton(i).Enabled();
    boton(i).SetPicture(normal ? PicturesOf(i).Normal : PicturesOf(i).Disabled);
  }
}
