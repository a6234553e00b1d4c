// Server message dispatch: the id table, the failure rules around each message, the handler
// table the program installs, and the shared text forms (NUL lists, coloured text).
#include "client/net/Protocol.h"

#include <limits>
#include <new>
#include <utility>

#include "client/core/Application.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/net/mod_Connect.h"
#include "platform/runtime/VbError.h"

namespace Protocol {

namespace {

// Turns the bytes of a server frame into handler calls. DispatchIncomingMessages reads an id,
// picks its row in ServerMessageTable and calls the row's function, which reads the fields and
// passes the message to the function bound in handlers. SetHandlers fills that array; until it
// runs, messages are read and dropped. The applying flag, raised between reading and handling,
// tells AfterFailure whether the reader stands at the start of the next message, and so whether
// the frame can go on. The functions at the end split and parse text carried in messages.
ApplyHook applyHook;

// The handlers the program bound, by id (the step's under its first id).
std::array<ApplyFn, kServerMessageCount> handlers{};

// Reads M whole, then hands it to the hook (tests) and to the handler bound to its id.
template <class M>
void ParseAndApply(MessageReader& reader, bool& applying) {
  M message{};
  ServerMsg::ParseIO io(reader);
  Fields(io, message);
  // Must stand exactly between the read and the calls. If Fields raises, the flag is still false
  // and the reader is somewhere inside the message; if the hook or handler raises, the message has
  // been consumed and the next id follows.
  applying = true;
  if (applyHook) applyHook(M::kId, ServerMsg::Any(message));
  // The lookup goes by the message type's own id, not by the table row. An id without a handler is
  // null here, and its message is consumed without effect. The handler gets a pointer to a local
  // variable, so it must copy whatever it wants to keep after returning.
  if (ApplyFn apply = handlers[static_cast<size_t>(M::kId)]) apply(&message);
}

// 118 to 121: the heading comes from the id.
template <uint8_t Heading>
void ParseAndApplyStep(MessageReader& reader, bool& applying) {
  ServerMsg::CharacterStep message{};
  // The heading is not taken from the reader: the id alone carries it, 118 giving 1 and 121 giving
  // 4.
  message.heading = Heading;
  ServerMsg::ParseIO io(reader);
  Fields(io, message);
  applying = true;
  if (applyHook) applyHook(ServerMsg::IdOf(message), ServerMsg::Any(message));
  // All four step ids share the one handler stored under CharacterStep::kId, which tells them
  // apart by the heading. The hook, by contrast, is given the id that IdOf works out from the
  // message.
  if (ApplyFn apply = handlers[ServerMsg::CharacterStep::kId]) apply(&message);
}

// Builds one table row for message type M. The log component is the handler's name unless another
// is given, and the prefix goes before the logged description. Taking the address of
// ParseAndApply<M> gives every row the same function type whatever its message, which is what lets
// them share one array.
template <class M>
constexpr ServerMessageEntry Rule(const char* handler, TrapMode trap,
                                  const char* component = nullptr, const char* prefix = "") {
  return {handler, trap, component != nullptr ? component : handler, prefix, &ParseAndApply<M>};
}

// The heading is a template argument because a row holds a plain function pointer, which has no
// place for a value of its own. The four rows therefore point to four functions but log under the
// same name.
template <uint8_t Heading>
constexpr ServerMessageEntry StepEntry() {
  return {"HandleCharacterStep", TrapMode::No, "HandleCharacterStep", "",
          &ParseAndApplyStep<Heading>};
}

}  // namespace

// The id from the server is the index here, so each row must sit at the position equal to its
// message's id: CountdownStart is 0 and the first step row is 118. A row inserted or moved in the
// middle would make every id after it read the wrong fields. The trap mode decides what a failing
// handler costs: in UpdateHP (Yes) it is logged and the next message runs, in CharacterRelocate
// (No) it is logged and the rest of the frame is dropped, in MiniMapMarks (Resume) it is passed
// over without a log line.
const std::array<ServerMessageEntry, kServerMessageCount> ServerMessageTable = {{
    Rule<ServerMsg::CountdownStart>("HandleCountdownStart", TrapMode::No),
    Rule<ServerMsg::AddSlots>("HandleAddSlots", TrapMode::Yes),
    Rule<ServerMsg::AlianceProposalsList>("HandleAlianceProposalsList", TrapMode::Yes),
    Rule<ServerMsg::AreaChanged>("HandleAreaChanged", TrapMode::Yes),
    Rule<ServerMsg::Atributes>("HandleAtributes", TrapMode::Yes),
    Rule<ServerMsg::BankEnd>("HandleBankEnd", TrapMode::Yes),
    Rule<ServerMsg::BankInit>("HandleBankInit", TrapMode::Yes),
    Rule<ServerMsg::BankOK>("HandleBankOK", TrapMode::Yes),
    Rule<ServerMsg::BlacksmithArmors>("HandleBlacksmithArmors", TrapMode::Yes),
    Rule<ServerMsg::BlacksmithWeapons>("HandleBlacksmithWeapons", TrapMode::Yes),
    Rule<ServerMsg::Blind>("HandleBlind", TrapMode::Yes),
    Rule<ServerMsg::BlindNoMore>("HandleBlindNoMore", TrapMode::Yes),
    Rule<ServerMsg::BlockPosition>("HandleBlockPosition", TrapMode::Yes),
    Rule<ServerMsg::BonifStatus>("HandleBonifStatus", TrapMode::Yes),
    Rule<ServerMsg::CancelOfferItem>("HandleCancelOfferItem", TrapMode::Yes),
    Rule<ServerMsg::CarpenterObjects>("HandleCarpenterObjects", TrapMode::Yes),
    Rule<ServerMsg::ChangeBankSlot>("HandleChangeBankSlot", TrapMode::Yes),
    Rule<ServerMsg::ChangeInventorySlot>("HandleChangeInventorySlot", TrapMode::Yes),
    Rule<ServerMsg::ChangeMap>("HandleChangeMap", TrapMode::Yes),
    Rule<ServerMsg::ChangeNPCInventorySlot>("HandleChangeNPCInventorySlot", TrapMode::Yes),
    Rule<ServerMsg::ChangeSpellSlot>("HandleChangeSpellSlot", TrapMode::Yes),
    Rule<ServerMsg::ChangeUserTradeSlot>("HandleChangeUserTradeSlot", TrapMode::Yes),
    Rule<ServerMsg::CharacterChange>("HandleCharacterChange", TrapMode::Yes),
    Rule<ServerMsg::CharacterChangeBody>("HandleCharacterChangeBody", TrapMode::Yes),
    Rule<ServerMsg::CharacterChangeHelmet>("HandleCharacterChangeHelmet", TrapMode::Yes),
    Rule<ServerMsg::CharacterChangeNick>("HandleCharacterChangeNick", TrapMode::Yes),
    Rule<ServerMsg::CharacterChangeShield>("HandleCharacterChangeShield", TrapMode::Yes),
    Rule<ServerMsg::CharacterChangeSpecial>("HandleCharacterChangeSpecial", TrapMode::Yes),
    Rule<ServerMsg::CharacterChangeWeapon>("HandleCharacterChangeWeapon", TrapMode::Yes),
    Rule<ServerMsg::CharacterCreate>("HandleCharacterCreate", TrapMode::Yes),
    Rule<ServerMsg::CharacterInfo>("HandleCharacterInfo", TrapMode::Yes),
    Rule<ServerMsg::CharacterRelocate>("HandleCharacterRelocate", TrapMode::No),
    Rule<ServerMsg::CharacterGone>("HandleCharacterGone", TrapMode::No),
    Rule<ServerMsg::ChatOverHead>("HandleChatOverHead", TrapMode::Yes),
    Rule<ServerMsg::CloseClient>("HandleCloseClient", TrapMode::Yes),
    Rule<ServerMsg::CommerceChat>("HandleCommerceChat", TrapMode::Yes),
    Rule<ServerMsg::CommerceEnd>("HandleCommerceEnd", TrapMode::Yes),
    Rule<ServerMsg::CommerceInit>("HandleCommerceInit", TrapMode::Yes),
    Rule<ServerMsg::ConnectionReady>("HandleConnectionReady", TrapMode::No),
    Rule<ServerMsg::ConsoleMessage>("HandleConsoleMessage", TrapMode::Yes),
    Rule<ServerMsg::CreateDamage>("HandleCreateDamage", TrapMode::Yes),
    Rule<ServerMsg::CreateFX>("HandleCreateFX", TrapMode::Yes),
    Rule<ServerMsg::CreateProjectile>("HandleCreateProjectile", TrapMode::Yes),
    Rule<ServerMsg::DiceRoll>("HandleDiceRoll", TrapMode::Yes),
    Rule<ServerMsg::Disconnect>("HandleDisconnect", TrapMode::Yes),
    Rule<ServerMsg::Dumb>("HandleDumb", TrapMode::Yes),
    Rule<ServerMsg::DumbNoMore>("HandleDumbNoMore", TrapMode::Yes),
    Rule<ServerMsg::ErrorMessage>("HandleErrorMessage", TrapMode::Yes),
    Rule<ServerMsg::Fame>("HandleFame", TrapMode::Yes),
    Rule<ServerMsg::OwnForcedStep>("HandleOwnForcedStep", TrapMode::No),
    Rule<ServerMsg::GuildChat>("HandleGuildChat", TrapMode::Yes),
    Rule<ServerMsg::GuildDetails>("HandleGuildDetails", TrapMode::Yes),
    Rule<ServerMsg::GuildLeaderInfo>("HandleGuildLeaderInfo", TrapMode::Yes),
    Rule<ServerMsg::GuildList>("HandleGuildList", TrapMode::Yes),
    Rule<ServerMsg::GuildNews>("HandleGuildNews", TrapMode::Yes),
    Rule<ServerMsg::Intervalos>("HandleIntervalos", TrapMode::Yes),
    Rule<ServerMsg::LevelUp>("HandleLevelUp", TrapMode::Yes),
    Rule<ServerMsg::Logged>("HandleLogged", TrapMode::Yes),
    Rule<ServerMsg::MeditateToggle>("HandleMeditateToggle", TrapMode::Yes),
    Rule<ServerMsg::Mensajeshort>("HandleMensajeshort", TrapMode::Yes),
    Rule<ServerMsg::MiniStats>("HandleMiniStats", TrapMode::Yes),
    Rule<ServerMsg::MovimientSW>("HandleMovimientSW", TrapMode::Yes),
    Rule<ServerMsg::MultiMessage>("HandleMultiMessage", TrapMode::Yes),
    Rule<ServerMsg::NavigateToggle>("HandleNavigateToggle", TrapMode::Yes),
    Rule<ServerMsg::ObjectCreate>("HandleObjectCreate", TrapMode::Yes),
    Rule<ServerMsg::ObjectDelete>("HandleObjectDelete", TrapMode::Yes),
    Rule<ServerMsg::OfferDetails>("HandleOfferDetails", TrapMode::Yes),
    Rule<ServerMsg::ParalizeOK>("HandleParalizeOK", TrapMode::Yes),
    Rule<ServerMsg::PartyDetails>("HandlePartyDetails", TrapMode::Yes),
    Rule<ServerMsg::PartyExit>("HandlePartyExit", TrapMode::Yes),
    Rule<ServerMsg::PauseToggle>("HandlePauseToggle", TrapMode::Yes),
    Rule<ServerMsg::PeaceProposalsList>("HandlePeaceProposalsList", TrapMode::Yes),
    Rule<ServerMsg::PlayMIDI>("HandlePlayMIDI", TrapMode::Yes),
    Rule<ServerMsg::WaveSound>("HandleWaveSound", TrapMode::No),
    Rule<ServerMsg::Pong>("HandlePong", TrapMode::Yes),
    Rule<ServerMsg::PosUpdate>("HandlePosUpdate", TrapMode::Yes),
    Rule<ServerMsg::RainToggle>("HandleRainToggle", TrapMode::Yes),
    Rule<ServerMsg::RemoveCharDialog>("HandleRemoveCharDialog", TrapMode::Yes),
    Rule<ServerMsg::RemoveDialogs>("HandleRemoveDialogs", TrapMode::Yes),
    Rule<ServerMsg::RestOK>("HandleRestOK", TrapMode::Yes),
    Rule<ServerMsg::SendPartyData>("HandleSendPartyData", TrapMode::Yes),
    Rule<ServerMsg::SendSkills>("HandleSendSkills", TrapMode::Yes),
    Rule<ServerMsg::SetCombatMode>("HandleSetCombatMode", TrapMode::Yes),
    Rule<ServerMsg::SetInvisible>("HandleSetInvisible", TrapMode::Yes),
    Rule<ServerMsg::ShowBlacksmithForm>("HandleShowBlacksmithForm", TrapMode::Yes),
    Rule<ServerMsg::ShowCarpenterForm>("HandleShowCarpenterForm", TrapMode::Yes),
    Rule<ServerMsg::ShowGMPanelForm>("HandleShowGMPanelForm", TrapMode::Yes),
    Rule<ServerMsg::ShowGuildFundationForm>("HandleShowGuildFundationForm", TrapMode::Yes),
    Rule<ServerMsg::ShowMessageBox>("HandleShowMessageBox", TrapMode::Yes),
    Rule<ServerMsg::ShowSignal>("HandleShowSignal", TrapMode::Yes),
    Rule<ServerMsg::ShowSOSForm>("HandleShowSOSForm", TrapMode::Yes),
    Rule<ServerMsg::ShowUserRequest>("HandleShowUserRequest", TrapMode::Yes),
    Rule<ServerMsg::SpawnList>("HandleSpawnList", TrapMode::Yes),
    Rule<ServerMsg::StopWorking>("HandleStopWorking", TrapMode::Yes),
    Rule<ServerMsg::TradeOK>("HandleTradeOK", TrapMode::Yes),
    Rule<ServerMsg::TrainerCreatureList>("HandleTrainerCreatureList", TrapMode::Yes),
    Rule<ServerMsg::UpdateBankGold>("HandleUpdateBankGold", TrapMode::Yes),
    Rule<ServerMsg::UpdateDexterity>("HandleUpdateDexterity", TrapMode::Yes),
    Rule<ServerMsg::UpdateEnvenenado>("HandleUpdateEnvenenado", TrapMode::Yes),
    Rule<ServerMsg::UpdateExp>("HandleUpdateExp", TrapMode::Yes),
    Rule<ServerMsg::UpdateFaccion>("HandleUpdateFaccion", TrapMode::Yes),
    Rule<ServerMsg::UpdateGold>("HandleUpdateGold", TrapMode::Yes),
    Rule<ServerMsg::UpdateHP>("HandleUpdateHP", TrapMode::Yes),
    Rule<ServerMsg::UpdateHungerAndThirst>("HandleUpdateHungerAndThirst", TrapMode::Yes),
    Rule<ServerMsg::UpdateMana>("HandleUpdateMana", TrapMode::Yes),
    Rule<ServerMsg::UpdateSta>("HandleUpdateSta", TrapMode::Yes),
    Rule<ServerMsg::UpdateStatsNew>("HandleUpdateStatsNew", TrapMode::Yes),
    Rule<ServerMsg::UpdateStrenght>("HandleUpdateStrenght", TrapMode::No),
    Rule<ServerMsg::UpdateStrenghtAndDexterity>("HandleUpdateStrenghtAndDexterity", TrapMode::No),
    Rule<ServerMsg::UpdateTagAndStatus>("HandleUpdateTagAndStatus", TrapMode::Yes),
    Rule<ServerMsg::UpdateUserStats>("HandleUpdateUserStats", TrapMode::Yes),
    Rule<ServerMsg::UserCharIndexInServer>("HandleUserCharIndexInServer", TrapMode::Yes),
    Rule<ServerMsg::UserCommerceEnd>("HandleUserCommerceEnd", TrapMode::Yes),
    Rule<ServerMsg::UserCommerceInit>("HandleUserCommerceInit", TrapMode::Yes),
    Rule<ServerMsg::UserIndexInServer>("HandleUserIndexInServer", TrapMode::Yes),
    Rule<ServerMsg::UserNameList>("HandleUserNameList", TrapMode::Yes),
    Rule<ServerMsg::UserOfferConfirm>("HandleUserOfferConfirm", TrapMode::Yes),
    Rule<ServerMsg::WorkRequestTarget>("HandleWorkRequestTarget", TrapMode::Yes),
    StepEntry<1>(),
    StepEntry<2>(),
    StepEntry<3>(),
    StepEntry<4>(),
    Rule<ServerMsg::CharacterTurn>("HandleCharacterTurn", TrapMode::No),
    Rule<ServerMsg::ShowBorrarPjForm>("HandleShowBorrarPjForm", TrapMode::Yes),
    Rule<ServerMsg::BorrarMensajeConsola>("HandleBorrarMensajeConsola", TrapMode::Yes),
    Rule<ServerMsg::ResetCharQuestion>("HandleResetCharQuestion", TrapMode::Yes, "3", ""),
    Rule<ServerMsg::NameIconToggle>("HandleNameIconToggle", TrapMode::Yes, "2", ""),
    Rule<ServerMsg::CharacterFlags>("HandleCharacterFlags", TrapMode::Yes, "1", "u "),
    Rule<ServerMsg::WorkMacroState>("HandleWorkMacroState", TrapMode::Yes, "1", "IW:"),
    Rule<ServerMsg::ShowSpecialForm>("HandleShowSpecialForm", TrapMode::Yes, "1",
                                     "HandleShowSpecialForm:"),
    Rule<ServerMsg::QuestSheet>("HandleQuestSheet", TrapMode::No),
    Rule<ServerMsg::QuestNames>("HandleQuestNames", TrapMode::No),
    Rule<ServerMsg::CVC>("HandleCVC", TrapMode::No),
    Rule<ServerMsg::IndexedChatOverHead>("HandleIndexedChatOverHead", TrapMode::No),
    Rule<ServerMsg::CVCInvitation>("HandleCVCInvitation", TrapMode::Yes, "3", ""),
    Rule<ServerMsg::MiniMapMarks>("HandleMiniMapMarks", TrapMode::Resume),
    Rule<ServerMsg::MiniMapHighlights>("HandleMiniMapHighlights", TrapMode::Resume),
}};

namespace {

// Writes one failure to the error log: a VbError with its number and description, out of
// memory as 7, anything else as 51; never the message's content. Never raises.
void LogFailure(const std::exception& error, const char* component, const char* prefix) {
  try {
    int32_t number = vb::kErrInternal;
    std::string description;
    // A VbError carries its own number and text. For other exceptions the text is looked up from
    // the number chosen here, and what() is not written.
    if (const auto* vbError = dynamic_cast<const VbError*>(&error)) {
      number = vbError->number();
      description = vbError->description();
    } else {
      if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) number = vb::kErrOutOfMemory;
      description = VbError::DescriptionFor(number);
    }
    // For CharacterFlags, with component "1" and prefix "u ", the record reads "u " and the
    // description, under "1".
    Application::RegistrarError(number, prefix + description, component, 0);
  } catch (const std::exception&) {
    // Out of memory while building the record: the failure goes unlogged, the dispatch goes on.
  }
}

// What follows a failure of `entry`: true when the next message of the frame runs.
bool AfterFailure(const ServerMessageEntry& entry, bool applying, const std::exception& error) {
  // The answer depends on two things: the row's mode and whether the message had been read whole.
  // No mode lets the frame go on after a failed read.
  switch (entry.trap) {
    case TrapMode::Yes:
      LogFailure(error, entry.component, entry.prefix);
      // A failed read leaves fields unread; they must never be taken for message ids.
      return applying;
    case TrapMode::No:
      // Logs under the handler's name with no prefix; the row's component and prefix are used by
      // the Yes mode only.
      LogFailure(error, entry.handler, "");
      // False even when the message was read whole and only its handler failed, so the later
      // messages of the frame are not run.
      return false;
    case TrapMode::Resume:
      // Nothing is logged, not even a failed read, though a failed read still ends the frame.
      return applying;
  }
  return false;
}

}  // namespace

