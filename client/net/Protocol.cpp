// Server message dispatch: the id table, the failure rules around each message, and the
// shared text forms (NUL lists, coloured text).
#include "client/net/Protocol.h"

#include <limits>
#include <new>
#include <utility>

#include "client/core/Application.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "platform/runtime/VbError.h"

namespace Protocol {

namespace {

ApplyHook applyHook;

// Reads M whole, then hands it to the hook (tests) and the handler.
template <class M, void (*Apply)(const M&)>
void ParseAndApply(MessageReader& reader, bool& applying) {
  M message{};
  ServerMsg::ParseIO io(reader);
  Fields(io, message);
  applying = true;
  if (applyHook) applyHook(M::kId, ServerMsg::Any(message));
  Apply(message);
}

// 118 to 121: the heading comes from the id.
template <uint8_t Heading>
void ParseAndApplyStep(MessageReader& reader, bool& applying) {
  ServerMsg::CharacterStep message{};
  message.heading = Heading;
  ServerMsg::ParseIO io(reader);
  Fields(io, message);
  applying = true;
  if (applyHook) applyHook(ServerMsg::IdOf(message), ServerMsg::Any(message));
  HandleCharacterStep(message);
}

// 44 carries nothing, and its handler is also called without a message.
void ApplyDisconnect(const ServerMsg::Disconnect&) {
  HandleDisconnect();
}

template <class M, void (*Apply)(const M&)>
constexpr ServerMessageEntry Entry(const char* handler, TrapMode trap,
                                   const char* component = nullptr, const char* prefix = "") {
  return {handler, trap, component != nullptr ? component : handler, prefix,
          &ParseAndApply<M, Apply>};
}

template <uint8_t Heading>
constexpr ServerMessageEntry StepEntry() {
  return {"HandleCharacterStep", TrapMode::No, "HandleCharacterStep", "",
          &ParseAndApplyStep<Heading>};
}

}  // namespace

const std::array<ServerMessageEntry, kServerMessageCount> ServerMessageTable = {{
    Entry<ServerMsg::CountdownStart, HandleCountdownStart>("HandleCountdownStart", TrapMode::No),
    Entry<ServerMsg::AddSlots, HandleAddSlots>("HandleAddSlots", TrapMode::Yes),
    Entry<ServerMsg::AlianceProposalsList, HandleAlianceProposalsList>("HandleAlianceProposalsList",
                                                                       TrapMode::Yes),
    Entry<ServerMsg::AreaChanged, HandleAreaChanged>("HandleAreaChanged", TrapMode::Yes),
    Entry<ServerMsg::Atributes, HandleAtributes>("HandleAtributes", TrapMode::Yes),
    Entry<ServerMsg::BankEnd, HandleBankEnd>("HandleBankEnd", TrapMode::Yes),
    Entry<ServerMsg::BankInit, HandleBankInit>("HandleBankInit", TrapMode::Yes),
    Entry<ServerMsg::BankOK, HandleBankOK>("HandleBankOK", TrapMode::Yes),
    Entry<ServerMsg::BlacksmithArmors, HandleBlacksmithArmors>("HandleBlacksmithArmors",
                                                               TrapMode::Yes),
    Entry<ServerMsg::BlacksmithWeapons, HandleBlacksmithWeapons>("HandleBlacksmithWeapons",
                                                                 TrapMode::Yes),
    Entry<ServerMsg::Blind, HandleBlind>("HandleBlind", TrapMode::Yes),
    Entry<ServerMsg::BlindNoMore, HandleBlindNoMore>("HandleBlindNoMore", TrapMode::Yes),
    Entry<ServerMsg::BlockPosition, HandleBlockPosition>("HandleBlockPosition", TrapMode::Yes),
    Entry<ServerMsg::BonifStatus, HandleBonifStatus>("HandleBonifStatus", TrapMode::Yes),
    Entry<ServerMsg::CancelOfferItem, HandleCancelOfferItem>("HandleCancelOfferItem",
                                                             TrapMode::Yes),
    Entry<ServerMsg::CarpenterObjects, HandleCarpenterObjects>("HandleCarpenterObjects",
                                                               TrapMode::Yes),
    Entry<ServerMsg::ChangeBankSlot, HandleChangeBankSlot>("HandleChangeBankSlot", TrapMode::Yes),
    Entry<ServerMsg::ChangeInventorySlot, HandleChangeInventorySlot>("HandleChangeInventorySlot",
                                                                     TrapMode::Yes),
    Entry<ServerMsg::ChangeMap, HandleChangeMap>("HandleChangeMap", TrapMode::Yes),
    Entry<ServerMsg::ChangeNPCInventorySlot, HandleChangeNPCInventorySlot>(
        "HandleChangeNPCInventorySlot", TrapMode::Yes),
    Entry<ServerMsg::ChangeSpellSlot, HandleChangeSpellSlot>("HandleChangeSpellSlot",
                                                             TrapMode::Yes),
    Entry<ServerMsg::ChangeUserTradeSlot, HandleChangeUserTradeSlot>("HandleChangeUserTradeSlot",
                                                                     TrapMode::Yes),
    Entry<ServerMsg::CharacterChange, HandleCharacterChange>("HandleCharacterChange",
                                                             TrapMode::Yes),
    Entry<ServerMsg::CharacterChangeBody, HandleCharacterChangeBody>("HandleCharacterChangeBody",
                                                                     TrapMode::Yes),
    Entry<ServerMsg::CharacterChangeHelmet, HandleCharacterChangeHelmet>(
        "HandleCharacterChangeHelmet", TrapMode::Yes),
    Entry<ServerMsg::CharacterChangeNick, HandleCharacterChangeNick>("HandleCharacterChangeNick",
                                                                     TrapMode::Yes),
    Entry<ServerMsg::CharacterChangeShield, HandleCharacterChangeShield>(
        "HandleCharacterChangeShield", TrapMode::Yes),
    Entry<ServerMsg::CharacterChangeSpecial, HandleCharacterChangeSpecial>(
        "HandleCharacterChangeSpecial", TrapMode::Yes),
    Entry<ServerMsg::CharacterChangeWeapon, HandleCharacterChangeWeapon>(
        "HandleCharacterChangeWeapon", TrapMode::Yes),
    Entry<ServerMsg::CharacterCreate, HandleCharacterCreate>("HandleCharacterCreate",
                                                             TrapMode::Yes),
    Entry<ServerMsg::CharacterInfo, HandleCharacterInfo>("HandleCharacterInfo", TrapMode::Yes),
    Entry<ServerMsg::CharacterRelocate, HandleCharacterRelocate>("HandleCharacterRelocate",
                                                                 TrapMode::No),
    Entry<ServerMsg::CharacterGone, HandleCharacterGone>("HandleCharacterGone", TrapMode::No),
    Entry<ServerMsg::ChatOverHead, HandleChatOverHead>("HandleChatOverHead", TrapMode::Yes),
    Entry<ServerMsg::CloseClient, HandleCloseClient>("HandleCloseClient", TrapMode::Yes),
    Entry<ServerMsg::CommerceChat, HandleCommerceChat>("HandleCommerceChat", TrapMode::Yes),
    Entry<ServerMsg::CommerceEnd, HandleCommerceEnd>("HandleCommerceEnd", TrapMode::Yes),
    Entry<ServerMsg::CommerceInit, HandleCommerceInit>("HandleCommerceInit", TrapMode::Yes),
    Entry<ServerMsg::ConnectionReady, HandleConnectionReady>("HandleConnectionReady", TrapMode::No),
    Entry<ServerMsg::ConsoleMessage, HandleConsoleMessage>("HandleConsoleMessage", TrapMode::Yes),
    Entry<ServerMsg::CreateDamage, HandleCreateDamage>("HandleCreateDamage", TrapMode::Yes),
    Entry<ServerMsg::CreateFX, HandleCreateFX>("HandleCreateFX", TrapMode::Yes),
    Entry<ServerMsg::CreateProjectile, HandleCreateProjectile>("HandleCreateProjectile",
                                                               TrapMode::Yes),
    Entry<ServerMsg::DiceRoll, HandleDiceRoll>("HandleDiceRoll", TrapMode::Yes),
    Entry<ServerMsg::Disconnect, ApplyDisconnect>("HandleDisconnect", TrapMode::Yes),
    Entry<ServerMsg::Dumb, HandleDumb>("HandleDumb", TrapMode::Yes),
    Entry<ServerMsg::DumbNoMore, HandleDumbNoMore>("HandleDumbNoMore", TrapMode::Yes),
    Entry<ServerMsg::ErrorMessage, HandleErrorMessage>("HandleErrorMessage", TrapMode::Yes),
    Entry<ServerMsg::Fame, HandleFame>("HandleFame", TrapMode::Yes),
    Entry<ServerMsg::OwnForcedStep, HandleOwnForcedStep>("HandleOwnForcedStep", TrapMode::No),
    Entry<ServerMsg::GuildChat, HandleGuildChat>("HandleGuildChat", TrapMode::Yes),
    Entry<ServerMsg::GuildDetails, HandleGuildDetails>("HandleGuildDetails", TrapMode::Yes),
    Entry<ServerMsg::GuildLeaderInfo, HandleGuildLeaderInfo>("HandleGuildLeaderInfo",
                                                             TrapMode::Yes),
    Entry<ServerMsg::GuildList, HandleGuildList>("HandleGuildList", TrapMode::Yes),
    Entry<ServerMsg::GuildNews, HandleGuildNews>("HandleGuildNews", TrapMode::Yes),
    Entry<ServerMsg::Intervalos, HandleIntervalos>("HandleIntervalos", TrapMode::Yes),
    Entry<ServerMsg::LevelUp, HandleLevelUp>("HandleLevelUp", TrapMode::Yes),
    Entry<ServerMsg::Logged, HandleLogged>("HandleLogged", TrapMode::Yes),
    Entry<ServerMsg::MeditateToggle, HandleMeditateToggle>("HandleMeditateToggle", TrapMode::Yes),
    Entry<ServerMsg::Mensajeshort, HandleMensajeshort>("HandleMensajeshort", TrapMode::Yes),
    Entry<ServerMsg::MiniStats, HandleMiniStats>("HandleMiniStats", TrapMode::Yes),
    Entry<ServerMsg::MovimientSW, HandleMovimientSW>("HandleMovimientSW", TrapMode::Yes),
    Entry<ServerMsg::MultiMessage, HandleMultiMessage>("HandleMultiMessage", TrapMode::Yes),
    Entry<ServerMsg::NavigateToggle, HandleNavigateToggle>("HandleNavigateToggle", TrapMode::Yes),
    Entry<ServerMsg::ObjectCreate, HandleObjectCreate>("HandleObjectCreate", TrapMode::Yes),
    Entry<ServerMsg::ObjectDelete, HandleObjectDelete>("HandleObjectDelete", TrapMode::Yes),
    Entry<ServerMsg::OfferDetails, HandleOfferDetails>("HandleOfferDetails", TrapMode::Yes),
    Entry<ServerMsg::ParalizeOK, HandleParalizeOK>("HandleParalizeOK", TrapMode::Yes),
    Entry<ServerMsg::PartyDetails, HandlePartyDetails>("HandlePartyDetails", TrapMode::Yes),
    Entry<ServerMsg::PartyExit, HandlePartyExit>("HandlePartyExit", TrapMode::Yes),
    Entry<ServerMsg::PauseToggle, HandlePauseToggle>("HandlePauseToggle", TrapMode::Yes),
    Entry<ServerMsg::PeaceProposalsList, HandlePeaceProposalsList>("HandlePeaceProposalsList",
                                                                   TrapMode::Yes),
    Entry<ServerMsg::PlayMIDI, HandlePlayMIDI>("HandlePlayMIDI", TrapMode::Yes),
    Entry<ServerMsg::WaveSound, HandleWaveSound>("HandleWaveSound", TrapMode::No),
    Entry<ServerMsg::Pong, HandlePong>("HandlePong", TrapMode::Yes),
    Entry<ServerMsg::PosUpdate, HandlePosUpdate>("HandlePosUpdate", TrapMode::Yes),
    Entry<ServerMsg::RainToggle, HandleRainToggle>("HandleRainToggle", TrapMode::Yes),
    Entry<ServerMsg::RemoveCharDialog, HandleRemoveCharDialog>("HandleRemoveCharDialog",
                                                               TrapMode::Yes),
    Entry<ServerMsg::RemoveDialogs, HandleRemoveDialogs>("HandleRemoveDialogs", TrapMode::Yes),
    Entry<ServerMsg::RestOK, HandleRestOK>("HandleRestOK", TrapMode::Yes),
    Entry<ServerMsg::SendPartyData, HandleSendPartyData>("HandleSendPartyData", TrapMode::Yes),
    Entry<ServerMsg::SendSkills, HandleSendSkills>("HandleSendSkills", TrapMode::Yes),
    Entry<ServerMsg::SetCombatMode, HandleSetCombatMode>("HandleSetCombatMode", TrapMode::Yes),
    Entry<ServerMsg::SetInvisible, HandleSetInvisible>("HandleSetInvisible", TrapMode::Yes),
    Entry<ServerMsg::ShowBlacksmithForm, HandleShowBlacksmithForm>("HandleShowBlacksmithForm",
                                                                   TrapMode::Yes),
    Entry<ServerMsg::ShowCarpenterForm, HandleShowCarpenterForm>("HandleShowCarpenterForm",
                                                                 TrapMode::Yes),
    Entry<ServerMsg::ShowGMPanelForm, HandleShowGMPanelForm>("HandleShowGMPanelForm",
                                                             TrapMode::Yes),
    Entry<ServerMsg::ShowGuildFundationForm, HandleShowGuildFundationForm>(
        "HandleShowGuildFundationForm", TrapMode::Yes),
    Entry<ServerMsg::ShowMessageBox, HandleShowMessageBox>("HandleShowMessageBox", TrapMode::Yes),
    Entry<ServerMsg::ShowSignal, HandleShowSignal>("HandleShowSignal", TrapMode::Yes),
    Entry<ServerMsg::ShowSOSForm, HandleShowSOSForm>("HandleShowSOSForm", TrapMode::Yes),
    Entry<ServerMsg::ShowUserRequest, HandleShowUserRequest>("HandleShowUserRequest",
                                                             TrapMode::Yes),
    Entry<ServerMsg::SpawnList, HandleSpawnList>("HandleSpawnList", TrapMode::Yes),
    Entry<ServerMsg::StopWorking, HandleStopWorking>("HandleStopWorking", TrapMode::Yes),
    Entry<ServerMsg::TradeOK, HandleTradeOK>("HandleTradeOK", TrapMode::Yes),
    Entry<ServerMsg::TrainerCreatureList, HandleTrainerCreatureList>("HandleTrainerCreatureList",
                                                                     TrapMode::Yes),
    Entry<ServerMsg::UpdateBankGold, HandleUpdateBankGold>("HandleUpdateBankGold", TrapMode::Yes),
    Entry<ServerMsg::UpdateDexterity, HandleUpdateDexterity>("HandleUpdateDexterity",
                                                             TrapMode::Yes),
    Entry<ServerMsg::UpdateEnvenenado, HandleUpdateEnvenenado>("HandleUpdateEnvenenado",
                                                               TrapMode::Yes),
    Entry<ServerMsg::UpdateExp, HandleUpdateExp>("HandleUpdateExp", TrapMode::Yes),
    Entry<ServerMsg::UpdateFaccion, HandleUpdateFaccion>("HandleUpdateFaccion", TrapMode::Yes),
    Entry<ServerMsg::UpdateGold, HandleUpdateGold>("HandleUpdateGold", TrapMode::Yes),
    Entry<ServerMsg::UpdateHP, HandleUpdateHP>("HandleUpdateHP", TrapMode::Yes),
    Entry<ServerMsg::UpdateHungerAndThirst, HandleUpdateHungerAndThirst>(
        "HandleUpdateHungerAndThirst", TrapMode::Yes),
    Entry<ServerMsg::UpdateMana, HandleUpdateMana>("HandleUpdateMana", TrapMode::Yes),
    Entry<ServerMsg::UpdateSta, HandleUpdateSta>("HandleUpdateSta", TrapMode::Yes),
    Entry<ServerMsg::UpdateStatsNew, HandleUpdateStatsNew>("HandleUpdateStatsNew", TrapMode::Yes),
    Entry<ServerMsg::UpdateStrenght, HandleUpdateStrenght>("HandleUpdateStrenght", TrapMode::No),
    Entry<ServerMsg::UpdateStrenghtAndDexterity, HandleUpdateStrenghtAndDexterity>(
        "HandleUpdateStrenghtAndDexterity", TrapMode::No),
    Entry<ServerMsg::UpdateTagAndStatus, HandleUpdateTagAndStatus>("HandleUpdateTagAndStatus",
                                                                   TrapMode::Yes),
    Entry<ServerMsg::UpdateUserStats, HandleUpdateUserStats>("HandleUpdateUserStats",
                                                             TrapMode::Yes),
    Entry<ServerMsg::UserCharIndexInServer, HandleUserCharIndexInServer>(
        "HandleUserCharIndexInServer", TrapMode::Yes),
    Entry<ServerMsg::UserCommerceEnd, HandleUserCommerceEnd>("HandleUserCommerceEnd",
                                                             TrapMode::Yes),
    Entry<ServerMsg::UserCommerceInit, HandleUserCommerceInit>("HandleUserCommerceInit",
                                                               TrapMode::Yes),
    Entry<ServerMsg::UserIndexInServer, HandleUserIndexInServer>("HandleUserIndexInServer",
                                                                 TrapMode::Yes),
    Entry<ServerMsg::UserNameList, HandleUserNameList>("HandleUserNameList", TrapMode::Yes),
    Entry<ServerMsg::UserOfferConfirm, HandleUserOfferConfirm>("HandleUserOfferConfirm",
                                                               TrapMode::Yes),
    Entry<ServerMsg::WorkRequestTarget, HandleWorkRequestTarget>("HandleWorkRequestTarget",
                                                                 TrapMode::Yes),
    StepEntry<1>(),
    StepEntry<2>(),
    StepEntry<3>(),
    StepEntry<4>(),
    Entry<ServerMsg::CharacterTurn, HandleCharacterTurn>("HandleCharacterTurn", TrapMode::No),
    Entry<ServerMsg::ShowBorrarPjForm, HandleShowBorrarPjForm>("HandleShowBorrarPjForm",
                                                               TrapMode::Yes),
    Entry<ServerMsg::BorrarMensajeConsola, HandleBorrarMensajeConsola>("HandleBorrarMensajeConsola",
                                                                       TrapMode::Yes),
    Entry<ServerMsg::ResetCharQuestion, HandleResetCharQuestion>("HandleResetCharQuestion",
                                                                 TrapMode::Yes, "3", ""),
    Entry<ServerMsg::NameIconToggle, HandleNameIconToggle>("HandleNameIconToggle", TrapMode::Yes,
                                                           "2", ""),
    Entry<ServerMsg::CharacterFlags, HandleCharacterFlags>("HandleCharacterFlags", TrapMode::Yes,
                                                           "1", "u "),
    Entry<ServerMsg::WorkMacroState, HandleWorkMacroState>("HandleWorkMacroState", TrapMode::Yes,
                                                           "1", "IW:"),
    Entry<ServerMsg::ShowSpecialForm, HandleShowSpecialForm>("HandleShowSpecialForm", TrapMode::Yes,
                                                             "1", "HandleShowSpecialForm:"),
    Entry<ServerMsg::QuestSheet, HandleQuestSheet>("HandleQuestSheet", TrapMode::No),
    Entry<ServerMsg::QuestNames, HandleQuestNames>("HandleQuestNames", TrapMode::No),
    Entry<ServerMsg::CVC, HandleCVC>("HandleCVC", TrapMode::No),
    Entry<ServerMsg::IndexedChatOverHead, HandleIndexedChatOverHead>("HandleIndexedChatOverHead",
                                                                     TrapMode::No),
    Entry<ServerMsg::CVCInvitation, HandleCVCInvitation>("HandleCVCInvitation", TrapMode::Yes, "3",
                                                         ""),
    Entry<ServerMsg::MiniMapMarks, HandleMiniMapMarks>("HandleMiniMapMarks", TrapMode::Resume),
    Entry<ServerMsg::MiniMapHighlights, HandleMiniMapHighlights>("HandleMiniMapHighlights",
                                                                 TrapMode::Resume),
}};

namespace {

// Writes one failure to the error log: a VbError with its number and description, out of
// memory as 7, anything else as 51; never the message's content. Never raises.
void LogFailure(const std::exception& error, const char* component, const char* prefix) {
  try {
    int32_t number = vb::kErrInternal;
    std::string description;
    if (const auto* vbError = dynamic_cast<const VbError*>(&error)) {
      number = vbError->number();
      description = vbError->description();
    } else {
      if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) number = vb::kErrOutOfMemory;
      description = VbError::DescriptionFor(number);
    }
    Application::RegistrarError(number, prefix + description, component, 0);
  } catch (const std::exception&) {
    // Out of memory while building the record: the failure goes unlogged, the dispatch goes on.
  }
}

// What follows a failure of `entry`: true when the next message of the frame runs.
bool AfterFailure(const ServerMessageEntry& entry, bool applying, const std::exception& error) {
  switch (entry.trap) {
    case TrapMode::Yes:
      LogFailure(error, entry.component, entry.prefix);
      // A failed read leaves fields unread; they must never be taken for message ids.
      return applying;
    case TrapMode::No:
      LogFailure(error, entry.handler, "");
      return false;
    case TrapMode::Resume:
      return applying;
  }
  return false;
}

}  // namespace

