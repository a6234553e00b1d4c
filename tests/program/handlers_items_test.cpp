// The inventory, spell, bank and NPC trade handlers through the real dispatch: the grids, the
// equipment labels, the spell list, the windows they open and close, the repeated craft that
// ends with the work macro, and bad numbers that change nothing.
#include <functional>

#include "client/core/clsTimer.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/InventoryGrid.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/frmBancoObj.h"
#include "client/windows/frmCarp.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmHerrero.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/ui/EventInjector.h"
#include "tests/program/HandlersFixture.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/RecordingWriter.h"

namespace handlers_test {
namespace {

// Builds an inventory message with the maximum before the minimum, for hits as well as defence: a
// trailing 5, 2 means at most 5 and at least 2, which the label shows the other way round as
// "2/5". Arguments left out are 0, and the price is fixed at 10.
ServerMsg::ChangeInventorySlot Own(int32_t slot, int32_t object, const std::string& name,
                                   int32_t amount, bool equipped, int32_t graphic, int32_t type,
                                   int32_t maxHit = 0, int32_t minHit = 0, int32_t maxDef = 0,
                                   int32_t minDef = 0) {
  ServerMsg::ChangeInventorySlot m;
  m.slot = slot;
  m.objIndex = object;
  m.name = name;
  m.amount = amount;
  m.equipped = equipped;
  m.graphic = graphic;
  m.objType = type;
  m.maxHit = maxHit;
  m.minHit = minHit;
  m.maxDef = maxDef;
  m.minDef = minDef;
  m.price = 10;
  return m;
}

// Name and graphic follow from the object number, so object 21 has graphic 121 and a name ending
// in 21, and a mixed-up slot is easy to spot. The price has a fraction to check that it is not
// rounded. The literal is split because the a after the escape is a hex digit.
ServerMsg::ChangeNPCInventorySlot Goods(int32_t slot, int32_t object, int32_t amount) {
  ServerMsg::ChangeNPCInventorySlot m;
  m.slot = slot;
  m.name =
      "Mercanc\xED"
      "a " +
      std::to_string(object);
  m.amount = amount;
  m.price = 10.2f;
  m.graphic = 100 + object;
  m.objIndex = object;
  m.objType = 2;
  return m;
}

// Works like Goods with graphics from 200 up, so object 3 has graphic 203 and cannot be confused
// with a shop item. Its defence values are fixed at 9 and 4.
ServerMsg::ChangeBankSlot Vault(int32_t slot, int32_t object, int32_t amount) {
  ServerMsg::ChangeBankSlot m;
  m.slot = slot;
  m.objIndex = object;
  m.name = "B\xF3veda " + std::to_string(object);
  m.amount = amount;
  m.graphic = 200 + object;
  m.objType = 3;
  m.maxDef = 9;
  m.minDef = 4;
  return m;
}

// One builder for the three craft list messages, which share the fields count and objects. The
// message type cannot be deduced from the argument, so callers name it.
template <class List>
List Objects(std::vector<int32_t> objects) {
  List m;
  // The size is taken before the vector is moved away on the next line; afterwards it could no
  // longer be relied on.
  m.count = static_cast<int32_t>(objects.size());
  m.objects = std::move(objects);
  return m;
}

// The amount comes before the object here, while Goods and Vault take the object first.
ServerMsg::ChangeUserTradeSlot Offered(int32_t slot, int32_t amount, int32_t object) {
  ServerMsg::ChangeUserTradeSlot m;
  m.slot = slot;
  m.amount = amount;
  m.objIndex = object;
  return m;
}

// Drives the inventory, spell, bank, trade and craft messages against a recording graphics device.
// The grids, Items and the tables of m_GameInfo are globals, so SetUp fills the few entries the
// tests need and TearDown releases the grids and empties the tables. The main window is loaded
// here but not shown; a test that needs it on screen shows it.
class ItemHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    Items.Reset();
    UserStatus.Reset();
    // Spell numbers start at 1, so the table runs from 1 to 3 and SpellCount has to agree with it.
    // Any higher number serves the tests as an unknown spell.
    m_GameInfo::Tables.SpellTable.ReDim(1, 3);
    m_GameInfo::Tables.SpellCount = 3;
    m_GameInfo::Tables.SpellTable(1).Nombre = "Dardo m\xE1gico";
    m_GameInfo::Tables.SpellTable(2).Nombre = "Curar heridas";
    m_GameInfo::Tables.SpellTable(3).Nombre = "Invisibilidad";
    // Loads the main window before the grid is initialised, since the grid is given the address of
    // its picInv box.
    ui::Forms::Get<frmMain>();
    // As the start-up sets it up: 30 slots in the main window's inventory box.
    OwnInventoryGrid.Initialize(&device_, &Main().picInv(), 30, 7, 32, 32, 0, 0, true, true);
  }
  void TearDown() override {
    // The grids outlive the test, while the device handed to the own grid is a member of this
    // fixture, so they are released before the fixture goes away.
    for (clsGraphInv* g :
         {&OwnInventoryGrid, &TradeNpcInventory, &TradeUserInventory, &BankInventories[0],
          &BankInventories[1], &OfferInventories[0], &OfferInventories[1]}) {
      g->Release();
    }
    m_GameInfo::Tables.Reset();
    Items.Reset();
    UserStatus.Reset();
    HandlersTest::TearDown();
  }
  frmMain& Main() { return ui::Forms::Get<frmMain>(); }
  // Objects 1..20 named "Objeto n", object n of graphic 30 + n, hits n/2n, price 3n.
  static void FillObjectTable() {
    auto& t = m_GameInfo::Tables;
    // The table ends at 20, which makes 0, 21 and 9999 numbers without an object for the bad-value
    // test. As an example, object 12 has graphic 42, hits 12 to 24 and price 36.
    t.ObjTable.ReDim(1, 20);
    t.ObjCount = 20;
    for (int16_t i = 1; i <= 20; ++i) {
      m_GameInfo::ObjectDef& o = t.ObjTable(i);
      o.Name = "Objeto " + std::to_string(i);
      o.GrhIndex = static_cast<int16_t>(30 + i);
      o.ObjType = 2;
      o.MinHit = i;
      o.MaxHit = static_cast<int16_t>(2 * i);
      o.Valor = 3 * i;
    }
  }
  // The last line of the trade console with its look.
  static ui::StyledRun LastTradeLine() {
    // Walks the runs from the end to find the last line with text. A final run of "a\r\nb\r\n" is
    // first trimmed to "a\r\nb" and then cut after its last line break, which leaves "b". Runs
    // made of nothing but line breaks are skipped.
    const std::vector<ui::StyledRun> runs =
        ui::Forms::Find<frmComerciarUsu>()->CommerceConsole().Runs();
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
      std::string text = it->text;
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (text.empty()) continue;
      // A run holds consecutive lines of one look: keep its last.
      const size_t at = text.rfind("\r\n");
      // The start is that of the whole run, not of the line cut from it; the tests use the text
      // and the style.
      return ui::StyledRun{it->start, at == std::string::npos ? text : text.substr(at + 2),
                           it->style};
    }
    return {};
  }
  // Packs a font row the same way the console stores its colours, red lowest, so the result can be
  // compared with a printed run.
  static ui::TextStyle RowLook(int row) {
    const GameIni::ConsoleFont& f = GameIni::Fonts.ConsoleFonts(row);
    return ui::TextStyle{
        f.Red | static_cast<uint32_t>(f.Green) << 8 | static_cast<uint32_t>(f.Blue) << 16, f.Bold,
        f.Italic};
  }
  // Counts how often the handler's name occurs in the log so far, so tests compare it with an
  // earlier count or with the total they expect.
  int Records(const std::string& handler) const {
    const std::string log = ErrorLog();
    int n = 0;
    for (size_t at = log.find(handler); at != std::string::npos; at = log.find(handler, at + 1)) {
      ++n;
    }
    return n;
  }

  // Declared before engine_, which is built from it. Members are destroyed in reverse order, so
  // the device also outlives the engine.
  gfx::RecordingDevice device_;
  rendertest::EngineOn engine_{device_};
};

