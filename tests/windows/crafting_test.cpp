// The blacksmith, carpenter and trainer windows, headless, filled through their list messages:
// the quantity messages, the build with its pending quantity and the work macro, the refusals,
// the warning by class, the trainer's summon, and the crafting request the macro answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/GameIni.h"
#include "client/core/ScreenLayout.h"
#include "client/core/m_GameInfo.h"
#include "client/windows/frmCarp.h"
#include "client/windows/frmEntrenador.h"
#include "client/windows/frmHerrero.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/Colors.h"
#include "platform/ui/RichTextBox.h"
#include "tests/windows/ItemWindowsFixture.h"

namespace {

using namespace itemwin_test;

// Builds a list message of type T from object indices, for message types that have count and
// objects. For example {12, 13} gives count 2 and those two objects, so count and contents agree
// by construction.
template <class T>
T List(std::vector<int32_t> objects) {
  T m;
  // The count has to be read before the move on the next line, since a vector that has been moved
  // from no longer has a size to rely on.
  m.count = static_cast<int32_t>(objects.size());
  m.objects = std::move(objects);
  return m;
}

// Gives the item window fixture a small object table and drives the crafting windows through the
// protocol handlers, as the server's messages would. What the windows send is then read back from
// the recording writer.
class CraftingTest : public ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    // Makes room before def writes its rows: objects 12 to 15 must lie inside the table, while the
    // 9999 used later must lie outside it.
    SizeObjectTable(20);
    // Weapons get a hit range and no defence, armour the reverse. The blacksmith's lists print the
    // pair that belongs to the kind, so object 12 reads (2/5) and object 14 reads (10/15).
    auto def = [](int16_t i, const char* name, int16_t minHit, int16_t maxHit, int16_t minDef,
                  int16_t maxDef) {
      auto& t = m_GameInfo::Tables;
      t.ObjTable(i).Name = name;
      t.ObjTable(i).MinHit = minHit;
      t.ObjTable(i).MaxHit = maxHit;
      t.ObjTable(i).MinDef = minDef;
      t.ObjTable(i).MaxDef = maxDef;
    };
    def(12, "Espada corta", 2, 5, 0, 0);
    def(13, "Hacha", 4, 9, 0, 0);
    def(14, "Cota de mallas", 0, 0, 10, 15);
    def(15, "Flecha", 0, 0, 0, 0);
    writer.Clear();
  }
  // Fills both lists before asking for the window, then discards whatever opening it sent, so
  // Sent() starts empty for the caller. It needs the pending item and the macro to be off; with
  // both set, the show request crafts instead of showing the window.
  frmHerrero& OpenBlacksmith() {
    Protocol::HandleBlacksmithWeapons(List<ServerMsg::BlacksmithWeapons>({12, 13}));
    Protocol::HandleBlacksmithArmors(List<ServerMsg::BlacksmithArmors>({14}));
    Protocol::HandleShowBlacksmithForm({});
    ui::DoEvents();
    writer.Clear();
    return *ui::Forms::Find<frmHerrero>();
  }
  frmCarp& OpenCarpenter() {
    Protocol::HandleCarpenterObjects(List<ServerMsg::CarpenterObjects>({15}));
    Protocol::HandleShowCarpenterForm({});
    ui::DoEvents();
    writer.Clear();
    return *ui::Forms::Find<frmCarp>();
  }
  // The macro's state is nothing more than the enabled flag of a timer on the main window, so it
  // survives the closing of a crafting window.
  bool MacroRunning() { return ui::Forms::Get<frmMain>().Timer("macrotrabajo").Enabled(); }
};

