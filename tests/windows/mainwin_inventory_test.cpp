// The main window's inventory and spell panels, headless: the use, double-click, drag, drop and
// tab rules with the messages they send, the spell list's cast, information and reorder, and the
// console lines of their refusals.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/Mod_General.h"
#include "client/core/ScreenLayout.h"
#include "client/core/clsTimer.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/Protocol_Handlers_Login.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmCarp.h"
#include "client/windows/frmHerrero.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Pictures.h"
#include "tests/windows/ItemWindowsFixture.h"

namespace {

using namespace itemwin_test;

// Objects of the fixture table by index.
enum Obj : int16_t {
  // The values are rows of ObjTable, which SetUp sizes to 10 and fills. A new object needs a
  // larger table and its own def call before Put can place it.
  kSword = 1,
  kBow = 2,
  kHuntingBow = 3,
  kHelmet = 4,
  kPotion = 5,
  kOre = 6,
  kScroll = 7,
  kChest = 8,
  kApple = 9,
  kRobe = 10,
};

// Drives the real main window through injected mouse events or direct handler calls, then compares
// the messages collected by the writer. The clock moves only when a test advances it, so every
// interval is exact.
class InventoryPanelTest : public ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    // The alternating potion byte is kept outside the fixture. Resetting it makes the first potion
    // used in each test carry 2, whatever test ran before.
    Protocol_Writes::ResetAlternation();
    SizeObjectTable(10);
    auto& t = m_GameInfo::Tables;
    auto def = [](int16_t i, const char* name, int16_t type) {
      auto& t = m_GameInfo::Tables;
      t.ObjTable(i).Name = name;
      t.ObjTable(i).ObjType = type;
      t.ObjTable(i).GrhIndex = static_cast<int16_t>(10 + i);
    };
    def(kSword, "Espada corta", 2);
    def(kBow, "Arco simple", 2);
    def(kHuntingBow, "arco de caza", 2);
    def(kHelmet, "Casco de hierro", 17);
    def(kPotion, "Poci\xF3n roja", 11);
    def(kOre, "Mineral de hierro", 23);
    def(kScroll, "Pergamino", 24);
    // The scroll teaches spell 2, so a character whose spell list holds 2 already knows it.
    t.ObjTable(kScroll).HechizoIndex = 2;
    def(kChest, "Cofre sellado", 31);
    def(kApple, "Manzana", 1);
    def(kRobe, "T\xFAnica", 38);
    // The table spans 1 to 24, but only spells 2 and 10 get their fields filled here. Tests that
    // compare names or costs use those two.
    t.SpellTable.ReDim(1, 24);
    t.SpellCount = 24;
    auto spell = [](int16_t i, const char* name, const char* desc, int16_t mana, uint8_t skill,
                    int16_t stamina) {
      m_GameInfo::SpellDef& d = m_GameInfo::Tables.SpellTable(i);
      d.Nombre = name;
      d.Desc = desc;
      d.ManaRequerido = mana;
      d.MinSkill = skill;
      d.StaRequerido = stamina;
    };
    spell(10, "Remover par\xE1lisis", "Quita la par\xE1lisis.", 120, 30, 40);
    spell(2, "Dardo m\xE1gico", "Un dardo.", 10, 5, 2);
    InitOwnGrid();
    // Zero intervals keep the action timers from refusing anything, so a test that studies a timer
    // sets its own values afterwards.
    SetActionIntervals(ActionTimers(), {0, 0, 0, 0, 0, 0, 0, 0});
    clock.AdvanceMs(1000);
    // Cleared last, so that Sent() holds only what the test itself causes.
    writer.Clear();
  }
  void TearDown() override {
    ReleaseActionTimers();
    ItemWindowFixture::TearDown();
  }
  // Writes the item straight into the grid, taking graphic, type and name from the object table.
  // Object n therefore has graphic 10 + n, for example 15 for the potion.
  static void Put(int32_t slot, Obj object, int32_t amount, bool equipped = false) {
    const m_GameInfo::ObjectDef& d = m_GameInfo::Tables.ObjTable(object);
    OwnInventoryGrid.SetItem(slot, object, amount, equipped ? 1 : 0, d.GrhIndex, d.ObjType, 5, 2, 0,
                             0, 10, d.Name);
  }
  // Centre of a slot in window coordinates: five columns of 32-pixel cells starting at (586, 160).
  // Slot 7 is column 1, row 1, so (586 + 32 + 16, 160 + 32 + 16) = (634, 208).
  static ScreenLayout::Point Cell(int32_t slot) {
    return {586 + 32 * ((slot - 1) % 5) + 16, 160 + 32 * ((slot - 1) / 5) + 16};
  }
  // Selects a slot as a player would. The second added to the clock keeps two calls from pairing
  // into a double click, but it also runs down the use intervals; a test that counts milliseconds
  // must select another way.
  void ClickSlot(int32_t slot) {
    clock.AdvanceMs(1000);
    inject.Click(Cell(slot).x, Cell(slot).y);
    ui::DoEvents();
  }
  // Needs no ClickSlot first: the clicks of the pair select the slot that the double click then
  // acts on.
  void DoubleClickSlot(int32_t slot) {
    clock.AdvanceMs(1000);  // never the second half of an earlier double click
    inject.DoubleClick(Cell(slot).x, Cell(slot).y);
    ui::DoEvents();
  }
  std::string Console() { return Main().RecTxt().Text(); }
  // Reads the colour of the first character by selecting it, so it moves the console's selection.
  // With several lines in the console it reports the first one, which is why tests clear the text
  // beforehand.
  uint32_t ConsoleColour() {
    Main().RecTxt().SetSelStart(0);
    Main().RecTxt().SetSelLength(1);
    return Main().RecTxt().SelColor();
  }
  // Packs a console font's colour with red in the low byte, the layout SelColor returns: 100, 100,
  // 120 becomes 0x786464.
  static uint32_t RowColour(int row) {
    const GameIni::ConsoleFont& f = GameIni::Fonts.ConsoleFonts(row);
    return static_cast<uint32_t>(f.Red) | static_cast<uint32_t>(f.Green) << 8 |
           static_cast<uint32_t>(f.Blue) << 16;
  }
};