TEST_F(ItemHandlersTest, TheOwnSlotShowsItsEquipmentInTheLabelsMinFirst) {
  struct Case {
    const char* name;
    ServerMsg::ChangeInventorySlot message;
    const char* label;  // the label expected to change; nullptr: none
    const char* text;
  };
  // The order matters, as the cases build on one another: the sword and the helmet are put on
  // first and then taken off, which has to bring their labels back to "0/0".
  const std::vector<Case> cases = {
      {"sword equipped", Own(1, 3, "Espada corta", 1, true, 10, 2, 5, 2), "lblWeapon", "2/5"},
      {"sword put away", Own(1, 3, "Espada corta", 1, false, 10, 2, 5, 2), "lblWeapon", "0/0"},
      {"armour", Own(4, 5, "Armadura de cuero", 1, true, 11, 3, 0, 0, 8, 3), "lblArmor", "3/8"},
      {"shield", Own(5, 6, "Escudo", 1, true, 12, 16, 0, 0, 4, 1), "lblShielder", "1/4"},
      {"helmet", Own(7, 7, "Casco", 1, true, 13, 17, 0, 0, 6, 2), "lblHelm", "2/6"},
      {"helmet put away", Own(7, 7, "Casco", 1, false, 13, 17, 0, 0, 6, 2), "lblHelm", "0/0"},
  };
  // A text no handler writes, so a label that was not updated cannot pass by accident.
  for (const char* l : {"lblWeapon", "lblArmor", "lblShielder", "lblHelm"}) {
    Main().Label(l).SetCaption("x");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver({c.message});
    EXPECT_EQ(Main().Label(c.label).Caption(), c.text);
    EXPECT_EQ(OwnInventoryGrid.ObjIndex(c.message.slot), c.message.objIndex);
    EXPECT_EQ(OwnInventoryGrid.Equipped(c.message.slot), c.message.equipped);
  }
  // Putting an item away sets its slot back to 0, while the armour in slot 4 and the shield in
  // slot 5 are still worn.
  EXPECT_EQ(Items.EquippedWeaponSlot, 0);
  EXPECT_EQ(Items.EquippedArmorSlot, 4);
  EXPECT_EQ(Items.EquippedShieldSlot, 5);
  EXPECT_EQ(Items.EquippedHelmetSlot, 0);
  // An equipped ring touches no label.
  Main().Label("lblWeapon").SetCaption("w");
  // The ring's hits and defence are all 7, so a label written by mistake would read "7/7".
  Deliver({Own(9, 8, "Anillo", 1, true, 14, 30, 7, 7, 7, 7)});
  EXPECT_EQ(Main().Label("lblWeapon").Caption(), "w");
  EXPECT_EQ(Main().Label("lblArmor").Caption(), "3/8");
  EXPECT_EQ(OwnInventoryGrid.ObjType(9), 30);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(ItemHandlersTest, ABadOwnSlotChangesNothingAndTheNextMessageOfTheFrameRuns) {
  // The good sword in slot 1 is the state that must survive; several of the bad messages aim at
  // that very slot with another object.
  Deliver({Own(1, 3, "Espada corta", 1, true, 10, 2, 5, 2)});
  struct Case {
    const char* name;
    ServerMsg::ChangeInventorySlot bad;
    int error;  // 9 out of range, 6 overflow
  };
  // The grid has slots 1 to 30, so 31 and 0 fall just outside it. A signed 16-bit field ends at
  // 32767, which 40000 and 70000 both exceed.
  const std::vector<Case> cases = {
      {"slot 31", Own(31, 4, "Manzana", 20, true, 15, 2, 9, 9), 9},
      {"slot 0", Own(0, 4, "Manzana", 20, true, 15, 2, 9, 9), 9},
      {"graphic beyond 16 bits", Own(1, 4, "Manzana", 20, false, 40000, 1), 6},
      {"hit beyond 16 bits", Own(1, 4, "Manzana", 20, true, 15, 2, 70000, 1), 6},
      {"object beyond 16 bits", Own(1, 40000, "Manzana", 20, false, 15, 1), 6},
  };
  int records = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t logged = ErrorLog().size();
    // The amount of the second message changes with each round, 5, 6, 7 and so on, so a value left
    // by the previous round cannot pass for a new one.
    Deliver({c.bad, Own(2, 9, "Poci\xF3n roja", 5 + records, false, 16, 11)});
    ++records;
    EXPECT_EQ(Records("HandleChangeInventorySlot"), records);
    // The search starts at the old end of the log, so just the record of this round can match.
    EXPECT_NE(ErrorLog().find("Error: " + std::to_string(c.error) + "\r\n", logged),
              std::string::npos);
    EXPECT_EQ(Main().Label("lblWeapon").Caption(), "2/5");
    EXPECT_EQ(Items.EquippedWeaponSlot, 1);
    EXPECT_EQ(OwnInventoryGrid.ObjIndex(1), 3);
    EXPECT_EQ(OwnInventoryGrid.ItemName(1), "Espada corta");
    EXPECT_EQ(OwnInventoryGrid.GrhIndex(1), 10);
    // The second message of the frame ran.
    EXPECT_EQ(OwnInventoryGrid.amount(2), 5 + records - 1);
  }
}

