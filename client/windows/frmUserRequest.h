// The request viewer: a text the server sends (an applicant's request, the text of a peace or
// alliance offer), read-only, with its "º" marks shown as line breaks.
#pragma once

#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmUserRequest : public ui::Form {
 public:
  frmUserRequest();

  ui::TextBox& Text1() const { return Ctl<ui::TextBox>("Text1"); }

  // Puts the text, its "º" marks turned into line breaks, into Text1 and shows the window over
  // the main window.
  void recievePeticion(const std::string& p);

  // The event handlers.
  void imgCerrar_Click();
};
