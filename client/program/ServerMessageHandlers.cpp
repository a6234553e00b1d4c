// The server message handler table: every message id paired with the handler that applies it,
// grouped by the part of the client whose state it changes. A handler lives beside that state
// (the world's in client/engine, a window's beside the window); only this table names them all.
#include "client/program/ServerMessageHandlers.h"

#include "client/engine/Protocol_Handlers_Characters.h"
#include "client/engine/Protocol_Handlers_World.h"
#include "client/net/Protocol.h"
#include "client/windows/Protocol_Handlers_Console.h"
#include "client/windows/Protocol_Handlers_Guild.h"
#include "client/windows/Protocol_Handlers_GuildSheets.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/Protocol_Handlers_Login.h"
#include "client/windows/Protocol_Handlers_Party.h"
#include "client/windows/Protocol_Handlers_Staff.h"
#include "client/windows/Protocol_Handlers_Status.h"

namespace {

using namespace Protocol;

// One line per message (its id is the message type's kId); a message with no handler yet is
// read whole and changes nothing. No trailing comments: a changed line must not realign others.
constexpr Protocol::HandlerBinding kServerMessageHandlers[] = {
    // ---- The connection (client/net).
    On<ServerMsg::ConnectionReady, HandleConnectionReady>(),

    // ---- Login, front screens, message windows (client/windows/Protocol_Handlers_Login).
    On<ServerMsg::Atributes, HandleAtributes>(),
    On<ServerMsg::CloseClient, HandleCloseClient>(),
    On<ServerMsg::DiceRoll, HandleDiceRoll>(),
    On<ServerMsg::Disconnect, HandleDisconnect>(),
    On<ServerMsg::ErrorMessage, HandleErrorMessage>(),
    On<ServerMsg::Logged, HandleLogged>(),
    On<ServerMsg::ShowMessageBox, HandleShowMessageBox>(),
    On<ServerMsg::UserIndexInServer, HandleUserIndexInServer>(),
    On<ServerMsg::ShowBorrarPjForm, HandleShowBorrarPjForm>(),
    On<ServerMsg::ResetCharQuestion, HandleResetCharQuestion>(),
    On<ServerMsg::ShowSpecialForm, HandleShowSpecialForm>(),

    // ---- Map, position, world sounds and marks (client/engine/Protocol_Handlers_World).
    On<ServerMsg::AreaChanged, HandleAreaChanged>(),
    On<ServerMsg::BlockPosition, HandleBlockPosition>(),
    On<ServerMsg::ChangeMap, HandleChangeMap>(),
    On<ServerMsg::OwnForcedStep, HandleOwnForcedStep>(),
    On<ServerMsg::ObjectCreate, HandleObjectCreate>(),
    On<ServerMsg::ObjectDelete, HandleObjectDelete>(),
    On<ServerMsg::PlayMIDI, HandlePlayMIDI>(),
    On<ServerMsg::WaveSound, HandleWaveSound>(),
    On<ServerMsg::PosUpdate, HandlePosUpdate>(),
    On<ServerMsg::RainToggle, HandleRainToggle>(),
    On<ServerMsg::ShowSignal, HandleShowSignal>(),
    On<ServerMsg::UserCharIndexInServer, HandleUserCharIndexInServer>(),
    On<ServerMsg::MiniMapMarks, HandleMiniMapMarks>(),
    On<ServerMsg::MiniMapHighlights, HandleMiniMapHighlights>(),

    // ---- The characters in the world (client/engine/Protocol_Handlers_Characters).
    On<ServerMsg::CharacterChange, HandleCharacterChange>(),
    On<ServerMsg::CharacterChangeBody, HandleCharacterChangeBody>(),
    On<ServerMsg::CharacterChangeHelmet, HandleCharacterChangeHelmet>(),
    On<ServerMsg::CharacterChangeNick, HandleCharacterChangeNick>(),
    On<ServerMsg::CharacterChangeShield, HandleCharacterChangeShield>(),
    On<ServerMsg::CharacterChangeSpecial, HandleCharacterChangeSpecial>(),
    On<ServerMsg::CharacterChangeWeapon, HandleCharacterChangeWeapon>(),
    On<ServerMsg::CharacterCreate, HandleCharacterCreate>(),
    On<ServerMsg::CharacterRelocate, HandleCharacterRelocate>(),
    On<ServerMsg::CharacterGone, HandleCharacterGone>(),
    On<ServerMsg::ChatOverHead, HandleChatOverHead>(),
    On<ServerMsg::CreateDamage, HandleCreateDamage>(),
    On<ServerMsg::CreateFX, HandleCreateFX>(),
    On<ServerMsg::CreateProjectile, HandleCreateProjectile>(),
    On<ServerMsg::MovimientSW, HandleMovimientSW>(),
    On<ServerMsg::RemoveCharDialog, HandleRemoveCharDialog>(),
    On<ServerMsg::RemoveDialogs, HandleRemoveDialogs>(),
    On<ServerMsg::SetInvisible, HandleSetInvisible>(),
    On<ServerMsg::UpdateTagAndStatus, HandleUpdateTagAndStatus>(),
    On<ServerMsg::CharacterStep, HandleCharacterStep>(),  // 118-121
    On<ServerMsg::CharacterTurn, HandleCharacterTurn>(),
    On<ServerMsg::NameIconToggle, HandleNameIconToggle>(),
    On<ServerMsg::CharacterFlags, HandleCharacterFlags>(),
    On<ServerMsg::IndexedChatOverHead, HandleIndexedChatOverHead>(),

    // ---- The user's figures, states and statistics (client/windows/Protocol_Handlers_Status).
    On<ServerMsg::CountdownStart, HandleCountdownStart>(),
    On<ServerMsg::Blind, HandleBlind>(),
    On<ServerMsg::BlindNoMore, HandleBlindNoMore>(),
    On<ServerMsg::BonifStatus, HandleBonifStatus>(),
    On<ServerMsg::Dumb, HandleDumb>(),
    On<ServerMsg::DumbNoMore, HandleDumbNoMore>(),
    On<ServerMsg::Fame, HandleFame>(),
    On<ServerMsg::Intervalos, HandleIntervalos>(),
    On<ServerMsg::LevelUp, HandleLevelUp>(),
    On<ServerMsg::MeditateToggle, HandleMeditateToggle>(),
    On<ServerMsg::MiniStats, HandleMiniStats>(),
    On<ServerMsg::NavigateToggle, HandleNavigateToggle>(),
    On<ServerMsg::ParalizeOK, HandleParalizeOK>(),
    On<ServerMsg::PauseToggle, HandlePauseToggle>(),
    On<ServerMsg::RestOK, HandleRestOK>(),
    On<ServerMsg::SendSkills, HandleSendSkills>(),
    On<ServerMsg::SetCombatMode, HandleSetCombatMode>(),
    On<ServerMsg::UpdateDexterity, HandleUpdateDexterity>(),
    On<ServerMsg::UpdateEnvenenado, HandleUpdateEnvenenado>(),
    On<ServerMsg::UpdateExp, HandleUpdateExp>(),
    On<ServerMsg::UpdateFaccion, HandleUpdateFaccion>(),
    On<ServerMsg::UpdateGold, HandleUpdateGold>(),
    On<ServerMsg::UpdateHP, HandleUpdateHP>(),
    On<ServerMsg::UpdateHungerAndThirst, HandleUpdateHungerAndThirst>(),
    On<ServerMsg::UpdateMana, HandleUpdateMana>(),
    On<ServerMsg::UpdateSta, HandleUpdateSta>(),
    On<ServerMsg::UpdateStatsNew, HandleUpdateStatsNew>(),
    On<ServerMsg::UpdateStrenght, HandleUpdateStrenght>(),
    On<ServerMsg::UpdateStrenghtAndDexterity, HandleUpdateStrenghtAndDexterity>(),
    On<ServerMsg::UpdateUserStats, HandleUpdateUserStats>(),
    On<ServerMsg::WorkMacroState, HandleWorkMacroState>(),

    // ---- The console and its notices (client/windows/Protocol_Handlers_Console).
    On<ServerMsg::ConsoleMessage, HandleConsoleMessage>(),
    On<ServerMsg::Mensajeshort, HandleMensajeshort>(),
    On<ServerMsg::MultiMessage, HandleMultiMessage>(),
    On<ServerMsg::Pong, HandlePong>(),
    On<ServerMsg::ShowSOSForm, HandleShowSOSForm>(),
    On<ServerMsg::StopWorking, HandleStopWorking>(),
    On<ServerMsg::WorkRequestTarget, HandleWorkRequestTarget>(),
    On<ServerMsg::BorrarMensajeConsola, HandleBorrarMensajeConsola>(),

    // ---- Inventory, spells, bank, trades and crafting (client/windows/Protocol_Handlers_Items).
    On<ServerMsg::AddSlots, HandleAddSlots>(),
    On<ServerMsg::BankEnd, HandleBankEnd>(),
    On<ServerMsg::BankInit, HandleBankInit>(),
    On<ServerMsg::BankOK, HandleBankOK>(),
    On<ServerMsg::ChangeBankSlot, HandleChangeBankSlot>(),
    On<ServerMsg::ChangeInventorySlot, HandleChangeInventorySlot>(),
    On<ServerMsg::ChangeNPCInventorySlot, HandleChangeNPCInventorySlot>(),
    On<ServerMsg::ChangeSpellSlot, HandleChangeSpellSlot>(),
    On<ServerMsg::CommerceEnd, HandleCommerceEnd>(),
    On<ServerMsg::CommerceInit, HandleCommerceInit>(),
    On<ServerMsg::TradeOK, HandleTradeOK>(),
    On<ServerMsg::UpdateBankGold, HandleUpdateBankGold>(),
    On<ServerMsg::BlacksmithArmors, HandleBlacksmithArmors>(),
    On<ServerMsg::BlacksmithWeapons, HandleBlacksmithWeapons>(),
    On<ServerMsg::CarpenterObjects, HandleCarpenterObjects>(),
    On<ServerMsg::ShowBlacksmithForm, HandleShowBlacksmithForm>(),
    On<ServerMsg::ShowCarpenterForm, HandleShowCarpenterForm>(),
    On<ServerMsg::TrainerCreatureList, HandleTrainerCreatureList>(),
    On<ServerMsg::CancelOfferItem, HandleCancelOfferItem>(),
    On<ServerMsg::ChangeUserTradeSlot, HandleChangeUserTradeSlot>(),
    On<ServerMsg::CommerceChat, HandleCommerceChat>(),
    On<ServerMsg::UserCommerceEnd, HandleUserCommerceEnd>(),
    On<ServerMsg::UserCommerceInit, HandleUserCommerceInit>(),
    On<ServerMsg::UserOfferConfirm, HandleUserOfferConfirm>(),

    // ---- Guilds (client/windows/Protocol_Handlers_Guild and _GuildSheets); parties, quests and
    // the clan lobby (client/windows/Protocol_Handlers_Party).
    On<ServerMsg::AlianceProposalsList, HandleAlianceProposalsList>(),
    On<ServerMsg::CharacterInfo, HandleCharacterInfo>(),
    On<ServerMsg::GuildChat, HandleGuildChat>(),
    On<ServerMsg::GuildDetails, HandleGuildDetails>(),
    On<ServerMsg::GuildLeaderInfo, HandleGuildLeaderInfo>(),
    On<ServerMsg::GuildList, HandleGuildList>(),
    On<ServerMsg::GuildNews, HandleGuildNews>(),
    On<ServerMsg::PartyDetails, HandlePartyDetails>(),
    On<ServerMsg::PartyExit, HandlePartyExit>(),
    On<ServerMsg::PeaceProposalsList, HandlePeaceProposalsList>(),
    On<ServerMsg::SendPartyData, HandleSendPartyData>(),
    On<ServerMsg::ShowGuildFundationForm, HandleShowGuildFundationForm>(),
    On<ServerMsg::OfferDetails, HandleOfferDetails>(),
    On<ServerMsg::ShowUserRequest, HandleShowUserRequest>(),
    On<ServerMsg::QuestSheet, HandleQuestSheet>(),
    On<ServerMsg::QuestNames, HandleQuestNames>(),
    On<ServerMsg::CVC, HandleCVC>(),
    On<ServerMsg::CVCInvitation, HandleCVCInvitation>(),

    // ---- The staff panel and the spawn list (client/windows/Protocol_Handlers_Staff).
    On<ServerMsg::ShowGMPanelForm, HandleShowGMPanelForm>(),
    On<ServerMsg::SpawnList, HandleSpawnList>(),
    On<ServerMsg::UserNameList, HandleUserNameList>(),
};

// Checked while compiling, which is possible because the table is constexpr: a message left out,
// or one bound on two lines, stops the build with the text below instead of showing up as a wrong
// or absent reaction at run time. Adding a server message therefore takes two changes that go
// together, the message type and its On<message, handler>() line here. Put the line in the group
// whose header declares the handler, and include that header above if the group is new. Removing a
// message means removing its line too.
static_assert(Protocol::NamesEveryMessageOnce(kServerMessageHandlers),
              "every server message needs exactly one line in the table");

}  // namespace

// The table sits in the unnamed namespace, so this function is the way for other code to put it to
// use. It is an explicit call and not a static initialiser, so the caller decides when the
// bindings take effect, and a test can drive the dispatch without running the whole start-up. It
// takes no arguments and builds nothing: each call hands over the same constant table, whatever
// was bound before.
void InstallServerMessageHandlers() {
  // The table is a namespace-scope constant and lives as long as the process, so its storage
  // cannot go away while messages are still being dispatched. A table built inside this function
  // would not give that guarantee. The handlers themselves run later, when messages arrive, and
  // none is called here.
  Protocol::SetHandlers(kServerMessageHandlers);
}
