// The client message writers of play: account forms, movement and actions, inventory, vault,
// crafting, trade, chat lines, clans, parties, duels, events and quests.
#include <string>

#include "client/net/Protocol_Writes.h"
#include "client/net/Protocol_Writes_Message.h"

namespace Protocol_Writes {

using detail::Message;

// Turns play actions into numbered client messages: a writer builds a temporary Message with its
// id, chains one call per value and ends the chain with Send(). The chain order is the field
// order, so moving a call changes the message even though it still compiles. The writers keep no
// state between calls, check none of their arguments and return nothing, so value ranges and the
// right moment to send are up to the caller.
void WriteKeepAlive() {
  Message(0).Send();
}

// Both values are strings, so swapped arguments would compile; the old password goes first.
void WriteNewPasswordForm(const std::string& OldPassword, const std::string& NewPassword) {
  Message(106).String(OldPassword).String(NewPassword).Send();
}

void WriteResetCharConfirm() {
  Message(265).Send();
}

// Four strings in a row with nothing to tell them apart but their place: name, password, pin,
// email.
void WriteDeleteCharacterForm(const std::string& Name, const std::string& Password,
                              const std::string& Pin, const std::string& Email) {
  Message(267).String(Name).String(Password).String(Pin).String(Email).Send();
}

void WriteFaceChange(int32_t Head) {
  Message(278).Int(Head).Send();
}

void WriteNewCharacterName(const std::string& Name) {
  Message(279).String(Name).Send();
}

void WriteNewClanName(const std::string& Name) {
  Message(280).String(Name).Send();
}

// Has the same payload as WriteOwnTurn; the id, 14 against 45, is what separates a step from a
// turn.
void WriteOwnStep(int32_t Heading) {
  Message(14).Int(Heading).Send();
}

void WriteOwnTurn(int32_t Heading) {
  Message(45).Int(Heading).Send();
}

void WriteAskOwnPosition() {
  Message(15).Send();
}

void WriteMeleeStrike() {
  Message(16).Send();
}

void WriteTakeFloorObject() {
  Message(17).Send();
}

void WriteAttackLockToggle() {
  Message(18).Send();
}

void WriteDragLockToggle() {
  Message(19).Send();
}

void WriteHomeKeyAction() {
  Message(20).Send();
}

// The coordinates come in as int32_t but are sent with Int8, so the caller must pass values that
// fit one byte. The double click below has the same layout under id 36.
void WriteTileClick(int32_t X, int32_t Y) {
  Message(35).Int8(X).Int8(Y).Send();
}

void WriteTileDoubleClick(int32_t X, int32_t Y) {
  Message(36).Int8(X).Int8(Y).Send();
}

void WriteSkillStart(int32_t Skill) {
  Message(37).Int8(Skill).Send();
}

void WriteSpellSlotCast(int32_t SpellSlot) {
  Message(34).Int8(SpellSlot).Send();
}

// Same single field as WriteSpellSlotCast, but under id 275 instead of 34, so the two are not
// interchangeable.
void WriteLanzar(int32_t SpellSlot) {
  Message(275).Int8(SpellSlot).Send();
}

// The direction goes before the slot, as in WriteVaultSlotShift; true stands for up.
void WriteSpellSlotShift(bool Up, int32_t SpellSlot) {
  Message(52).Bool(Up).Int8(SpellSlot).Send();
}

void WriteFightStanceKey() {
  Message(121).Send();
}

void WriteF3KeyAction() {
  Message(125).Send();
}

void WriteTrainerSummon(int32_t Creature) {
  Message(47).Int8(Creature).Send();
}

// The four requests 22 to 25 carry no field, so the id is the whole question.
void WriteStatsRequest22() {
  Message(22).Send();
}

void WriteStatsRequest23() {
  Message(23).Send();
}

void WriteStatsRequest24() {
  Message(24).Send();
}

void WriteStatsRequest25() {
  Message(25).Send();
}

void WriteSwapBankSlots(int32_t From, int32_t To) {
  Message(1).Int8(From).Int8(To).Send();
}

// The slot fits a byte but the amount takes the wider Int. WriteDropOnTile(50, 60, 3, 100) chains
// Int8(50), Int8(60), Int8(3), Int(100) under id 2.
void WriteDropOnTile(int32_t X, int32_t Y, int32_t Slot, int32_t Amount) {
  Message(2).Int8(X).Int8(Y).Int8(Slot).Int(Amount).Send();
}

void WriteSwapInventorySlots(int32_t From, int32_t To) {
  Message(3).Int8(From).Int8(To).Send();
}

void WriteUseSlot(int32_t Slot) {
  Message(39).Int8(Slot).Send();
}

void WriteEquipSlot(int32_t Slot) {
  Message(44).Int8(Slot).Send();
}

void WriteInventoryDoubleClick(int32_t Slot) {
  Message(288).Int8(Slot).Send();
}

void WriteSwitchPanel(int32_t SelectedSlot) {
  Message(270).Int8(SelectedSlot).Send();
}

// Takes an object number through Int, where the inventory writers above take a slot through Int8.
void WriteHerreroCraft(int32_t Object) {
  Message(40).Int(Object).Send();
}

void WriteCarpCraft(int32_t Object) {
  Message(41).Int(Object).Send();
}

// Uses Int32, while the vault and shop amounts use Int; keep the call that belongs to each
// message.
void WriteCraftQuantity(int32_t Quantity) {
  Message(115).Int32(Quantity).Send();
}

void WriteCloseVault() {
  Message(30).Send();
}

// Taking and putting share one layout, so the ids 49 and 51 alone give the direction.
void WriteVaultTakeItem(int32_t Slot, int32_t Amount) {
  Message(49).Int8(Slot).Int(Amount).Send();
}

void WriteVaultPutItem(int32_t Slot, int32_t Amount) {
  Message(51).Int8(Slot).Int(Amount).Send();
}

void WriteVaultSlotShift(bool Up, int32_t Slot) {
  Message(53).Bool(Up).Int8(Slot).Send();
}

void WriteCloseNpcTrade() {
  Message(26).Send();
}

void WriteCancelPlayerTrade() {
  Message(27).Send();
}

void WriteConfirmOwnOffer() {
  Message(28).Send();
}

void WriteTradeChatLine(const std::string& Text) {
  Message(29).String(Text).Send();
}

void WriteAcceptPeerOffer() {
  Message(31).Send();
}

void WriteRejectPeerOffer() {
  Message(32).Send();
}

// Ends with a constant zero byte that no parameter controls. WriteNpcSell has no such third field,
// so the two layouts must not be merged.
void WriteNpcBuy(int32_t NpcSlot, int32_t Amount) {
  Message(48).Int8(NpcSlot).Int(Amount).Int8(0).Send();
}

void WriteNpcSell(int32_t Slot, int32_t Amount) {
  Message(50).Int8(Slot).Int(Amount).Send();
}

// The amount sits between the two slots, and all three parameters are int32_t, so a wrong order
// compiles. WritePeerOfferChange(4, 250, 2) chains Int8(4), Int32(250), Int8(2).
void WritePeerOfferChange(int32_t InvSlot, int32_t Amount, int32_t OfferSlot) {
  Message(55).Int8(InvSlot).Int32(Amount).Int8(OfferSlot).Send();
}

void WriteSpeechLine(const std::string& Text) {
  Message(11).String(Text).Send();
}

void WriteShoutLine(const std::string& Text) {
  Message(12).String(Text).Send();
}

// The addressee is a character index, not a name, and comes before the text.
void WritePrivateLine(int32_t CharIndex, const std::string& Text) {
  Message(13).Int(CharIndex).String(Text).Send();
}

void WriteClanChatLine(const std::string& Text) {
  Message(97).String(Text).Send();
}

void WriteDotMessage(const std::string& Text) {
  Message(135).String(Text).Send();
}

void WritePartyChatLine(const std::string& Text) {
  Message(261).String(Text).Send();
}

void WriteOpenClanWindow() {
  Message(21).Send();
}

// The four answers do not pair up by id: peace is 56 to accept and 58 to reject, alliance is 59 to
// accept and 57 to reject.
void WriteClanPeaceAccept(int32_t Proposal) {
  Message(56).Int(Proposal).Send();
}

void WriteClanAllianceReject(int32_t Proposal) {
  Message(57).Int(Proposal).Send();
}

void WriteClanPeaceReject(int32_t Proposal) {
  Message(58).Int(Proposal).Send();
}

void WriteClanAllianceAccept(int32_t Proposal) {
  Message(59).Int(Proposal).Send();
}

// Takes a clan number, while the answers above and the text requests below take a proposal number;
// both are plain int32_t, so the compiler cannot tell them apart.
void WriteClanPeaceProposal(int32_t Clan, const std::string& Text) {
  Message(60).Int(Clan).String(Text).Send();
}

void WriteClanAllianceProposal(int32_t Clan, const std::string& Text) {
  Message(61).Int(Clan).String(Text).Send();
}

void WriteClanAllianceTextAsk(int32_t Proposal) {
  Message(62).Int(Proposal).Send();
}

void WriteClanPeaceTextAsk(int32_t Proposal) {
  Message(63).Int(Proposal).Send();
}

void WriteClanApplicantTextAsk(const std::string& Name) {
  Message(64).String(Name).Send();
}

void WriteClanPeaceListAsk() {
  Message(66).Send();
}

void WriteClanWarDeclaration(int32_t Clan) {
  Message(67).Int(Clan).Send();
}

void WriteClanWebAddress(const std::string& Web) {
  Message(68).String(Web).Send();
}

void WriteClanApplicantAccept(const std::string& Name) {
  Message(69).String(Name).Send();
}

// The name must come first, as in the accept message; the reason is the extra second string.
void WriteClanApplicantReject(const std::string& Name, const std::string& Reason) {
  Message(70).String(Name).String(Reason).Send();
}

void WriteClanMemberExpel(const std::string& Name) {
  Message(71).String(Name).Send();
}

void WriteClanNewsText(const std::string& News) {
  Message(72).String(News).Send();
}

void WriteClanPersonDetailsAsk(const std::string& Name) {
  Message(73).String(Name).Send();
}

void WriteClanElectionsOpen() {
  Message(74).Send();
}

void WriteClanApplication(int32_t Clan, const std::string& Text) {
  Message(75).Int(Clan).String(Text).Send();
}

void WriteClanDetailsAsk(int32_t Clan) {
  Message(76).Int(Clan).Send();
}

void WriteClanAlignmentChoice(int32_t Alignment) {
  Message(113).Int(Alignment).Send();
}

void WriteCmdSalirParty() {
  Message(122).Send();
}

void WritePartyMemberAction(const std::string& Name) {
  Message(123).String(Name).Send();
}

void WritePartyAcceptRequest(const std::string& Name) {
  Message(127).String(Name).Send();
}

void WriteCmdCrearParty() {
  Message(129).Send();
}

void WriteRechazarReto(const std::string& Name) {
  Message(130).String(Name).Send();
}

void WriteRetar(const std::string& Name) {
  Message(131).String(Name).Send();
}

// The partner comes before the two opponents. The last flag is true when resurrection is
// forbidden, the opposite sense of the last flag in WriteReto3vs3.
void WriteReto2vs2(const std::string& Partner, const std::string& Opponent1,
                   const std::string& Opponent2, bool ForItems, int32_t Gold, int32_t Potions,
                   bool ResurrectionForbidden) {
  Message(132)
      .String(Partner)
      .String(Opponent1)
      .String(Opponent2)
      .Bool(ForItems)
      .Int32(Gold)
      .Int(Potions)
      .Bool(ResurrectionForbidden)
      .Send();
}

// Here the gold comes before ForItems, the reverse of the 2vs2 and 3vs3 order, and the three
// options are int32_t values sent with Int8 instead of Bool.
void WriteReto1vs1(const std::string& Opponent, int32_t Gold, int32_t ForItems, int32_t Potions,
                   int32_t Planted, int32_t NoHelmetsShields) {
  Message(133)
      .String(Opponent)
      .Int32(Gold)
      .Int8(ForItems)
      .Int(Potions)
      .Int8(Planted)
      .Int8(NoHelmetsShields)
      .Send();
}

// Own side first: two partners, then three opponents. The closing flag is true when resurrection
// is allowed, so it cannot be passed on from the 2vs2 form without negating it.
void WriteReto3vs3(const std::string& Partner1, const std::string& Partner2,
                   const std::string& Opponent1, const std::string& Opponent2,
                   const std::string& Opponent3, bool ForItems, int32_t Gold, int32_t Potions,
                   bool ResurrectionAllowed) {
  Message(266)
      .String(Partner1)
      .String(Partner2)
      .String(Opponent1)
      .String(Opponent2)
      .String(Opponent3)
      .Bool(ForItems)
      .Int32(Gold)
      .Int(Potions)
      .Bool(ResurrectionAllowed)
      .Send();
}

void WriteRetoBot(int32_t BotLevel, int32_t BotClass) {
  Message(287).Int8(BotLevel).Int8(BotClass).Send();
}

void WriteActivar() {
  Message(134).Send();
}

void WriteAbandonar() {
  Message(136).Send();
}

void WriteBail(int32_t Amount) {
  Message(137).Int32(Amount).Send();
}

void WriteLeaveEvent() {
  Message(255).Send();
}

void WriteJoinEvent() {
  Message(256).Send();
}

void WriteCancelEvent() {
  Message(257).Send();
}

void WriteNivel() {
  Message(263).Send();
}

void WriteNivelGM() {
  Message(264).Send();
}

void WriteCheque(const std::string& Code) {
  Message(277).String(Code).Send();
}

void WriteCmdQuest() {
  Message(281).Send();
}

void WriteQuestInfoAccept() {
  Message(282).Send();
}

void WriteCmdInfoQuest() {
  Message(283).Send();
}

// Picking and abandoning both send one quest number through Int; ids 284 and 285 tell them apart.
void WriteQuestPick(int32_t Quest) {
  Message(284).Int(Quest).Send();
}

void WriteQuestsFormAbandon(int32_t Quest) {
  Message(285).Int(Quest).Send();
}

}  // namespace Protocol_Writes
