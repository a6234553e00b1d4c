// The client message writers: one per client message id, each writing the id and its fields
// into the shared outgoing message and sending it.
//
// Every writer clears the outgoing message, writes its id as Int, then its fields in order,
// and hands the message to modNetwork::SendOutgoingMessage (flushed only by the ping). Field
// kinds: Int and Int32 are both Longs; an Int8 field keeps the low byte of the value passed
// (the callers keep values in range); Bool; String as Windows-1252 bytes, NUL allowed. The
// writers check no values. A String above 65,535 bytes raises VbError 5 in the caller and
// nothing is sent. Without a connection nothing is sent and nothing is raised.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Protocol_Writes {

// ---- State that outlives a single message.

struct WritesState {
  // The alternating bytes: 0 at start and after each disconnection, then 2, 1, 2, ...
  uint8_t DropAlternation = 0;    // the drop message (33)
  uint8_t PotionAlternation = 0;  // the potion messages (271 to 274)
  // The clock reading (Mod_General::TickCountMasked) when the last ping was written.
  int64_t PingSentAt = 0;

  void Reset() { *this = WritesState{}; }
};

extern WritesState State;

// Gives the connection a fresh outgoing message; anything left in the old one is dropped.
// Called when a connection is opened.
void InitWriter();

// Puts both alternating bytes back to 0; called on every disconnection.
void ResetAlternation();

// The client program's version, sent with the login and new-character messages.
struct ClientVersion {
  int32_t Major = 1;
  int32_t Minor = 1;
  int32_t Revision = 0;
};
ClientVersion CurrentVersion();
// Tests send another version; std::nullopt gives the program's own again.
void SetClientVersionForTests(std::optional<ClientVersion> version);

// ---- What the writers do to the outgoing message, for tests: Int and Int32 leave the same
// bytes, and the flush flag never reaches them.
enum class WriteStep : uint8_t {
  Clear,        // a writer starts
  WriteInt,     // number
  WriteInt32,   // number
  WriteInt8,    // number: the byte written
  WriteBool,    // number: 0 or 1
  WriteString,  // text
  Send,         // handed to SendOutgoingMessage without flush
  SendFlush,    // handed to SendOutgoingMessage with flush
};
// Called after each step has been done (a field write that raises is not reported).
using WriteObserver = std::function<void(WriteStep step, int32_t number, std::string_view text)>;
// An empty function removes the observer.
void SetWriteObserverForTests(WriteObserver observer);

// ---- Argument records of the longer messages.

// The creation choices sent with a new character (the account fields come from Account).
struct CreationChoices {
  int32_t Race = 1;        // 1..5
  int32_t Gender = 1;      // 1 man, 2 woman
  int32_t Class = 4;       // 1..15
  int32_t Home = 1;        // home city
  std::string SkillsText;  // "3-5|7-5": skill number, "-", points, for each skill with points
};

// An event created on the events window.
struct EventRequest {
  int32_t Kind = 1;  // the kind chosen last on the window (EventKind), 1..4
  int32_t Quota = 0;
  int32_t Fee = 0;
  int32_t ItemsDrop = 0;  // 0 or 1
  int32_t Exchanges = 0;
  int32_t Gold = 0;
  int32_t MinLevel = 0;
  int32_t MaxLevel = 0;
  // 1 = the class may not take part, in the window's check-box order: mage, cleric, warrior,
  // assassin, thief, bard, druid, bandit, paladin, hunter, worker, pirate.
  std::array<int32_t, 12> ExcludedClasses{};
};

// ---- Connection, account and characters.

void WriteKeepAlive();  // 0
// 8: account name, password, machine serial, version major, minor, revision.
void WriteCharacterLogin();
// 10: the login fields, then race, gender, class, e-mail, home, PIN, skills text.
void WriteCharacterCreation(const CreationChoices& Choices);
void WriteCmdPing();  // 114: stores PingSentAt first; the only message sent with flush
void WriteNewPasswordForm(const std::string& OldPassword, const std::string& NewPassword);  // 106
void WriteResetCharConfirm();                                                               // 265
// 267: name, password, PIN, e-mail.
void WriteDeleteCharacterForm(const std::string& Name, const std::string& Password,
                              const std::string& Pin, const std::string& Email);
