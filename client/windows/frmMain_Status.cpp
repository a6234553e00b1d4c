// The main window's status display: the value labels, the bars, the gold and the level
// percentage, as the status handlers fill them.
#include <string>

#include "client/engine/WorldState.h"
#include "client/windows/Protocol_Handlers_Status.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"

// Puts figures that are already known on the main window's labels and bars. Label pairs and bars
// take their values as arguments, while gold and level percentage are read from UserStats and
// MainWindow, so those must be updated before the call.
void frmMain::SetStatusLabels(ui::ControlArray<ui::Label>& Labels, int32_t Current,
                              int32_t Maximum) {
  const std::string text = vb::CStr(Current) + "/" + vb::CStr(Maximum);
  Labels.ForEach([&](int, ui::Label& l) { l.SetCaption(text); });
}

void frmMain::SetBarWidth(const std::string& Name, int32_t Current, int32_t Maximum,
                          bool ZeroWhenCurrentNotAbove0) {
  // The flag only chooses which zero rule StatusBarWidth applies; the width itself is worked out
  // there.
  Image(Name).SetWidth(Protocol::StatusBarWidth(Current, Maximum,
                                                ZeroWhenCurrentNotAbove0
                                                    ? Protocol::BarZero::CurrentNotAbove0
                                                    : Protocol::BarZero::MaximumNotAbove0));
}

void frmMain::SetGoldLabel() {
  ui::Label& gold = Label("GldLbl");
  gold.SetCaption(vb::CStr(UserStats.Gold));
  // Yellow up to 99999, red from 100000 on.
  gold.SetForeColor(UserStats.Gold < 100000 ? ui::Rgb(255, 255, 0) : ui::Rgb(255, 0, 0));
}

void frmMain::SetLevelPercent(bool Zero) {
  const std::string text =
      Zero ? "0%" : Protocol::LevelPercentText(MainWindow.UserExp, MainWindow.UserExpToLevel);
  lblPorcLvl.ForEach([&](int, ui::Label& l) { l.SetCaption(text); });
}
