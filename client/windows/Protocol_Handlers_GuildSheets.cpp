// The member sheet, request viewer and proposals list messages.
#include "client/windows/Protocol_Handlers_GuildSheets.h"

#include <string>

#include "client/core/Mod_General.h"
#include "client/net/Protocol.h"
#include "client/windows/frmCharInfo.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmPeaceProp.h"
#include "client/windows/frmUserRequest.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Form.h"

namespace Protocol {
namespace {

// The kind is set before the window is touched, so that loading it takes that kind's skin;
// the skin follows the kind at every fill.
void ShowProposals(int16_t Kind, const std::string& List) {
  PeaceProp.ProposalType = Kind;
  frmPeaceProp& proposals = ui::Forms::Get<frmPeaceProp>();
  // Get loads the window once. If it is still loaded from an alliance list, a peace list would
  // otherwise appear with the other skin.
  proposals.ApplySkin();
  // The same list box serves both kinds, so rows of the earlier kind have to go first.
  proposals.lista().Clear();
  for (const std::string& clan : SplitNulList(List)) proposals.lista().AddItem(clan);
  proposals.Show(ui::Forms::Find<frmMain>());
}

}  // namespace

void HandleAlianceProposalsList(const ServerMsg::AlianceProposalsList& message) {
  // Kind 1 stands for alliance proposals and 2 for peace; the window keeps it in
  // PeaceProp.ProposalType.
  ShowProposals(1, message.list);
}

void HandlePeaceProposalsList(const ServerMsg::PeaceProposalsList& message) {
  ShowProposals(2, message.list);
}

void HandleCharacterInfo(const ServerMsg::CharacterInfo& message) {
  frmCharInfo& sheet = ui::Forms::Get<frmCharInfo>();
  sheet.ShowActions();
  // An unknown race or class raises 9 here, with the name already set.
  sheet.SetValue("Nombre", message.name);
  // If this or the class lookup raises, the fields below keep the values of the sheet's last fill
  // and the final Show is not reached.
  sheet.SetValue("Raza", Mod_General::Names.RaceNames(message.race));
  sheet.SetValue("Clase", Mod_General::Names.ClassNames(message.classNumber));
  // 1 is a man; any other value is shown as a woman.
  sheet.SetValue("Genero", message.gender == 1 ? "Hombre" : "Mujer");
  sheet.SetValue("Nivel", vb::CStr(message.level));
  sheet.SetValue("Oro", vb::CStr(message.gold));
  sheet.SetValue("Banco", vb::CStr(message.bankGold));
  ui::Label& status = sheet.Label("status");
  // Text and colour are set together in both branches, since the sheet is reused and would keep
  // the last character's colour.
  if (message.criminal == 1) {
    sheet.SetValue("status", "Criminal");
    status.SetForeColor(ui::Rgb(255, 0, 0));
  } else {
    sheet.SetValue("status", "Ciudadano");
    status.SetForeColor(ui::Rgb(0, 0, 255));
  }
  sheet.SetValue("Solicitudes", message.clanRequests);
  // The clan name loses its "<" and is put in capitals: "<Lobos" becomes "LOBOS".
  sheet.Label("fundo").SetCaption("Fund\xF3 el clan: " +
                                  vb::UCase(vb::Replace(message.foundedClan, "<", "")));
  sheet.SetValue("lider", message.leaderOf);
  switch (message.faction) {
    case 1:
      sheet.SetValue("faccion", "Armada Real");
      break;
    case 2:
      sheet.SetValue("faccion", "Legi\xF3n Oscura");
      break;
    // 0 and unknown factions both read as neutral.
    default:
      sheet.SetValue("faccion", "Neutral");
      break;
  }
  sheet.SetValue("Ciudadanos", vb::CStr(message.citizensKilled));
  sheet.SetValue("criminales", vb::CStr(message.criminalsKilled));
  sheet.SetValue("reputacion", vb::CStr(message.reputation));
  sheet.Show(ui::Forms::Find<frmMain>());
}

void HandleOfferDetails(const ServerMsg::OfferDetails& message) {
  // Fills the viewer without showing it; HandleShowUserRequest does the same fill and then shows
  // the window.
  ui::Forms::Get<frmUserRequest>().recievePeticion(message.text);
}

void HandleShowUserRequest(const ServerMsg::ShowUserRequest& message) {
  frmUserRequest& viewer = ui::Forms::Get<frmUserRequest>();
  viewer.recievePeticion(message.text);
  viewer.Show(ui::Forms::Find<frmMain>());
}

}  // namespace Protocol