// A slot differing from LastUsedSlot sends the long message with slot and byte; the same slot
// again sends the short one with no fields.
TEST_F(InventoryPanelTest, PotionsAlternateTheirByteAcrossFirstAndRepeatedUses) {
  Put(2, kPotion, 5);
  Put(5, kPotion, 5);
  DoubleClickSlot(2);
  DoubleClickSlot(2);
  DoubleClickSlot(5);
  // The byte flips on every use, even when the short message does not carry it: 2 for the first, 1
  // passed over by 274, then 2 again for slot 5.
  EXPECT_EQ(Sent(),
            (std::vector<Fields>{Msg(272, {B(2), B(2)}), Msg(274), Msg(272, {B(5), B(2)})}));
  EXPECT_EQ(MainWindow.LastUsedSlot, 5);
  // The use key: 271 and 273.
  writer.Clear();
  // Slot 5 was used last, so slot 2 counts as a first use again and sends 271 rather than 273. Its
  // byte is 1, the next in the alternation.
  ClickSlot(2);
  Main().UseSelectedSlot(true);
  clock.AdvanceMs(10);
  Main().UseSelectedSlot(true);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(271, {B(2), B(1)}), Msg(273)}));
}

TEST_F(InventoryPanelTest, TheLastUsedSlotOutlivesADisconnect) {
  Put(2, kPotion, 5);
  DoubleClickSlot(2);
  Protocol::HandleDisconnect();
  // The disconnect empties the grid, so the potion has to be put back before it can be used again.
  EXPECT_EQ(OwnInventoryGrid.ObjIndex(2), 0);
  // The next session's first potion from the same slot is a repeat (the main window is hidden
  // now: the slot is selected and used directly).
  Put(2, kPotion, 5);
  // These coordinates are relative to the grid, not the window: x = 48 is the middle of the second
  // column, so slot 2 is selected.
  OwnInventoryGrid.InventoryWindow_MouseUp(1, 0, 48, 16);
  clock.AdvanceMs(1000);
  Main().UseSelectedSlot(false);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(272, {B(2), B(2)}), Msg(274)}));
}

// The action timers are at 0 here, so only ItemUseInterval can refuse. The limit is inclusive: 499
// ms is too early and 500 ms passes. The refused try at 499 does not restart the count, or the one
// a millisecond later would fail too.
TEST_F(InventoryPanelTest, TheUseIntervalHoldsEvenWithTheTimerDue) {
  Session.ItemUseInterval = 500;
  Put(3, kApple, 20);
  ClickSlot(3);
  Main().UseSelectedSlot(true);
  clock.AdvanceMs(499);
  Main().UseSelectedSlot(true);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(39, {B(3)})}));
  clock.AdvanceMs(1);
  Main().UseSelectedSlot(true);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(39, {B(3)}), Msg(39, {B(3)})}));
}

// With the first use at 0 ms, the key is refused at 10 ms while the double click goes through; the
// double click at 20 ms is refused by its own timer. That leaves two messages.
TEST_F(InventoryPanelTest, TheUseKeyAndTheDoubleClickEachHaveTheirOwnTimer) {
  // Timer 3 (use key) and timer 4 (double click) at 1001 ms, every other at once.
  SetActionIntervals(ActionTimers(), {0, 0, 0, 0, 0, 0, 1000, 1000});
  Put(3, kApple, 20);
  ClickSlot(3);
  clock.AdvanceMs(1001);
  writer.Clear();
  Main().UseSelectedSlot(true);
  clock.AdvanceMs(10);
  Main().UseSelectedSlot(true);  // timer 3 restarted by the first
  Main().picInv_DblClick();      // timer 4 still due
  clock.AdvanceMs(10);
  Main().picInv_DblClick();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(39, {B(3)}), Msg(39, {B(3)})}));
  clock.AdvanceMs(1001);
  Main().UseSelectedSlot(true);
  // The writer was not cleared, so this counts the two earlier uses plus the new one.
  EXPECT_EQ(Sent().size(), 3u);
}