TEST_F(CraftingTest, TheListsShowNamesWithTheirValuesAndABadIndexChangesNothing) {
  frmHerrero& form = OpenBlacksmith();
  EXPECT_EQ(form.lstArmas().List(0), "Espada corta (2/5)");
  EXPECT_EQ(form.lstArmas().List(1), "Hacha (4/9)");
  EXPECT_EQ(form.lstArmas().ListIndex(), 0);
  EXPECT_EQ(form.lstArmaduras().List(0), "Cota de mallas (10/15)");
  Protocol::HandleCarpenterObjects(List<ServerMsg::CarpenterObjects>({15}));
  EXPECT_EQ(ui::Forms::Find<frmCarp>()->lstObjetos().List(0), "Flecha");
  EXPECT_FALSE(ui::Forms::IsVisible<frmCarp>());  // filled hidden until asked to show
  // A third index outside the table: the list and the table stay as they were.
  EXPECT_THROW(
      Protocol::HandleBlacksmithWeapons(List<ServerMsg::BlacksmithWeapons>({13, 12, 9999})),
      VbError);
  EXPECT_EQ(form.lstArmas().ListCount(), 2);
  // The refused message put 13 first, so a list filled row by row until the bad index threw would
  // show Hacha here.
  EXPECT_EQ(form.lstArmas().List(0), "Espada corta (2/5)");
  EXPECT_EQ(Items.BlacksmithWeapons, (std::vector<int32_t>{12, 13}));
}

// Crosses both trades with quantities on either side of the point where the macro starts: 2 builds
// without it, 3 starts it and leaves the item pending.
TEST_F(CraftingTest, TheQuantityAndTheBuildWithThePendingQuantityAndTheMacro) {
  struct Case {
    const char* quantity;
    bool carpenter;
    int32_t craftId;  // 40 the blacksmith's, 41 the carpenter's
    int32_t item;     // the object of the list's first row
    bool macro;
  };
  const Case cases[] = {
      {"2", false, 40, 12, false},
      {"3", false, 40, 12, true},
      {"2", true, 41, 15, false},
      {"3", true, 41, 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.carpenter ? "carpenter " : "blacksmith ") + c.quantity);
    // A macro case leaves an item pending and the timer enabled. Without this reset the next
    // case's show request would craft at once, and there would be no window to fill.
    MainWindow.PendingCraftItem = 0;
    ui::Forms::Get<frmMain>().Timer("macrotrabajo").SetEnabled(false);
    ui::Form* form = nullptr;
    if (c.carpenter) {
      frmCarp& carp = OpenCarpenter();
      carp.lstObjetos().SetListIndex(0);
      carp.txtCantItems().SetText(c.quantity);
      form = &carp;
    } else {
      frmHerrero& smith = OpenBlacksmith();
      smith.txtCantItems().SetText(c.quantity);
      form = &smith;
    }
    const int32_t n = c.quantity[0] - '0';
    // Typing the quantity already sends it, before any click.
    EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(115, {L(n)})}));
    Click(*form, "imgConstruir");
    // The writer is not cleared in between, so the typed quantity is still first. The click sends
    // the quantity again and then the craft: 3 at the carpenter gives 115(3), 115(3), 41(15).
    EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(115, {L(n)}), Msg(115, {L(n)}),
                                           Msg(c.craftId, {L(c.item)})}));
    EXPECT_EQ(MacroRunning(), c.macro);
    EXPECT_EQ(MainWindow.PendingCraftItem, c.macro ? c.item : 0);
    EXPECT_FALSE(ui::Forms::IsLoaded<frmHerrero>());
    EXPECT_FALSE(ui::Forms::IsLoaded<frmCarp>());
    if (!c.macro) continue;
    // With the macro running and the item pending, the next request crafts at once.
    writer.Clear();
    if (c.carpenter) {
      Protocol::HandleShowCarpenterForm({});
    } else {
      Protocol::HandleShowBlacksmithForm({});
    }
    // The craft goes out alone, with no quantity message before it, and neither window appears.
    EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(c.craftId, {L(c.item)})}));
    EXPECT_FALSE(ui::Forms::IsVisible<frmHerrero>());
    EXPECT_FALSE(ui::Forms::IsVisible<frmCarp>());
  }
}

