// Popup menus opened from a list's right press: chosen by mouse, keys and mnemonics, cancelled
// by Esc or a press outside (which reaches nobody), placed inside the window, and modal without
// touching the owner's activation or focus.
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestHooks.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

using V = std::vector<std::string>;

// The list starts at y 10 with rows 16 high, so the fixture's right press at (50, 19) lands on row
// 0. The tests also use the button's rectangle, x 200 to 280 and y 10 to 34, as a target outside
// the menu.
class Buscar : public ui::Form {
 public:
  Buscar() : Form("Buscar") {
    Move(0, 0, 400, 300);
    Build({
        {"ListNombres", ui::ControlKind::ListBox, -1, {10, 10, 150, 200},
         ui::LayoutProps().ItemHeight(16).Items({"espada", "orco"})},
        {"cmdCerrar", ui::ControlKind::CommandButton, -1, {200, 10, 80, 24},
         ui::LayoutProps().Caption("Cerrar")},
    });
    AddMenu("mnuCrearO", {{"mnuCrearObj", "¿Crear Objeto?"}});
    // Tests address these entries by position: 0 and 1 have no mnemonic, 2 answers to D, 3 is the
    // separator made by the "-" caption, and 4 answers to E. Reordering them breaks the highlight
    // checks.
    AddMenu("pm1", {{"mnuRefresh", "Actualizar listado..."},
                    {"Registrartodaslaslibreras1", "Registrar todas las librerías..."},
                    {"Descargarlibreraeneldirectorioactual1",
                     "Forzar &descargar las librerías en el directorio actual."},
                    {"sep", "-"},
                    {"Exploraryregistrarotralibrera1", "&Examinar y registrar otra librería..."}});
  }
};

// Stands to the right of Buscar, which ends at x 400, and supplies a 50 ms timer belonging to a
// form that does not own the menu.
class Other : public ui::Form {
 public:
  Other() : Form("Other") {
    Move(500, 0, 100, 100);
    Build({{"tmr", ui::ControlKind::Timer, -1, {}, ui::LayoutProps().Interval(50)}});
  }
};

class MenusTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // Shown before Buscar, so that Buscar ends up as the active form.
    ui::Forms::Get<Other>().Show();
    form = &ui::Forms::Get<Buscar>();
    form->Show();
    list = &form->Ctl<ui::ListBox>("ListNombres");
    list->SetFocus();
    ui::DoEvents();
    // Registrartodaslaslibreras1 gets no logging handler, so choosing it would leave only "after"
    // in the log.
    for (const char* item : {"mnuCrearObj", "mnuRefresh", "Descargarlibreraeneldirectorioactual1",
                             "Exploraryregistrarotralibrera1"}) {
      // The handler outlives the loop pass, so it captures its own copy of the name.
      std::string n = item;
      form->Menu(item).Click.On([this, n] { log.push_back(n + ".Click"); });
    }
    form->Deactivate.On([this] { log.push_back("Buscar.Deactivate"); });
    list->LostFocus.On([this] { log.push_back("ListNombres.LostFocus"); });
    list->GotFocus.On([this] { log.push_back("ListNombres.GotFocus"); });
    list->MouseDown.On([this](int button, int, float, float) {
      if (button != ui::vbRightButton) return;
      // PopupMenu returns only once the menu has closed, so "after" marks that moment in the log.
      // The menu name is read at press time, which is why OpenAndDrive sets it before clicking.
      form->PopupMenu(form->Menu(menu));
      log.push_back("after");
    });
  }
  void TearDown() override {
    // The hook still holds the last test's callback, which may refer to that test's locals.
    ui::TestHooks::OnModal(nullptr);
    ToolkitTest::TearDown();
  }
  // Right-clicks row 0 and, once the menu shows, runs `drive` with it.
  void OpenAndDrive(const std::string& which, std::function<void(ui::MenuForm&)> drive) {
    menu = which;
    // A failed assertion here leaves only this callback: the menu is then not driven and the test
    // body carries on.
    ui::TestHooks::OnModal([drive](ui::Form& f) {
      auto* m = dynamic_cast<ui::MenuForm*>(&f);
      ASSERT_NE(m, nullptr);
      drive(*m);
    });
    log.clear();
    inject.Click(50, 19, ui::vbRightButton);
    ui::DoEvents();
    // Puts a second of clock time between the presses of consecutive calls in one test.
    clock.AdvanceMs(1000);
  }
  ui::Form* form = nullptr;
  ui::ListBox* list = nullptr;
  std::string menu = "mnuCrearO";
};