// Runs the use key over each kind of object. A refused scroll prints its reason and sends nothing,
// while ore sends its use and also sets UsingSkill to 88 to wait for a target.
TEST_F(InventoryPanelTest, UseByTypeAndTheScrollsChecks) {
  struct Case {
    const char* name;
    Obj object;
    int32_t mana;
    int16_t knownSpell;
    std::vector<Fields> sent;
    const char* line;
    int32_t usingSkill;
  };
  const std::vector<Case> cases = {
      {"helmet", kHelmet, 0, 0, {}, "", 0},
      {"robe (type 38) uses", kRobe, 0, 0, {Msg(39, {B(1)})}, "", 0},
      {"ore asks for a target", kOre, 0, 0, {Msg(39, {B(1)})}, "", 88},
      {"scroll without mana",
       kScroll,
       0,
       0,
       {},
       "No tienes conocimientos de las Artes Arcanas.",
       0},
      {"scroll of a known spell", kScroll, 100, 2, {}, "Ya tienes ese hechizo.", 0},
      {"scroll of a new spell", kScroll, 100, 3, {Msg(39, {B(1)})}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(1, c.object, 1);
    ClickSlot(1);
    // The scroll check looks at maximum mana, not current mana: a maximum of 0 marks a character
    // without magic.
    UserStats.MaxMAN = static_cast<int16_t>(c.mana);
    // Any place in the spell list counts as known; the fifth is used here. Spell 2 matches the
    // scroll and is refused, spell 3 does not and the scroll is used.
    Items.UserSpells[4] = c.knownSpell;
    // The ore case leaves 88 behind, which would spoil the expected 0 of the scroll cases after
    // it.
    MainWindow.UsingSkill = 0;
    Main().RecTxt().Clear();
    writer.Clear();
    clock.AdvanceMs(1000);
    Main().UseSelectedSlot(true);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Console(), c.line);
    // The colour is checked only when a line is expected, as an empty console has no first
    // character to read.
    if (*c.line != '\0') {
      EXPECT_EQ(ConsoleColour(), RowColour(3));
    }
    EXPECT_EQ(MainWindow.UsingSkill, c.usingSkill);
  }
  // Nothing at all while trading.
  UserStatus.UserTrading = true;
  // Slot 1 still holds the scroll that was just accepted with the same mana and spells, so trading
  // alone explains the silence.
  writer.Clear();
  clock.AdvanceMs(1000);
  Main().UseSelectedSlot(true);
  EXPECT_TRUE(Sent().empty());
}

// Equipped weapons and helmets send 288 with their slot, and unequipped ones send nothing. The
// exception is a weapon with "Arco" in its name, which is used with 39; the match is
// case-sensitive, so "arco de caza" does not count.
TEST_F(InventoryPanelTest, DoubleClickByTypeEquipmentAndBlockers) {
  // DoubleClickSlot advances 1000 ms, so this interval never carries over from one table case to
  // the next.
  Session.ItemUseInterval = 500;
  struct Case {
    const char* name;
    Obj object;
    bool equipped;
    std::vector<Fields> sent;
  };
  const std::vector<Case> cases = {
      {"sword not equipped", kSword, false, {}},
      {"sword equipped", kSword, true, {Msg(288, {B(1)})}},
      {"a bow whose name holds Arco", kBow, false, {Msg(39, {B(1)})}},
      {"arco in small letters", kHuntingBow, false, {}},
      {"helmet equipped", kHelmet, true, {Msg(288, {B(1)})}},
      {"helmet not equipped", kHelmet, false, {}},
      {"robe (type 38)", kRobe, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(1, c.object, 1, c.equipped);
    writer.Clear();
    DoubleClickSlot(1);
    EXPECT_EQ(Sent(), c.sent);
  }
  // The unequipped helmet consumed the use interval: a use 100 ms later is refused.
  Put(2, kApple, 3);
  Put(1, kHelmet, 1, false);
  DoubleClickSlot(1);
  writer.Clear();
  clock.AdvanceMs(100);
  // Selects through the grid because ClickSlot would add 1000 ms and let the 500 ms interval run
  // out.
  OwnInventoryGrid.InventoryWindow_MouseUp(1, 0, 16 + 32, 16);  // slot 2, no time passing
  Main().UseSelectedSlot(true);
  EXPECT_TRUE(Sent().empty());
  // Held right button, or the work macro running: the macro is stopped first.
  Put(1, kApple, 3);
  ui::MouseButtonEvent(SDL_BUTTON_RIGHT, true);
  DoubleClickSlot(1);
  ui::MouseButtonEvent(SDL_BUTTON_RIGHT, false);
  EXPECT_TRUE(Sent().empty());
  Main().Timer("macrotrabajo").SetEnabled(true);
  // The macro does not block the double click: it is switched off and the apple is used in the
  // same call.
  DoubleClickSlot(1);
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(39, {B(1)})}));
  // A crafting window on screen, or the spell panel shown: nothing, the macro left running.
  writer.Clear();
  Main().Timer("macrotrabajo").SetEnabled(true);
  ui::Forms::Get<frmHerrero>().Show();
  Main().picInv_DblClick();
  ui::Forms::Get<frmHerrero>().Unload();
  ui::Forms::Get<frmCarp>().Show();
  Main().picInv_DblClick();
  ui::Forms::Get<frmCarp>().Unload();
  // Opening the spell panel sends a message of its own for the selected slot, hence the clear
  // before the check.
  Click(Main(), "Label7");
  writer.Clear();
  Main().picInv_DblClick();
  // The macro still running shows that these blockers return before the step that stops it, unlike
  // the double click above.
  EXPECT_TRUE(Main().Timer("macrotrabajo").Enabled());
  EXPECT_TRUE(Sent().empty());
  Main().Timer("macrotrabajo").SetEnabled(false);
}

