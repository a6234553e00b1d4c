// The party messages: the overlay's member list, and the party windows they fill; the quest
// windows; the clan-versus-clan challenge and lobby.
#include "client/windows/Protocol_Handlers_Party.h"

#include <string>
#include <variant>

#include "client/core/Mod_General.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/Overlays.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmPartyPorc.h"
#include "client/windows/frmPrepareCVC.h"
#include "client/windows/frmQuestInfo.h"
#include "client/windows/frmQuests.h"
#include "client/windows/frmYesOrNo.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Form.h"

namespace Protocol {

namespace {

// Turns party, quest and clan-challenge messages into changes of the overlay's member list and of
// their windows. Handlers that fill a window fetch it with Get; those that only close one use Find
// and do nothing when it is not loaded. A list of quest names fills the quest window and then
// writes a pick for the first quest. A sheet marked as in progress goes into that same window,
// while any other sheet opens the offer window. Nothing is kept here between messages.
constexpr const char* kLineEnd = "\r\n";

// A quest's amount with digit grouping; 0 (and less) shows "0", never an empty text.
std::string QuestAmount(int64_t Amount) {
  const std::string text = vb::Format(static_cast<double>(Amount), "#,###,###,###");
  // The mask has only # places, which print no digit for zero, so zero comes back as an empty
  // text. Without this a quest just begun would read "(Has matado )" instead of "(Has matado 0)".
  return text.empty() ? "0" : text;
}

std::string NpcName(int32_t Number) {
  return m_GameInfo::Tables.NpcTable(Number).Name;
}
std::string ObjectName(int32_t Number) {
  return m_GameInfo::Tables.ObjTable(Number).Name;
}

// The text of a quest's sheet, every line ended by CR LF; an NPC or object number the tables
// do not hold raises 9.
std::string QuestSheetText(const ServerMsg::QuestSheet& message) {
  const bool inProgress = message.inProgress != 0;
  // The accented letter is one byte, not UTF-8. The escape ends at the n only because n is no hex
  // digit; a letter from a to f there would be taken into the number.
  std::string text = "Misi\xF3n: " + message.name + kLineEnd;
  text += "Detalles: " + message.details + kLineEnd;
  text += "Nivel requerido: " + vb::CStr(static_cast<int32_t>(message.requiredLevel)) + kLineEnd;
  text += kLineEnd;
  // Both operands are plain C strings, which cannot be added, so one must become a std::string
  // first.
  text += std::string("OBJETIVOS") + kLineEnd;
  for (const ServerMsg::QuestKillGoal& goal : message.killGoals) {
    text += "*) Matar " + QuestAmount(goal.amount) + " " + NpcName(goal.npc) + ".";
    // Only a quest in progress has a kill count to show. With 10 wanted and 3 killed the line ends
    // in "(Has matado 3)"; in an offer it stops at the full stop.
    if (inProgress) text += " (Has matado " + QuestAmount(goal.killed) + ")";
    text += kLineEnd;
  }
  for (const ServerMsg::QuestItemGoal& goal : message.itemGoals) {
    text +=
        "*) Conseguir " + QuestAmount(goal.amount) + " " + ObjectName(goal.object) + "." + kLineEnd;
  }
  text += kLineEnd;
  text += std::string("RECOMPENSAS") + kLineEnd;
  // The three number rewards get a line only when above zero, so a quest that pays no gold does
  // not mention it.
  if (message.gold > 0) {
    text += "*) Oro: " + QuestAmount(message.gold) + " monedas de oro." + kLineEnd;
  }
  if (message.exchangePoints > 0) {
    text += "*) Canjes: " + QuestAmount(message.exchangePoints) + " puntos de canje." + kLineEnd;
  }
  if (message.experience > 0) {
    text +=
        "*) Experiencia: " + QuestAmount(message.experience) + " puntos de experiencia." + kLineEnd;
  }
  for (const ServerMsg::QuestRewardItem& item : message.rewards) {
    text += "*) " + QuestAmount(item.amount) + " " + ObjectName(item.object) + kLineEnd;
  }
  return text;
}

}  // namespace

void HandlePartyDetails(const ServerMsg::PartyDetails& message) {
  for (int32_t i = 1; i <= message.count; ++i) {
    // Overlay places count from 1 and the message's members from 0, so place 1 is members[0]. An
    // empty name frees its place, and places beyond the count stay as they were.
    const ServerMsg::PartyMember& member = message.members[static_cast<size_t>(i - 1)];
    if (member.name.empty()) {
      mDx8_Party::RemovePartyMember(i);
    } else {
      mDx8_Party::SetPartyMember(i, member.name, vb::CLng(member.experience));
    }
  }
}

void HandlePartyExit(const ServerMsg::PartyExit& /*message*/) {
  // All five overlay places are cleared whatever the party's size was, as the message carries no
  // list to go by.
  for (int32_t i = 1; i <= 5; ++i) mDx8_Party::RemovePartyMember(i);
  // Without a party, typed lines must not keep going out as party chat.
  frmMain::EndPartyChat();
  if (frmPartyPorc* shares = ui::Forms::Find<frmPartyPorc>()) shares->Unload();
  if (frmParty* party = ui::Forms::Find<frmParty>()) party->Unload();
}

void HandleSendPartyData(const ServerMsg::SendPartyData& message) {
  frmParty& party = ui::Forms::Get<frmParty>();
  // The request list is touched for a leader only; for other members its content and enabled state
  // stay as they are.
  if (message.leader) {
    party.List1().SetEnabled(true);
    party.List1().Clear();
    for (const std::string& name : SplitCommaList(message.requests)) {
      // Empty pieces are dropped, so "A,,B" gives two rows and an empty request text leaves the
      // list empty.
      if (!name.empty()) party.List1().AddItem(name);
    }
  }
  const std::string total = vb::Format(message.totalExperience, "#,###");
  party.Ctl<ui::Label>("Label11").SetCaption(total.empty() ? "0" : total);
  // The window is filled before it is shown, so it never appears with the data of an earlier
  // message.
  party.PrepararForm(message.leader, message.memberData);
  party.Show(ui::Forms::Find<frmMain>());
}

void HandleCVCInvitation(const ServerMsg::CVCInvitation& message) {
  CvcChallengeText(message.clan, message.playerCount);
}

void HandleQuestSheet(const ServerMsg::QuestSheet& message) {
  // The whole text first: an unknown NPC or object changes no window.
  const std::string text = QuestSheetText(message);
  if (message.inProgress != 0) {
    // Only the text changes here: Show is not called, so browsing quests does not raise the window
    // again with each sheet.
    ui::Forms::Get<frmQuests>().txtInfo().SetText(text);
    return;
  }
  frmQuestInfo& offer = ui::Forms::Get<frmQuestInfo>();
  offer.txtInfo().SetText(text);
  offer.Show(ui::Forms::Find<frmMain>());
}

void HandleQuestNames(const ServerMsg::QuestNames& message) {
  // The conversion runs before any window is touched, so a count outside 0 to 255 raises and
  // leaves the open list alone.
  const uint8_t count = vb::CByte(message.count);
  frmQuests* loaded = ui::Forms::Find<frmQuests>();
  if (count == 0) {
    if (loaded != nullptr) loaded->Unload();
    return;
  }
  frmQuests& quests = ui::Forms::Get<frmQuests>();
  quests.lstQuests().Clear();
  quests.txtInfo().SetText("");
  // Past the last name the fields wrap round to the first.
  for (int16_t i = 1; i <= count; ++i) {
    quests.lstQuests().AddItem(Mod_General::DelimitedField(i, message.names, '-'));
  }
  quests.Show(ui::Forms::Find<frmMain>());
  // Picks the first quest once the list is filled and on show; a count of 0 has returned before
  // this, so there is a quest to pick.
  Protocol_Writes::WriteQuestPick(1);
}

void HandleCVC(const ServerMsg::CVC& message) {
  const auto& values = message.values;
  switch (message.subCommand) {
    case 1:
      // The number comes first and the clan second in the values, the reverse of the call's order.
      // A missing value or one of another type throws from at or std::get.
      CvcChallengeText(std::get<std::string>(values.at(1)), std::get<int16_t>(values.at(0)));
      break;
    case 2:
      ui::Forms::Get<frmPrepareCVC>().CVC_HandleAceptarSolicitud(values);
      break;
    case 3:
    case 6:
      // Both sub-commands close the lobby, and Find keeps them from loading one just to unload it.
      if (frmPrepareCVC* lobby = ui::Forms::Find<frmPrepareCVC>()) lobby->Unload();
      break;
    case 4:
      ui::Forms::Get<frmPrepareCVC>().CVC_HandleCambiarSeleccion(values);
      break;
    case 5:
      ui::Forms::Get<frmPrepareCVC>().cvc_HandleConfirmarSeleccion(values);
      break;
    case 7: {
      // The name is optional: with a single value the lobby gets an empty name. The number before
      // it is required.
      const std::string name = values.size() > 1 ? std::get<std::string>(values[1]) : "";
      ui::Forms::Get<frmPrepareCVC>().CVC_HandleEstoyListo(std::get<int16_t>(values.at(0)), name);
      break;
    }
    case 8:
      ui::Forms::Get<frmPrepareCVC>().CVC_HandleIniciar(values);
      break;
    default:
      break;
  }
}

}  // namespace Protocol
