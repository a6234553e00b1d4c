// libFuzzer target: the apply steps of the social messages (guilds, parties, quests, the clan
// challenge and lobby). Any well-formed frame payload whose messages are all of those ids runs
// through the program's handler table into a headless client with its name, NPC and object
// tables loaded. A hostile count, number or list must take the failure path (logged, the rest
// of the frame kept or dropped by the id's rule), never crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/Overlays.h"
#include "client/engine/SessionState.h"
#include "client/net/Protocol.h"
#include "client/net/ServerMessages.h"
#include "client/program/ServerMessageHandlers.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmPrepareCVC.h"
#include "client/windows/frmYesOrNo.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/Wire.h"
#include "platform/ui/Form.h"
#include "tests/fuzz/FuzzClientFolder.h"
#include "tests/fuzz/SocialMessageIds.h"

namespace {

// Whether every message the frame holds (as far as it reads) is a social one: the frame is read
// once with no handler bound.
bool OnlySocialMessages(const std::string& payload) {
  bool social = true;
  Protocol::SetHandlers({});
  Protocol::SetApplyHookForTests([&social](int32_t id, const ServerMsg::Any&) {
    social = social && social_fuzz::IsSocialMessage(id);
  });
  MessageReader reader{payload};
  while (reader.Remaining() > 0 && social) {
    if (Protocol::DispatchIncomingMessages(reader) == Protocol::DispatchResult::Abandon) break;
  }
  Protocol::SetApplyHookForTests(nullptr);
  InstallServerMessageHandlers();
  return social;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::StartHeadlessWindows("fuzz_social_apply");
  Mod_General::InitTables();
  GameIni::FillConsoleFonts();
  auto& t = m_GameInfo::Tables;
  t.NpcTable.ReDim(1, 5);
  t.NpcCount = 5;
  for (int16_t i = 1; i <= 5; ++i) t.NpcTable(i).Name = "Criatura " + std::to_string(i);
  t.ObjTable.ReDim(1, 20);
  t.ObjCount = 20;
  for (int16_t i = 1; i <= 20; ++i) t.ObjTable(i).Name = "Objeto " + std::to_string(i);
  InstallServerMessageHandlers();
  frmParty::InstallHooks();
  ui::Forms::Get<frmMain>().Show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string payload(reinterpret_cast<const char*>(data), size);
  if (!wire::IsWellFormedPayload(payload) || !OnlySocialMessages(payload)) return 0;
  MessageReader reader{payload};
  while (reader.Remaining() > 0) {
    if (Protocol::DispatchIncomingMessages(reader) == Protocol::DispatchResult::Abandon) break;
  }
  // Each input starts from a client with no social window, party or question.
  ui::Forms::UnloadAllExcept<frmMain>();
  mDx8_Party::Party.Reset();
  Confirm.Reset();
  PrepareCvc.Reset();
  Session.YesNoPurpose = 0;
  return 0;
}