// Runs the messages in order until the reader is empty. Abandon means that the rest was left
// unread, while handlers that already ran keep their effects. An empty reader gives Continue at
// once.
DispatchResult DispatchIncomingMessages(MessageReader& reader) {
  while (reader.Remaining() > 0) {
    int32_t id = 0;
    try {
      id = reader.ReadInt();
    } catch (const VbError&) {
      // A frame that ends in the middle of an id is given up without a log entry, since no table
      // row is known yet.
      return DispatchResult::Abandon;
    }
    // An unknown id cannot be skipped: only a row's read function knows where its message ends, so
    // nothing after it could be located. The check also guards the index on the next line.
    if (id < 0 || id >= static_cast<int32_t>(kServerMessageCount)) return DispatchResult::Abandon;
    const ServerMessageEntry& entry = ServerMessageTable[static_cast<size_t>(id)];
    // Fresh for each message. If it were kept across the loop, the true left by an earlier message
    // would make a failed read look complete, and leftover field bytes would be taken for an id.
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
  // An empty hook switches the calls off again, since both parse functions test it first.
  applyHook = std::move(hook);
}

void SetHandlers(std::span<const HandlerBinding> bindings) {
  // Filled apart and copied over at the end, so an id out of range raises and leaves the previous
  // handlers untouched. The new set replaces the old one whole: ids not in the bindings end up
  // with no handler.
  std::array<ApplyFn, kServerMessageCount> table{};
  for (const HandlerBinding& b : bindings) {
    if (b.id < 0 || b.id >= static_cast<int32_t>(kServerMessageCount)) {
      vb::Raise(vb::kErrSubscript);
    }
    // When two bindings share a slot, the later one wins. HandlerSlot has to agree with
    // ParseAndApplyStep, which looks for the step handler under CharacterStep::kId only.
    table[static_cast<size_t>(HandlerSlot(b.id))] = b.apply;
  }
  handlers = table;
}

void ApplyBound(int32_t id, const void* message) {
  // A bad id is ignored here, whereas SetHandlers raises for it.
  if (id < 0 || id >= static_cast<int32_t>(kServerMessageCount)) return;
  // Calls the handler directly, without the hook, the log or the failure rules, so whatever it
  // raises reaches the caller. The pointer carries no type: it must point to the message type that
  // belongs to the id.
  if (ApplyFn apply = handlers[static_cast<size_t>(HandlerSlot(id))]) apply(message);
}

void HandleConnectionReady(const ServerMsg::ConnectionReady& /*message*/) {
  // The arrival of the message is the whole signal; its content is not used.
  mod_Connect::RunPendingPurpose();
}

std::vector<std::string> SplitNulList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\0', start);
    // The last item has no NUL after it, so it is added once the search finds no more.
    if (end == std::string::npos) break;
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Runs for every input, so the list is never empty: "a\0b" gives "a" and "b", "a\0" gives "a"
  // and an empty item, and an empty text gives one empty item.
  items.push_back(text.substr(start));
  return items;
}

