// The founding dialog, first page: the new guild's name, web address and alignment. It keeps
// the focus until it closes.
#pragma once

#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"

// The founding in progress: set when the server opens the founding dialog, the name and web
// address stored by its first page, cleared when the details page is confirmed.
struct GuildFoundationState {
  bool FoundingGuild = false;
  std::string NewGuildName;
  std::string NewGuildWeb;

  void Reset() { *this = GuildFoundationState{}; }
};
extern GuildFoundationState GuildFoundation;

class frmGuildFoundation : public ui::Form {
 public:
  static constexpr int kMaxNameLength = 20;

  frmGuildFoundation();

  ui::TextBox& txtClanName() const { return Ctl<ui::TextBox>("txtClanName"); }
  ui::TextBox& txtWeb() const { return Ctl<ui::TextBox>("txtWeb"); }
  ui::OptionButton& Option(int Number) const {
    return Ctl<ui::OptionButton>("Option" + std::to_string(Number));
  }

  // The event handlers.
  void Option_Click(int Number);
  void imgSiguiente_Click();
  void imgCancelar_Click();

 private:
  void Form_Deactivate();
  bool closing_ = false;
  clsFrmMovMan mover_;
};