void WriteFaceChange(int32_t Head);                   // 278
void WriteNewCharacterName(const std::string& Name);  // 279
void WriteNewClanName(const std::string& Name);       // 280

// ---- Movement, map clicks and actions.

void WriteOwnStep(int32_t Heading);               // 14: 1 north, 2 east, 3 south, 4 west
void WriteOwnTurn(int32_t Heading);               // 45
void WriteAskOwnPosition();                       // 15
void WriteMeleeStrike();                          // 16
void WriteTakeFloorObject();                      // 17
void WriteAttackLockToggle();                     // 18
void WriteDragLockToggle();                       // 19
void WriteHomeKeyAction();                        // 20
void WriteTileClick(int32_t X, int32_t Y);        // 35
void WriteTileDoubleClick(int32_t X, int32_t Y);  // 36
void WriteSkillStart(int32_t Skill);              // 37
// 42: tile, skill, then the clock (TickCountMasked without its top bit) as Int32.
void WriteSkillTargetClick(int32_t X, int32_t Y, int32_t Skill);
void WriteSpellSlotCast(int32_t SpellSlot);  // 34
void WriteLanzar(int32_t SpellSlot);         // 275
// 276: tile, then the free-tile flag as a random byte: 126..255 when set, 0..125 when clear.
void WriteMagicTargetClick(int32_t X, int32_t Y, bool FreeTile);
void WriteSpellSlotShift(bool Up, int32_t SpellSlot);                  // 52
void WriteFightStanceKey();                                            // 121
void WriteF3KeyAction();                                               // 125
void WriteSkillPointsAssigned(const std::array<int32_t, 21>& Points);  // 46: skills 1 to 21
void WriteTrainerSummon(int32_t Creature);                             // 47: list index + 1
void WriteStatsRequest22();  // 22; the statistics window asks 22, 24, 25, 23 in that order
void WriteStatsRequest23();  // 23
void WriteStatsRequest24();  // 24
void WriteStatsRequest25();  // 25

// ---- Inventory, vault, crafting.

void WriteSwapBankSlots(int32_t From, int32_t To);                         // 1
void WriteDropOnTile(int32_t X, int32_t Y, int32_t Slot, int32_t Amount);  // 2
void WriteSwapInventorySlots(int32_t From, int32_t To);                    // 3
// 33: slot, amount (Int32), then the next drop alternating byte.
void WriteDropSlot(int32_t Slot, int32_t Amount);
void WriteUseSlot(int32_t Slot);               // 39
void WriteEquipSlot(int32_t Slot);             // 44
void WriteInventoryDoubleClick(int32_t Slot);  // 288
void WriteSwitchPanel(int32_t SelectedSlot);   // 270
// 271 (started by the use key) or 272: slot, then the next potion alternating byte.
void WriteUsePotion(int32_t Slot, bool UseKey);
// 273 (started by the use key) or 274: no field, but the potion byte still advances.
void WriteUsePotionAgain(bool UseKey);
void WriteHerreroCraft(int32_t Object);                 // 40
void WriteCarpCraft(int32_t Object);                    // 41
void WriteCraftQuantity(int32_t Quantity);              // 115: Int32
void WriteCloseVault();                                 // 30
void WriteVaultTakeItem(int32_t Slot, int32_t Amount);  // 49
void WriteVaultPutItem(int32_t Slot, int32_t Amount);   // 51
void WriteVaultSlotShift(bool Up, int32_t Slot);        // 53

// ---- Trade.

void WriteCloseNpcTrade();                          // 26
void WriteCancelPlayerTrade();                      // 27
void WriteConfirmOwnOffer();                        // 28
void WriteTradeChatLine(const std::string& Text);   // 29
void WriteAcceptPeerOffer();                        // 31
void WriteRejectPeerOffer();                        // 32
void WriteNpcBuy(int32_t NpcSlot, int32_t Amount);  // 48: slot, amount, then the byte 0
void WriteNpcSell(int32_t Slot, int32_t Amount);    // 50
// 55: inventory slot (31 gold, 0 taking back), amount (Int32, negative takes back), offer slot
// (21 gold).
void WritePeerOfferChange(int32_t InvSlot, int32_t Amount, int32_t OfferSlot);

