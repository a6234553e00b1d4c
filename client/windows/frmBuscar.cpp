// The staff search window: its plain layout, the search over the data tables, the rows' popups
// and the amount box's rules.
#include "client/windows/frmBuscar.h"

#include "client/core/ScreenLayout.h"
#include "client/core/m_GameInfo.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Menu.h"

namespace {

// Searches the object or NPC table by name and turns a chosen row into create commands. Search
// fills the list with rows ending in the entry's number, and ListNombres_MouseDown takes that
// number back out of the row's text with RowNumber. The right button then opens the menu for the
// kind last searched, and its handler combines the remembered number with the amount box. The mode
// and the two remembered numbers are the state that links these steps, so a new search clears both
// numbers.
constexpr int32_t kAmountLimit = 10000;

ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// One result row per entry of `table` (1..count) whose normalised name holds `wanted`.
template <class Table>
void AddMatches(ui::ListBox& list, const Table& table, int32_t count, const std::string& wanted) {
  for (int32_t i = 1; i <= count; ++i) {
    const std::string& name = table(i).Name;
    // Here `wanted` must already be normalised, as SearchNames does once before the loop. An empty
    // one is found in every name and would list the whole table; Search prevents an empty box from
    // getting here by asking for two characters.
    if (m_GameInfo::NormalizeSearchText(name).find(wanted) != std::string::npos)
      list.AddItem(name + " [" + std::to_string(i) + "]");
  }
}

}  // namespace

frmBuscar::frmBuscar() : Form("frmBuscar") {
  const ScreenLayout::Rect& place = ScreenLayout::kSearchWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(ui::vbBSNone);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(40, 36, 32));
  const ui::ColorRef light = ui::ToColorLong(ui::Rgb(224, 224, 224));
  auto label = [&](const char* caption) {
    return ui::LayoutProps().Caption(caption).Transparent().ForeColor(light);
  };
  Build({
      {"Label", ui::ControlKind::Label, -1, At(ScreenLayout::kSearchClose), label("  X")},
      {"Buscar", ui::ControlKind::TextBox, -1, At(ScreenLayout::kSearchText), {}},
      {"txtCantidad", ui::ControlKind::TextBox, -1, At(ScreenLayout::kSearchAmount),
       ui::LayoutProps().Caption("1")},
      {"BuscarObj", ui::ControlKind::Label, -1, At(ScreenLayout::kSearchObjects),
       label("Buscar Objetos")},
      {"BuscarNpc", ui::ControlKind::Label, -1, At(ScreenLayout::kSearchNpcs),
       label("Buscar Npcs")},
      {"ListNombres", ui::ControlKind::ListBox, -1, At(ScreenLayout::kSearchList), {}},
  });
  // The outer name is the menu that PopupMenu opens, the inner one the item whose click is
  // handled. The caption is split after \xBF because the "C" that follows is a hex digit and would
  // join the escape.
  AddMenu("mnuCrearO", {{"mnuCrearObj", "\xBF" "Crear Objeto?"}});
  AddMenu("mnuCrearN", {{"mnuCrearNPC", "\xBF" "Crear NPC?"}});
  Ctl("Label").Click.On([this] { Label_Click(); });
  Ctl("BuscarObj").Click.On([this] { BuscarObj_Click(); });
  Ctl("BuscarNpc").Click.On([this] { BuscarNpc_Click(); });
  ListNombres().MouseDown.On([this](int button, int, float, float) {
    ListNombres_MouseDown(button);
  });
  txtCantidad().KeyPress.On([this](int& key) { txtCantidad_KeyPress(key); });
  txtCantidad().Change.On([this] { txtCantidad_Change(); });
  Menu("mnuCrearObj").Click.On([this] { mnuCrearObj_Click(); });
  Menu("mnuCrearNPC").Click.On([this] { mnuCrearNPC_Click(); });
  Load.On([this] { mover_.Initialize(*this, 0); });
}

void frmBuscar::ShowOverMain() {
  frmBuscar& window = ui::Forms::Get<frmBuscar>();
  if (window.IsVisible()) {
    window.ZOrder(0);
    return;
  }
  window.Show(&ui::Forms::Get<frmMain>());
}

void frmBuscar::InstallOpener() {
  // The chat side calls through this hook and needs no knowledge of the window. Until
  // InstallOpener has run, this class has put nothing in it.
  ProtocolCmdParse::Windows.ShowSearch = [] { ShowOverMain(); };
}