TEST_F(CraftingTest, QuantityResetsSendTwiceAndOnlyDigitsCanBeTyped) {
  frmHerrero& form = OpenBlacksmith();
  // 12345 is put back to 10000, and message 115 leaves twice, both times with the capped value and
  // never with the one that was set.
  form.txtCantItems().SetText("12345");
  EXPECT_EQ(form.txtCantItems().Text(), "10000");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(115, {L(10000)}), Msg(115, {L(10000)})}));
  form.txtCantItems().SetText("-4");
  EXPECT_EQ(form.txtCantItems().Text(), "1");
  form.txtCantItems().SetText("");
  form.txtCantItems().SetFocus();
  ui::DoEvents();
  inject.Type("-7a");
  ui::DoEvents();
  EXPECT_EQ(form.txtCantItems().Text(), "7");
}

// The craft follows the page shown: armour 14 after the tab click, weapon 12 after opening again.
// Both go out under the same message, 40.
TEST_F(CraftingTest, BuildAfterOpeningAndAfterATabAndFromTheArmours) {
  frmHerrero& form = OpenBlacksmith();
  // The tab of the page shown is the lit one.
  auto lit = [&](int tab) {
    // The layout's colour is converted first so that it is compared in the same form as BackColor.
    return form.Ctl<ui::PictureBox>("picPestania", tab).BackColor() ==
           ui::ToColorLong(ui::FromArgb(ScreenLayout::kBoxFaceColour));
  };
  EXPECT_TRUE(lit(0));
  EXPECT_FALSE(lit(1));
  Click(form, "picPestania", 1);
  EXPECT_FALSE(form.CraftShowingWeapons());
  EXPECT_TRUE(form.lstArmaduras().Visible());
  EXPECT_FALSE(form.lstArmas().Visible());
  EXPECT_FALSE(lit(0));
  EXPECT_TRUE(lit(1));
  Click(form, "imgConstruir");
  // One quantity message more than in the build without a tab click below.
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(115, {L(1)}), Msg(115, {L(1)}), Msg(40, {L(14)})}));
  // Right after opening, "1": the pending quantity then the craft.
  writer.Clear();
  frmHerrero& again = OpenBlacksmith();
  Click(again, "imgConstruir");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(115, {L(1)}), Msg(40, {L(12)})}));
}

TEST_F(CraftingTest, CombatModeAndAnEmptyListBuildNothing) {
  frmHerrero& form = OpenBlacksmith();
  UserStatus.UserCombatMode = true;
  Click(form, "imgConstruir");
  EXPECT_TRUE(Sent().empty());
  ui::RichTextBox& console = ui::Forms::Get<frmMain>().RecTxt();
  EXPECT_EQ(console.Text(), "No puedes trabajar en modo combate");
  // In console row 1's colour and weight.
  const GameIni::ConsoleFont& row1 = GameIni::Fonts.ConsoleFonts(1);
  // SelColor, SelBold and SelItalic describe the selection, so one character of the line is
  // selected before they are read.
  console.SetSelStart(0);
  console.SetSelLength(1);
  EXPECT_EQ(console.SelColor(),
            static_cast<uint32_t>(ui::ToColorLong(ui::Rgb(row1.Red, row1.Green, row1.Blue))));
  EXPECT_EQ(console.SelBold(), row1.Bold);
  EXPECT_EQ(console.SelItalic(), row1.Italic);
  EXPECT_TRUE(ui::Forms::IsVisible<frmHerrero>());
  // Combat mode is lifted first, so that the empty list is the reason why the next build sends
  // nothing.
  UserStatus.UserCombatMode = false;
  Protocol::HandleCarpenterObjects(List<ServerMsg::CarpenterObjects>({}));
  Protocol::HandleShowCarpenterForm({});
  ui::DoEvents();
  Click(*ui::Forms::Find<frmCarp>(), "imgConstruir");
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(ui::Forms::IsVisible<frmCarp>());
  // The carpenter's close is silent; the blacksmith's plays the click.
  sounds.clear();
  Click(*ui::Forms::Find<frmCarp>(), "imgCerrar");
  Click(form, "imgCerrar");
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav"}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCarp>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmHerrero>());
}

