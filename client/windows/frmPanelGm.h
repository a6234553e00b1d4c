// The staff panel: the online names the server lists, and the staff commands as buttons that
// act on the name shown. A button sends its client message directly, or composes a slash line
// for the chat-line parser; the server decides who may use each.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/windows/ProtocolCmdParse.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"

// Where the panel's composed slash lines go: the chat-line parser, unless a test put a recorder
// in.
struct StaffPanelLinksState {
  std::function<void(const std::string& Line)> ProcessChatLine = ProtocolCmdParse::ProcessChatLine;

  void Reset() { *this = StaffPanelLinksState{}; }
};
extern StaffPanelLinksState StaffPanelLinks;

class frmPanelGm : public ui::Form {
 public:
  frmPanelGm();

  ui::ComboBox& cboListaUsus() const { return Ctl<ui::ComboBox>("cboListaUsus"); }

  // The command buttons in grid order, cell 0 first.
  static const std::vector<std::string>& GridButtons();
  // A button's caption: "/" and its name after "cmd", with "_" shown as a blank, except the two
  // buttons captioned otherwise.
  static std::string ButtonCaption(const std::string& Name);

  // Empties the names and lists `Names` (sorted by the combo box), the first row selected.
  void FillUserNames(const std::vector<std::string>& Names);

  // The action of the button named Name (cmdActualiza, cmdCerrar or a grid button).
  void Button_Click(const std::string& Name);

 private:
  // The combo box's text as shown; buttons that act on a user do nothing while it is empty.
  std::string SelectedUser() const { return cboListaUsus().Text(); }
};
