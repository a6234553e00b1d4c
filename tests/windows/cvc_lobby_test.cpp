// The clan-versus-clan lobby: one side filled from its members and selection texts, the sample
// acceptance, the player's ticks, the confirmation states, and every button's message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/frmMain.h"
#include "client/windows/frmPrepareCVC.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/App.h"
#include "tests/support/ListItems.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::ListItems;

using testsupport::WrittenField;
using Sent = std::vector<std::vector<WrittenField>>;

// Yellow is the starting colour of a counter, green marks the own counter once the other side is
// filled, and red marks a side that has confirmed.
const ui::ColorRef kYellow = ui::ToColorLong(ui::Rgb(255, 255, 0));
const ui::ColorRef kGreen = ui::ToColorLong(ui::Rgb(0, 255, 0));
const ui::ColorRef kRed = ui::ToColorLong(ui::Rgb(255, 0, 0));

// The fields are read by position: 0 is the player maximum, 3 to 6 are the own side's honour,
// clan, members and selection, and 7 to 10 are the same four for the other side. An asterisk marks
// a member and is not part of the name. Tests that change one field rely on these indexes.
frmPrepareCVC::Values Acceptance() {
  return {int16_t{5},           int16_t{0},
          int16_t{0},           int32_t{1234567},
          std::string("Alfa"),  std::string("Tester,Pedro*,Juan"),
          std::string("Pedro"), int32_t{0},
          std::string("Beta"),  std::string("Ana,Luis"),
          std::string("")};
}

class CvcLobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    // PrepareCvc is global and outlives the form, so it is reset before and after each test to
    // keep a maximum or a selected count from reaching the next one.
    PrepareCvc.Reset();
  }
  void TearDown() override {
    ui::App::Get().Shutdown();
    PrepareCvc.Reset();
  }

  static frmPrepareCVC& Lobby() { return ui::Forms::Get<frmPrepareCVC>(); }
  static std::vector<bool> Ticks(const ui::ListBox& list) {
    std::vector<bool> ticks;
    for (int i = 0; i < list.ListCount(); ++i) ticks.push_back(list.Selected(i));
    return ticks;
  }

  testsupport::ScopedFakeClock clock;
  testsupport::FakeWorldAudio audio;
  testsupport::RecordingWriter writer;
};