// The button release only selects the slot under the pointer. The swap is sent by the next mouse
// move, which also restores the pointer and ends the drag, so a test that stops at the release
// sees no message.
TEST_F(InventoryPanelTest, ARightDragSwapsOnTheFirstMoveAfterTheRelease) {
  Put(2, kPotion, 5);
  ClickSlot(2);
  // No graphic table here: a graphic that names no texture still starts the drag.
  inject.MouseDown(2, Cell(2).x, Cell(2).y);
  ui::DoEvents();
  EXPECT_TRUE(Main().DraggingItem);
  EXPECT_EQ(Main().MousePointer(), ui::vbCustom);
  // Moves made while the button is still held must not send a swap, even over another slot.
  inject.MouseMove(Cell(7).x, Cell(7).y);
  inject.MouseMove(Cell(7).x + 1, Cell(7).y);
  ui::DoEvents();
  EXPECT_TRUE(Sent().empty());
  inject.MouseUp(2, Cell(7).x, Cell(7).y);
  ui::DoEvents();
  EXPECT_TRUE(Sent().empty());
  inject.MouseMove(Cell(7).x + 2, Cell(7).y);
  ui::DoEvents();
  // Message 3 carries the source slot first and the target second.
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(3, {B(2), B(7)})}));
  EXPECT_EQ(Main().MousePointer(), ui::vbDefault);
  EXPECT_FALSE(Main().DraggingItem);
  // The release selected the target.
  EXPECT_EQ(OwnInventoryGrid.SelectedItem(), 7);
}

// A press does not change the selection. With slot 3 selected, pressing and releasing on slot 7
// therefore sends a swap of 3 and 7, though the pointer never touched slot 3.
TEST_F(InventoryPanelTest, ARightClickDragsTheSelectedSlotOntoTheSlotReleasedOn) {
  // The press drags what the last release selected; the release selects the target.
  struct Case {
    const char* name;
    int32_t selected, pressed, released;
    std::vector<Fields> sent;
  };
  const std::vector<Case> cases = {
      {"slot 3 selected, a right click on slot 7", 3, 7, 7, {Msg(3, {B(3), B(7)})}},
      {"a right click without moving", 4, 4, 4, {Msg(3, {B(4), B(4)})}},
      {"an empty selected slot drags nothing", 9, 7, 7, {}},
  };
  // Slots 3, 4 and 7 are filled; slot 9 stays empty for the case where no drag starts.
  for (int32_t slot : {3, 4, 7}) Put(slot, kApple, slot);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickSlot(c.selected);
    writer.Clear();
    clock.AdvanceMs(1000);
    inject.MouseDown(2, Cell(c.pressed).x, Cell(c.pressed).y);
    inject.MouseUp(2, Cell(c.released).x, Cell(c.released).y);
    ui::DoEvents();
    // The extra pixel of movement after the release is what completes the drag.
    inject.MouseMove(Cell(c.released).x + 1, Cell(c.released).y);
    ui::DoEvents();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_FALSE(Main().DraggingItem);
  }
}

