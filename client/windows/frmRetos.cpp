// The duel window: the five modes as one table, the entry rules of the gold and potion boxes,
// and the checks before a challenge leaves.
#include "client/windows/frmRetos.h"

#include <cmath>
#include <vector>

#include "client/core/Mod_General.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/MsgBox.h"

namespace {

namespace L = SocialLayout;
using SocialWindows::At;
using ui::ControlKind;

// Offers several kinds of duel in one window, shows the controls the chosen mode uses and turns
// what was typed into a message to the server. The constructor creates the controls and binds
// their events; Mode_Click then reads ModeTable to show, hide and recaption them. The change
// handlers hold the gold and potion boxes within bounds during typing, and lblRetar_Click tests
// the amounts again before it writes. Two pieces of control state steer the sending: the mode
// button that is on picks the message, and the visibility of the name boxes decides which names
// NamesValid tests.
constexpr double kMaxGold = 2000000;
// Applied only when the challenge is sent. Typing 1500 passes through 1, 15 and 150, so a minimum
// enforced at each change would make the number impossible to enter.
constexpr double kMinGold = 1000;
constexpr double kMaxPotions = 10000;
// These strings are both the names of the option buttons and the keys Mode_Click looks up in
// ModeTable, so the spelling must agree in all three places.
const char* const kModes[] = {"ucu", "doco", "treco", "boto", "optclanVsClan"};
// Entry i is the label beside txtNick(i); the constructor and the Captions of ModeSetup rely on
// this order.
const char* const kNameCaptions[] = {"lblUno", "lblDos", "lblTres", "lblCuatro", "lblCinco"};

// A control of the window, an element of txtNick when Index is 0 or more.
struct Ref {
  const char* Name;
  // -1 marks a control that stands alone, the same value the layout tables use for it.
  int Index = -1;
};

// Every control a mode shows or hides.
const std::vector<Ref>& ModeControls() {
  // Mode_Click changes the visibility of these controls only. One left out of this list would keep
  // the state of the previous mode, and naming it in a Shown list would have no effect.
  static const std::vector<Ref> controls{
      {"Label2"},     {"amount"},         {"lblUno"},          {"lblDos"},
      {"lblTres"},    {"lblCuatro"},      {"lblCinco"},        {"txtNick", 0},
      {"txtNick", 1}, {"txtNick", 2},     {"txtNick", 3},      {"txtNick", 4},
      {"txtPotas"},   {"cmdSumarPotas"},  {"cmdRestarPotas"},  {"chkDrop"},
      {"chkRojas"},   {"lblMasOpciones"}, {"chkPlante"},       {"chkCascoEscu"},
      {"chkResu"},    {"lblDificultad"},  {"lstBotClass"},     {"HScroll"},
      {"lblClan"},    {"txtClan"},        {"lblClanMaxUsers"}, {"txtClanMaxUsers"},
  };
  return controls;
}

// What choosing a mode does: the click sound, the controls shown (every other mode control is
// hidden), the name captions (nullptr keeps one), and whether the clan boxes are emptied.
struct ModeSetup {
  const char* Option;
  bool Sound;
  std::vector<std::string> Shown;  // "txtNick0".."txtNick4" for the name boxes
  // One entry per label of kNameCaptions. An empty string is not the same as nullptr: it blanks
  // the label, while nullptr leaves the old text.
  const char* Captions[5];
  bool EmptyClanBoxes;
};

const std::vector<ModeSetup>& ModeTable() {
  // Some captions are split after \xF1 because the e that follows is a hexadecimal digit and would
  // be taken into the escape.
  static const std::vector<ModeSetup> modes{
      {"ucu",
       true,
       {"Label2", "amount", "lblUno", "txtNick0", "txtPotas", "cmdSumarPotas", "cmdRestarPotas",
        "chkDrop", "chkRojas", "lblMasOpciones", "chkPlante", "chkCascoEscu"},
       {"Personaje enemigo:", nullptr, nullptr, nullptr, nullptr},
       false},
      {"doco",
       true,
       {"Label2", "amount", "lblUno", "txtNick0", "txtPotas", "cmdSumarPotas", "cmdRestarPotas",
        "chkDrop", "chkRojas", "lblDos", "lblTres", "txtNick1", "txtNick2", "chkResu"},
       {"Tu compa\xF1"
        "ero:",
        "Personaje enemigo:", "Personaje enemigo 2:", nullptr, nullptr},
       false},
      {"treco",
       true,
       {"Label2", "amount", "lblUno", "txtNick0", "txtPotas", "cmdSumarPotas", "cmdRestarPotas",
        "chkDrop", "chkRojas", "lblDos", "lblTres", "txtNick1", "txtNick2", "lblCuatro", "lblCinco",
        "txtNick3", "txtNick4"},
       {"Tu compa\xF1"
        "ero:",
        "Tu compa\xF1"
        "ero 2:",
        "Personaje enemigo:", "Personaje enemigo 2:", "Personaje enemigo 3:"},
       false},
      {"boto", false, {"lblDificultad", "lstBotClass", "HScroll"}, {"", "", "", "", ":"}, false},
      {"optclanVsClan",
       true,
       {"lblClan", "txtClan", "lblClanMaxUsers", "txtClanMaxUsers"},
       {"", "", "", "", ":"},
       true},
  };
  return modes;
}

// A place moved down by `down` pixels.
ui::Rect Below(const L::Rect& Place, int down) {
  return At({Place.x, Place.y + down, Place.w, Place.h});
}

std::string KeyOf(const Ref& r) {
  // Gives the form in which Shown lists a control: txtNick with index 3 becomes "txtNick3", and
  // amount with index -1 stays "amount".
  return r.Index < 0 ? std::string(r.Name) : std::string(r.Name) + std::to_string(r.Index);
}

// The nearest whole number of the absolute value of the text's leading number.
double WholeAmount(const std::string& Text) {
  // Halves go to the even neighbour, so 1000.5 gives 1000 and 1001.5 gives 1002. Text without a
  // leading number gives 0, which the minimum checks in lblRetar_Click refuse.
  return vb::RoundHalfEven(std::fabs(vb::Val(Text)));
}

}  // namespace

