// The events window: choosing a kind resets the fields, creating checks them in order and sends
// the event, cancelling tells the server and keeps the window.
#include "client/windows/frmEvents.h"

#include <array>
#include <string>
#include <vector>

#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/MsgBox.h"

// Collects the settings of an automatic event and sends them as one request. The constructor lays
// out the fields hidden; cmdSelectEvent_Click shows them, restores their defaults and stores the
// chosen kind in Events.EventKind, which cmdCreateEvent_Click later uses for its checks and for
// the request. A checked option box locks its field to the default kept in the box's caption. The
// tables below are tied to the controls by position, so their order decides which figure goes
// where.
EventsState Events;

namespace {

namespace L = SocialLayout;
using SocialWindows::At;
using ui::ControlKind;

constexpr int kFields = 6;
constexpr int kClasses = 12;
// The largest 32-bit signed value, held as a double so that a typed number can be compared before
// it is cast.
constexpr double kMaxLong = 2147483647.0;

// Both kind tables are indexed by button, and the kind sent is that index plus one: "Death" is
// index 2 and kind 3.
const char* const kKindButtons[] = {"Torneo 1vs1", "Torneo 2vs2", "Death", "Juegos del Hambre"};
const char* const kKindTitles[] = {" - Torneo 1vs1", " - Torneo 2vs2", " - Deathmatch",
                                   " - Juegos del hambre"};
// A class's position here is its index in ExcludedClasses, so reordering the names would change
// which class a box excludes.
const char* const kClassNames[kClasses] = {"Mago",      "Clerigo", "Guerrero",   "Asesino",
                                           "Ladr\xF3n", "Bardo",   "Druida",     "Bandido",
                                           "Paladin",   "Cazador", "Trabajador", "Pirata"};

// Each field after a reset: its label, its default, and whether a checked box keeps it.
struct Field {
  const char* Label;
  const char* Default;
  bool Boxed;
};
// The order is relied on by cmdCreateEvent_Click: 0 quota, 1 fee, 2 gold, 3 exchanges, 4 and 5 the
// level limits.
const Field kFieldTable[kFields] = {
    {"Cupos:", "1", false},           {"Costo de inscripci\xF3n:", "0", true},
    {"Premio - ORO:", "10000", true}, {"Premio - CANJES:", "5", true},
    {"Nivel Minimo", "1", false},     {"Nivel M\xE1ximo", "47", false},
};

const ui::Color kRed = ui::Rgb(255, 0, 0);
const ui::Color kGreen = ui::Rgb(0, 255, 0);

// A place moved right by `right` and down by `down` pixels.
ui::Rect Offset(const L::Rect& Place, int right, int down) {
  return At({Place.x + right, Place.y + down, Place.w, Place.h});
}

// A money value the server can carry: not negative and, rounded, within a Long.
bool MoneyValid(double Value) {
  // The sign is tested before rounding, so -0.4 is refused. At the top, 2147483647.4 rounds down
  // and passes, while 2147483647.5 rounds to 2147483648 and fails.
  return Value >= 0 && vb::RoundHalfEven(Value) <= kMaxLong;
}
// Rounds before both tests, unlike MoneyValid: -0.4 becomes 0 and passes, 254.5 goes to the even
// 254, and 255.5 becomes 256 and fails.
bool LevelValid(double Value) {
  const double level = vb::RoundHalfEven(Value);
  return level >= 0 && level <= 255;
}

}  // namespace