// ---- Chat lines.

void WriteSpeechLine(const std::string& Text);                      // 11 (also "/HOGAR")
void WriteShoutLine(const std::string& Text);                       // 12
void WritePrivateLine(int32_t CharIndex, const std::string& Text);  // 13
void WriteClanChatLine(const std::string& Text);                    // 97
void WriteDotMessage(const std::string& Text);                      // 135
void WritePartyChatLine(const std::string& Text);                   // 261

// ---- Clans.

void WriteOpenClanWindow();  // 21
// 43: the codex lines joined with code 0 between them (none after the last).
void WriteFoundClanDetails(const std::string& Description, const std::string& Name,
                           const std::string& Web, const std::vector<std::string>& Codex);
// 54: as 43, description and codex only.
void WriteClanDescriptionAndCodex(const std::string& Description,
                                  const std::vector<std::string>& Codex);
void WriteClanPeaceAccept(int32_t Proposal);                                        // 56
void WriteClanAllianceReject(int32_t Proposal);                                     // 57
void WriteClanPeaceReject(int32_t Proposal);                                        // 58
void WriteClanAllianceAccept(int32_t Proposal);                                     // 59
void WriteClanPeaceProposal(int32_t Clan, const std::string& Text);                 // 60
void WriteClanAllianceProposal(int32_t Clan, const std::string& Text);              // 61
void WriteClanAllianceTextAsk(int32_t Proposal);                                    // 62
void WriteClanPeaceTextAsk(int32_t Proposal);                                       // 63
void WriteClanApplicantTextAsk(const std::string& Name);                            // 64
void WriteClanPeaceListAsk();                                                       // 66
void WriteClanWarDeclaration(int32_t Clan);                                         // 67
void WriteClanWebAddress(const std::string& Web);                                   // 68
void WriteClanApplicantAccept(const std::string& Name);                             // 69
void WriteClanApplicantReject(const std::string& Name, const std::string& Reason);  // 70
void WriteClanMemberExpel(const std::string& Name);                                 // 71
void WriteClanNewsText(const std::string& News);                                    // 72
void WriteClanPersonDetailsAsk(const std::string& Name);                            // 73
void WriteClanElectionsOpen();                                                      // 74
void WriteClanApplication(int32_t Clan, const std::string& Text);                   // 75
void WriteClanDetailsAsk(int32_t Clan);                                             // 76
// 113: 0, 2 or 1 from the founding window's three options; 3 from "/FUNDARCLANGM".
void WriteClanAlignmentChoice(int32_t Alignment);
// 286, clan against clan: the sub-id byte, then by sub-id: 1 clan name and maximum members
// (byte); 2 and 3 the challenging clan; 4 the selection (names joined by ","); 5 to 7 nothing.
// A sub-id that needs a value the call does not give raises VbError 9 and sends nothing.
void WriteCVC(int32_t Sub);
void WriteCVC(int32_t Sub, const std::string& Text);
void WriteCVC(int32_t Sub, const std::string& Clan, int32_t MaxMembers);

// ---- Parties, duels, events, quests.

void WriteCmdSalirParty();                                       // 122
void WritePartyMemberAction(const std::string& Name);            // 123
void WritePartyAcceptRequest(const std::string& Name);           // 127
void WritePartyExpShares(const std::array<int32_t, 5>& Shares);  // 128: members 1 to 5
void WriteCmdCrearParty();                                       // 129
void WriteRechazarReto(const std::string& Name);                 // 130
void WriteRetar(const std::string& Name);                        // 131
// 132: the last flag is true when resurrection is forbidden.
void WriteReto2vs2(const std::string& Partner, const std::string& Opponent1,
                   const std::string& Opponent2, bool ForItems, int32_t Gold, int32_t Potions,
                   bool ResurrectionForbidden);