// Lays out the controls of all modes together, since changing mode only shows or hides them. The
// click handlers are bound after Build, so Mode_Click does not run for the 1vs1 button that starts
// chosen; the first look of the window comes from the Visible settings here and not from
// ModeTable.
frmRetos::frmRetos() : Form("frmRetos") {
  using SocialWindows::WhiteText;
  SocialWindows::PlainFrame(*this, L::kRetosWindow.w, L::kRetosWindow.h, "Retos",
                            ui::Rgb(24, 24, 24));
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  const ui::ColorRef dark = ui::ToColorLong(ui::Rgb(24, 24, 24));
  const ui::ColorRef face = ui::ToColorLong(ui::Rgb(72, 56, 40));
  auto option = [&](std::string caption) {
    return ui::LayoutProps().Caption(std::move(caption)).BackColor(dark).ForeColor(white);
  };
  auto hidden = [&](std::string caption) { return WhiteText(std::move(caption)).Visible(false); };
  std::vector<ui::LayoutEntry> table{
      {"ucu", ControlKind::OptionButton, -1, At(L::kRetosMode1vs1), option("1vs1").Value(1)},
      {"doco", ControlKind::OptionButton, -1, At(L::kRetosMode2vs2), option("2vs2")},
      {"treco", ControlKind::OptionButton, -1, At(L::kRetosMode3vs3), option("3vs3")},
      {"boto", ControlKind::OptionButton, -1, At(L::kRetosModeBot), option("BOT")},
      {"optclanVsClan", ControlKind::OptionButton, -1, At(L::kRetosModeClan),
       option("Clan    vs   Clan")},
  };
  // Only lblUno shows at design; the modes set the others before they show.
  const char* const designCaptions[] = {
      "Personaje enemigo:", "Personaje enemigo:", "Personaje enemigo 2:", "Personaje enemigo 2:",
      "Personaje enemigo 3:"};
  for (int i = 0; i < 5; ++i) {
    // Each name row lies one step below the last: row 0 stays in place and row 2 moves down by two
    // steps. The box and its label use the same offset and so stay level.
    const int down = i * L::kRetosNameStep;
    table.push_back({"txtNick", ControlKind::TextBox, i, Below(L::kRetosNick, down),
                     ui::LayoutProps().Visible(i == 0)});
    table.push_back({kNameCaptions[i], ControlKind::Label, -1, Below(L::kRetosNameLabel, down),
                     WhiteText(designCaptions[i]).Visible(i == 0)});
  }
  const std::vector<ui::LayoutEntry> rest{
      {"amount", ControlKind::TextBox, -1, At(L::kRetosAmount), {}},
      {"Label2", ControlKind::Label, -1, At(L::kRetosAmountLabel),
       WhiteText("Cantidad de oro en juego:")},
      {"chkRojas", ControlKind::CheckBox, -1, At(L::kRetosRojas), option("Pociones rojas:")},
      {"txtPotas", ControlKind::TextBox, -1, At(L::kRetosPotas),
       ui::LayoutProps().Caption("0").Visible(false)},
      {"cmdSumarPotas", ControlKind::CommandButton, -1, At(L::kRetosSumarPotas),
       ui::LayoutProps().Caption("+").Visible(false)},
      {"cmdRestarPotas", ControlKind::CommandButton, -1, At(L::kRetosRestarPotas),
       ui::LayoutProps().Caption("-").Visible(false)},
      {"chkDrop", ControlKind::CheckBox, -1, At(L::kRetosDrop), option("Por los items")},
      {"chkResu", ControlKind::CheckBox, -1, At(L::kRetosResu),
       option("No vale Resucitar").Visible(false)},
      {"lblMasOpciones", ControlKind::Label, -1, At(L::kRetosMasOpciones),
       WhiteText("M\xE1s opciones:")},
      {"chkPlante", ControlKind::CheckBox, -1, At(L::kRetosPlante), option("Plantados")},
      {"chkCascoEscu", ControlKind::CheckBox, -1, At(L::kRetosCascoEscu),
       option("No permitir el uso de Cascos y Escudos")},
      {"lstBotClass", ControlKind::ListBox, -1, At(L::kRetosBotClass),
       ui::LayoutProps().Items({"Cl\xE9rigo", "Mago", "Cazador"}).Visible(false)},
      {"HScroll", ControlKind::HScrollBar, -1, At(L::kRetosDificultad),
       ui::LayoutProps().Range(1, 5).Value(1).Steps(1, 1).Visible(false)},
      {"lblDificultad", ControlKind::Label, -1, At(L::kRetosDificultadLabel), hidden("(1)")},
      {"lblClan", ControlKind::Label, -1, At(L::kRetosClanLabel), hidden("Clan enemigo")},
      {"txtClan", ControlKind::TextBox, -1, At(L::kRetosClanName),
       ui::LayoutProps().Visible(false)},
      {"lblClanMaxUsers", ControlKind::Label, -1, At(L::kRetosClanMaxUsersLabel),
       hidden("M\xE1x. cant. de jugadores")},
      {"txtClanMaxUsers", ControlKind::TextBox, -1, At(L::kRetosClanMaxUsers),
       ui::LayoutProps().Visible(false)},
      // The two button faces, and the transparent labels over them that take the clicks.
      {"lblRetarFace", ControlKind::Label, -1, At(L::kRetosRetar),
       ui::LayoutProps().Caption("Retar").Alignment(ui::vbCenter).BackColor(face).ForeColor(white)},
      {"lblCancelarFace", ControlKind::Label, -1, At(L::kRetosCancelar),
       ui::LayoutProps()
           .Caption("Cancelar")
           .Alignment(ui::vbCenter)
           .BackColor(face)
           .ForeColor(white)},
      {"lblRetar", ControlKind::Label, -1, At(L::kRetosRetar), WhiteText("")},
      {"lblCancelar", ControlKind::Label, -1, At(L::kRetosCancelar), WhiteText("")},
  };
  table.insert(table.end(), rest.begin(), rest.end());
  Build(table);
  // The array can be bound only once Build has created the five boxes. Mode_Click and NamesValid
  // reach them through it.
  BindArray(txtNick, "txtNick");
  Caption("lblRetarFace").SetBorderStyle(1);
  Caption("lblCancelarFace").SetBorderStyle(1);
  // Rows count from 0, so this preselects "Mago", the second class, which lblRetar_Click sends as
  // 2.
  lstBotClass().SetListIndex(1);
  for (const char* mode : kModes) {
    // The handler keeps its own copy of the name, because the loop variable is gone by the time a
    // click arrives.
    const std::string name = mode;
    Mode(name).Click.On([this, name] { Mode_Click(name); });
  }
  Box("amount").Change.On([this] { amount_Change(); });
  // Bound after Build because the box starts with "0", a value that txtPotas_Change would replace
  // with 1.
  Box("txtPotas").Change.On([this] { txtPotas_Change(); });
  Ctl("cmdSumarPotas").Click.On([this] { cmdSumarPotas_Click(); });
  Ctl("cmdRestarPotas").Click.On([this] { cmdRestarPotas_Click(); });
  Check("chkRojas").Click.On([this] { chkRojas_Click(); });
  Check("chkPlante").Click.On([] { SocialWindows::PlayClick(); });
  Check("chkCascoEscu").Click.On([] { SocialWindows::PlayClick(); });
  HScroll().Change.On([this] { HScroll_Change(); });
  // Both scroll bar events run the same handler, so the number in the label is refreshed by either
  // of them.
  HScroll().Scroll.On([this] { HScroll_Change(); });
  Caption("lblRetar").Click.On([this] { lblRetar_Click(); });
  Caption("lblCancelar").Click.On([this] { lblCancelar_Click(); });
  Load.On([this] { mover_.Initialize(*this, 0); });
}

