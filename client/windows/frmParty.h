// The party window: up to five members with their experience and share, the party's total,
// and for the leader the join requests and the leader's buttons. The party messages fill it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Picture.h"

class frmParty : public ui::Form {
 public:
  frmParty();

  // Fills the table and the member list from a party text ("name*exp*share" items joined by
  // ","), and shows the leader's controls only to the leader.
  void PrepararForm(bool IsLeader, const std::string& SourceString);

  // Installs the overlay's hook that empties a member's row of a loaded party window.
  static void InstallHooks();

  ui::ListBox& List1() const { return Ctl<ui::ListBox>("List1"); }
  ui::ListBox& List2() const { return Ctl<ui::ListBox>("List2"); }

  ui::ControlArray<ui::Label> Label5;  // name
  ui::ControlArray<ui::Label> Label7;  // experience
  ui::ControlArray<ui::Label> Label8;  // share
  ui::ControlArray<ui::Image> boton;

  // The event handlers.
  void boton_Click(int Index);
  void Label6_Click();
  void Label1_Click();
  void boton_MouseMove(int Index);
  void Form_MouseMove();

 private:
  struct ButtonPictures {
    ui::Picture Normal, Hover, Disabled;
  };
  void Form_Load();
  const ButtonPictures& PicturesOf(int Index) const;

  std::array<ButtonPictures, 8> pictures_{};
  clsFrmMovMan mover_;
};

// Comma lists as the server sends them: an empty text gives no items, and a doubled or trailing
// comma gives an empty item (which the party code skips).
std::vector<std::string> SplitCommaList(const std::string& text);