// Tabs ignore the Cursors option but leave the pointer alone during a target request or when they
// end a drag. The spell buttons act only with the option off and no request pending; the cast
// button ends a drag, the information button keeps it.
TEST_F(InventoryPanelTest, HoveringTheTabsAndTheSpellButtons) {
  // Raises the MouseMove signal directly, so the buttons can be tested while their panel is
  // hidden. Labels and images need different lookups.
  auto hover = [&](const std::string& name) {
    if (name == "Label4" || name == "Label7") {
      Main().Label(name).MouseMove.Emit(0, 0, 5, 5);
    } else {
      Main().Image(name).MouseMove.Emit(0, 0, 5, 5);
    }
  };
  struct Case {
    const char* name;
    const char* control;
    bool cursorsOption;
    int16_t usingSkill;
    bool dragging;
    int pointer;
    bool hand;
    bool draggingAfter;
  };
  const std::vector<Case> cases = {
      {"inventory tab", "Label4", false, 0, false, ui::vbCustom, true, false},
      {"spells tab", "Label7", true, 0, false, ui::vbCustom, true, false},
      {"a tab during a target request", "Label4", false, 1, false, ui::vbDefault, false, false},
      {"a tab ends a drag", "Label7", false, 0, true, ui::vbDefault, false, false},
      {"cast button, option off", "CmdLanzar", false, 0, false, ui::vbCustom, true, false},
      {"cast button ends a drag", "CmdLanzar", false, 0, true, ui::vbCustom, true, false},
      {"information keeps a drag", "cmdInfo", false, 0, true, ui::vbCustom, true, true},
      {"option on: nothing", "CmdLanzar", true, 0, true, ui::vbDefault, false, true},
      {"a target request: nothing", "cmdInfo", false, 88, false, ui::vbDefault, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the default pointer and an empty icon, otherwise a hand left by the
    // previous case could pass for a new one.
    Main().SetMousePointer(ui::vbDefault);
    Main().SetMouseIcon(ui::Cursor());
    ClientOptions.Cursors = c.cursorsOption;
    MainWindow.UsingSkill = c.usingSkill;
    Main().DraggingItem = c.dragging;
    hover(c.control);
    EXPECT_EQ(Main().MousePointer(), c.pointer);
    EXPECT_EQ(Main().MouseIcon() == ui::Cursor::SharedHand(), c.hand);
    EXPECT_EQ(Main().DraggingItem, c.draggingAfter);
    EXPECT_EQ(MainWindow.UsingSkill, c.usingSkill);
  }
  ClientOptions.Cursors = false;
  MainWindow.UsingSkill = 0;
  Main().DraggingItem = false;
  EXPECT_TRUE(Sent().empty());
}

// Checks that the cursor is cut from the graphic's own rectangle. Taking the texture from x = 0
// would give red pixels, and taking it whole would give a width of 64.
TEST_F(InventoryPanelTest, TheDragCursorShowsTheItemsOwnPictureOfASharedTexture) {
  // Texture 7 holds two items side by side: red at (0, 0), blue at (32, 0). Graphic 50 is the
  // blue one.
  std::vector<uint32_t> pixels(64 * 32);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 64 < 32 ? 0xFFFF0000u : 0xFF0000FFu;
  folder.MakeDir("GRAFICOS");
  // The archive entry is named after the texture number, so TextureNum 7 finds 7.bmp.
  testsupport::ArchiveWriter()
      .Add("7.bmp", testsupport::Bmp32FromArgb(64, 32, pixels))
      .WriteTo(folder.Abs("GRAFICOS/Graphics.WZKR"));
  using Mod_TileEngine::GrhTable;
  GrhTable.ReDim(0, 50);
  Mod_TileEngine::GrhEntry& blue = GrhTable(50);
  blue.FrameCount = 1;
  blue.FrameList.ReDim(1, 1);
  blue.FrameList(1) = 50;
  blue.TextureNum = 7;
  blue.TexX = 32;
  blue.TexY = 0;
  blue.WidthPx = 32;
  blue.HeightPx = 32;
  // Calls SetItem directly because Put would take graphic 15 from the object table instead of
  // graphic 50.
  OwnInventoryGrid.SetItem(2, kPotion, 5, 0, 50, 11, 0, 0, 0, 0, 10, "Poci\xF3n roja");
  ClickSlot(2);
  inject.MouseDown(2, Cell(2).x, Cell(2).y);
  ui::DoEvents();
  ASSERT_TRUE(Main().DraggingItem);
  EXPECT_EQ(Main().MousePointer(), ui::vbCustom);
  const ui::Cursor& cursor = Main().MouseIcon();
  ASSERT_EQ(cursor.GetKind(), ui::CursorDescription::Kind::Image);
  const ui::Rgba32Image& image = cursor.FrameImage(0);
  ASSERT_EQ(image.Width(), 32);
  ASSERT_EQ(image.Height(), 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(image.Pixel(x, y), 0xFF0000FFu) << x << "," << y;
  // Release and move together end the first drag, so that the second half starts with none in
  // progress.
  inject.MouseUp(2, Cell(2).x, Cell(2).y);
  inject.MouseMove(Cell(2).x + 1, Cell(2).y);
  ui::DoEvents();
  ASSERT_FALSE(Main().DraggingItem);

  // Graphic 49's texture is not in the archive: the drag starts all the same.
  Mod_TileEngine::GrhEntry& lost = GrhTable(49);
  lost = blue;
  lost.FrameList(1) = 49;
  lost.TextureNum = 8;
  OwnInventoryGrid.SetItem(3, kApple, 2, 0, 49, 1, 0, 0, 0, 0, 10, "Manzana");
  ClickSlot(3);
  inject.MouseDown(2, Cell(3).x, Cell(3).y);
  ui::DoEvents();
  EXPECT_TRUE(Main().DraggingItem);
  EXPECT_EQ(Main().DragSourceSlot, 3);
  EXPECT_EQ(Main().MousePointer(), ui::vbCustom);
  inject.MouseUp(2, Cell(3).x, Cell(3).y);
  ui::DoEvents();
  // The table is global. Other tests here count on having no graphics loaded, so it is emptied
  // again.
  GrhTable.Erase();
}

// A single item is dropped at once, a stack asks for the amount in a non-modal dialog, and type 31
// asks for confirmation even when there is only one.
TEST_F(InventoryPanelTest, DropByAmountTypeAndDeath) {
  Put(1, kApple, 1);
  Put(2, kApple, 5);
  Put(6, kChest, 1);
  ClickSlot(1);
  Main().DropSelectedSlot();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(33, {B(1), L(1), B(2)})}));
  ClickSlot(2);
  Main().DropSelectedSlot();
  ASSERT_TRUE(ui::Forms::IsVisible<frmCantidad>());
  EXPECT_FALSE(ui::Forms::Get<frmCantidad>().IsDrop);
  EXPECT_FALSE(ui::Forms::Get<frmCantidad>().IsModal());
  ui::Forms::Get<frmCantidad>().Unload();
  ClickSlot(6);
  Main().DropSelectedSlot();
  EXPECT_TRUE(ui::Forms::IsVisible<frmYesOrNo>());
  EXPECT_EQ(Session.YesNoPurpose, 2);
  ui::Forms::Get<frmYesOrNo>().Unload();
  // Slot 6 is still selected and would ask for confirmation, so being dead is what turns it into a
  // console line.
  UserStatus.UserDead = true;
  writer.Clear();
  Main().DropSelectedSlot();
  // The literal is split because E is a hexadecimal digit: written as one string, the escape would
  // swallow it.
  EXPECT_EQ(Console(),
            "\xA1\xA1"
            "Est\xE1s muerto!!");
  EXPECT_EQ(ConsoleColour(), RowColour(3));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InventoryPanelTest, WhileTradingADropOfOneStillGoesButNothingElse) {
  Put(1, kApple, 1);
  Put(2, kApple, 5);
  // Having gold rules out an empty purse as the reason why no dialog appears later.
  gold = 500;
  UserStatus.UserTrading = true;
  ClickSlot(1);
  writer.Clear();
  Main().DropSelectedSlot();
  Main().EquipSelectedSlot();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(33, {B(1), L(1), B(2)})}));
  ClickSlot(2);
  writer.Clear();
  Main().DropSelectedSlot();
  EXPECT_FALSE(ui::Forms::IsVisible<frmCantidad>());
  // The gold drop selects the gold but asks nothing.
  Click(Main(), "lblDropGold");
  EXPECT_EQ(OwnInventoryGrid.SelectedItem(), 31);
  EXPECT_FALSE(ui::Forms::IsVisible<frmCantidad>());
  EXPECT_TRUE(Sent().empty());
}