// 133: the three flags are bytes 0 or 1.
void WriteReto1vs1(const std::string& Opponent, int32_t Gold, int32_t ForItems, int32_t Potions,
                   int32_t Planted, int32_t NoHelmetsShields);
// 266: the last flag is true when resurrection is allowed.
void WriteReto3vs3(const std::string& Partner1, const std::string& Partner2,
                   const std::string& Opponent1, const std::string& Opponent2,
                   const std::string& Opponent3, bool ForItems, int32_t Gold, int32_t Potions,
                   bool ResurrectionAllowed);
void WriteRetoBot(int32_t BotLevel, int32_t BotClass);  // 287
void WriteActivar();                                    // 134
void WriteAbandonar();                                  // 136
void WriteBail(int32_t Amount);                         // 137: Int32
// 254: kind, quota, fee (Int32), items drop, exchanges (Int32), gold (Int32), minimum and
// maximum level, the 12 class flags: 20 fields.
void WriteCreateEvent(const EventRequest& Event);
void WriteLeaveEvent();                      // 255
void WriteJoinEvent();                       // 256
void WriteCancelEvent();                     // 257
void WriteNivel();                           // 263
void WriteNivelGM();                         // 264
void WriteCheque(const std::string& Code);   // 277
void WriteCmdQuest();                        // 281
void WriteQuestInfoAccept();                 // 282
void WriteCmdInfoQuest();                    // 283
void WriteQuestPick(int32_t Quest);          // 284: list index + 1
void WriteQuestsFormAbandon(int32_t Quest);  // 285

// ---- Player chat-line commands.

void WriteCmdDepositarTodo();                        // 4
void WriteCmdRetirarTodo();                          // 5
void WriteCmdDisolverClan();                         // 6
void WriteCmdReanudarClan(const std::string& Text);  // 7
void WriteCmdOnline();                               // 77
void WriteCmdSalir();                                // 78
void WriteCmdSalirClan();                            // 79
void WriteCmdBalance();                              // 80
void WriteCmdQuieto();                               // 81
void WriteCmdAcompanar();                            // 82
void WriteCmdLiberar();                              // 83
void WriteCmdEntrenar();                             // 84
void WriteCmdDescansar();                            // 85
void WriteCmdMeditar();                              // 86
void WriteCmdResucitar();                            // 87
void WriteCmdCurar();                                // 88
void WriteCmdAyuda();                                // 89
void WriteCmdEst();                                  // 90
void WriteCmdComerciar();                            // 91
void WriteCmdBoveda();                               // 92
void WriteCmdEnlistar();                             // 93
void WriteCmdInformacion();                          // 94
void WriteCmdRecompensa();                           // 95
void WriteCmdUptime();                               // 96
void WriteCmdCentinela(const std::string& Code);     // 98
void WriteCmdOnlineClan();                           // 99
void WriteCmdBmsg(const std::string& Text);          // 100
void WriteCmdRol(const std::string& Question);       // 101
void WriteCmdGm();                                   // 102
void WriteCmdDesc(const std::string& Description);   // 103
void WriteCmdVoto(const std::string& Name);          // 104
void WriteCmdPenas(const std::string& Name);         // 105
void WriteCmdApostar(int32_t Amount);                // 107
void WriteCmdRetirarFaccion();                       // 108
void WriteCmdRetirar(int32_t Amount);                // 109: Int32
void WriteCmdDepositar(int32_t Amount);              // 110: Int32
void WriteCmdDenunciar(const std::string& Text);     // 111
void WriteCmdFundarClan();                           // 112
void WriteCmdCompartirNpc();                         // 117
void WriteCmdNoCompartirNpc();                       // 118
void WriteCmdConsulta();                             // 119

// ---- Staff commands.

