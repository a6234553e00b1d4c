// The handlers of the user's status and statistics messages: figures, bars, states, the
// action intervals, reputation, skills and the work macro's switch. Each checks every field
// against its store before it changes anything: a value that does not fit raises 6 (9 for a
// class number) and leaves everything as it was.
#pragma once

#include <cstdint>
#include <string>

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandleCountdownStart(const ServerMsg::CountdownStart& message);                          // 0
void HandleBlind(const ServerMsg::Blind& message);                                            // 10
void HandleBlindNoMore(const ServerMsg::BlindNoMore& message);                                // 11
void HandleBonifStatus(const ServerMsg::BonifStatus& message);                                // 13
void HandleDumb(const ServerMsg::Dumb& message);                                              // 45
void HandleDumbNoMore(const ServerMsg::DumbNoMore& message);                                  // 46
void HandleFame(const ServerMsg::Fame& message);                                              // 48
void HandleIntervalos(const ServerMsg::Intervalos& message);                                  // 55
void HandleLevelUp(const ServerMsg::LevelUp& message);                                        // 56
void HandleMeditateToggle(const ServerMsg::MeditateToggle& message);                          // 58
void HandleMiniStats(const ServerMsg::MiniStats& message);                                    // 60
void HandleNavigateToggle(const ServerMsg::NavigateToggle& message);                          // 63
void HandleParalizeOK(const ServerMsg::ParalizeOK& message);                                  // 67
void HandlePauseToggle(const ServerMsg::PauseToggle& message);                                // 70
void HandleRestOK(const ServerMsg::RestOK& message);                                          // 79
void HandleSendSkills(const ServerMsg::SendSkills& message);                                  // 81
void HandleSetCombatMode(const ServerMsg::SetCombatMode& message);                            // 82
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
void HandleUpdateUserStats(const ServerMsg::UpdateUserStats& message);                        // 110
void HandleWorkMacroState(const ServerMsg::WorkMacroState& message);                          // 128

// When a bar is empty whatever the ratio: HP, stamina, hunger and thirst at a current value of
// 0 or less; mana at a maximum of 0 or less.
enum class BarZero : uint8_t { CurrentNotAbove0, MaximumNotAbove0 };
// A status bar's width: 97 x current / maximum rounded half to even, within 0..97; 0 for a
// maximum of 0 or less and when the rule says so.
int32_t StatusBarWidth(int32_t Current, int32_t Maximum, BarZero Rule);
// The level percentage: experience x 100 / experience to level, to two decimals (half to even)
// in the number style ("24,68%", "12,5%", "50%"); "0%" when the level needs no experience.
std::string LevelPercentText(int64_t Experience, int64_t ExperienceToLevel);

}  // namespace Protocol