// Gold is treated as slot 31 of the grid. Without any gold the dialog is not even loaded;
// otherwise the confirmed amount goes out as an ordinary drop of that slot.
TEST_F(InventoryPanelTest, TheGoldDropOpensTheAmountDialogOnTheGold) {
  gold = 0;
  Press(Main(), "lblDropGold");
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCantidad>());
  gold = 500;
  Press(Main(), "lblDropGold");
  ui::DoEvents();
  EXPECT_EQ(OwnInventoryGrid.SelectedItem(), 31);
  ASSERT_TRUE(ui::Forms::IsVisible<frmCantidad>());
  ui::Forms::Get<frmCantidad>().Text1().SetText("50");
  Press(ui::Forms::Get<frmCantidad>(), "Command1");
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(33, {B(31), L(50), B(2)})}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCantidad>());
}

// MainLinks holds callbacks that code outside the window uses. Resetting them first proves that
// InstallItemLinks sets those called here.
TEST_F(InventoryPanelTest, TheMainWindowsItemLinksReachThePanelAndTheAmountDialog) {
  MainLinks.Reset();
  frmMain::InstallItemLinks();
  Put(3, kApple, 20);
  ClickSlot(3);
  writer.Clear();
  MainLinks.UseSelectedSlot(true);
  MainLinks.EquipSelectedSlot();
  MainLinks.PickUpUnderfoot();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(39, {B(3)}), Msg(44, {B(3)}), Msg(17)}));
  MainLinks.DropSelectedSlot();
  ASSERT_TRUE(ui::Forms::IsVisible<frmCantidad>());
  EXPECT_FALSE(ui::Forms::Get<frmCantidad>().IsModal());
  ui::Forms::Get<frmCantidad>().Unload();

  // A Shift-drop's amount: the dialog in drop mode, modal; what was typed, or 0 when it is
  // closed (never an amount left from an earlier drop).
  int modals = 0;
  bool answer = true;
  // The hook plays the player while AskDropAmount waits on the modal dialog: it either confirms 4
  // or closes the form.
  ui::TestHooks::OnModal([&](ui::Form& f) {
    ++modals;
    auto* d = dynamic_cast<frmCantidad*>(&f);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsDrop);
    if (answer) {
      d->Text1().SetText("4");
      Press(*d, "Command1");
    } else {
      d->Unload();
    }
  });
  writer.Clear();
  EXPECT_EQ(MainLinks.AskDropAmount(), 4);
  answer = false;
  // The 4 confirmed just before must not leak into this answer.
  EXPECT_EQ(MainLinks.AskDropAmount(), 0);
  // The hook captures local variables by reference, so it must be removed before they go out of
  // scope.
  ui::TestHooks::OnModal(nullptr);
  EXPECT_EQ(modals, 2);
  // In drop mode the dialog only returns the number; sending is left to the caller.
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCantidad>());
  MainLinks.Reset();
}