void WriteCmdGmsg(const std::string& Text);     // 138
void WriteCmdShowName();                        // 139
void WriteCmdOnlineReal();                      // 140
void WriteCmdOnlineCaos();                      // 141
void WriteCmdIrCerca(const std::string& Name);  // 142
void WriteCmdHora();                            // 143
void WriteCmdDonde(const std::string& Name);    // 144
void WriteCmdNene(int32_t Map);                 // 145
void WriteCmdTelepLoc();                        // 146
// 147: name ("YO" for oneself), map, tile.
void WriteCmdTelep(const std::string& Name, int32_t Map, int32_t X, int32_t Y);
void WriteCmdSilenciar(const std::string& Name);                         // 148
void WriteCmdShowSos();                                                  // 149
void WriteCmdIra(const std::string& Name);                               // 151
void WriteCmdInvisible();                                                // 152
void WriteCmdPanelGm();                                                  // 153
void WriteGmPanelRefresh();                                              // 154
void WriteCmdTrabajando();                                               // 155
void WriteRMata();                                                       // 156
void WriteCmdPenar(const std::string& Name, const std::string& Reason);  // 157
// 158: name, field code, value, second value (may be empty).
void WriteCmdMod(const std::string& Name, int32_t FieldCode, const std::string& Value,
                 const std::string& SecondValue);
