// The message window (modal over the start menu, Enter, the updater offer) and the
// confirmation dialog's answers by purpose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/GameIni.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/frmYesOrNo.h"
#include "client/windows/modConectarCaida.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/paths/Paths.h"
#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::WireField;

// The globals reset here outlive a test, so they are cleared both before and after each one, and
// no test sees what another left. Sounds are caught in a list instead of being played, and input
// goes through the injector on a headless 800 by 600 screen.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(2000);
    modConectarCaida::Links.Reset();
    // The lambda holds this fixture's address, which is why TearDown resets Links before the
    // fixture goes away.
    modConectarCaida::Links.PlayEffect = [this](const std::string& n) { sounds.push_back(n); };
    Session.Reset();
    MainWindow.Reset();
    UserStatus.Reset();
    Confirm.Reset();
  }
  void TearDown() override {
    // A test's modal hook captures its locals by reference. Those are gone by now, so the hook is
    // dropped before anything else runs.
    ui::TestHooks::OnModal(nullptr);
    ui::App::Get().Shutdown();
    modConectarCaida::Links.Reset();
    Session.Reset();
    MainWindow.Reset();
    UserStatus.Reset();
    Confirm.Reset();
  }

  // Presses and releases key code 13. No form is named, so the test also shows that the key
  // reaches the dialog in front.
  void Enter() {
    inject.KeyDown(13);
    inject.KeyUp(13);
  }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  std::vector<std::string> sounds;
};

TEST_F(DialogsTest, AMessageShowsModallyOverTheStartMenuAndEnterDismissesIt) {
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  menu.Show();
  ui::DoEvents();
  int modals = 0;
  // The hook runs while ShowText is still inside its modal loop, so the open box can only be
  // looked at here. The Enter at its end closes the box and lets ShowText return.
  ui::TestHooks::OnModal([&](ui::Form& f) {
    ++modals;
    auto* box = dynamic_cast<frmMensaje*>(&f);
    // A failed ASSERT leaves only this lambda, not the test, but it does keep the null pointer
    // from being used below.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsModal());
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->Owner(), &menu);
    EXPECT_EQ(box->msg().Caption(),
              "Usuario o contrase\xF1"
              "a incorrectos.");
    // Centred on the start menu.
    EXPECT_EQ(box->Left(), (800 - 297) / 2);
    // Integer division drops the half pixel: the left edge is 503 / 2 = 251 and the top edge 453 /
    // 2 = 226.
    EXPECT_EQ(box->Top(), (600 - 147) / 2);
    Enter();
  });
  frmMensaje::ShowText(
      "Usuario o contrase\xF1"
      "a incorrectos.",
      &menu, true);
  EXPECT_EQ(modals, 1);
  // Enter must unload the box, not merely hide it, and the menu behind it stays up.
  EXPECT_FALSE(ui::Forms::IsLoaded<frmMensaje>());
  EXPECT_TRUE(menu.IsVisible());
}

TEST_F(DialogsTest, TheStartMenuIgnoresClicksAndKeysWhileTheMessageShows) {
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  menu.Show();
  modConectarCaida::State.PanelDropY = 580;
  // Shown non-modally, so the call returns and the test can go on to poke the menu behind the box.
  frmMensaje::ShowText("Hola", &menu, false);
  ui::DoEvents();
  menu.Mx = 408, menu.mY = 288;  // on imgConectarse
  // The menu's handlers are called directly, past the app's own routing of input, so the menu
  // itself has to refuse to open the next window.
  menu.MainViewPic_Click();
  int enter = 13;
  menu.Form_KeyDown(enter);
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOldPersonaje>());
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav"}));
  EXPECT_EQ(ui::App::Get().ActiveForm(), ui::Forms::Find<frmMensaje>());
  // The fixture resets Links but not State, so the changed PanelDropY is put back here.
  modConectarCaida::State.Reset();
}