DispatchResult DispatchIncomingMessages(MessageReader& reader) {
  while (reader.Remaining() > 0) {
    int32_t id = 0;
    try {
      id = reader.ReadInt();
    } catch (const VbError&) {
      return DispatchResult::Abandon;
    }
    if (id < 0 || id >= static_cast<int32_t>(kServerMessageCount)) return DispatchResult::Abandon;
    const ServerMessageEntry& entry = ServerMessageTable[static_cast<size_t>(id)];
    bool applying = false;
    try {
      entry.parseAndApply(reader, applying);
    } catch (const std::exception& error) {
      if (!AfterFailure(entry, applying, error)) return DispatchResult::Abandon;
    }
  }
  return DispatchResult::Continue;
}

void SetApplyHookForTests(ApplyHook hook) {
  applyHook = std::move(hook);
}

std::vector<std::string> SplitNulList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\0', start);
    if (end == std::string::npos) break;
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  items.push_back(text.substr(start));
  return items;
}

namespace {

// An optional sign and the digits after it; 0 when there are none. Saturates at the Long
// range rather than overflowing.
int32_t LeadingNumber(const std::string& field) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t Colour(const std::string& text, int16_t field) {
  const int32_t value = LeadingNumber(Mod_General::DelimitedField(field, text, '~'));
  return value > 255 ? 255 : value;
}

}  // namespace

ColouredText ParseColouredText(const std::string& text, int32_t fontRow) {
  ColouredText out;
  const size_t tilde = text.find('~');
  if (tilde == std::string::npos) {
    const GameIni::ConsoleFont& font = GameIni::Fonts.ConsoleFonts(fontRow);
    out.text = text;
    out.red = font.Red;
    out.green = font.Green;
    out.blue = font.Blue;
    out.bold = font.Bold;
    out.italic = font.Italic;
    return out;
  }
  out.text = text.substr(0, tilde);
  out.red = Colour(text, 2);
  out.green = Colour(text, 3);
  out.blue = Colour(text, 4);
  out.bold = LeadingNumber(Mod_General::DelimitedField(5, text, '~')) != 0;
  out.italic = LeadingNumber(Mod_General::DelimitedField(6, text, '~')) != 0;
  return out;
}

}  // namespace Protocol