// Selected names that are also members come first, ticked and in selection order; the remaining
// members follow unticked in their own order. For "Ana,Luis,Juan" with "Juan,Ana,Juan" that gives
// Juan, Ana, Juan, Luis. The counter counts ticked rows and not distinct names, hence 3/5.
TEST_F(CvcLobbyTest, OneSideListsTickedNamesFirstAndCountsThem) {
  struct Case {
    const char* what;
    std::string members, selection;
    int side;
    std::vector<std::string> items;
    std::vector<bool> ticks;
    std::string counter;
  };
  const std::vector<Case> cases{
      {"a marked member also selected appears once",
       "Tester,Pedro*,Juan",
       "Pedro",
       1,
       {"Pedro", "Tester", "Juan"},
       {true, false, false},
       "1/5 jugadores seleccionados"},
      {"an unknown selected name",
       "Ana,Luis",
       "Zoe",
       2,
       {"Ana", "Luis"},
       {false, false},
       "0/5 jugadores seleccionados"},
      {"an empty selection selects nobody",
       "Ana,Luis",
       "",
       1,
       {"Ana", "Luis"},
       {false, false},
       "0/5 jugadores seleccionados"},
      {"doubled and trailing commas",
       "Tester,,Juan,",
       "Juan,",
       1,
       {"Juan", "Tester"},
       {true, false},
       "1/5 jugadores seleccionados"},
      {"letter case counts",
       "Pedro",
       "pedro",
       2,
       {"Pedro"},
       {false},
       "0/5 jugadores seleccionados"},
      {"selection order, a name twice",
       "Ana,Luis,Juan",
       "Juan,Ana,Juan",
       1,
       {"Juan", "Ana", "Juan", "Luis"},
       {true, true, true, false},
       "3/5 jugadores seleccionados"},
      {"no members", "", "Ana", 2, {}, {}, "0/5 jugadores seleccionados"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmPrepareCVC& lobby = Lobby();
    // The start and confirm buttons are put in the opposite of their expected state, so the checks
    // below prove that the call itself switched them.
    lobby.Button("cmdStart").SetEnabled(true);
    lobby.Button("cmdConfirmarSel").SetEnabled(false);
    lobby.Button("cmdActualizarSel").SetEnabled(false);
    lobby.CVC_UpdateSeleccion(c.members, c.selection, c.side, 5);
    // Side 1 is the own list with counter 0, and side 2 is the other clan's list with counter 1.
    const ui::ListBox& list = c.side == 1 ? lobby.lstParticipantes() : lobby.lstParticipantesE();
    EXPECT_EQ(ListItems(list), c.items);
    EXPECT_EQ(Ticks(list), c.ticks);
    EXPECT_EQ(lobby.lblInfo(c.side == 1 ? 0 : 1).Caption(), c.counter);
    EXPECT_TRUE(lobby.Button("cmdConfirmarSel").Enabled());
    EXPECT_FALSE(lobby.Button("cmdStart").Enabled());
    // Filling the other side enables the update and colours the own counter green.
    EXPECT_EQ(lobby.Button("cmdActualizarSel").Enabled(), c.side != 1);
    EXPECT_EQ(lobby.lblInfo(0).ForeColor(), c.side == 1 ? kYellow : kGreen);
    EXPECT_TRUE(audio.Of("effect").empty());  // filling by code plays nothing
    // Unloading keeps lists, captions and colours of one case out of the next.
    lobby.Unload();
  }
}

TEST_F(CvcLobbyTest, TheSampleAcceptanceFillsBothSidesAndShowsTheLobby) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  frmPrepareCVC& lobby = Lobby();
  lobby.CVC_HandleAceptarSolicitud(Acceptance());
  EXPECT_EQ(PrepareCvc.CvcMaxUsers, 5);
  // The honour is shown with dots between the thousands.
  EXPECT_EQ(lobby.Ctl<ui::Label>("lblHonor").Caption(), "1.234.567");
  EXPECT_EQ(lobby.Ctl<ui::Label>("lblClan").Caption(), "Alfa");
  EXPECT_EQ(ListItems(lobby.lstParticipantes()),
            (std::vector<std::string>{"Pedro", "Tester", "Juan"}));
  EXPECT_EQ(Ticks(lobby.lstParticipantes()), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(lobby.lblInfo(0).Caption(), "1/5 jugadores seleccionados");
  // Green here and an enabled update button are the state left when the other side is filled after
  // the own one; filling the own side turns this counter yellow.
  EXPECT_EQ(lobby.lblInfo(0).ForeColor(), kGreen);
  // An honour of 0 leaves the label empty instead of showing "0".
  EXPECT_EQ(lobby.Ctl<ui::Label>("lblHonorEnemigo").Caption(), "");
  EXPECT_EQ(lobby.Ctl<ui::Label>("lblClanEnemigo").Caption(), "Beta");
  EXPECT_EQ(ListItems(lobby.lstParticipantesE()), (std::vector<std::string>{"Ana", "Luis"}));
  EXPECT_EQ(lobby.lblInfo(1).Caption(), "0/5 jugadores seleccionados");
  EXPECT_EQ(lobby.lblInfo(1).ForeColor(), kYellow);
  EXPECT_TRUE(lobby.Button("cmdActualizarSel").Enabled());
  EXPECT_TRUE(lobby.Button("cmdConfirmarSel").Enabled());
  EXPECT_FALSE(lobby.Button("cmdStart").Enabled());
  // The other clan's list is only for viewing, so the player cannot tick its rows.
  EXPECT_FALSE(lobby.lstParticipantesE().Enabled());
  EXPECT_TRUE(lobby.IsVisible());
  EXPECT_EQ(lobby.Owner(), &main);

  // The player ticks "Tester".
  lobby.lstParticipantes().SetSelected(1, true);
  lobby.lstParticipantes().Click.Emit();
  EXPECT_EQ(lobby.lblInfo(0).Caption(), "2/5 jugadores seleccionados");
  EXPECT_EQ(PrepareCvc.CvcSelectedCount, 2);
  // One effect in total means that neither filling the lists nor setting the tick from code played
  // a sound; only the click did.
  EXPECT_EQ(audio.Of("effect").size(), 1u);

  // A second acceptance while it is on screen refills it and gives it the focus.
  main.SetFocus();
  // Without this precondition the later focus check would pass even if the second acceptance never
  // moved the focus.
  ASSERT_EQ(ui::App::Get().ActiveForm(), &main);
  frmPrepareCVC::Values again = Acceptance();
  again[5] = std::string("Tester,Pedro*,Juan,Mora");
  lobby.CVC_HandleAceptarSolicitud(again);
  EXPECT_EQ(lobby.lstParticipantes().ListCount(), 4);
  // Refilling takes the ticks from the message again, so the player's own tick on "Tester" is gone
  // and the count drops from 2 back to 1.
  EXPECT_EQ(lobby.lblInfo(0).Caption(), "1/5 jugadores seleccionados");
  EXPECT_EQ(ui::App::Get().ActiveForm(), &lobby);
  EXPECT_EQ(lobby.Owner(), &main);
}

TEST_F(CvcLobbyTest, AMaximumBeyondAByteRaisesBeforeAnythingChanges) {
  frmPrepareCVC::Values values = Acceptance();
  // The maximum has to fit in a byte, and 300 is above 255. The error number 6 expected below is
  // Visual Basic's overflow.
  values[0] = int16_t{300};
  frmPrepareCVC& lobby = Lobby();
  try {
    lobby.CVC_HandleAceptarSolicitud(values);
    ADD_FAILURE() << "no error raised";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 6);
  }
  // The conversion must fail before any label, list or window is touched, otherwise a rejected
  // message would leave a half-filled lobby.
  EXPECT_EQ(lobby.Ctl<ui::Label>("lblClan").Caption(), "");
  EXPECT_EQ(lobby.lstParticipantes().ListCount(), 0);
  EXPECT_FALSE(lobby.IsVisible());
}