void frmRetos::InstallOpener() {
  // Both windows are looked up when the link is called, not when it is installed, so installing it
  // creates neither.
  MainLinks.ShowDuel = [] { ui::Forms::Get<frmRetos>().Show(&ui::Forms::Get<frmMain>()); };
}

bool frmRetos::IsDigits(const std::string& Text) {
  for (const char c : vb::LCase(Text)) {
    // A sign, a decimal point or a space also ends the test, so "-5" and "1.5" are refused.
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Applies the ModeTable row whose Option equals Name; a name without a row changes nothing.
// Visibility is worked out afresh for each control in ModeControls, so the result does not depend
// on the mode that was active before.
void frmRetos::Mode_Click(const std::string& Name) {
  for (const ModeSetup& mode : ModeTable()) {
    if (Name != mode.Option) continue;
    if (mode.Sound) SocialWindows::PlayClick();
    // Starts at 1, so the first name stays when the player changes mode. The others are emptied
    // because their meaning changes: the second box holds an enemy in 2vs2 but a companion in
    // 3vs3.
    for (int i = 1; i <= 4; ++i) txtNick(i).SetText("");
    for (const Ref& r : ModeControls()) {
      const std::string key = KeyOf(r);
      bool shown = false;
      for (const std::string& s : mode.Shown) shown = shown || s == key;
      Ctl(r.Name, r.Index).SetVisible(shown);
    }
    for (int i = 0; i < 5; ++i) {
      // Going from 2vs2 to 1vs1 rewrites only the first label; the others keep their text but are
      // hidden by the loop above.
      if (mode.Captions[i] != nullptr) Caption(kNameCaptions[i]).SetCaption(mode.Captions[i]);
    }
    if (mode.EmptyClanBoxes) {
      Box("txtClan").SetText("");
      Box("txtClanMaxUsers").SetText("");
    }
  }
}

// Corrects only values out of range, so an empty box reads as 0 and stays empty. For example,
// 2500000 becomes 2000000 and -5 becomes 0, while 500 is left for lblRetar_Click to refuse.
void frmRetos::amount_Change() {
  const double value = vb::Val(Box("amount").Text());
  if (value > kMaxGold) {
    Box("amount").SetText("2000000");
  } else if (value < 0) {
    Box("amount").SetText("0");
  }
}

void frmRetos::txtPotas_Change() {
  ui::TextBox& box = Box("txtPotas");
  const double value = vb::Val(box.Text());
  if (value > kMaxPotions) {
    box.SetText("10000");
  } else if (value < 1) {
    // Empty text reads as 0 and lands here, so the box returns to 1 when it is cleared.
    box.SetText("1");
  } else if (!IsDigits(box.Text())) {
    box.SetText("1");
  }
}

void frmRetos::cmdSumarPotas_Click() {
  // Applies no upper limit of its own; the ceiling of 10000 is kept by txtPotas_Change and tested
  // again in lblRetar_Click.
  Box("txtPotas").SetText(vb::CStr(vb::Val(Box("txtPotas").Text()) + 1));
}

void frmRetos::cmdRestarPotas_Click() {
  const double value = vb::Val(Box("txtPotas").Text()) - 1;
  // The count stops at 1: from 5 it goes to 4, and from 1 the result 0 is written back as 1.
  Box("txtPotas").SetText(value <= 1 ? std::string("1") : vb::CStr(value));
}

void frmRetos::chkRojas_Click() {
  const bool show = !Box("txtPotas").Visible();
  for (const char* name : {"txtPotas", "cmdSumarPotas", "cmdRestarPotas"}) {
    Ctl(name).SetVisible(show);
  }
  // The count restarts at 1 whether the potion controls have just been shown or hidden.
  Box("txtPotas").SetText("1");
}

void frmRetos::HScroll_Change() {
  Caption("lblDificultad")
      .SetCaption("(" + vb::CStr(static_cast<int32_t>(HScroll().Value())) + ")");
}

bool frmRetos::NamesValid(std::string (&Names)[5]) const {
  for (int i = 0; i < 5; ++i) {
    // Trimmed before the visibility test, so on success all five entries are set, hidden boxes
    // included. After a refusal the later entries are left as the caller passed them.
    Names[i] = vb::Trim(txtNick(i).Text());
    if (!txtNick(i).Visible()) continue;
    const int64_t length = vb::Len(Names[i]);
    // The length is tested first, so ValidGuildName is asked only about names of 3 to 15
    // characters. A two-letter name is refused without that call.
    if (length < 3 || length > 15 || !Mod_General::ValidGuildName(Names[i])) {
      ProtocolCmdParse::PrintUsage("El nick \"" + Names[i] + "\" es inv\xE1lido.");
      return false;
    }
  }
  return true;
}

// Handles the bot and clan modes first, then runs the checks shared by the player duels and sends
// the message of the chosen mode. Each failed check reports its reason and returns before anything
// is written, so a challenge is never sent in part.
void frmRetos::lblRetar_Click() {
  SocialWindows::PlayClick();
  using namespace Protocol_Writes;
  // This mode and the clan mode must return before the gold check: their amount box is hidden, and
  // an empty one would count as 0 and be refused.
  if (Mode("boto").Value()) {
    WriteRetoBot(HScroll().Value(), lstBotClass().ListIndex() + 1);
    Unload();
    return;
  }
  if (Mode("optclanVsClan").Value()) {
    // The player limit is forced into the range of a byte, so a larger number is lowered instead
    // of stopping the challenge.
    WriteCVC(1, Box("txtClan").Text(), Mod_General::ToByteClamped(Box("txtClanMaxUsers").Text()));
    Unload();
    return;
  }
  std::string names[5];
  if (!NamesValid(names)) return;
  const double gold = WholeAmount(Box("amount").Text());
  if (gold > kMaxGold) {
    return ProtocolCmdParse::PrintUsage("La apuesta m\xE1xima es de 2.000.000 monedas de oro.");
  }
  // Written as a negated comparison so that a value that is not a number would be refused too. The
  // test uses the rounded amount: 999.5 becomes 1000 and passes.
  if (!(gold >= kMinGold)) {
    return ProtocolCmdParse::PrintUsage("La apuesta m\xEDnima es de 1.000 monedas de oro.");
  }
  // Stays 0 when chkRojas is not ticked, and that 0 is what the message then carries. The text in
  // the potion box is read only when it is ticked.
  double potions = 0;
  if (Check("chkRojas").Value() == 1) {
    potions = WholeAmount(Box("txtPotas").Text());
    if (!(potions > 0)) {
      return ProtocolCmdParse::PrintUsage(
          "La cantidad de pociones rojas m\xEDnima es de 1 poci\xF3n roja.");
    }
    if (potions > kMaxPotions) {
      return ProtocolCmdParse::PrintUsage(
          "La cantidad de pociones rojas m\xE1xima es de 10.000 pociones rojas.");
    }
  }
  // The conversions come after the range checks: gold is now a whole number from 1000 to 2000000
  // and potions one from 0 to 10000, so both fit in 32 bits.
  const int32_t stake = static_cast<int32_t>(gold);
  const int32_t limit = static_cast<int32_t>(potions);
  const bool forItems = Check("chkDrop").Value() == 1;
  if (Mode("ucu").Value()) {
    WriteReto1vs1(names[0], stake, Check("chkDrop").Value(), limit, Check("chkPlante").Value(),
                  Check("chkCascoEscu").Value());
  } else if (Mode("doco").Value()) {
    // The names go in the order of the boxes: the companion first, then the two enemies, as the
    // captions of this mode label them.
    WriteReto2vs2(names[0], names[1], names[2], forItems, stake, limit,
                  Check("chkResu").Value() == 1);
  } else if (Mode("treco").Value()) {
    // Asked only after every check has passed, so a refused challenge never raises the question.
    // Answering no still sends the duel, with the flag false.
    const bool resurrection = ui::MsgBox("Vale resucitar?", ui::vbYesNo, "Reto 3vs3") == ui::vbYes;
    WriteReto3vs3(names[0], names[1], names[2], names[3], names[4], forItems, stake, limit,
                  resurrection);
  }
  Unload();
}

void frmRetos::lblCancelar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