void WriteCmdInfo(const std::string& Name);                            // 159
void WriteCmdStat(const std::string& Name);                            // 160
void WriteCmdBal(const std::string& Name);                             // 161
void WriteCmdInv(const std::string& Name);                             // 162
void WriteCmdBov(const std::string& Name);                             // 163
void WriteCmdSkills(const std::string& Name);                          // 164
void WriteCmdRevivir(const std::string& Name);                         // 165
void WriteCmdOnlineGm();                                               // 166
void WriteCmdOnlineMap(int32_t Map);                                   // 167
void WriteCmdPerdon(const std::string& Name);                          // 168
void WriteCmdEchar(const std::string& Name);                           // 169
void WriteCmdEjecutar(const std::string& Name, int32_t DropItems);     // 170
void WriteCmdBan(const std::string& Name, const std::string& Reason);  // 171
void WriteCmdUnban(const std::string& Name);                           // 172
void WriteCmdSeguir();                                                 // 173
void WriteCmdSum(const std::string& Name);                             // 174
void WriteCmdCc();                                                     // 175
void WriteSpawnListPick(int32_t Creature);                             // 176: list index + 1
void WriteCmdResetInv();                                               // 177
void WriteCmdLimpiar(int32_t Value);                                   // 178
void WriteCmdRmsg(const std::string& Text);                            // 179
void WriteCmdNick2Ip(const std::string& Name);                         // 180
// 181: the four parts of an IPv4 address, first to last; any other count sends nothing.
void WriteCmdIp2Nick(const std::vector<uint8_t>& Address);
void WriteCmdOnClan(const std::string& Clan);                        // 182
void WriteCmdCt(int32_t Map, int32_t X, int32_t Y, int32_t Radius);  // 183
void WriteCmdDt();                                                   // 184
void WriteCmdLluvia();                                               // 185
// 186: true for "/SETDESCRIPTION", false for "/SETDESC".
void WriteCmdSetDesc(const std::string& Description, bool LongForm);
void WriteCmdForceMidiMap(int32_t Music, int32_t Map);                            // 187
void WriteCmdForceWavMap(int32_t Sound, int32_t Map, int32_t X, int32_t Y);       // 188
void WriteCmdRealMsg(const std::string& Text);                                    // 189
void WriteCmdCaosMsg(const std::string& Text);                                    // 190
void WriteCmdCiuMsg(const std::string& Text);                                     // 191
void WriteCmdCriMsg(const std::string& Text);                                     // 192
void WriteCmdTalkAs(const std::string& Text);                                     // 193
void WriteCmdMassDest();                                                          // 194
void WriteCmdAceptConse(const std::string& Name);                                 // 195
void WriteCmdAceptConseCaos(const std::string& Name);                             // 196
void WriteCmdPiso();                                                              // 197
void WriteCmdEstupido(const std::string& Name);                                   // 198
void WriteCmdNoEstupido(const std::string& Name);                                 // 199
void WriteCmdKickConse(const std::string& Name);                                  // 200
void WriteCmdTriggerSet(int32_t Trigger);                                         // 201: 0..6
void WriteCmdTriggerAsk();                                                        // 202
void WriteCmdBanIpList();                                                         // 203
void WriteCmdBanIpReload();                                                       // 204
void WriteCmdMiembrosClan(const std::string& Clan);                               // 205
void WriteCmdBanClan(const std::string& Clan);                                    // 206
void WriteCmdBanIp(const std::string& AddressOrName, const std::string& Reason);  // 207
void WriteCmdUnbanIp(const std::vector<uint8_t>& Address);                        // 208: as 181
void WriteCmdCi(int32_t Object, int32_t Amount);                                  // 209
void WriteCmdDest();                                                              // 210
void WriteCmdNoCaos(const std::string& Name);                                     // 211
void WriteCmdNoReal(const std::string& Name);                                     // 212
void WriteCmdForceMidi(int32_t Music);                                            // 213
void WriteCmdForceWav(int32_t Sound);                                             // 214
// 215: name, penalty number (byte), new penalty text.
void WriteCmdBorrarPena(const std::string& Name, int32_t Penalty, const std::string& NewText);
void WriteCmdBloq();                                                         // 216
void WriteCmdMata();                                                         // 217
void WriteCmdMassKill();                                                     // 218
void WriteCmdLastIp(const std::string& Name);                                // 219
void WriteCmdSmsg(const std::string& Text);                                  // 220
void WriteCmdAcc(int32_t Npc);                                               // 221
void WriteCmdRacc(int32_t Npc);                                              // 222
void WriteCmdHabilitar();                                                    // 223
void WriteCmdConden(const std::string& Name);                                // 224
void WriteCmdRajar(const std::string& Name);                                 // 225
void WriteCmdRajarClan(const std::string& Name);                             // 226
void WriteCmdLastEmail(const std::string& Name);                             // 227
void WriteCmdApass(const std::string& Target, const std::string& Source);    // 228
void WriteCmdAemail(const std::string& Name, const std::string& Email);      // 229
void WriteCmdAname(const std::string& OldName, const std::string& NewName);  // 230
void WriteCmdCentinelaActivado();                                            // 231
void WriteCmdDoBackup();                                                     // 232
void WriteCmdShowCmsg(const std::string& Clan);                              // 233
void WriteCmdGuardaMapa();                                                   // 234
void WriteCmdModMapInfoPk(bool Value);                                       // 235
void WriteCmdModMapInfoBackup(bool Value);                                   // 236
void WriteCmdModMapInfoRestringir(const std::string& Value);                 // 237
void WriteCmdModMapInfoMagiaSinEfecto(bool Value);                           // 238
void WriteCmdModMapInfoInvisSinEfecto(bool Value);                           // 239
void WriteCmdModMapInfoResusSinEfecto(bool Value);                           // 240
void WriteCmdModMapInfoTerreno(const std::string& Value);                    // 241
void WriteCmdModMapInfoZona(const std::string& Value);                       // 242
void WriteCmdModMapInfoInvocarSinEfecto(bool Value);                         // 262
void WriteCmdModMapInfoMusica(int32_t Music);                                // 269
void WriteCmdGrabar();                                                       // 243
void WriteCmdBorrarSos();                                                    // 244
void WriteCmdShowInt();                                                      // 245
void WriteCmdEcharTodosPjs();                                                // 246
void WriteCmdReloadNpcs();                                                   // 247
void WriteCmdReloadSini();                                                   // 248
void WriteCmdReloadHechizos();                                               // 249
void WriteCmdReloadObj();                                                    // 250
void WriteCmdChatColor(int32_t Red, int32_t Green, int32_t Blue);            // 251
void WriteCmdIgnorado();                                                     // 252
void WriteCmdConteo(int32_t Seconds);                                        // 253
// 268: mode (0 delete, 1 replace), text, and the replacement only in mode 1.
void WriteBorrarMensaje(int32_t Mode, const std::string& Text,
                        const std::string& Replacement = std::string());

}  // namespace Protocol_Writes