TEST_F(CvcLobbyTest, ConfirmationStatesColourTheCountersAndLockTheButtons) {
  struct Case {
    bool own;
    int16_t state;
    std::string own_text, other_text;
    ui::ColorRef own_colour, other_colour;
    bool update, confirm, start;
  };
  const std::string sel0 = "1/5 jugadores seleccionados", sel1 = "0/5 jugadores seleccionados";
  // State 1 marks only the side named by the flag, and for the own side it also locks the update
  // button. State 2 with the own flag marks both sides and swaps confirm for start. State 2 for
  // the other side, and state 3, change nothing. The confirmed number equals the rows in the list,
  // 3 and 2, not the ticks, 1 and 0.
  const std::vector<Case> cases{
      {true, 1, "3 jugadores confirmados.", sel1, kRed, kYellow, false, true, false},
      {true, 2, "3 jugadores confirmados.", "2 jugadores confirmados.", kRed, kRed, false, false,
       true},
      {false, 1, sel0, "2 jugadores confirmados.", kGreen, kRed, true, true, false},
      {false, 2, sel0, sel1, kGreen, kYellow, true, true, false},
      {true, 3, sel0, sel1, kGreen, kYellow, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.own) + " " + std::to_string(c.state));
    frmPrepareCVC& lobby = Lobby();
    // Each case begins from a fresh acceptance, which leaves update and confirm enabled and start
    // locked.
    lobby.CVC_HandleAceptarSolicitud(Acceptance());
    lobby.cvc_HandleConfirmarSeleccion({c.own, c.state});
    EXPECT_EQ(lobby.lblInfo(0).Caption(), c.own_text);
    EXPECT_EQ(lobby.lblInfo(1).Caption(), c.other_text);
    EXPECT_EQ(lobby.lblInfo(0).ForeColor(), c.own_colour);
    EXPECT_EQ(lobby.lblInfo(1).ForeColor(), c.other_colour);
    EXPECT_EQ(lobby.Button("cmdActualizarSel").Enabled(), c.update);
    EXPECT_EQ(lobby.Button("cmdConfirmarSel").Enabled(), c.confirm);
    EXPECT_EQ(lobby.Button("cmdStart").Enabled(), c.start);
    lobby.Unload();
  }
  // A selection change from the server unlocks confirm and locks start again; the start locks
  // confirm; a ready notice of kind 0 empties the other counter.
  frmPrepareCVC& lobby = Lobby();
  lobby.CVC_HandleAceptarSolicitud(Acceptance());
  // State 2 is what locks confirm and unlocks start, so the selection change that follows has
  // something to reverse.
  lobby.cvc_HandleConfirmarSeleccion({true, int16_t{2}});
  // The fields are the own-side flag, the members and the selection. The counter goes back from
  // the confirmed text to the selected count.
  lobby.CVC_HandleCambiarSeleccion({true, std::string("Tester,Juan"), std::string("Juan")});
  EXPECT_EQ(ListItems(lobby.lstParticipantes()), (std::vector<std::string>{"Juan", "Tester"}));
  EXPECT_EQ(lobby.lblInfo(0).Caption(), "1/5 jugadores seleccionados");
  EXPECT_TRUE(lobby.Button("cmdConfirmarSel").Enabled());
  EXPECT_FALSE(lobby.Button("cmdStart").Enabled());
  // A start message carrying false leaves confirm as it was; only true locks it.
  lobby.CVC_HandleIniciar({false});
  EXPECT_TRUE(lobby.Button("cmdConfirmarSel").Enabled());
  lobby.CVC_HandleIniciar({true});
  EXPECT_FALSE(lobby.Button("cmdConfirmarSel").Enabled());
  // A kind other than 0, here 3, leaves the confirmed text of the other counter alone.
  lobby.CVC_HandleEstoyListo(3, "Ana");
  EXPECT_EQ(lobby.lblInfo(1).Caption(), "2 jugadores confirmados.");
  lobby.CVC_HandleEstoyListo(0, "");
  EXPECT_EQ(lobby.lblInfo(1).Caption(), "");
}

