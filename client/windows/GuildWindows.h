// What the guild windows share: their links to the member sheet and the diplomacy text window,
// which other parts of the windows build, and handing the focus back to the main window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Form.h"

// Installed by the windows that build the member sheet and the diplomacy text window. Each
// empty hook does nothing.
struct GuildWindowLinks {
  // The member sheet's button choice for the next sheet the server sends: 0 a member (expel),
  // 1 an applicant (request, accept, reject). Never loads the sheet.
  std::function<void(int16_t FrmType)> SetMemberSheetType;
  // The diplomacy text window for an offer to a guild (T 1 alliance, 2 peace; the guild's
  // number and name), shown modally, owned by Owner.
  std::function<void(int16_t T, int32_t Clan, const std::string& ClanName, ui::Form& Owner)>
      OfferDiplomacy;

  void Reset() { *this = GuildWindowLinks{}; }
};
extern GuildWindowLinks GuildLinks;

namespace GuildWindows {

// The main window takes the focus when it is visible; it is never loaded for this.
void FocusMainWindow();

}  // namespace GuildWindows