TEST_F(ItemHandlersTest, SpellRowsAppendBeyondTheListAndReplaceWithinIt) {
  // Each row beyond the end adds one, so sending 1, 2 and 3 in order fills an empty list.
  for (int row = 1; row <= 3; ++row) Deliver({ServerMsg::ChangeSpellSlot{row, row}});
  clsGraphicalList& list = Main().SpellList;
  ASSERT_EQ(list.ListCount(), 3);
  // Scrolled away from the top on purpose, so that the 0 checked below shows that adding a row
  // moves the list back.
  list.SetScroll(2);
  // Row 5 on three rows becomes the fourth row (the server sends rows in order).
  Deliver({ServerMsg::ChangeSpellSlot{5, 2}});
  EXPECT_EQ(list.ListCount(), 4);
  EXPECT_EQ(list.List(3), "Curar heridas");
  EXPECT_EQ(list.Scroll(), 0);
  // The spell is stored under the row number that was sent, index 4 for row 5, although the list
  // shows it at index 3.
  EXPECT_EQ(Items.UserSpells[4], 2);
  // Within the list: replaced; an unknown spell reads "(Vacio)".
  Deliver({ServerMsg::ChangeSpellSlot{2, 99}});
  EXPECT_EQ(list.List(1), "(Vacio)");
  EXPECT_EQ(Items.UserSpells[1], 99);
  // Outside the 35 rows, or a spell beyond 16 bits: logged, nothing changed.
  Deliver({ServerMsg::ChangeSpellSlot{36, 1}, ServerMsg::ChangeSpellSlot{1, 70000},
           ServerMsg::ChangeSpellSlot{1, 3}});
  // Two records for the two bad messages; the third one of the frame was good and put spell 3 into
  // row 1.
  EXPECT_EQ(Records("HandleChangeSpellSlot"), 2);
  EXPECT_EQ(list.ListCount(), 4);
  EXPECT_EQ(list.List(0), "Invisibilidad");
  EXPECT_EQ(Items.UserSpells[0], 3);
}