void frmBuscar::SearchNames(const std::string& Text, bool Objects) {
  ui::ListBox& list = ListNombres();
  list.Clear();
  const std::string wanted = m_GameInfo::NormalizeSearchText(Text);
  const m_GameInfo::GameInfoTables& tables = m_GameInfo::Tables;
  if (Objects) {
    AddMatches(list, tables.ObjTable, tables.ObjCount, wanted);
  } else {
    AddMatches(list, tables.NpcTable, tables.NpcCount, wanted);
  }
  // The not-found text is an ordinary, selectable row, so ListNombres_MouseDown has to recognise
  // it by comparing the text.
  if (list.ListCount() == 0) list.AddItem(Objects ? kNoObject : kNoNpc);
}

std::string frmBuscar::RowNumber(const std::string& Row) {
  // Searching from the end copes with names that hold a bracket themselves: "Espada [rota] [12]"
  // gives "12".
  const size_t open = Row.rfind('[');
  if (open == std::string::npos || Row.size() < open + 2 || Row.back() != ']') return "";
  // For "Espada [12]" the bracket is at 7 and the size is 11, so two characters are taken from
  // position 8. "[]" gives an empty string.
  return Row.substr(open + 1, Row.size() - open - 2);
}

void frmBuscar::Search(bool Objects) {
  // With fewer than two characters the old list, the mode and the remembered numbers all stay as
  // they were.
  if (vb::Len(Buscar().Text()) < 2) return;
  SearchNames(Buscar().Text(), Objects);
  objects_ = Objects;
  objectNumber_.clear();
  npcNumber_.clear();
}

void frmBuscar::BuscarObj_Click() {
  Search(true);
}

void frmBuscar::BuscarNpc_Click() {
  Search(false);
}

void frmBuscar::ListNombres_MouseDown(int Button) {
  // The press has already selected the row under the pointer, whichever button it was.
  const int row = ListNombres().ListIndex();
  if (row < 0) return;
  const std::string text = ListNombres().List(row);
  if (text.empty()) return;
  if (Button != ui::vbRightButton) {
    if (text != kNoObject) objectNumber_ = RowNumber(text);
    return;
  }
  // A not-found row forgets the number an earlier row left, so nothing older is offered.
  if (objects_) {
    objectNumber_ = text == kNoObject ? "" : RowNumber(text);
    // The number is stored before the menu opens, because mnuCrearObj_Click reads it when the item
    // is chosen.
    if (!objectNumber_.empty()) PopupMenu(Menu("mnuCrearO"));
    npcNumber_.clear();
  } else {
    npcNumber_ = text == kNoNpc ? "" : RowNumber(text);
    if (!npcNumber_.empty()) PopupMenu(Menu("mnuCrearN"));
    objectNumber_.clear();
  }
}

// An empty box is told apart from a typed 0: the first gives no value and stops both create
// handlers, the second is passed on as 0.
std::optional<int32_t> frmBuscar::Amount() const {
  const std::string& text = txtCantidad().Text();
  if (text.empty()) return std::nullopt;
  return vb::CLng(vb::Val(text));
}

void frmBuscar::mnuCrearObj_Click() {
  if (!ListNombres().Visible()) return;
  // Objects go out as one command that carries the amount, unlike NPCs, which take one command
  // each.
  if (const auto amount = Amount())
    Protocol_Writes::WriteCmdCi(vb::CLng(vb::Val(objectNumber_)), *amount);
}

void frmBuscar::mnuCrearNPC_Click() {
  if (!ListNombres().Visible()) return;
  const auto amount = Amount();
  if (!amount) return;
  const int32_t npc = vb::CLng(vb::Val(npcNumber_));
  // An amount of 3 sends three commands and 0 sends none. The limit kept by txtCantidad_Change is
  // what bounds this loop.
  for (int32_t i = 0; i < *amount; ++i) Protocol_Writes::WriteCmdAcc(npc);
}

void frmBuscar::txtCantidad_KeyPress(int& KeyAscii) {
  ItemWindows::DigitsAndBackspaceOnly(KeyAscii);
}

void frmBuscar::txtCantidad_Change() {
  const std::string text = txtCantidad().Text();
  // Empty text is let through so the user can delete the number and type another.
  if (text.empty()) return;
  const std::optional<double> value = ItemWindows::NumericValue(text);
  // A negative or unreadable value becomes "1" and 10001 becomes "10000", while 0 stays. Both
  // replacements pass these tests, so a Change raised by SetText alters nothing more.
  if (!value || *value < 0) {
    txtCantidad().SetText("1");
  } else if (*value > kAmountLimit) {
    txtCantidad().SetText(std::to_string(kAmountLimit));
  }
}

void frmBuscar::Label_Click() {
  Unload();
}
