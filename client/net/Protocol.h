// Server message dispatch: the id table, the dispatch with its failure rules, the shared text
// forms of server texts, and the handler (apply step) of every server message.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "platform/kernel/MessageReader.h"

namespace Protocol {

// ---- Dispatch.

// How a handler's failures end (see DispatchIncomingMessages).
enum class TrapMode { Yes, No, Resume };

struct ServerMessageEntry {
  const char* handler;  // "HandleLogged"; 118 to 121 all "HandleCharacterStep"
  TrapMode trap;
  const char* component;  // log component of a trapped failure; mostly the handler name
  const char* prefix;     // put before a trapped failure's description; mostly ""
  // Reads the message's fields (all of them, or raises), sets `applying`, then runs the
  // handler on the message read.
  void (*parseAndApply)(MessageReader& reader, bool& applying);
};

inline constexpr size_t kServerMessageCount = 137;  // ids 0..136
extern const std::array<ServerMessageEntry, kServerMessageCount> ServerMessageTable;

enum class DispatchResult {
  Continue,  // every message of the frame ran
  Abandon,   // the rest of the frame is to be dropped: the reader may still hold data
};

// Runs the messages of one received frame in order, each read whole before its handler runs:
// - an id that is not 0..136, or an id field of another kind: Abandon, nothing logged;
// - a read that fails (a field of another kind 13, past the end or a count beyond the data
//   62): trap Yes logs with the entry's component and prefix, No under the handler name,
//   Resume logs nothing; then Abandon;
// - a handler that fails: trap Yes logs with the entry's component and prefix and the next
//   message runs; No logs under the handler name and Abandon; Resume logs nothing and the next
//   message runs.
// Failures are VbError (its number) and other std::exception (out of memory 7, else 51); other
// exceptions (the terminator's) pass through untouched.
DispatchResult DispatchIncomingMessages(MessageReader& reader);

// Tests watch the apply step through this hook: it runs with each message read, just before
// its handler and inside the same failure rules (so raising from it is a failing handler).
// An empty function removes it.
using ApplyHook = std::function<void(int32_t id, const ServerMsg::Any& message)>;
void SetApplyHookForTests(ApplyHook hook);

// ---- Shared text forms of server texts.

// A NUL list: one text whose items are separated by the character 0; "" is one empty item.
std::vector<std::string> SplitNulList(const std::string& text);

// How a console line of a server text looks.
struct ColouredText {
  std::string text;  // what is shown
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
  bool bold = false;
  bool italic = false;
  bool operator==(const ColouredText&) const = default;
};

// A text holding "~" carries its look: shown text ~ red ~ green ~ blue ~ bold ~ italic. The
// shown text is what stands before the first "~"; fields 2 to 6 (Mod_General::DelimitedField
// at "~") read as numbers (an optional sign and the digits that follow, 0 when there are
// none), colours above 255 taken as 255, bold and italic set when not 0. A text without "~"
// takes its look from row `fontRow` of the console font table (a row outside it raises 9).
ColouredText ParseColouredText(const std::string& text, int32_t fontRow);

// ---- Handlers: the apply step of each message, by id.

void HandleCountdownStart(const ServerMsg::CountdownStart& message);                  // 0
void HandleAddSlots(const ServerMsg::AddSlots& message);                              // 1
void HandleAlianceProposalsList(const ServerMsg::AlianceProposalsList& message);      // 2
void HandleAreaChanged(const ServerMsg::AreaChanged& message);                        // 3
void HandleAtributes(const ServerMsg::Atributes& message);                            // 4
void HandleBankEnd(const ServerMsg::BankEnd& message);                                // 5
void HandleBankInit(const ServerMsg::BankInit& message);                              // 6
void HandleBankOK(const ServerMsg::BankOK& message);                                  // 7
void HandleBlacksmithArmors(const ServerMsg::BlacksmithArmors& message);              // 8
void HandleBlacksmithWeapons(const ServerMsg::BlacksmithWeapons& message);            // 9
void HandleBlind(const ServerMsg::Blind& message);                                    // 10
void HandleBlindNoMore(const ServerMsg::BlindNoMore& message);                        // 11
void HandleBlockPosition(const ServerMsg::BlockPosition& message);                    // 12
void HandleBonifStatus(const ServerMsg::BonifStatus& message);                        // 13
void HandleCancelOfferItem(const ServerMsg::CancelOfferItem& message);                // 14
void HandleCarpenterObjects(const ServerMsg::CarpenterObjects& message);              // 15
void HandleChangeBankSlot(const ServerMsg::ChangeBankSlot& message);                  // 16
void HandleChangeInventorySlot(const ServerMsg::ChangeInventorySlot& message);        // 17
void HandleChangeMap(const ServerMsg::ChangeMap& message);                            // 18
void HandleChangeNPCInventorySlot(const ServerMsg::ChangeNPCInventorySlot& message);  // 19
void HandleChangeSpellSlot(const ServerMsg::ChangeSpellSlot& message);                // 20
void HandleChangeUserTradeSlot(const ServerMsg::ChangeUserTradeSlot& message);        // 21
void HandleCharacterChange(const ServerMsg::CharacterChange& message);                // 22
void HandleCharacterChangeBody(const ServerMsg::CharacterChangeBody& message);        // 23
void HandleCharacterChangeHelmet(const ServerMsg::CharacterChangeHelmet& message);    // 24
void HandleCharacterChangeNick(const ServerMsg::CharacterChangeNick& message);        // 25
void HandleCharacterChangeShield(const ServerMsg::CharacterChangeShield& message);    // 26
void HandleCharacterChangeSpecial(const ServerMsg::CharacterChangeSpecial& message);  // 27
void HandleCharacterChangeWeapon(const ServerMsg::CharacterChangeWeapon& message);    // 28
void HandleCharacterCreate(const ServerMsg::CharacterCreate& message);                // 29
void HandleCharacterInfo(const ServerMsg::CharacterInfo& message);                    // 30
void HandleCharacterRelocate(const ServerMsg::CharacterRelocate& message);            // 31
void HandleCharacterGone(const ServerMsg::CharacterGone& message);                    // 32
void HandleChatOverHead(const ServerMsg::ChatOverHead& message);                      // 33
void HandleCloseClient(const ServerMsg::CloseClient& message);                        // 34
void HandleCommerceChat(const ServerMsg::CommerceChat& message);                      // 35
void HandleCommerceEnd(const ServerMsg::CommerceEnd& message);                        // 36
void HandleCommerceInit(const ServerMsg::CommerceInit& message);                      // 37
void HandleConnectionReady(const ServerMsg::ConnectionReady& message);                // 38
void HandleConsoleMessage(const ServerMsg::ConsoleMessage& message);                  // 39
void HandleCreateDamage(const ServerMsg::CreateDamage& message);                      // 40
void HandleCreateFX(const ServerMsg::CreateFX& message);                              // 41
void HandleCreateProjectile(const ServerMsg::CreateProjectile& message);              // 42
void HandleDiceRoll(const ServerMsg::DiceRoll& message);                              // 43
void HandleDisconnect();                          // 44; also the closed connection's reset
void HandleDumb(const ServerMsg::Dumb& message);  // 45
void HandleDumbNoMore(const ServerMsg::DumbNoMore& message);                                  // 46
void HandleErrorMessage(const ServerMsg::ErrorMessage& message);                              // 47
void HandleFame(const ServerMsg::Fame& message);                                              // 48
void HandleOwnForcedStep(const ServerMsg::OwnForcedStep& message);                            // 49
void HandleGuildChat(const ServerMsg::GuildChat& message);                                    // 50
void HandleGuildDetails(const ServerMsg::GuildDetails& message);                              // 51
void HandleGuildLeaderInfo(const ServerMsg::GuildLeaderInfo& message);                        // 52
void HandleGuildList(const ServerMsg::GuildList& message);                                    // 53
void HandleGuildNews(const ServerMsg::GuildNews& message);                                    // 54
void HandleIntervalos(const ServerMsg::Intervalos& message);                                  // 55
void HandleLevelUp(const ServerMsg::LevelUp& message);                                        // 56
void HandleLogged(const ServerMsg::Logged& message);                                          // 57
void HandleMeditateToggle(const ServerMsg::MeditateToggle& message);                          // 58
void HandleMensajeshort(const ServerMsg::Mensajeshort& message);                              // 59
void HandleMiniStats(const ServerMsg::MiniStats& message);                                    // 60
void HandleMovimientSW(const ServerMsg::MovimientSW& message);                                // 61
void HandleMultiMessage(const ServerMsg::MultiMessage& message);                              // 62
void HandleNavigateToggle(const ServerMsg::NavigateToggle& message);                          // 63
void HandleObjectCreate(const ServerMsg::ObjectCreate& message);                              // 64
void HandleObjectDelete(const ServerMsg::ObjectDelete& message);                              // 65
void HandleOfferDetails(const ServerMsg::OfferDetails& message);                              // 66
void HandleParalizeOK(const ServerMsg::ParalizeOK& message);                                  // 67
void HandlePartyDetails(const ServerMsg::PartyDetails& message);                              // 68
void HandlePartyExit(const ServerMsg::PartyExit& message);                                    // 69
void HandlePauseToggle(const ServerMsg::PauseToggle& message);                                // 70
void HandlePeaceProposalsList(const ServerMsg::PeaceProposalsList& message);                  // 71
void HandlePlayMIDI(const ServerMsg::PlayMIDI& message);                                      // 72
void HandleWaveSound(const ServerMsg::WaveSound& message);                                    // 73
void HandlePong(const ServerMsg::Pong& message);                                              // 74
void HandlePosUpdate(const ServerMsg::PosUpdate& message);                                    // 75
void HandleRainToggle(const ServerMsg::RainToggle& message);                                  // 76
void HandleRemoveCharDialog(const ServerMsg::RemoveCharDialog& message);                      // 77
void HandleRemoveDialogs(const ServerMsg::RemoveDialogs& message);                            // 78
void HandleRestOK(const ServerMsg::RestOK& message);                                          // 79
void HandleSendPartyData(const ServerMsg::SendPartyData& message);                            // 80
void HandleSendSkills(const ServerMsg::SendSkills& message);                                  // 81
void HandleSetCombatMode(const ServerMsg::SetCombatMode& message);                            // 82
void HandleSetInvisible(const ServerMsg::SetInvisible& message);                              // 83
void HandleShowBlacksmithForm(const ServerMsg::ShowBlacksmithForm& message);                  // 84
void HandleShowCarpenterForm(const ServerMsg::ShowCarpenterForm& message);                    // 85
void HandleShowGMPanelForm(const ServerMsg::ShowGMPanelForm& message);                        // 86
void HandleShowGuildFundationForm(const ServerMsg::ShowGuildFundationForm& message);          // 87
void HandleShowMessageBox(const ServerMsg::ShowMessageBox& message);                          // 88
void HandleShowSignal(const ServerMsg::ShowSignal& message);                                  // 89
void HandleShowSOSForm(const ServerMsg::ShowSOSForm& message);                                // 90
void HandleShowUserRequest(const ServerMsg::ShowUserRequest& message);                        // 91
void HandleSpawnList(const ServerMsg::SpawnList& message);                                    // 92
void HandleStopWorking(const ServerMsg::StopWorking& message);                                // 93
void HandleTradeOK(const ServerMsg::TradeOK& message);                                        // 94
void HandleTrainerCreatureList(const ServerMsg::TrainerCreatureList& message);                // 95
void HandleUpdateBankGold(const ServerMsg::UpdateBankGold& message);                          // 96
void HandleUpdateDexterity(const ServerMsg::UpdateDexterity& message);                        // 97
void HandleUpdateEnvenenado(const ServerMsg::UpdateEnvenenado& message);                      // 98
void HandleUpdateExp(const ServerMsg::UpdateExp& message);                                    // 99
void HandleUpdateFaccion(const ServerMsg::UpdateFaccion& message);                            // 100
void HandleUpdateGold(const ServerMsg::UpdateGold& message);                                  // 101
void HandleUpdateHP(const ServerMsg::UpdateHP& message);                                      // 102
void HandleUpdateHungerAndThirst(const ServerMsg::UpdateHungerAndThirst& message);            // 103
void HandleUpdateMana(const ServerMsg::UpdateMana& message);                                  // 104
void HandleUpdateSta(const ServerMsg::UpdateSta& message);                                    // 105
void HandleUpdateStatsNew(const ServerMsg::UpdateStatsNew& message);                          // 106
void HandleUpdateStrenght(const ServerMsg::UpdateStrenght& message);                          // 107
void HandleUpdateStrenghtAndDexterity(const ServerMsg::UpdateStrenghtAndDexterity& message);  // 108
void HandleUpdateTagAndStatus(const ServerMsg::UpdateTagAndStatus& message);                  // 109
void HandleUpdateUserStats(const ServerMsg::UpdateUserStats& message);                        // 110
void HandleUserCharIndexInServer(const ServerMsg::UserCharIndexInServer& message);            // 111
void HandleUserCommerceEnd(const ServerMsg::UserCommerceEnd& message);                        // 112
void HandleUserCommerceInit(const ServerMsg::UserCommerceInit& message);                      // 113
void HandleUserIndexInServer(const ServerMsg::UserIndexInServer& message);                    // 114
void HandleUserNameList(const ServerMsg::UserNameList& message);                              // 115
void HandleUserOfferConfirm(const ServerMsg::UserOfferConfirm& message);                      // 116
void HandleWorkRequestTarget(const ServerMsg::WorkRequestTarget& message);                    // 117
void HandleCharacterStep(const ServerMsg::CharacterStep& message);                // 118-121
void HandleCharacterTurn(const ServerMsg::CharacterTurn& message);                // 122
void HandleShowBorrarPjForm(const ServerMsg::ShowBorrarPjForm& message);          // 123
void HandleBorrarMensajeConsola(const ServerMsg::BorrarMensajeConsola& message);  // 124
void HandleResetCharQuestion(const ServerMsg::ResetCharQuestion& message);        // 125
void HandleNameIconToggle(const ServerMsg::NameIconToggle& message);              // 126
void HandleCharacterFlags(const ServerMsg::CharacterFlags& message);              // 127
void HandleWorkMacroState(const ServerMsg::WorkMacroState& message);              // 128
void HandleShowSpecialForm(const ServerMsg::ShowSpecialForm& message);            // 129
void HandleQuestSheet(const ServerMsg::QuestSheet& message);                      // 130
void HandleQuestNames(const ServerMsg::QuestNames& message);                      // 131
void HandleCVC(const ServerMsg::CVC& message);                                    // 132
void HandleIndexedChatOverHead(const ServerMsg::IndexedChatOverHead& message);    // 133
void HandleCVCInvitation(const ServerMsg::CVCInvitation& message);                // 134
void HandleMiniMapMarks(const ServerMsg::MiniMapMarks& message);                  // 135
void HandleMiniMapHighlights(const ServerMsg::MiniMapHighlights& message);        // 136

}  // namespace Protocol