TEST_F(ItemHandlersTest, TheNpcTradeOpensWithBothGridsAndTheEndReleasesThem) {
  Deliver(
      {Own(1, 3, "Espada corta", 1, true, 10, 2, 5, 2), Own(3, 4, "Manzana", 20, false, 15, 1)});
  // Goods before the window: only the table.
  Deliver({Goods(1, 21, 5), Goods(2, 22, 7)});
  EXPECT_FALSE(TradeNpcInventory.isInitialized());
  // Slots are counted from 1 and the table from 0, so slot 2 lies at index 1.
  EXPECT_EQ(Items.TraderGoods[1].Amount, 7);
  // 94 without the window: nothing (and the window stays unloaded).
  Deliver({ServerMsg::TradeOK{}});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciar>());

  // Opening the window has to fill both grids from what is already known: the shop's from the
  // stored goods, the player's from the own inventory.
  Deliver({ServerMsg::CommerceInit{}});
  frmComerciar* form = ui::Forms::Find<frmComerciar>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsVisible());
  EXPECT_TRUE(UserStatus.UserTrading);
  EXPECT_EQ(TradeNpcInventory.InventoryWindow(), &form->picComerciar());
  EXPECT_EQ(TradeUserInventory.InventoryWindow(), &form->picUsuario());
  EXPECT_EQ(TradeNpcInventory.MaxObjs(), 50);
  EXPECT_EQ(TradeUserInventory.MaxObjs(), 30);
  EXPECT_EQ(TradeNpcInventory.ObjIndex(2), 22);
  EXPECT_FLOAT_EQ(TradeNpcInventory.Valor(2), 10.2f);
  EXPECT_EQ(TradeUserInventory.ItemName(3), "Manzana");
  // Slot 1 of each grid starts selected.
  EXPECT_EQ(TradeNpcInventory.SelectedItem(), 1);
  // Goods after the window: the grid too, not equipped.
  Deliver({Goods(40, 30, 2)});
  EXPECT_EQ(TradeNpcInventory.ObjIndex(40), 30);
  // A goods slot outside 1..50: logged, nothing changed.
  Deliver({Goods(51, 31, 2)});
  EXPECT_EQ(Records("HandleChangeNPCInventorySlot"), 1);

  // The refresh: an amount-only change, a new (equipped) object copied whole, and an emptied
  // own slot.
  Deliver({Own(3, 4, "Manzana", 12, false, 15, 1), Own(5, 6, "Escudo", 1, true, 12, 16),
           Own(1, 0, "", 0, false, 0, 0)});
  // The messages above changed the own inventory. After this one the window's copy must match it,
  // so the checks read TradeUserInventory.
  Deliver({ServerMsg::TradeOK{}});
  EXPECT_EQ(TradeUserInventory.amount(3), 12);
  EXPECT_EQ(TradeUserInventory.ObjIndex(5), 6);
  EXPECT_EQ(TradeUserInventory.GrhIndex(5), 12);
  EXPECT_TRUE(TradeUserInventory.Equipped(5));
  EXPECT_EQ(TradeUserInventory.ObjIndex(1), 0);
  EXPECT_EQ(TradeUserInventory.GrhIndex(1), 0);

  // A late end of a trade between players leaves this window its copy of the inventory.
  Deliver({ServerMsg::UserCommerceEnd{}});
  // TradeUserInventory serves this window and the trade between players alike. The end of the
  // other trade must therefore leave it alone while it is bound to picUsuario; releasing it here
  // would empty the open shop window.
  EXPECT_EQ(Records("HandleUserCommerceEnd"), 0);
  EXPECT_TRUE(TradeUserInventory.isInitialized());
  EXPECT_EQ(TradeUserInventory.InventoryWindow(), &form->picUsuario());
  EXPECT_EQ(TradeUserInventory.amount(3), 12);

  Deliver({ServerMsg::CommerceEnd{}});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciar>());
  EXPECT_FALSE(UserStatus.UserTrading);
  // A released grid keeps neither its window nor its drawing target, which matters because the
  // grid is a global and the box it pointed to is gone with the window.
  for (const clsGraphInv* g : {&TradeNpcInventory, &TradeUserInventory}) {
    EXPECT_FALSE(g->isInitialized());
    EXPECT_EQ(g->InventoryWindow(), nullptr);
    EXPECT_EQ(g->BoxTarget().id, 0u);
  }
}