TEST_F(CvcLobbyTest, TheButtonsSendTheirSubCommands) {
  struct Case {
    const char* button;
    std::vector<int> ticked;  // own rows ticked before the press
    Sent sent;
    bool click;
    bool staysLoaded;
  };
  using F = WrittenField;
  // Each message carries 286, then a byte for the sub-command: 4 update, 5 confirm, 6 cancel, 7
  // start. Only the update adds text, the ticked names joined by commas in row order. The rows are
  // Pedro, Tester, Juan, so ticking 0 and 1 sends "Pedro,Tester". With no ticks the message still
  // goes out, with an empty text.
  const std::vector<Case> cases{
      {"cmdActualizarSel", {0, 1}, {{F::I(286), F::B(4), F::S("Pedro,Tester")}}, true, true},
      {"cmdActualizarSel", {}, {{F::I(286), F::B(4), F::S("")}}, true, true},
      {"cmdActualizarSel", {2}, {{F::I(286), F::B(4), F::S("Juan")}}, true, true},
      {"cmdConfirmarSel", {0}, {{F::I(286), F::B(5)}}, false, true},
      {"cmdStart", {0}, {{F::I(286), F::B(7)}}, false, true},
      {"cmdCancelar", {0}, {{F::I(286), F::B(6)}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    frmPrepareCVC& lobby = Lobby();
    lobby.CVC_HandleAceptarSolicitud(Acceptance());
    // The acceptance leaves start disabled, so it is enabled by hand for the case that presses it.
    lobby.Button("cmdStart").SetEnabled(true);
    // The acceptance ticks "Pedro", so all rows are cleared first and only the case's own rows end
    // up ticked.
    for (int i = 0; i < lobby.lstParticipantes().ListCount(); ++i) {
      lobby.lstParticipantes().SetSelected(i, false);
    }
    for (const int row : c.ticked) lobby.lstParticipantes().SetSelected(row, true);
    // Both recorders are emptied after the setup, so what they hold afterwards comes from the
    // button press alone.
    writer.Clear();
    audio.Clear();
    lobby.Button(c.button).Click.Emit();
    EXPECT_EQ(writer.written(), c.sent);
    EXPECT_EQ(audio.Of("effect").size(), c.click ? 1u : 0u);
    // Cancel unloads the lobby. Find reports whether the form is loaded, and the reference above
    // must not be used once it is gone, hence the guard on the unload below.
    EXPECT_EQ(ui::Forms::Find<frmPrepareCVC>() != nullptr, c.staysLoaded);
    if (ui::Forms::Find<frmPrepareCVC>() != nullptr) lobby.Unload();
  }
}

// With the flag set, asterisks are removed before empty items are dropped, so "***" gives no name
// at all. With the flag clear they stay part of the name, as in "*Ana*".
TEST_F(CvcLobbyTest, NamesSplitAtCommasWithoutEmptyItems) {
  EXPECT_EQ(CvcNames("", true), std::vector<std::string>{});
  EXPECT_EQ(CvcNames(",,", false), std::vector<std::string>{});
  EXPECT_EQ(CvcNames("*Ana*,,Luis,", true), (std::vector<std::string>{"Ana", "Luis"}));
  EXPECT_EQ(CvcNames("*Ana*,Luis", false), (std::vector<std::string>{"*Ana*", "Luis"}));
  EXPECT_EQ(CvcNames("***", true), std::vector<std::string>{});
}

}  // namespace
