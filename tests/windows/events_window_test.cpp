// The events window: what each kind shows and resets, the default boxes, every check at its
// boundary with its message box, the creation message field by field, and the cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmEvents.h"
#include "client/windows/frmMain.h"
#include "platform/ui/App.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::WrittenField;
using Sent = std::vector<std::vector<WrittenField>>;

// ForeColor() values are compared with these, so both colours go through ToColorLong first. Green
// marks a class that may take part, red one that is excluded.
const ui::ColorRef kRed = ui::ToColorLong(ui::Rgb(255, 0, 0));
const ui::ColorRef kGreen = ui::ToColorLong(ui::Rgb(0, 255, 0));

// The tests drive the window through its own controls, then read the control states, the message
// boxes a DialogScript collected and the messages the writer recorded. Events and
// ProtocolCmdParse::Windows are globals that outlive a window, so the fixture resets them to keep
// one test's kind or opener out of the next.
class EventsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    Events.Reset();
  }
  void TearDown() override {
    ui::App::Get().Shutdown();
    Events.Reset();
    // Drops the opener that InstallOpener registers in the first test.
    ProtocolCmdParse::Windows.Reset();
  }

  // Get loads the window when none is loaded, while Find returns null then. The tests use Find
  // wherever they ask whether the window is still open.
  static frmEvents& Window() { return ui::Forms::Get<frmEvents>(); }
  // The window after choosing kind `kind` (1..4).
  static frmEvents& Kind(int kind) {
    frmEvents& w = Window();
    // The button array counts from 0 and the kinds from 1, so kind 3 is cmdSelectEvent(2).
    w.cmdSelectEvent(kind - 1).Click.Emit();
    return w;
  }

  // As members, the clock and the writer are built before SetUp and destroyed after TearDown, so
  // both cover the window's whole life.
  testsupport::ScopedFakeClock clock;
  testsupport::RecordingWriter writer;
};

TEST_F(EventsWindowTest, AtOpenOnlyTheKindButtonsShow) {
  frmEvents::InstallOpener();
  // ASSERT ends the test here, before an unset opener could be called on the next line.
  ASSERT_TRUE(ProtocolCmdParse::Windows.ShowEvents);
  ProtocolCmdParse::Windows.ShowEvents();
  frmEvents* w = ui::Forms::Find<frmEvents>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_EQ(w->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(w->Caption(), "Eventos automaticos");
  const char* captions[] = {"Torneo 1vs1", "Torneo 2vs2", "Death", "Juegos del Hambre"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(w->cmdSelectEvent(i).Visible());
    EXPECT_EQ(w->cmdSelectEvent(i).Caption(), captions[i]);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(w->lblInfo(i).Visible()) << i;
    EXPECT_FALSE(w->txtData(i).Visible()) << i;
    EXPECT_FALSE(w->chkOption(i).Visible()) << i;
  }
  for (const char* name : {"frameClases", "cmdCreateEvent", "cmdCancelEvent"}) {
    EXPECT_FALSE(w->Ctl(name).Visible()) << name;
  }
  // \xF3 is one byte, the accented o in a single-byte code page, not UTF-8. The escape stops at
  // the first character that is not a hex digit, here the n.
  EXPECT_EQ(w->cp(4).Caption(), "Ladr\xF3n");
  EXPECT_EQ(w->cp(4).ForeColor(), kGreen);
}

// One window goes through all four kinds in turn, so each pass starts from what the previous kind
// left. The class excluded before the loop must survive every choice.
TEST_F(EventsWindowTest, EachKindResetsTheFieldsAndKeepsTheClassBoxes) {
  struct Case {
    int kind;
    std::string title;
    std::string quotaLabel;
    bool itemsBox;
  };
  const std::vector<Case> cases{
      {1, "Eventos autom\xE1ticos - Torneo 1vs1", "Cupos:", true},
      {2, "Eventos autom\xE1ticos - Torneo 2vs2", "Cupos (NUMERO PAR):", true},
      {3, "Eventos autom\xE1ticos - Deathmatch", "Cupos:", true},
      {4, "Eventos autom\xE1ticos - Juegos del hambre", "Cupos:", false},
  };
  // Entry 0 is a placeholder: the quota's label depends on the kind, so it is checked against
  // quotaLabel and the loop skips it here.
  const std::vector<std::string> labels{"",
                                        "Costo de inscripci\xF3n:",
                                        "Premio - ORO:",
                                        "Premio - CANJES:",
                                        "Nivel Minimo",
                                        "Nivel M\xE1ximo"};
  const std::vector<std::string> defaults{"1", "0", "10000", "5", "1", "47"};
  frmEvents& w = Window();
  w.cp(2).UserClick();  // "Guerrero" excluded
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Whatever was typed or toggled before is reset.
    w.txtData(0).SetText("9");
    // Boxes 1 and 4 are put in the opposite of the state a kind choice gives them, so a choice
    // that left them alone would fail below.
    w.chkOption(1).SetValue(0);
    w.txtData(1).SetText("77");
    w.chkOption(4).SetValue(1);
    Kind(c.kind);
    EXPECT_EQ(Events.EventKind, c.kind);
    EXPECT_EQ(w.Caption(), c.title);
    EXPECT_EQ(w.lblInfo(0).Caption(), c.quotaLabel);
    for (int i = 0; i < 6; ++i) {
      if (i > 0) {
        EXPECT_EQ(w.lblInfo(i).Caption(), labels[static_cast<size_t>(i)]) << i;
      }
      EXPECT_EQ(w.txtData(i).Text(), defaults[static_cast<size_t>(i)]) << i;
      EXPECT_TRUE(w.txtData(i).Visible()) << i;
      // Fields 1 to 3 (fee, gold, exchanges) each have a box of the same index. While it is
      // checked the field is locked at its default, which is also the box's caption.
      const bool boxed = i >= 1 && i <= 3;
      EXPECT_EQ(w.txtData(i).Enabled(), !boxed) << i;
      if (boxed) {
        EXPECT_TRUE(w.chkOption(i).Visible()) << i;
        EXPECT_EQ(w.chkOption(i).Value(), 1) << i;
        EXPECT_EQ(w.chkOption(i).Caption(), defaults[static_cast<size_t>(i)]) << i;
      }
    }
    EXPECT_FALSE(w.chkOption(0).Visible());
    EXPECT_FALSE(w.chkOption(5).Visible());
    // Box 4 does not belong to field 4, the minimum level: it is the separate item-drop option,
    // which kind 4 does not offer.
    EXPECT_EQ(w.chkOption(4).Visible(), c.itemsBox);
    EXPECT_EQ(w.chkOption(4).Value(), 0);
    if (c.itemsBox) {
      EXPECT_EQ(w.chkOption(4).Caption(), "Caen items");
    }
    EXPECT_EQ(w.Ctl<ui::CommandButton>("cmdCreateEvent").Caption(), "CREAR Torneo");
    EXPECT_EQ(w.Ctl<ui::CommandButton>("cmdCancelEvent").Caption(), "CANCELAR Torneo");
    EXPECT_TRUE(w.Ctl("frameClases").Visible());
    EXPECT_EQ(w.cp(2).Value(), 1);
    EXPECT_EQ(w.cp(2).ForeColor(), kRed);
  }
  w.cp(2).UserClick();
  EXPECT_EQ(w.cp(2).ForeColor(), kGreen);
  // Reopened, the window is in its design state; the kind chosen last is kept.
  w.cp(3).UserClick();
  // Unloading discards the control states, but the chosen kind lives in the global Events and
  // stays 4, the loop's last. The old reference w is not used after this.
  w.Unload();
  frmEvents& again = Window();
  EXPECT_FALSE(again.txtData(0).Visible());
  EXPECT_EQ(again.cp(3).Value(), 0);
  EXPECT_EQ(again.Caption(), "Eventos automaticos");
  EXPECT_EQ(Events.EventKind, 4);
}

