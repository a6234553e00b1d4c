// The events window: a staff member creates an automatic event (a one-against-one or
// two-against-two tournament, a deathmatch, the hunger games) with its quota, fee, prizes,
// level range and excluded classes, or cancels the running one.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

// The kind chosen last (1..4, 0 before any): it outlives the window, for the program's run.
struct EventsState {
  uint8_t EventKind = 0;

  void Reset() { *this = EventsState{}; }
};
extern EventsState Events;

class frmEvents : public ui::Form {
 public:
  frmEvents();

  // Installs the chat line's "/CREARTORNEO": the window, modeless, owned by the main window.
  static void InstallOpener();

  ui::ControlArray<ui::CommandButton> cmdSelectEvent;
  ui::ControlArray<ui::Label> lblInfo;
  ui::ControlArray<ui::TextBox> txtData;
  ui::ControlArray<ui::CheckBox> chkOption;
  ui::ControlArray<ui::CheckBox> cp;

  // The event handlers.
  void cmdSelectEvent_Click(int Index);
  void chkOption_Click(int Index);
  void cp_Click(int Index);
  void cmdCreateEvent_Click();
  void cmdCancelEvent_Click();
};
