// The staff messages: they show the staff panel and the spawn list over the main window and fill
// their lists.
#include "client/windows/Protocol_Handlers_Staff.h"

#include <string>

#include "client/net/Protocol.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmPanelGm.h"
#include "client/windows/frmSpawnList.h"
#include "platform/ui/Form.h"

namespace Protocol {

void HandleShowGMPanelForm(const ServerMsg::ShowGMPanelForm& /*message*/) {
  // Loading asks for the name list; a panel already open asks for nothing.
  ui::Forms::Get<frmPanelGm>().Show(ui::Forms::Find<frmMain>());
}

void HandleSpawnList(const ServerMsg::SpawnList& message) {
  frmSpawnList& form = ui::Forms::Get<frmSpawnList>();
  // A long list may come in several messages: each one appends.
  for (const std::string& name : SplitNulList(message.list)) form.lstCriaturas().AddItem(name);
  form.Show(ui::Forms::Find<frmMain>());
}

void HandleUserNameList(const ServerMsg::UserNameList& message) {
  // Only an open panel takes the names; the list never loads it.
  if (!ui::Forms::IsVisible<frmPanelGm>()) return;
  ui::Forms::Get<frmPanelGm>().FillUserNames(SplitNulList(message.list));
}

}  // namespace Protocol