namespace {

// An optional sign and the digits after it; 0 when there are none. Saturates at the Long
// range rather than overflowing.
int32_t LeadingNumber(const std::string& field) {
  size_t i = 0;
  bool negative = false;
  // The increment inside the comparison steps over the sign after testing it. Spaces are not
  // skipped, so " 12" gives 0, while "-12abc" gives -12.
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Capped after each digit, so the 64-bit value stays small enough for the next multiplication
    // however long the field is. "99999999999" gives 2147483647, and with a minus sign
    // -2147483647.
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t Colour(const std::string& text, int16_t field) {
  // Fields count from 1, and field 1 is the text before the first tilde, so the colours start at
  // 2.
  const int32_t value = LeadingNumber(Mod_General::DelimitedField(field, text, '~'));
  return value > 255 ? 255 : value;
}

}  // namespace

ColouredText ParseColouredText(const std::string& text, int32_t fontRow) {
  ColouredText out;
  const size_t tilde = text.find('~');
  // A single tilde anywhere selects the coloured form, and fontRow is then not used. Without one
  // the text is kept whole and its look comes from that row of the console fonts.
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
  // For "Hola~255~0~0~1~0" the text is "Hola", red is 255, green and blue are 0, bold is on and
  // italic is off.
  out.text = text.substr(0, tilde);
  out.red = Colour(text, 2);
  out.green = Colour(text, 3);
  out.blue = Colour(text, 4);
  // Any number other than 0 switches the style on, so 2 counts like 1; a field with no leading
  // digits reads as 0 and leaves it off.
  out.bold = LeadingNumber(Mod_General::DelimitedField(5, text, '~')) != 0;
  out.italic = LeadingNumber(Mod_General::DelimitedField(6, text, '~')) != 0;
  return out;
}

}  // namespace Protocol