TEST_F(ItemHandlersTest, TheBankOpensFilledRefreshesTheCopyAndTheEndReleasesItsGrids) {
  Deliver({Own(1, 4, "Manzana", 20, false, 15, 1)});
  // Vault slots before the bank opens: the table only (the vault grid is not bound).
  Deliver({Vault(1, 3, 3), Vault(31, 5, 4)});
  EXPECT_EQ(Items.BankSlots[0].Amount, 3);
  // 7 without the bank window: read and nothing else (the window is not loaded for it).
  Deliver({ServerMsg::BankOK{}});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmBancoObj>());
  // The vault grid must now be filled from the slots that came before the window, including slot
  // 31.
  Deliver({ServerMsg::BankInit{7}});
  frmBancoObj* form = ui::Forms::Find<frmBancoObj>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsVisible());
  EXPECT_TRUE(UserStatus.UserTrading);
  EXPECT_EQ(BankInventories[0].MaxObjs(), 40);
  EXPECT_EQ(BankInventories[0].ObjIndex(1), 3);
  // The vault's slot 31 is a real slot: its own amount, not the gold.
  InventoryGridFrontEnd.UserGold = [] { return 9000; };
  // The own grid has 30 slots, and its amount at 31 answers with the player's gold, here 9000. The
  // vault grid has 40, so the same number there must give the stored amount 4.
  EXPECT_EQ(BankInventories[0].amount(31), 4);
  EXPECT_EQ(OwnInventoryGrid.amount(31), 9000);
  // Takes out the gold callback before the rest of the test, so later amounts no longer go through
  // it.
  InventoryGridFrontEnd.Reset();
  EXPECT_EQ(BankInventories[1].amount(1), 20);
  // While the bank is open a vault slot reaches the grid too; outside 1..40 it is logged.
  Deliver({Vault(3, 6, 1), Vault(41, 6, 1)});
  EXPECT_EQ(BankInventories[0].ObjIndex(3), 6);
  EXPECT_EQ(Records("HandleChangeBankSlot"), 1);
  // After a move the player's copy follows the own grid.
  form->NoPuedeMover = true;
  // The new amount and the confirmation share a frame, in this order, so the copy must already
  // read 19 when the frame is done. The confirmation also clears NoPuedeMover, set by hand above.
  Deliver({Own(1, 4, "Manzana", 19, false, 15, 1), ServerMsg::BankOK{}});
  EXPECT_EQ(BankInventories[1].amount(1), 19);
  EXPECT_FALSE(form->NoPuedeMover);
  Deliver({ServerMsg::UpdateBankGold{1234}});
  EXPECT_EQ(Items.UserBankGold, 1234);

  // Emptied so that the count below covers just what closing the bank sends.
  sent_.clear();
  Deliver({ServerMsg::BankEnd{}});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmBancoObj>());
  EXPECT_FALSE(UserStatus.UserTrading);
  for (const clsGraphInv* g : {&BankInventories[0], &BankInventories[1]}) {
    EXPECT_FALSE(g->isInitialized());
    EXPECT_EQ(g->InventoryWindow(), nullptr);
  }
  // The unload closes the vault on the server's side (as the window's own close does).
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(Records("HandleChangeBankSlot"), 1);  // the slot 41 only
}

TEST_F(ItemHandlersTest, OpeningAndClosingAgainAndAgainLeavesNoGridBehind) {
  Deliver({Own(1, 4, "Manzana", 20, false, 15, 1)});
  using CallKind = gfx::Call::Kind;
  // Targets created minus targets destroyed gives the number alive now, which the end of the test
  // compares against.
  const size_t madeBefore =
      device_.Lines(CallKind::CreateTarget).size() - device_.Lines(CallKind::DestroyTarget).size();
  // Rounds 0, 2 and 4 close the windows by the server's message, rounds 1 and 3 by unloading them
  // directly, and both ways must free the grids.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Deliver({ServerMsg::BankInit{}});
    BankInventories[0].DrawInv();  // an engine target of its own
    EXPECT_NE(BankInventories[0].BoxTarget().id, 0u);
    if (round % 2 == 0) {
      Deliver({ServerMsg::BankEnd{}});
    } else {
      ui::Forms::Find<frmBancoObj>()->Unload();  // as the disconnect's unload of every window
    }
    EXPECT_EQ(BankInventories[0].InventoryWindow(), nullptr);
    EXPECT_EQ(BankInventories[0].BoxTarget().id, 0u);
    Deliver({ServerMsg::CommerceInit{}});
    TradeNpcInventory.DrawInv();
    if (round % 2 == 0) {
      Deliver({ServerMsg::CommerceEnd{}});
    } else {
      ui::Forms::Find<frmComerciar>()->Unload();
    }
    EXPECT_EQ(TradeNpcInventory.InventoryWindow(), nullptr);
    EXPECT_EQ(TradeUserInventory.InventoryWindow(), nullptr);
    Deliver({ServerMsg::UserCommerceInit{"Gorlok"}});
    // Drawing is what makes a grid create its target; without it there would be nothing to release
    // and the check would prove little.
    OfferInventories[1].DrawInv();
    EXPECT_NE(OfferInventories[1].BoxTarget().id, 0u);
    if (round % 2 == 0) {
      Deliver({ServerMsg::UserCommerceEnd{}});
    } else {
      ui::Forms::Find<frmComerciarUsu>()->Unload();
    }
    for (const clsGraphInv* g : {&TradeUserInventory, &OfferInventories[0], &OfferInventories[1]}) {
      EXPECT_EQ(g->InventoryWindow(), nullptr);
      EXPECT_EQ(g->BoxTarget().id, 0u);
    }
  }
  // Every target a trade or bank grid made was destroyed again: only the engine's own targets
  // and the own grid's (never drawn here) may remain.
  using Kind = gfx::Call::Kind;
  const size_t made = device_.Lines(Kind::CreateTarget).size();
  const size_t destroyed = device_.Lines(Kind::DestroyTarget).size();
  // Five rounds with three drawn grids make at least 15 targets. This guards the comparison below,
  // which would also hold if nothing had been drawn.
  EXPECT_GE(made, 15u);
  EXPECT_EQ(made - destroyed, madeBefore);
}

