// The party messages: the overlay's member list, and the party windows they fill.
#include "client/windows/Protocol_Handlers_Party.h"

#include <string>

#include "client/engine/Overlays.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmPartyPorc.h"
#include "client/windows/frmYesOrNo.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Form.h"

namespace Protocol {

void HandlePartyDetails(const ServerMsg::PartyDetails& message) {
  for (int32_t i = 1; i <= message.count; ++i) {
    const ServerMsg::PartyMember& member = message.members[static_cast<size_t>(i - 1)];
    if (member.name.empty()) {
      mDx8_Party::RemovePartyMember(i);
    } else {
      mDx8_Party::SetPartyMember(i, member.name, vb::CLng(member.experience));
    }
  }
}

void HandlePartyExit(const ServerMsg::PartyExit& /*message*/) {
  for (int32_t i = 1; i <= 5; ++i) mDx8_Party::RemovePartyMember(i);
  // Without a party, typed lines must not keep going out as party chat.
  frmMain::EndPartyChat();
  if (frmPartyPorc* shares = ui::Forms::Find<frmPartyPorc>()) shares->Unload();
  if (frmParty* party = ui::Forms::Find<frmParty>()) party->Unload();
}

void HandleSendPartyData(const ServerMsg::SendPartyData& message) {
  frmParty& party = ui::Forms::Get<frmParty>();
  if (message.leader) {
    party.List1().SetEnabled(true);
    party.List1().Clear();
    for (const std::string& name : SplitCommaList(message.requests)) {
      if (!name.empty()) party.List1().AddItem(name);
    }
  }
  const std::string total = vb::Format(message.totalExperience, "#,###");
  party.Ctl<ui::Label>("Label11").SetCaption(total.empty() ? "0" : total);
  party.PrepararForm(message.leader, message.memberData);
  party.Show(ui::Forms::Find<frmMain>());
}

void HandleCVCInvitation(const ServerMsg::CVCInvitation& message) {
  CvcChallengeText(message.clan, message.playerCount);
}

}  // namespace Protocol