// Clearing a box unlocks its field without changing the default in it. Checking it again locks the
// field and overwrites what was typed, here 250 with 0.
TEST_F(EventsWindowTest, ABoxSwitchesItsFieldAndPutsItsDefaultBack) {
  frmEvents& w = Kind(1);
  w.chkOption(1).UserClick();
  EXPECT_EQ(w.chkOption(1).Value(), 0);
  EXPECT_TRUE(w.txtData(1).Enabled());
  EXPECT_EQ(w.txtData(1).Text(), "0");
  w.txtData(1).SetText("250");
  w.chkOption(1).UserClick();
  EXPECT_FALSE(w.txtData(1).Enabled());
  EXPECT_EQ(w.txtData(1).Text(), "0");
  w.chkOption(2).UserClick();
  EXPECT_TRUE(w.txtData(2).Enabled());
  EXPECT_EQ(w.txtData(2).Text(), "10000");
}

TEST_F(EventsWindowTest, EachCheckRefusesAtItsBoundaryAndSendsNothing) {
  struct Case {
    const char* what;
    int kind;
    int field;
    std::string value;
    std::string message;  // "" when the event leaves
  };
  const std::string quota = "Cupos inv\xE1lidos (M\xEDnimo 1 - m\xE1ximo 32)";
  // Rows with an empty message pin the last accepted value beside a refused one: 32 and 33,
  // 2147483647 and 2147483648, 255 and 256. A quota must satisfy both its kind's rule and the
  // range 1 to 32, so for 2vs2 a 12 gets the list message and a 64 the range message.
  const std::vector<Case> cases{
      {"quota 0", 3, 0, "0", quota},
      {"quota 33", 3, 0, "33", quota},
      {"quota 32", 3, 0, "32", ""},
      {"1vs1 with 6", 1, 0, "6", "Elegi cupos del 1 al 5"},
      {"1vs1 with 5", 1, 0, "5", ""},
      {"2vs2 with 12", 2, 0, "12", "Las opciones son: 4, 8, 16, 32, 64"},
      {"2vs2 with 64", 2, 0, "64", quota},
      {"2vs2 with 16", 2, 0, "16", ""},
      {"fee -1", 3, 1, "-1", "Inscripci\xF3n invalida"},
      {"fee 2147483648", 3, 1, "2147483648", "Inscripci\xF3n invalida"},
      {"fee 2147483647", 3, 1, "2147483647", ""},
      {"gold -1", 3, 2, "-1", "Oro invalido"},
      {"gold 2147483648", 3, 2, "2147483648", "Oro invalido"},
      {"exchanges -1", 3, 3, "-1", "Canjes invalidos"},
      {"exchanges 3e9", 3, 3, "3e9", "Canjes invalidos"},
      {"level 256", 3, 5, "256", "Nivel invalido"},
      {"level 255.5", 3, 4, "255.5", "Nivel invalido"},
      {"level -1", 3, 4, "-1", "Nivel invalido"},
      {"level 255", 3, 5, "255", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Choosing the kind again restores the defaults, so just the tested field differs. After an
    // accepted row the window is gone and this loads a new one.
    frmEvents& w = Kind(c.kind);
    if (c.kind == 2 && c.field != 0) w.txtData(0).SetText("4");
    if (c.field >= 1 && c.field <= 3) w.chkOption(c.field).UserClick();  // editable
    w.txtData(c.field).SetText(c.value);
    // Messages from earlier accepted rows would otherwise be counted in this one.
    writer.Clear();
    ui::DialogScript script;
    if (!c.message.empty()) script.Expect(ui::vbOK);
    w.Ctl("cmdCreateEvent").Click.Emit();
    if (c.message.empty()) {
      EXPECT_EQ(writer.written().size(), 1u);
      EXPECT_EQ(ui::Forms::Find<frmEvents>(), nullptr);
      continue;
    }
    // ASSERT protects the shown()[0] reads that follow when no box appeared.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, c.message);
    EXPECT_EQ(script.shown()[0].title, ui::ProgramTitle());
    EXPECT_EQ(script.shown()[0].buttons, ui::vbOKOnly);
    EXPECT_TRUE(writer.written().empty());
    EXPECT_NE(ui::Forms::Find<frmEvents>(), nullptr);
  }
}

TEST_F(EventsWindowTest, CreatingSendsEveryFieldInOrderAndCloses) {
  using F = WrittenField;
  frmEvents& w = Kind(2);
  w.txtData(0).SetText("8");
  w.chkOption(1).UserClick();  // the fee box cleared: its field reads "0"
  w.chkOption(4).UserClick();  // "Caen items"
  w.txtData(4).SetText("1");
  w.txtData(5).SetText("47");
  w.cp(2).UserClick();  // "Guerrero"
  w.Ctl("cmdCreateEvent").Click.Emit();
  // The order differs from the field indices: after the message number 254 come kind, quota, fee,
  // item-drop flag, exchanges, gold, minimum and maximum level. The last three entries are the
  // flags of classes 0 to 2, with 1 for the excluded class 2.
  std::vector<F> expected{F::I(254),   F::B(2), F::B(8),  F::L(0), F::B(1), F::L(5),
                          F::L(10000), F::B(1), F::B(47), F::B(0), F::B(0), F::B(1)};
  // Nine more zeros complete the twelve class flags.
  for (int i = 0; i < 9; ++i) expected.push_back(F::B(0));
  EXPECT_EQ(writer.written(), Sent{expected});
  EXPECT_EQ(ui::Forms::Find<frmEvents>(), nullptr);

  // A deathmatch with every class allowed sends twelve zero flags; half a unit rounds to even.
  writer.Clear();
  // Creating closed the previous window, so this is a new one whose class boxes are all clear
  // again.
  frmEvents& death = Kind(3);
  // The two halves together pin the rounding: 2.5 must go out as 2, where rounding up would give
  // 3, and 3.5 as 4, where truncation would give 3.
  death.txtData(0).SetText("2.5");
  death.txtData(4).SetText("3.5");
  death.Ctl("cmdCreateEvent").Click.Emit();
  std::vector<F> deathmatch{F::I(254), F::B(3),     F::B(2), F::L(0), F::B(0),
                            F::L(5),   F::L(10000), F::B(4), F::B(47)};
  for (int i = 0; i < 12; ++i) deathmatch.push_back(F::B(0));
  EXPECT_EQ(writer.written(), Sent{deathmatch});
}

// Cancelling sends the message number 257 with no fields after it and, unlike creating, leaves the
// window open.
TEST_F(EventsWindowTest, CancelSendsItsMessageAndStays) {
  frmEvents& w = Kind(1);
  w.Ctl("cmdCancelEvent").Click.Emit();
  EXPECT_EQ(writer.written(), (Sent{{WrittenField::I(257)}}));
  EXPECT_NE(ui::Forms::Find<frmEvents>(), nullptr);
}

}  // namespace