TEST_F(ItemHandlersTest, ARepeatedCraftEndsWithTheWorkMacroWhicheverWayItStops) {
  // The smith is offered object 12, which has to exist in the object table for the list to be
  // accepted.
  FillObjectTable();
  // The ids of the messages sent since the last clear.
  const auto sentIds = [this] {
    std::vector<int32_t> ids;
    for (const std::string& payload : sent_) {
      // The first field of a payload is its id. std::get throws if that field is not a 32-bit
      // number, so a malformed message fails the test.
      ids.push_back(std::get<int32_t>(testsupport::DecodeFields(payload).at(0).value));
    }
    return ids;
  };
  ServerMsg::Intervalos intervals;
  intervals.values = {100, 200, 300, 400, 500, 600, 700, 800};
  struct Case {
    const char* way;
    std::function<void()> stop;
  };
  // Each entry is one way for the work to stop. They run against the same windows and globals, so
  // the loop restores what they change.
  const Case cases[] = {
      {"the server's stop-working message", [] { Deliver({ServerMsg::StopWorking{}}); }},
      {"the user's death", [] { Deliver({ServerMsg::UpdateHP{0}}); }},
      {"the macro's own tick after the selection went",
       [this] {
         // The macro's tick is called directly, without waiting for the timer; with no item
         // selected it has to stop itself.
         OwnInventoryGrid.DeselectItem();
         Main().macrotrabajo_Timer();
       }},
      {"the server's work switch", [] { Deliver({ServerMsg::WorkMacroState{0}}); }},
      {"the server's intervals", [&intervals] { Deliver({intervals}); }},
      {"the disconnect", [] { Deliver({ServerMsg::Disconnect{}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // The player asks the blacksmith for three swords: one request now, the macro repeats it.
    Main().Show();
    // The list comes before the form in the same frame, so the window opens with the sword already
    // in it.
    Deliver({Objects<ServerMsg::BlacksmithWeapons>({12}), ServerMsg::ShowBlacksmithForm{}});
    frmHerrero* smith = ui::Forms::Find<frmHerrero>();
    ASSERT_NE(smith, nullptr);
    ASSERT_TRUE(smith->IsVisible());
    smith->txtCantItems().SetText("3");
    sent_.clear();
    clock_.AdvanceMs(1000);
    ui::EventInjector().Click(*smith, "imgConstruir");
    ui::DoEvents();
    // One click gives these two messages in this order and starts the macro. The other two swords
    // are left for the macro, and that pending rest is what each way of stopping has to drop.
    EXPECT_EQ(sentIds(), (std::vector<int32_t>{115, 40}));
    ASSERT_TRUE(Main().Timer("macrotrabajo").Enabled());
    c.stop();
    EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());
    // Later the player works again and the server opens the blacksmith window: it shows, and
    // no craft leaves that the player did not ask for.
    Main().ActivarMacroTrabajo();
    // Forgets what the stop and the restarted macro may have sent, so that the next check sees
    // just what opening the window causes.
    sent_.clear();
    Deliver({ServerMsg::ShowBlacksmithForm{}});
    // If the pending swords had survived the stop, opening the window with the macro running would
    // send another craft request here.
    EXPECT_EQ(sentIds(), std::vector<int32_t>{});
    EXPECT_TRUE(ui::Forms::IsVisible<frmHerrero>());
    // Undoes what this round left behind: the running macro, the open window and, after the case
    // of the user's death, the health and the dead flag. The next way thus starts with a living
    // player.
    Main().Timer("macrotrabajo").SetEnabled(false);
    if (frmHerrero* open = ui::Forms::Find<frmHerrero>()) open->Unload();
    UserStats.MinHP = 10;
    UserStatus.UserDead = false;
  }
  ReleaseActionTimers();
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(ItemHandlersTest, TheOtherPlayersMessagesPrintInTheirRows) {
  FillObjectTable();
  Deliver({ServerMsg::UserCommerceInit{"Gorlok"}});
  frmComerciarUsu* form = ui::Forms::Find<frmComerciarUsu>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsVisible());
  struct Case {
    const char* name;
    ServerMsg::Any message;
    std::string line;
    ui::TextStyle look;
  };
  // Slot 21 of an offer is the gold, lower slots are items, which decides between the two texts.
  // An amount of 0 with object 0 is a valid message that takes an item back. The last case brings
  // its own colours, which win over row 7.
  const std::vector<Case> cases = {
      {"gold offered", Offered(21, 1234567, 0), "Gorlok ha modificado su oferta (ORO).",
       RowLook(7)},
      {"item offered", Offered(2, 4, 7), "Gorlok ha modificado su oferta (ITEMS).", RowLook(7)},
      {"item taken back", Offered(2, 0, 0), "Gorlok ha modificado su oferta (ITEMS).", RowLook(7)},
      {"confirmed", ServerMsg::UserOfferConfirm{}, "Gorlok ha confirmado su oferta!", RowLook(19)},
      {"refused item", ServerMsg::CancelOfferItem{3}, "\xA1No puedes comerciar ese objeto!",
       RowLook(3)},
      {"chat in a row", ServerMsg::CommerceChat{"hola", 7}, "hola", RowLook(7)},
      {"coloured chat", ServerMsg::CommerceChat{"hola~255~0~0~1~0", 7}, "hola",
       ui::TextStyle{0x0000FFu, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver({c.message});
    // Each message adds to the same console, so just its last line belongs to the current case.
    const ui::StyledRun line = LastTradeLine();
    EXPECT_EQ(line.text, c.line);
    EXPECT_EQ(line.style.color & 0xFFFFFFu, c.look.color);
    EXPECT_EQ(line.style.bold, c.look.bold);
    EXPECT_EQ(line.style.italic, c.look.italic);
  }
  // The amount is shown with dots between the thousands, and the item offers that followed have
  // not disturbed it.
  EXPECT_EQ(form->lblOroOtro().Caption(), "1.234.567");
  EXPECT_TRUE(form->AcceptRejectEnabled());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(ItemHandlersTest, EveryBadValueIsLoggedOnceChangesNothingAndTheFrameGoesOn) {
  FillObjectTable();
  // A bad list loads no window.
  Deliver({Objects<ServerMsg::CarpenterObjects>({0})});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCarp>());
  EXPECT_EQ(Records("HandleCarpenterObjects"), 1);

  // Holds the one record made above, so the comparison after the setup shows that none of the good
  // messages failed.
  const std::string log = ErrorLog();
  // Fills as many tables, lists and windows as possible with known values, since a bad message
  // that wrongly changed something could go unnoticed in an empty state.
  Deliver({Own(1, 3, "Espada corta", 1, true, 10, 2, 5, 2), ServerMsg::ChangeSpellSlot{1, 2},
           Vault(1, 3, 3), Goods(1, 4, 5), Objects<ServerMsg::BlacksmithWeapons>({2, 3}),
           Objects<ServerMsg::BlacksmithArmors>({4}), Objects<ServerMsg::CarpenterObjects>({5}),
           ServerMsg::UserCommerceInit{"Gorlok"}, Offered(2, 4, 6), Offered(21, 50, 0)});
  // The messages above loaded these windows, so the pointers can be used at once; the references
  // hold because nothing below closes them.
  frmComerciarUsu& trade = *ui::Forms::Find<frmComerciarUsu>();
  // The player's own offer is filled directly, and the confirm button and the waiting label are
  // switched on, so that a bad offer message touching one of them would change the text built by
  // state.
  OfferInventories[0].SetItem(1, 3, 1, 0, 10, 2, 5, 2, 0, 0, 1, "Espada corta");
  trade.HabilitarConfirmar(true);
  trade.Label2().SetVisible(true);
  frmHerrero& smith = *ui::Forms::Find<frmHerrero>();
  frmCarp& carpenter = *ui::Forms::Find<frmCarp>();

  // Everything a message of these handlers can change, as text.
  auto state = [&] {
    std::string out;
    auto grid = [&out](const clsGraphInv& g) {
      for (int32_t i = 1; i <= g.MaxObjs(); ++i) {
        out += std::to_string(g.ObjIndex(i)) + "," + std::to_string(g.amount(i)) + "," +
               std::to_string(g.GrhIndex(i)) + "," + std::to_string(g.MaxHit(i)) + "," +
               g.ItemName(i) + (g.Equipped(i) ? "+" : "") + ";";
      }
      out += "|";
    };
    // The vault and shop grids are left out because their windows are not open in this test; their
    // contents are read from the tables in Items instead.
    for (const clsGraphInv* g :
         {&OwnInventoryGrid, &TradeUserInventory, &OfferInventories[0], &OfferInventories[1]}) {
      grid(*g);
    }
    for (const InventorySlot& slot : Items.BankSlots) {
      out += std::to_string(slot.ObjIndex) + "," + std::to_string(slot.GrhIndex) + "," +
             std::to_string(slot.MinDef) + ";";
    }
    for (const InventorySlot& slot : Items.TraderGoods) {
      out += std::to_string(slot.ObjIndex) + "," + std::to_string(slot.MaxHit) + ";";
    }
    for (const int16_t spell : Items.UserSpells) out += std::to_string(spell) + ",";
    for (const auto* table :
         {&Items.BlacksmithWeapons, &Items.BlacksmithArmors, &Items.CarpenterItems}) {
      for (const int32_t object : *table) out += std::to_string(object) + ",";
      out += "|";
    }
    for (const ui::ListBox* list :
         {&smith.lstArmas(), &smith.lstArmaduras(), &carpenter.lstObjetos()}) {
      for (int i = 0; i < list->ListCount(); ++i) out += list->List(i) + ";";
      out += std::to_string(list->ListIndex()) + "|";
    }
    for (int i = 0; i < Main().SpellList.ListCount(); ++i) out += Main().SpellList.List(i) + ";";
    // The console text is part of the state too, so a bad message must not print a line either.
    out += Main().Label("lblWeapon").Caption() + "|" + trade.lblOroOtro().Caption() + "|" +
           (trade.Label2().Visible() ? "waiting" : "") + "|" +
           (trade.ConfirmEnabled() ? "confirm" : "") + "|" + trade.CommerceConsole().Text();
    return out;
  };
  // Taken once, before the first bad message. Each case is compared with this same text, so a
  // change made by one of them would also show in all that follow.
  const std::string before = state();
  ASSERT_EQ(ErrorLog(), log);  // the good messages were all applied

  // Works on its own copy of the message, so a case can spoil one field of an otherwise valid
  // slot.
  auto with = [](ServerMsg::ChangeBankSlot m, auto change) {
    change(m);
    return m;
  };
  // A slot, row or index outside its table raises 9; a value too wide for its 16-bit field, 6.
  constexpr int kOutOfRange = 9;
  constexpr int kOverflow = 6;
  struct Case {
    const char* handler;
    ServerMsg::Any bad;
    int error;
  };
  // Most values sit right at a limit: slots 0 and 41 around the vault's 1 to 40, 0 and 51 around
  // the shop's 1 to 50, and -32769 one below the 16-bit range. Object 0 is refused here because it
  // comes with an amount of 4. Two of the lists begin with valid objects, so a handler that stored
  // entries before checking them all would leave a changed table.
  const std::vector<Case> cases = {
      {"HandleChangeBankSlot", Vault(0, 3, 1), kOutOfRange},
      {"HandleChangeBankSlot", Vault(41, 3, 1), kOutOfRange},
      {"HandleChangeBankSlot", with(Vault(1, 3, 1), [](auto& m) { m.graphic = 40000; }), kOverflow},
      {"HandleChangeBankSlot", with(Vault(1, 3, 1), [](auto& m) { m.minDef = -32769; }), kOverflow},
      {"HandleChangeBankSlot", Vault(1, 32768, 1), kOverflow},
      {"HandleChangeNPCInventorySlot", Goods(0, 4, 5), kOutOfRange},
      {"HandleChangeNPCInventorySlot", Goods(51, 4, 5), kOutOfRange},
      {"HandleChangeNPCInventorySlot", Goods(1, 40000, 5), kOverflow},
      {"HandleChangeSpellSlot", ServerMsg::ChangeSpellSlot{0, 1}, kOutOfRange},
      {"HandleChangeSpellSlot", ServerMsg::ChangeSpellSlot{1, 40000}, kOverflow},
      {"HandleChangeUserTradeSlot", Offered(0, 4, 6), kOutOfRange},
      {"HandleChangeUserTradeSlot", Offered(22, 4, 6), kOutOfRange},
      {"HandleChangeUserTradeSlot", Offered(3, 4, 0), kOutOfRange},
      {"HandleChangeUserTradeSlot", Offered(3, 4, 21), kOutOfRange},
      {"HandleChangeUserTradeSlot", Offered(3, 4, 9999), kOutOfRange},
      {"HandleCancelOfferItem", ServerMsg::CancelOfferItem{0}, kOutOfRange},
      {"HandleCancelOfferItem", ServerMsg::CancelOfferItem{21}, kOutOfRange},
      {"HandleCommerceChat", ServerMsg::CommerceChat{"hola", 31}, kOutOfRange},
      {"HandleBlacksmithWeapons", Objects<ServerMsg::BlacksmithWeapons>({3, 2, 9999}), kOutOfRange},
      {"HandleBlacksmithArmors", Objects<ServerMsg::BlacksmithArmors>({0}), kOutOfRange},
      {"HandleCarpenterObjects", Objects<ServerMsg::CarpenterObjects>({5, 21}), kOutOfRange},
  };
  int32_t next = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.handler) + " case " + std::to_string(next));
    // Counted per handler before the message, because several cases share a handler and the
    // carpenter's already has a record from the start of the test.
    const int records = Records(c.handler);
    const size_t logged = ErrorLog().size();
    ++next;
    // The gold value is different in each case, 1, 2, 3 and so on, so seeing it afterwards proves
    // this frame's second message ran. It is not part of state, so it does not disturb the
    // comparison.
    Deliver({c.bad, ServerMsg::UpdateBankGold{next}});
    EXPECT_EQ(Records(c.handler), records + 1);
    // Just the text added by this case, so the error number of an earlier record cannot match.
    const std::string record = ErrorLog().substr(logged);
    EXPECT_NE(record.find("Error: " + std::to_string(c.error) + "\r\n"), std::string::npos)
        << record;
    EXPECT_EQ(state(), before);
    // The next message of the frame ran.
    EXPECT_EQ(Items.UserBankGold, next);
  }
}

}  // namespace
}  // namespace handlers_test
