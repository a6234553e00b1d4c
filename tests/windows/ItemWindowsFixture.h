// The item window tests' fixture: a headless toolkit with the main window shown, the console
// fonts, the fake clock, the event injector, the recording writer, the tile engine on a
// recording device (a grid draws only with a device), recorded interface sounds, the gold and
// class the grids ask for, and every item state and grid let go of at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/GameIni.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmYesOrNo.h"
#include "client/windows/modConectarCaida.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"

namespace itemwin_test {

using testsupport::WireField;
using Fields = std::vector<WireField>;

// A message as the recording writer reads it back: the id (Long) and then its fields.
inline Fields Msg(int32_t id, std::vector<WireField> rest = {}) {
  Fields f{WireField::Long(id)};
  f.insert(f.end(), rest.begin(), rest.end());
  return f;
}
inline WireField B(uint8_t v) {
  return WireField::Byte(v);
}
inline WireField L(int32_t v) {
  return WireField::Long(v);
}

class ItemWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(200);
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    ResetItemState();
    // The interface sound and the world's sound without position both record.
    modConectarCaida::Links.PlayEffect = [this](const std::string& n) { sounds.push_back(n); };
    WorldAudio.PlayEffect = [this](const std::string& n, int32_t, bool) { sounds.push_back(n); };
    InventoryGridFrontEnd.UserGold = [this] { return gold; };
    InventoryGridFrontEnd.UserClass = [this] { return userClass; };
    folder.MakeDir("init");
    Main().Show();
  }
  void TearDown() override {
    ui::TestHooks::OnModal(nullptr);
    for (clsGraphInv* g :
         {&OwnInventoryGrid, &TradeNpcInventory, &TradeUserInventory, &BankInventories[0],
          &BankInventories[1], &OfferInventories[0], &OfferInventories[1]}) {
      g->Release();
    }
    ui::App::Get().Shutdown();
    m_GameInfo::Tables.Reset();
    ResetItemState();
  }

  frmMain& Main() { return ui::Forms::Get<frmMain>(); }
  // The own grid on the main window's inventory box, as the start-up makes it.
  void InitOwnGrid() {
    OwnInventoryGrid.Initialize(&device, &Main().picInv(), 30, 7, 32, 32, 0, 0, true, true);
  }
  // An object table of Count empty objects, filled by each test as it needs.
  static void SizeObjectTable(int16_t Count) {
    m_GameInfo::Tables.ObjTable.ReDim(1, Count);
    m_GameInfo::Tables.ObjCount = Count;
  }
  // A click on a control, well after the last one so none becomes half of a double click;
  // queued only (a modal hook presses inside the modal loop).
  void Press(const ui::Form& form, const std::string& name, int index = -1) {
    clock.AdvanceMs(1000);
    inject.Click(form, name, index);
  }
  // Press and deliver.
  void Click(const ui::Form& form, const std::string& name, int index = -1) {
    Press(form, name, index);
    ui::DoEvents();
  }
  std::vector<Fields> Sent() const {
    std::vector<Fields> out;
    for (const auto& m : writer.messages()) out.push_back(m.fields);
    return out;
  }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  std::vector<std::string> sounds;
  int32_t gold = 0;
  int32_t userClass = 1;
  gfx::RecordingDevice device;
  rendertest::EngineOn engine{device};
  testsupport::RecordingWriter writer;

 private:
  static void ResetItemState() {
    MainWindow.Reset();
    Session.Reset();
    UserStatus.Reset();
    UserStats.Reset();
    Items.Reset();
    Confirm.Reset();
    modConectarCaida::Links.Reset();
    InventoryGridFrontEnd.Reset();
    WorldAudio.Reset();
  }
};

}  // namespace itemwin_test