frmEvents::frmEvents() : Form("frmEvents") {
  Move(L::kEventsWindow.x, L::kEventsWindow.y, L::kEventsWindow.w, L::kEventsWindow.h);
  SetBorderStyle(ui::vbFixedToolWindow);
  SetControlBox(true);
  SetCaption("Eventos automaticos");
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(0, 0, 0));
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  const ui::ColorRef black = ui::ToColorLong(ui::Rgb(0, 0, 0));
  const ui::ColorRef green = ui::ToColorLong(kGreen);
  std::vector<ui::LayoutEntry> table;
  for (int i = 0; i < 4; ++i) {
    table.push_back({"cmdSelectEvent", ControlKind::CommandButton, i,
                     Offset(L::kEventsKind, i * L::kEventsKindStep, 0),
                     ui::LayoutProps().Caption(kKindButtons[i])});
  }
  // Each field gets an option box so that box and field share an index, though not each box is
  // shown.
  for (int i = 0; i < kFields; ++i) {
    const int down = i * L::kEventsFieldStep;
    table.push_back({"lblInfo", ControlKind::Label, i, Offset(L::kEventsFieldLabel, 0, down),
                     ui::LayoutProps()
                         .Caption(kFieldTable[i].Label)
                         .Transparent()
                         .ForeColor(white)
                         .Visible(false)});
    table.push_back({"txtData", ControlKind::TextBox, i, Offset(L::kEventsFieldBox, 0, down),
                     ui::LayoutProps().Caption(kFieldTable[i].Default).Visible(false)});
    table.push_back({"chkOption", ControlKind::CheckBox, i, Offset(L::kEventsFieldOption, 0, down),
                     ui::LayoutProps().BackColor(black).ForeColor(white).Visible(false)});
  }
  table.push_back({"frameClases", ControlKind::Frame, -1, At(L::kEventsClasses),
                   ui::LayoutProps()
                       .Caption("Clases NO permitidas:")
                       .BackColor(black)
                       .ForeColor(white)
                       .Visible(false)});
  for (int i = 0; i < kClasses; ++i) {
    // Fills the grid row by row: the remainder picks the column, the quotient the row.
    table.push_back({"cp", ControlKind::CheckBox, i,
                     Offset(L::kEventsClass, (i % L::kEventsClassColumns) * L::kEventsClassStepX,
                            (i / L::kEventsClassColumns) * L::kEventsClassStepY),
                     ui::LayoutProps()
                         .Caption(kClassNames[i])
                         .BackColor(black)
                         .ForeColor(green)
                         .In("frameClases")});
  }
  table.push_back({"cmdCreateEvent", ControlKind::CommandButton, -1, At(L::kEventsCreate),
                   ui::LayoutProps().Caption("CREAR Torneo").Visible(false)});
  table.push_back({"cmdCancelEvent", ControlKind::CommandButton, -1, At(L::kEventsCancel),
                   ui::LayoutProps().Caption("CANCELAR Torneo").Visible(false)});
  // Creates the controls that the bindings and Ctl calls below look up by name.
  Build(table);
  BindArray(cmdSelectEvent, "cmdSelectEvent");
  BindArray(lblInfo, "lblInfo");
  BindArray(txtData, "txtData");
  BindArray(chkOption, "chkOption");
  BindArray(cp, "cp");
  cmdSelectEvent.Click.On([this](int Index) { cmdSelectEvent_Click(Index); });
  chkOption.Click.On([this](int Index) { chkOption_Click(Index); });
  cp.Click.On([this](int Index) { cp_Click(Index); });
  Ctl("cmdCreateEvent").Click.On([this] { cmdCreateEvent_Click(); });
  Ctl("cmdCancelEvent").Click.On([this] { cmdCancelEvent_Click(); });
}

// Hooks the window into the command parser, which can then open it through ShowEvents; the main
// window becomes its owner.
void frmEvents::InstallOpener() {
  ProtocolCmdParse::Windows.ShowEvents = [] {
    ui::Forms::Get<frmEvents>().Show(&ui::Forms::Get<frmMain>());
  };
}

// Picking a kind, even the same one again, discards what was typed in the fields. The class boxes
// keep their checks.
void frmEvents::cmdSelectEvent_Click(int Index) {
  Ctl<ui::CommandButton>("cmdCreateEvent").SetCaption("CREAR Torneo");
  Ctl<ui::CommandButton>("cmdCancelEvent").SetCaption("CANCELAR Torneo");
  for (const char* name : {"cmdCreateEvent", "cmdCancelEvent", "frameClases"}) {
    Ctl(name).SetVisible(true);
  }
  // Set afresh before the kind's title is appended below, or titles would pile up with each
  // choice.
  SetCaption("Eventos autom\xE1ticos");
  for (int i = 0; i < kFields; ++i) {
    const Field& field = kFieldTable[i];
    lblInfo(i).SetCaption(field.Label);
    lblInfo(i).SetVisible(true);
    txtData(i).SetVisible(true);
    if (field.Boxed) {
      // The caption is the default's store: chkOption_Click copies it into the field, so it has to
      // be set first. Box 2 gets "10000", and field 2 then shows 10000, locked.
      chkOption(i).SetCaption(field.Default);
      chkOption(i).SetVisible(true);
      chkOption(i).SetValue(1);
      // The box raises Click only when its value changed; the field follows it either way.
      chkOption_Click(i);
    } else {
      txtData(i).SetText(field.Default);
      txtData(i).SetEnabled(true);
    }
  }
  chkOption(0).SetVisible(false);
  for (const int i : {4, 5}) {
    // Box 4 is sent as ItemsDrop, so a check left from an earlier kind must not carry over.
    chkOption(i).SetValue(0);
    chkOption(i).SetVisible(false);
  }
  Events.EventKind = static_cast<uint8_t>(Index + 1);
  SetCaption(Caption() + kKindTitles[Index]);
  // Kind 4 does not offer the choice; its box stays hidden and unchecked, and ItemsDrop goes out
  // as 0.
  if (Events.EventKind <= 3) {
    chkOption(4).SetCaption("Caen items");
    chkOption(4).SetVisible(true);
  }
  // Comes after the field loop, which has just written the plain "Cupos:" label.
  if (Events.EventKind == 2) lblInfo(0).SetCaption("Cupos (NUMERO PAR):");
}