TEST_F(DialogsTest, AcceptOffersTheUpdaterOnlyForTheOutdatedTexts) {
  testsupport::ScopedTerminator terminator;
  // The whole text decides, not a part of it: "Ejecuta el updater" asks, while the same words with
  // a full stop do not.
  struct Case {
    const char* text;
    bool asks;
    int answer;
    bool starts;
  };
  for (const Case& c :
       std::vector<Case>{{"Esta versi\xF3n del juego es obsoleta.", true, ui::vbYes, true},
                         {"Ejecuta el updater", true, ui::vbYes, true},
                         {"Esta versi\xF3n del juego es obsoleta.", true, ui::vbNo, false},
                         {"Ejecuta el updater.", false, 0, false},
                         {"Hola", false, 0, false}}) {
    SCOPED_TRACE(c.text);
    testsupport::MsgBoxRecorder boxes;
    if (c.asks) boxes.Script(c.answer);
    testsupport::RecordingSpawner spawner;
    sounds.clear();
    frmMensaje::ShowText(c.text, nullptr, false);
    // Accepting may end the program. ExitCodeOf turns that into a value: 0 when the updater was
    // started, empty when the click simply returned.
    const std::optional<int> code = testsupport::ExitCodeOf([&] {
      inject.Click(ui::Forms::Get<frmMensaje>(), "imgAceptar");
      ui::DoEvents();
    });
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav"}));
    // Stops the test on a wrong count, so that boxes()[0] below is not read from an empty list.
    ASSERT_EQ(boxes.boxes().size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(boxes.boxes()[0].prompt, "Deseas actualizar el cliente?");
      EXPECT_EQ(boxes.boxes()[0].title, "Morvane");
      // The low three bits of the flags hold the button set; the mask leaves out any icon or
      // default button bits.
      EXPECT_EQ(boxes.boxes()[0].flags & 7, ui::vbYesNo);
    }
    EXPECT_EQ(code, c.starts ? std::optional<int>(0) : std::nullopt);
    ASSERT_EQ(spawner.calls().size(), c.starts ? 1u : 0u);
    if (c.starts) {
      EXPECT_EQ(spawner.calls()[0].path, folder.path() + "/updater");
      EXPECT_EQ(spawner.calls()[0].args, (std::vector<std::string>{App::EXEName()}));
      EXPECT_EQ(spawner.calls()[0].workdir, folder.path());
    } else {
      EXPECT_FALSE(ui::Forms::IsLoaded<frmMensaje>());
    }
    // When the program ends in the middle of the click, the box may still be loaded. It is
    // unloaded so the next text starts with a fresh one.
    if (ui::Forms::Find<frmMensaje>() != nullptr) ui::Forms::Find<frmMensaje>()->Unload();
    ui::DoEvents();
  }
}

// Adds what an answer can touch: the own inventory grid, which needs a drawing device, and a
// writer that keeps the messages sent. The engine is declared after the device because it is built
// from it.
class ConfirmTest : public DialogsTest {
 protected:
  frmYesOrNo& Show() {
    frmYesOrNo& box = ui::Forms::Get<frmYesOrNo>();
    box.Show();
    ui::DoEvents();
    return box;
  }
  // The fake clock moves on a second first, so no two answers fall at the same time.
  void Answer(const char* image) {
    clock.AdvanceMs(1000);
    inject.Click(ui::Forms::Get<frmYesOrNo>(), image);
    ui::DoEvents();
  }
  // Selects a slot of the own grid (0 none, 31 the gold) as a release over its cell does.
  void SelectOwnSlot(int32_t slot) {
    // The grid is set up on first use only; later calls in the same test keep its items.
    if (!OwnInventoryGrid.isInitialized()) {
      OwnInventoryGrid.Initialize(&device, &ui::Forms::Get<frmMain>().picInv(), 30, 7, 32, 32, 0, 0,
                                  true, true);
    }
    if (slot == 0) {
      OwnInventoryGrid.DeselectItem();
    } else if (slot == clsGraphInv::kGoldSlot) {
      OwnInventoryGrid.SelectGold();
    } else {
      // Aims at the middle of a 32 pixel cell, five to a row: slot 4 gives x = 3 * 32 + 16 = 112,
      // y = 16, and slot 6 wraps to x = 16, y = 48.
      OwnInventoryGrid.InventoryWindow_MouseUp(1, 0, 32.0f * ((slot - 1) % 5) + 16,
                                               32.0f * ((slot - 1) / 5) + 16);
    }
    ASSERT_EQ(OwnInventoryGrid.SelectedItem(), slot);
  }
  // The grid was handed pointers to the device and to a picture box of the main window, so it is
  // released while both still exist.
  void TearDown() override {
    OwnInventoryGrid.Release();
    DialogsTest::TearDown();
  }
  gfx::RecordingDevice device;
  rendertest::EngineOn engine{device};
  testsupport::RecordingWriter writer;
};

