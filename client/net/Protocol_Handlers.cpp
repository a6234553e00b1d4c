// The handlers of the server messages. Each family of messages fills its own; until then a
// handler does nothing, and the dispatch has already read its message whole.
#include "client/net/Protocol.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"

namespace Protocol {

void HandleAddSlots(const ServerMsg::AddSlots& /*message*/) {}
void HandleAlianceProposalsList(const ServerMsg::AlianceProposalsList& /*message*/) {}
void HandleBankEnd(const ServerMsg::BankEnd& /*message*/) {}
void HandleBankInit(const ServerMsg::BankInit& /*message*/) {}
void HandleBankOK(const ServerMsg::BankOK& /*message*/) {}
void HandleBlacksmithArmors(const ServerMsg::BlacksmithArmors& /*message*/) {}
void HandleBlacksmithWeapons(const ServerMsg::BlacksmithWeapons& /*message*/) {}
void HandleCancelOfferItem(const ServerMsg::CancelOfferItem& /*message*/) {}
void HandleCarpenterObjects(const ServerMsg::CarpenterObjects& /*message*/) {}
void HandleChangeBankSlot(const ServerMsg::ChangeBankSlot& /*message*/) {}
void HandleChangeInventorySlot(const ServerMsg::ChangeInventorySlot& /*message*/) {}
void HandleChangeNPCInventorySlot(const ServerMsg::ChangeNPCInventorySlot& /*message*/) {}
void HandleChangeSpellSlot(const ServerMsg::ChangeSpellSlot& /*message*/) {}
void HandleChangeUserTradeSlot(const ServerMsg::ChangeUserTradeSlot& /*message*/) {}
void HandleCharacterInfo(const ServerMsg::CharacterInfo& /*message*/) {}
void HandleCommerceChat(const ServerMsg::CommerceChat& /*message*/) {}
void HandleCommerceEnd(const ServerMsg::CommerceEnd& /*message*/) {}
void HandleCommerceInit(const ServerMsg::CommerceInit& /*message*/) {}
// The server is ready: the pending purpose runs again (the login may go out twice).
void HandleConnectionReady(const ServerMsg::ConnectionReady& /*message*/) {
  mod_Connect::RunPendingPurpose();
}
void HandleConsoleMessage(const ServerMsg::ConsoleMessage& /*message*/) {}
void HandleGuildChat(const ServerMsg::GuildChat& /*message*/) {}
void HandleGuildDetails(const ServerMsg::GuildDetails& /*message*/) {}
void HandleGuildLeaderInfo(const ServerMsg::GuildLeaderInfo& /*message*/) {}
void HandleGuildList(const ServerMsg::GuildList& /*message*/) {}
void HandleGuildNews(const ServerMsg::GuildNews& /*message*/) {}
void HandleMensajeshort(const ServerMsg::Mensajeshort& /*message*/) {}
void HandleMultiMessage(const ServerMsg::MultiMessage& /*message*/) {}
void HandleOfferDetails(const ServerMsg::OfferDetails& /*message*/) {}
void HandlePartyDetails(const ServerMsg::PartyDetails& /*message*/) {}
void HandlePartyExit(const ServerMsg::PartyExit& /*message*/) {}
void HandlePeaceProposalsList(const ServerMsg::PeaceProposalsList& /*message*/) {}
void HandlePong(const ServerMsg::Pong& /*message*/) {}
void HandleSendPartyData(const ServerMsg::SendPartyData& /*message*/) {}
void HandleShowBlacksmithForm(const ServerMsg::ShowBlacksmithForm& /*message*/) {}
void HandleShowCarpenterForm(const ServerMsg::ShowCarpenterForm& /*message*/) {}
void HandleShowGMPanelForm(const ServerMsg::ShowGMPanelForm& /*message*/) {}
void HandleShowGuildFundationForm(const ServerMsg::ShowGuildFundationForm& /*message*/) {}
void HandleShowSOSForm(const ServerMsg::ShowSOSForm& /*message*/) {}
void HandleShowUserRequest(const ServerMsg::ShowUserRequest& /*message*/) {}
void HandleSpawnList(const ServerMsg::SpawnList& /*message*/) {}
void HandleStopWorking(const ServerMsg::StopWorking& /*message*/) {}
void HandleTradeOK(const ServerMsg::TradeOK& /*message*/) {}
void HandleTrainerCreatureList(const ServerMsg::TrainerCreatureList& /*message*/) {}
void HandleUpdateBankGold(const ServerMsg::UpdateBankGold& /*message*/) {}
void HandleUserCommerceEnd(const ServerMsg::UserCommerceEnd& /*message*/) {}
void HandleUserCommerceInit(const ServerMsg::UserCommerceInit& /*message*/) {}
void HandleUserNameList(const ServerMsg::UserNameList& /*message*/) {}
void HandleUserOfferConfirm(const ServerMsg::UserOfferConfirm& /*message*/) {}
void HandleWorkRequestTarget(const ServerMsg::WorkRequestTarget& /*message*/) {}
void HandleBorrarMensajeConsola(const ServerMsg::BorrarMensajeConsola& /*message*/) {}
void HandleQuestSheet(const ServerMsg::QuestSheet& /*message*/) {}
void HandleQuestNames(const ServerMsg::QuestNames& /*message*/) {}
void HandleCVC(const ServerMsg::CVC& /*message*/) {}
void HandleCVCInvitation(const ServerMsg::CVCInvitation& /*message*/) {}

}  // namespace Protocol