void frmEvents::chkOption_Click(int Index) {
  // Boxes 0 to 3 keep their field's default while checked; box 4 only holds its value.
  if (Index < 0 || Index > 3) return;
  // Unchecking unlocks the field and leaves the default in it as a starting point for typing.
  txtData(Index).SetEnabled(chkOption(Index).Value() == 0);
  txtData(Index).SetText(chkOption(Index).Caption());
}

// Red marks a class that is checked, and so not permitted.
void frmEvents::cp_Click(int Index) {
  cp(Index).SetForeColor(cp(Index).Value() == 1 ? kRed : kGreen);
}

// The checks run in order and the first failure gives the message; a refusal keeps the window and
// its entries.
void frmEvents::cmdCreateEvent_Click() {
  std::array<double, kFields> value{};
  // Val reads a leading number and gives 0 for text without one, so an empty quota is refused
  // while an empty fee counts as 0.
  for (int i = 0; i < kFields; ++i) value[static_cast<size_t>(i)] = vb::Val(txtData(i).Text());
  const double quota = value[0];
  const char* refusal = nullptr;
  // Compares the typed value unrounded: 32.4 is refused although it would round to 32.
  if (quota < 1 || quota > 32) {
    refusal = "Cupos inv\xE1lidos (M\xEDnimo 1 - m\xE1ximo 32)";
  } else if (!MoneyValid(value[1])) {
    refusal = "Inscripci\xF3n invalida";
  } else if (!MoneyValid(value[2])) {
    refusal = "Oro invalido";
  } else if (!MoneyValid(value[3])) {
    refusal = "Canjes invalidos";
  } else if (Events.EventKind == 1 && (quota < 1 || quota > 5)) {
    refusal = "Elegi cupos del 1 al 5";
  } else if (Events.EventKind == 2) {
    // Here the rounded quota counts, the same figure that is sent: 7.6 passes as 8.
    const double rounded = vb::RoundHalfEven(quota);
    if (rounded != 4 && rounded != 8 && rounded != 16 && rounded != 32) {
      refusal = "Las opciones son: 4, 8, 16, 32, 64";
    }
  }
  if (refusal == nullptr && (!LevelValid(value[4]) || !LevelValid(value[5]))) {
    refusal = "Nivel invalido";
  }
  if (refusal != nullptr) {
    ui::MsgBox(refusal);
    return;
  }
  // Rounds the way the checks did, so the cast stays within range. Halves go to the even number:
  // 2.5 gives 2, 3.5 gives 4.
  auto whole = [&](int i) {
    return static_cast<int32_t>(vb::RoundHalfEven(value[static_cast<size_t>(i)]));
  };
  Protocol_Writes::EventRequest event;
  event.Kind = Events.EventKind;
  event.Quota = whole(0);
  event.Fee = whole(1);
  // Taken from the option box, not from field 4, which holds the minimum level.
  event.ItemsDrop = chkOption(4).Value();
  event.Exchanges = whole(3);
  event.Gold = whole(2);
  event.MinLevel = whole(4);
  event.MaxLevel = whole(5);
  for (int i = 0; i < kClasses; ++i) event.ExcludedClasses[static_cast<size_t>(i)] = cp(i).Value();
  Protocol_Writes::WriteCreateEvent(event);
  Unload();
}

void frmEvents::cmdCancelEvent_Click() {
  Protocol_Writes::WriteCancelEvent();
}
