// The message window: a server message, start-up error or refusal with one accept button.
// Shown modally over the start menu or modeless over another window.
#pragma once

#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class frmMensaje : public ui::Form {
 public:
  frmMensaje();

  ui::Label& msg() const { return Ctl<ui::Label>("msg"); }

  // Puts the text into msg and shows the window, modal or not, over the owner.
  static void ShowText(const std::string& Text, ui::Form* Owner, bool Modal);

  // The event handlers.
  void Form_KeyUp(int& KeyCode);
  void imgAceptar_Click();

  // The two texts that offer the updater on accept.
  static bool OffersUpdater(const std::string& Text);

 private:
  clsFrmMovMan mover_;
};