// The result goes to the injector unshifted, so the rectangle has to be in the same coordinates as
// injected pointer positions.
ui::Point Centre(const ui::Rect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

TEST_F(MenusTest, AnItemChosenByMouseRunsItsClickBeforePopupMenuReturns) {
  OpenAndDrive("mnuCrearO", [this](ui::MenuForm& m) {
    // Opened at the pointer, the press's place.
    EXPECT_EQ(m.Left(), 50);
    EXPECT_EQ(m.Top(), 19);
    const auto p = Centre(m.ItemRect(0));
    inject.MouseMove(p.x, p.y);
    inject.MouseDown(ui::vbLeftButton, p.x, p.y);
    inject.MouseUp(ui::vbLeftButton, p.x, p.y);
  });
  EXPECT_EQ(log, (V{"mnuCrearObj.Click", "after"}));
  EXPECT_EQ(list->ListIndex(), 0);  // the right press selected the row first
  EXPECT_EQ(ui::App::Get().Focused(), list);
}

TEST_F(MenusTest, EscAndAPressOutsideCancelWithoutReachingAnyone) {
  OpenAndDrive("mnuCrearO", [this](ui::MenuForm&) { inject.PressKey(ui::vbKeyEscape); });
  EXPECT_EQ(log, V{"after"});
  int closes = 0;
  form->Ctl("cmdCerrar").Click.On([&] { ++closes; });
  // (240, 20) lies on cmdCerrar, so a press that leaked through the menu would raise closes.
  OpenAndDrive("mnuCrearO", [this](ui::MenuForm&) { inject.Click(240, 20); });
  EXPECT_EQ(log, V{"after"});
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(ui::App::Get().Focused(), list);  // no Deactivate, no LostFocus, no GotFocus
}

TEST_F(MenusTest, KeysSkipTheSeparatorAndMnemonicsChooseAtOnce) {
  auto& check = form->Menu("Descargarlibreraeneldirectorioactual1");
  // Added beside the logging handler from SetUp; both run when the item is chosen.
  check.Click.On([&] { check.SetChecked(!check.Checked()); });
  OpenAndDrive("pm1", [this](ui::MenuForm& m) {
    // Nothing is highlighted at first, so three presses go to 0, 1 and 2.
    for (int i = 0; i < 3; ++i) inject.KeyDown(ui::vbKeyDown, 0);
    ui::DoEvents();
    EXPECT_EQ(m.HighlightIndex(), 2);  // the check item
    inject.KeyDown(ui::vbKeyDown, 0);
    ui::DoEvents();
    EXPECT_EQ(m.HighlightIndex(), 4);  // past the separator
    auto* op = ui::App::Get().Recording();
    ui::App::Get().Present();
    // Keeps the last menu operation recorded. Its value is the highlighted index, and its text
    // joins the captions with line feeds, without the ampersands.
    const ui::RecordingPainter::Op* drawn = nullptr;
    for (const auto& o : op->ops())
      if (o.kind == ui::DrawKind::Menu) drawn = &o;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->value, 4);
    EXPECT_EQ(drawn->text,
              "Actualizar listado...\nRegistrar todas las librerías...\n"
              "Forzar descargar las librerías en el directorio actual.\n-\n"
              "Examinar y registrar otra librería...");
    inject.PressKey(ui::vbKeyReturn);
  });
  EXPECT_EQ(log, (V{"Exploraryregistrarotralibrera1.Click", "after"}));
  EXPECT_FALSE(check.Checked());
  // A capital D matches the mnemonic in "&descargar", and no Return is needed.
  OpenAndDrive("pm1", [this](ui::MenuForm&) { inject.Type("D"); });
  EXPECT_EQ(log, (V{"Descargarlibreraeneldirectorioactual1.Click", "after"}));
  EXPECT_TRUE(check.Checked());  // its own handler toggled it; the menu never does
}

TEST_F(MenusTest, DisabledItemsCannotBeChosen) {
  form->Menu("Descargarlibreraeneldirectorioactual1").SetEnabled(false);
  OpenAndDrive("pm1", [this](ui::MenuForm& m) {
    const auto p = Centre(m.ItemRect(2));
    // Neither this click nor the mnemonic below may close the menu or log a Click.
    inject.Click(p.x, p.y);
    inject.Type("d");
    ui::DoEvents();
    EXPECT_TRUE(m.IsVisible());
    EXPECT_EQ(m.HighlightIndex(), -1);  // the pointer over it lights nothing
    for (int i = 0; i < 3; ++i) inject.KeyDown(ui::vbKeyDown, 0);
    ui::DoEvents();
    EXPECT_EQ(m.HighlightIndex(), 4);  // 0, 1, then past the disabled item and the separator
    inject.PressKey(ui::vbKeyEscape);
  });
  EXPECT_EQ(log, V{"after"});
}

TEST_F(MenusTest, TheOwnerKeepsItsActivationAndOtherTimersTick) {
  int ticks = 0;
  ui::Forms::Get<Other>().Ctl<ui::Timer>("tmr").Tick.On([&] { ++ticks; });
  OpenAndDrive("mnuCrearO", [&](ui::MenuForm& m) {
    for (int i = 0; i < 4; ++i) {
      clock.AdvanceMs(50);
      ui::DoEvents();
    }
    EXPECT_TRUE(m.IsVisible());
    inject.PressKey(ui::vbKeyEscape);
  });
  // A lower bound, since the clock also advances outside the loop's four 50 ms steps.
  EXPECT_GE(ticks, 4);
  EXPECT_EQ(log, V{"after"});  // no Deactivate, LostFocus or GotFocus logged
  EXPECT_EQ(ui::App::Get().ActiveForm(), form);
}

TEST_F(MenusTest, AMenuThatDoesNotFitOpensToTheLeftOrAbove) {
  // This local hides the fixture's string of the same name.
  auto& menu = form->Menu("pm1");
  // These menus are only constructed, never run modally, so placement must already be settled by
  // the constructor.
  ui::MenuForm right(menu, {790, 100});
  EXPECT_EQ(right.Left(), 790 - right.Width());
  EXPECT_EQ(right.Top(), 100);
  ui::MenuForm low(menu, {100, 590});
  EXPECT_EQ(low.Top(), 590 - low.Height());
  // Four ordinary entries at 18 each plus 12 more give 84, so the menu opened at y 590 starts at
  // 506.
  EXPECT_EQ(low.Height(), 4 * 18 + 8 + 4);
  ui::MenuForm corner(menu, {5, 5});  // fits as it is
  EXPECT_EQ(corner.Left(), 5);
  EXPECT_EQ(corner.Top(), 5);
}

}  // namespace
}  // namespace toolkit_test