// Class 11 hides the blacksmith's warning, 14 the carpenter's, and 1 sees both.
TEST_F(CraftingTest, TheWarningHidesForTheTradesOwnClass) {
  for (int32_t c : {11, 14, 1}) {
    SCOPED_TRACE(c);
    userClass = c;
    Protocol::HandleShowBlacksmithForm({});
    Protocol::HandleShowCarpenterForm({});
    EXPECT_EQ(ui::Forms::Get<frmHerrero>().lblAlert().Visible(), c != 11);
    EXPECT_EQ(ui::Forms::Get<frmCarp>().lblAlert().Visible(), c != 14);
    const int32_t yellow = ui::ToColorLong(ui::Rgb(255, 255, 0));
    if (c != 11) {
      EXPECT_EQ(ui::Forms::Get<frmHerrero>().lblAlert().ForeColor(), yellow);
    }
    if (c != 14) {
      EXPECT_EQ(ui::Forms::Get<frmCarp>().lblAlert().ForeColor(), yellow);
    }
    ui::Forms::Get<frmHerrero>().Unload();
    ui::Forms::Get<frmCarp>().Unload();
  }
}

TEST_F(CraftingTest, TheTrainerSummonsTheRowPlusOneOrZero) {
  ServerMsg::TrainerCreatureList m;
  // The names are separated by zero bytes, so the length is given: 4+1+3+1+5 = 14. Without it the
  // string would end after Lobo. The literal is split because the final a would otherwise be read
  // as part of the hex escape.
  m.list = std::string(
      "Lobo\0Oso\0Ara\xF1"
      "a",
      14);
  Protocol::HandleTrainerCreatureList(m);
  frmEntrenador* form = ui::Forms::Find<frmEntrenador>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsVisible());
  ASSERT_EQ(form->lstCriaturas().ListCount(), 3);
  EXPECT_EQ(form->lstCriaturas().List(2),
            "Ara\xF1"
            "a");
  form->lstCriaturas().SetListIndex(2);
  Click(*form, "Boton", 1);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(47, {WireField::Byte(3)})}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmEntrenador>());
  writer.Clear();
  // An empty text still gives one row, and summoning with it sends 0.
  m.list = "";
  Protocol::HandleTrainerCreatureList(m);
  EXPECT_EQ(ui::Forms::Find<frmEntrenador>()->lstCriaturas().ListCount(), 1);
  Click(*ui::Forms::Find<frmEntrenador>(), "Boton", 1);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(47, {WireField::Byte(0)})}));
  // Button 0 closes the window without sending, so the count stays at the one message from before.
  Protocol::HandleTrainerCreatureList(m);
  Click(*ui::Forms::Find<frmEntrenador>(), "Boton", 0);
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_FALSE(ui::Forms::IsLoaded<frmEntrenador>());

  // Rows 255 and 256 of a list grown by two messages: the last a byte can name, then nothing
  // rather than the creature 256 wraps to.
  writer.Clear();
  std::string names;
  // The separator is built as a string of one zero byte, since appending the literal "\0" would
  // add nothing.
  for (int i = 0; i < 128; ++i) names += (i == 0 ? "" : std::string(1, '\0')) + "Lobo";
  m.list = names;
  for (const int row : {254, 255}) {
    // Two messages of 128 names add up to 256 rows. Row 254 sends 255; row 255 would need 256, so
    // it sends nothing, yet the window closes both times.
    Protocol::HandleTrainerCreatureList(m);
    Protocol::HandleTrainerCreatureList(m);
    frmEntrenador* trainer = ui::Forms::Find<frmEntrenador>();
    ASSERT_NE(trainer, nullptr);
    ASSERT_EQ(trainer->lstCriaturas().ListCount(), 256);
    trainer->lstCriaturas().SetListIndex(row);
    Click(*trainer, "Boton", 1);
    EXPECT_FALSE(ui::Forms::IsLoaded<frmEntrenador>());
  }
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(47, {WireField::Byte(255)})}));
}

}  // namespace