// A real tab change plays two sounds and sends 270 with the selected slot, in both directions. The
// totals of sounds and messages run on until they are cleared.
TEST_F(InventoryPanelTest, TabsSendTheSelectedSlotOnARealChangeOnly) {
  Put(1, kSword, 1);
  ClickSlot(1);
  writer.Clear();
  sounds.clear();
  Press(Main(), "Label7");
  ui::DoEvents();
  EXPECT_EQ(sounds.size(), 2u);
  EXPECT_EQ(MainWindow.MainPanelTab, 2);
  EXPECT_FALSE(Main().picInv().Visible());
  EXPECT_TRUE(Main().Ctl("picHechiz", 0).Visible());
  EXPECT_TRUE(Main().Image("CmdLanzar").Visible());
  EXPECT_FALSE(Main().Label("lblDD").Visible());
  Press(Main(), "Label4");
  ui::DoEvents();
  EXPECT_EQ(sounds.size(), 4u);
  EXPECT_TRUE(Main().picInv().Visible());
  EXPECT_FALSE(Main().Image("cmdInfo").Visible());
  EXPECT_TRUE(Main().Label("lblMSN").Visible());
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(270, {B(1)}), Msg(270, {B(1)})}));
  // The open tab again: one click, nothing sent.
  Press(Main(), "Label4");
  ui::DoEvents();
  EXPECT_EQ(sounds.size(), 5u);
  EXPECT_EQ(Sent().size(), 2u);
  // SetInventory brings the inventory back silently; the tab stays as it was.
  Click(Main(), "Label7");
  writer.Clear();
  sounds.clear();
  Main().SetInventory();
  EXPECT_TRUE(Main().picInv().Visible());
  EXPECT_TRUE(Main().Label("lblSeguro").Visible());
  EXPECT_FALSE(Main().Ctl("picHechiz", 0).Visible());
  EXPECT_FALSE(Main().Image("cmdMoverHechi", 1).Visible());
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InventoryPanelTest, ReorderNeedsTheSpellPanelShown) {
  // As loaded, before any tab click: the spell list is hidden under the inventory.
  Items.UserSpells[0] = 2;
  Items.UserSpells[1] = 10;
  Main().SpellList.AddItem("Dardo m\xE1gico");
  Main().SpellList.AddItem("Remover par\xE1lisis");
  Main().SpellList.SetListIndex(0);
  ASSERT_FALSE(Main().Ctl("picHechiz", 0).Visible());
  // Row 0 with a second row below it could be moved down, so the hidden panel is the only reason
  // for the refusal. It is called directly because the button is hidden too.
  Main().cmdMoverHechi_Click(1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Items.UserSpells[0], 2);
  EXPECT_EQ(Main().SpellList.List(0), "Dardo m\xE1gico");
}

// Starts with the spell panel open and spells 10, 2 and 3 in rows 0, 1 and 2. List rows count from
// 0, while the slots in the messages count from 1.
class SpellPanelTest : public InventoryPanelTest {
 protected:
  void SetUp() override {
    InventoryPanelTest::SetUp();
    for (int row = 1; row <= 3; ++row) {
      Items.UserSpells[static_cast<size_t>(row - 1)] = static_cast<int16_t>(row == 1 ? 10 : row);
      Main().SpellList.AddItem(
          m_GameInfo::SpellName(Items.UserSpells[static_cast<size_t>(row - 1)]));
    }
    Press(Main(), "Label7");
    ui::DoEvents();
    writer.Clear();
    Main().RecTxt().Clear();
  }
};

// Death is checked before combat mode: both conditions fail at first, yet only the death line
// appears. Once a row has been cast, casting it again sends nothing and asks for a target instead.
TEST_F(SpellPanelTest, CastOnceThenPromptAndTheRefusals) {
  Main().SpellList.SetListIndex(1);
  UserStatus.UserDead = true;
  Main().CmdLanzar_Click();
  EXPECT_EQ(Console(),
            "\xA1\xA1"
            "Est\xE1s muerto!!");
  UserStatus.UserDead = false;
  Main().RecTxt().Clear();
  Main().CmdLanzar_Click();
  EXPECT_EQ(Console(), "\xA1\xA1No puedes lanzar hechizos si no estas en modo combate!!");
  EXPECT_EQ(ConsoleColour(), RowColour(3));
  UserStatus.UserCombatMode = true;
  Main().RecTxt().Clear();
  Main().CmdLanzar_Click();
  Main().CmdLanzar_Click();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(275, {B(2)})}));
  EXPECT_EQ(Console(), "Haz click sobre el objetivo...");
  EXPECT_EQ(ConsoleColour(), 100u | 100u << 8 | 120u << 16);
}

// Each round gives just one of the two timers an interval, which proves that either alone holds
// the cast back.
TEST_F(SpellPanelTest, CastWaitsForBothSpellTimersWithoutTakingThem) {
  UserStatus.UserCombatMode = true;
  // Timer 6 is the third interval, timer 10 the fifth.
  for (const std::array<int32_t, 8>& intervals :
       {std::array<int32_t, 8>{0, 0, 1000, 0, 0, 0, 0, 0},
        std::array<int32_t, 8>{0, 0, 0, 0, 1000, 0, 0, 0}}) {
    SetActionIntervals(ActionTimers(), intervals);
    ActionTimers().Restart(6);
    ActionTimers().Restart(10);
    // Forgets the row cast in the previous round, so that a cast is not answered with the target
    // prompt.
    Main().SpellCasteado = 0;
    writer.Clear();
    Main().SpellList.SetListIndex(0);
    Main().CmdLanzar_Click();
    EXPECT_TRUE(Sent().empty());
    clock.AdvanceMs(1001);
    // The same row now goes out, so the refused try was not recorded as a cast.
    Main().CmdLanzar_Click();
    // Checked without restart: a second row right after is cast too.
    Main().SpellList.SetListIndex(2);
    Main().CmdLanzar_Click();
    EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(275, {B(1)}), Msg(275, {B(3)})}));
  }
}

