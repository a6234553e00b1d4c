// The duel window: a one-against-one, two-against-two or three-against-three duel, a duel
// against a bot, or a clan's challenge, checked and sent to the server. It keeps no state
// beyond its controls; every send closes it, a refusal leaves it open as typed.
#pragma once

#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HScrollBar.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"

class frmRetos : public ui::Form {
 public:
  frmRetos();

  // Installs the main window's F5: the window, modeless, owned by the main window.
  static void InstallOpener();

  // Every character of the lower-cased text is a digit 0..9 (an empty text counts as digits).
  static bool IsDigits(const std::string& Text);

  ui::ControlArray<ui::TextBox> txtNick;

  ui::OptionButton& Mode(const std::string& Name) const { return Ctl<ui::OptionButton>(Name); }
  ui::CheckBox& Check(const std::string& Name) const { return Ctl<ui::CheckBox>(Name); }
  ui::TextBox& Box(const std::string& Name) const { return Ctl<ui::TextBox>(Name); }
  ui::Label& Caption(const std::string& Name) const { return Ctl<ui::Label>(Name); }
  ui::HScrollBar& HScroll() const { return Ctl<ui::HScrollBar>("HScroll"); }
  ui::ListBox& lstBotClass() const { return Ctl<ui::ListBox>("lstBotClass"); }

  // The event handlers.
  void Mode_Click(const std::string& Name);
  void amount_Change();
  void txtPotas_Change();
  void cmdSumarPotas_Click();
  void cmdRestarPotas_Click();
  void chkRojas_Click();
  void HScroll_Change();
  void lblRetar_Click();
  void lblCancelar_Click();

 private:
  // The names of the visible boxes, trimmed, each 3 to 15 characters of a guild name; the
  // first refused one is reported. Sets Names to the trimmed names.
  bool NamesValid(std::string (&Names)[5]) const;
  clsFrmMovMan mover_;
};
