// libFuzzer target: frames of the inventory, spell, bank, trade and crafting messages with fuzzed
// fields, dispatched through the program's handler table into a headless client whose main
// window, grids and object table are loaded. Any bad slot, row, object or 16-bit value must be
// refused by the handler (logged), never crash or leak.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/core/m_GameInfo.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsSurfaceManager.h"
#include "client/net/Protocol.h"
#include "client/net/ServerMessages.h"
#include "client/program/ServerMessageHandlers.h"
#include "client/windows/frmMain.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "tests/fuzz/FuzzClientFolder.h"

namespace {

gfx::RecordingDevice* device = nullptr;

// Mostly values near the tables' edges, sometimes any Long.
int32_t Number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return in.ConsumeIntegralInRange<int32_t>(-2, 60);
    case 1:
      return in.ConsumeIntegralInRange<int32_t>(-40000, 40000);
    case 2:
      return in.ConsumeIntegralInRange<int32_t>(0, 30);
    default:
      return in.ConsumeIntegral<int32_t>();
  }
}

std::string Text(FuzzedDataProvider& in) {
  return in.ConsumeRandomLengthString(24);
}

template <class List>
List Objects(FuzzedDataProvider& in) {
  List m;
  const int n = in.ConsumeIntegralInRange<int>(0, 6);
  for (int i = 0; i < n; ++i) m.objects.push_back(Number(in));
  m.count = n;
  return m;
}

ServerMsg::Any OneMessage(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 23)) {
    case 0:
      return ServerMsg::AddSlots{Number(in)};
    case 1:
      return ServerMsg::BankEnd{};
    case 2:
      return ServerMsg::BankInit{Number(in)};
    case 3:
      return ServerMsg::BankOK{};
    case 4:
      return Objects<ServerMsg::BlacksmithArmors>(in);
    case 5:
      return Objects<ServerMsg::BlacksmithWeapons>(in);
    case 6:
      return ServerMsg::CancelOfferItem{Number(in)};
    case 7:
      return Objects<ServerMsg::CarpenterObjects>(in);
    case 8:
      return ServerMsg::ChangeBankSlot{Number(in), Number(in), Text(in),   Number(in),
                                       Number(in), Number(in), Number(in), Number(in),
                                       Number(in), Number(in), Number(in)};
    case 9:
      return ServerMsg::ChangeInventorySlot{
          Number(in),       Number(in), Text(in),   Number(in),
          in.ConsumeBool(), Number(in), Number(in), Number(in),
          Number(in),       Number(in), Number(in), in.ConsumeFloatingPoint<float>()};
    case 10:
      return ServerMsg::ChangeNPCInventorySlot{
          Number(in), Text(in),   Number(in), in.ConsumeFloatingPoint<float>(),
          Number(in), Number(in), Number(in), Number(in),
          Number(in), Number(in), Number(in)};
    case 11:
      return ServerMsg::ChangeSpellSlot{Number(in), Number(in)};
    case 12: {
      ServerMsg::ChangeUserTradeSlot m{Number(in), Number(in), 0};
      if (m.amount > 0) m.objIndex = Number(in);
      return m;
    }
    case 13:
      return ServerMsg::CommerceChat{Text(in), Number(in)};
    case 14:
      return ServerMsg::CommerceEnd{};
    case 15:
      return ServerMsg::CommerceInit{};
    case 16:
      return ServerMsg::ShowBlacksmithForm{};
    case 17:
      return ServerMsg::ShowCarpenterForm{};
    case 18:
      return ServerMsg::TradeOK{};
    case 19:
      return ServerMsg::TrainerCreatureList{Text(in)};
    case 20:
      return ServerMsg::UpdateBankGold{Number(in)};
    case 21:
      return ServerMsg::UserCommerceEnd{};
    case 22:
      return ServerMsg::UserCommerceInit{Text(in)};
    default:
      return ServerMsg::UserOfferConfirm{};
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::StartHeadlessWindows("fuzz_item_messages");
  device = new gfx::RecordingDevice();
  Mod_TileEngine::ResetTileEngine();
  Mod_TileEngine::CreateRenderDevice(*device);
  SurfaceManager.Initialize(device, "", 90);
  auto& t = m_GameInfo::Tables;
  t.ObjTable.ReDim(1, 20);
  t.ObjCount = 20;
  for (int16_t i = 1; i <= 20; ++i) {
    t.ObjTable(i).Name = "Objeto " + std::to_string(i);
    t.ObjTable(i).ObjType = i;
  }
  t.SpellTable.ReDim(1, 5);
  t.SpellCount = 5;
  InstallServerMessageHandlers();
  frmMain& main = ui::Forms::Get<frmMain>();
  OwnInventoryGrid.Initialize(device, &main.picInv(), 30, 7, 32, 32, 0, 0, true, true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  MessageWriter frame;
  const int count = in.ConsumeIntegralInRange<int>(1, 8);
  for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
    ServerMsg::Any message = OneMessage(in);
    message.EncodeTo(frame);
  }
  MessageReader reader{frame.Content()};
  while (reader.Remaining() > 0) {
    if (Protocol::DispatchIncomingMessages(reader) == Protocol::DispatchResult::Abandon) break;
  }
  // The grids' frame draw, as the game frame would run it.
  OwnInventoryGrid.DrawInv();
  for (clsGraphInv* g : {&TradeNpcInventory, &TradeUserInventory, &BankInventories[0],
                         &BankInventories[1], &OfferInventories[0], &OfferInventories[1]}) {
    g->DrawInv();
  }
  device->ClearCalls();
  // The trainer's list only grows: start each input with none. The unloaded windows are freed
  // by the next turn of the event loop, as in the game's frame; without it every window an
  // input opened would stay allocated until the fuzzer runs out of memory.
  ui::Forms::UnloadAllExcept<frmMain>();
  ui::DoEvents();
  return 0;
}