// Both classes read the same spell, whose full cost is 120. Class 8 is shown 70 and class 1 the
// whole 120; the other lines do not change.
TEST_F(SpellPanelTest, InformationWithTheClassesManaRebate) {
  const std::string stars(12, '%');
  auto text = [&](int mana) {
    return stars + " INFO DEL HECHIZO " + stars +
           "\r\nNombre: Remover par\xE1lisis\r\nDescripci\xF3n: Quita la par\xE1lisis.\r\n"
           "Skill requerido: 30 de magia.\r\nMan\xE1 necesario: " +
           std::to_string(mana) +
           "\r\nEnerg\xED"
           "a necesaria: 40\r\n" +
           std::string(33, '%');
  };
  Main().SpellList.SetListIndex(0);
  userClass = 8;  // Paladin
  Main().cmdInfo_Click();
  EXPECT_EQ(Console(), text(70));
  // 12 signs, the 18 characters of the title with its spaces, and 12 more signs make 42.
  EXPECT_EQ(Console().find("\r\n"), 42u);  // the heading's width
  EXPECT_EQ(ConsoleColour(), RowColour(3));
  Main().RecTxt().Clear();
  userClass = 1;  // a mage pays it all
  Main().cmdInfo_Click();
  EXPECT_EQ(Console(), text(120));
}

// Button 0 moves up and does nothing on the top row. Button 1 moves down: the message carries
// false and the slot before the move, counted from 1. Array, list and selection all follow the
// spell to its new row.
TEST_F(SpellPanelTest, ReorderMovesTheSpellLocallyAndTellsTheServer) {
  Main().SpellList.SetListIndex(0);
  Press(Main(), "cmdMoverHechi", 0);
  ui::DoEvents();
  EXPECT_TRUE(Sent().empty());
  Main().SpellList.SetListIndex(1);
  Press(Main(), "cmdMoverHechi", 1);
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(52, {WireField::Bool(false), B(2)})}));
  EXPECT_EQ(Items.UserSpells[1], 3);
  EXPECT_EQ(Items.UserSpells[2], 2);
  EXPECT_EQ(Main().SpellList.List(2), "Dardo m\xE1gico");
  EXPECT_EQ(Main().SpellList.ListIndex(), 2);
  // With the inventory shown the spell list is hidden: no reorder.
  Click(Main(), "Label4");
  writer.Clear();
  Main().SpellList.SetListIndex(0);
  Main().cmdMoverHechi_Click(1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Items.UserSpells[0], 10);
  EXPECT_EQ(Main().SpellList.ListIndex(), 0);
}

TEST_F(SpellPanelTest, TheListsMouseSelectsAndTheStripOfAShortListScrollsNothing) {
  Main().picHechiz_MouseDown(20, 20);
  EXPECT_EQ(Main().SpellList.ListIndex(), 1);
  // A click below the last spell selects the last.
  Main().picHechiz_MouseDown(20, 150);
  EXPECT_EQ(Main().SpellList.ListIndex(), 2);
  // The strip with three rows: nothing to scroll (the formula would divide by zero).
  const int w = Main().Ctl("picHechiz", 0).Width();
  // Two pixels from the right edge lies in the scroll strip, so the press must not start a thumb
  // drag: DownBarrita stays 0.
  Main().picHechiz_MouseDown(static_cast<float>(w - 2), 40);
  EXPECT_EQ(Main().DownBarrita, 0);
  EXPECT_EQ(Main().SpellList.Scroll(), 0);
}

TEST_F(SpellPanelTest, AThumbDragScrollsALongList) {
  for (int row = 4; row <= 20; ++row) Main().SpellList.AddItem("Hechizo " + std::to_string(row));
  const int w = Main().Ctl("picHechiz", 0).Width();
  const int h = Main().Ctl("picHechiz", 0).Height();
  // The rows that do not fit on screen, which is also the highest scroll value.
  const int span = Main().SpellList.ListCount() - Main().SpellList.VisibleCount;
  ASSERT_GT(span, 0);
  Main().picHechiz_MouseDown(static_cast<float>(w - 2), 30);
  EXPECT_EQ(Main().DownBarrita, 30);  // scroll 0: the press itself
  Main().picHechiz_MouseMove(ui::vbLeftButton, 0, static_cast<float>(w - 2), 100);
  // CInt((100 - 30) x span / (h - 60)), halves to even.
  const double expected = std::nearbyint(70.0 * span / (h - 60));
  // The result is capped at span, so a long drag stops at the last page. nearbyint rounds halves
  // to even by default, so 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(Main().SpellList.Scroll(), static_cast<int>(std::min<double>(expected, span)));
  Main().picHechiz_MouseUp();
  EXPECT_EQ(Main().DownBarrita, 0);
}

}  // namespace