TEST_F(ConfirmTest, YesAndNoSendByPurposeAndClearIt) {
  struct Case {
    const char* name;
    int32_t purpose;
    const char* image;
    std::vector<WireField> fields;  // the message sent, id first; empty: none
  };
  // Set once for all the cases. Accepting a clan challenge must therefore leave the clan name in
  // place, since the refusal after it sends the same name.
  Confirm.CvcChallengerClan = "Lobos";
  Confirm.DropTileX = 51;
  Confirm.DropTileY = 49;
  Confirm.DropAmount = 7;
  SelectOwnSlot(4);
  const std::vector<Case> cases = {
      {"reset the character", 1, "imgYes", {WireField::Long(265)}},
      {"reset refused", 1, "imgNo", {}},
      {"drop onto the map",
       3,
       "imgYes",
       {WireField::Long(2), WireField::Byte(51), WireField::Byte(49), WireField::Byte(4),
        WireField::Long(7)}},
      {"accept the clan challenge",
       4,
       "imgYes",
       {WireField::Long(286), WireField::Byte(2), WireField::String("Lobos")}},
      {"reject the clan challenge",
       4,
       "imgNo",
       {WireField::Long(286), WireField::Byte(3), WireField::String("Lobos")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writer.Clear();
    sounds.clear();
    // Set again on each pass, because either answer puts it back to 0.
    Session.YesNoPurpose = c.purpose;
    Show();
    Answer(c.image);
    if (c.fields.empty()) {
      EXPECT_TRUE(writer.messages().empty());
    } else {
      ASSERT_EQ(writer.messages().size(), 1u);
      EXPECT_EQ(writer.messages()[0].fields, c.fields);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav"}));
    EXPECT_EQ(Session.YesNoPurpose, 0);
    EXPECT_FALSE(ui::Forms::IsLoaded<frmYesOrNo>());
    // The map drop's amount is used once.
    if (c.purpose == 3) {
      EXPECT_EQ(Confirm.DropAmount, 0);
    }
  }
}

TEST_F(ConfirmTest, DropAtTheFeetByAmountAndWhileDead) {
  // The slot and its amount come from the own inventory grid.
  struct Case {
    const char* name;
    int32_t amount;
    bool dead;
    bool trading;
    int32_t slot;
    size_t sent;
    bool dialog;  // the amount dialog shows
  };
  // The dead notice goes to the main console in row 3 of the console fonts.
  GameIni::Fonts.Reset();
  GameIni::FillConsoleFonts();
  // A reference into Fonts, so the table may only be reset once the last case has compared against
  // it.
  const GameIni::ConsoleFont& row3 = GameIni::Fonts.ConsoleFonts(3);
  ui::RichTextBox& console = ui::Forms::Get<frmMain>().RecTxt();
  for (const Case& c :
       std::vector<Case>{{"one: dropped at once", 1, false, false, 5, 1, false},
                         {"several: the amount dialog asks", 6, false, false, 5, 0, true},
                         {"several while trading", 6, false, true, 5, 0, false},
                         {"dead", 1, true, false, 5, 0, false},
                         {"no slot selected", 1, false, false, 0, 0, false},
                         {"the gold", 1, false, false, 31, 0, false}}) {
    SCOPED_TRACE(c.name);
    writer.Clear();
    console.Clear();
    SelectOwnSlot(c.slot);
    // Only slots 1 to 30 hold items. In the last two cases slot 5 still has its apple, so nothing
    // is sent because of the selection, not because the grid is empty.
    if (c.slot >= 1 && c.slot <= 30) {
      OwnInventoryGrid.SetItem(c.slot, 1, c.amount, 0, 0, 0, 0, 0, 0, 0, 0, "Manzana");
    }
    UserStatus.UserDead = c.dead;
    UserStatus.UserTrading = c.trading;
    Session.YesNoPurpose = 2;
    Show();
    Answer("imgYes");
    ASSERT_EQ(writer.messages().size(), c.sent);
    if (c.sent == 1) {
      const auto& f = writer.messages()[0].fields;
      ASSERT_GE(f.size(), 3u);
      EXPECT_EQ(f[0], WireField::Long(33));
      EXPECT_EQ(f[1], WireField::Byte(5));
      EXPECT_EQ(f[2], WireField::Long(1));
    }
    EXPECT_EQ(Session.YesNoPurpose, 0);
    if (c.dead) {
      EXPECT_EQ(console.Text(),
                "\xA1\xA1"
                "Est\xE1s muerto!!");
      // Selecting the first character makes the Sel getters report the colour and style the notice
      // was written in.
      console.SetSelStart(0);
      console.SetSelLength(1);
      EXPECT_EQ(console.SelColor(),
                static_cast<uint32_t>(ui::ToColorLong(ui::Rgb(row3.Red, row3.Green, row3.Blue))));
      EXPECT_EQ(console.SelBold(), row3.Bold);
      EXPECT_EQ(console.SelItalic(), row3.Italic);
    } else {
      // Only death is explained to the player; the other refusals stay silent.
      EXPECT_EQ(console.Text(), "");
    }
    EXPECT_EQ(ui::Forms::IsVisible<frmCantidad>(), c.dialog);
    if (c.dialog) {
      EXPECT_FALSE(ui::Forms::Get<frmCantidad>().IsDrop);
      EXPECT_FALSE(ui::Forms::Get<frmCantidad>().IsModal());
    }
    // Left open, the amount dialog would count as shown in the next case.
    if (frmCantidad* d = ui::Forms::Find<frmCantidad>()) d->Unload();
  }
  GameIni::Fonts.Reset();
}

// Closing with Enter is not the same as No: the purpose stays at 3, where a click on either image
// would have cleared it.
TEST_F(ConfirmTest, EnterClosesWithoutAnAnswerAndKeepsThePurpose) {
  Session.YesNoPurpose = 3;
  frmYesOrNo& box = Show();
  EXPECT_EQ(box.msg().Caption(), "Est\xE1s seguro de realizar \xE9sta accion?");
  Enter();
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmYesOrNo>());
  EXPECT_EQ(Session.YesNoPurpose, 3);
  EXPECT_TRUE(writer.messages().empty());
}

}  // namespace
