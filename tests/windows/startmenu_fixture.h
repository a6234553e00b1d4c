// The start-menu tests' fixture: a headless App, the fake clock, a fresh client folder, and the
// front-end links replaced by recorders the cases set and read.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "client/core/AccountState.h"
#include "client/core/ClientConfig.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "client/windows/frmConnect.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/Seams.h"

namespace startmenu_test {

// Cases drive the real forms and menu state headless. The globals behind them outlive a case, so
// SetUp and TearDown both reset them. In between, a case sets the fields, lets the recorders from
// RecordLinks answer from them, and reads `calls` to see what the menu asked for and in which
// order.
class StartMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(2000);
    ResetShared();
  }
  void TearDown() override {
    // The application stops before the state is reset. The reset also drops the recorders, which
    // capture `this` and would dangle once the fixture is destroyed.
    ui::App::Get().Shutdown();
    ResetShared();
  }
  static void ResetShared() {
    modConectarCaida::State.Reset();
    modConectarCaida::Links.Reset();
    modNetwork::State = modNetwork::NetworkState{};
    modNetwork::Forms.Reset();
    mod_Connect::State.Reset();
    mod_Connect_Front::Login.Reset();
    ClientOptions.Reset();
    Account.Reset();
  }

  // Every link becomes a recorder writing into `calls`; the visibility answers come from the
  // fields below.
  void RecordLinks() {
    modConectarCaida::FrontEndLinks& l = modConectarCaida::Links;
    l.ConnectVisible = [this] { return connectVisible; };
    l.LoginPanelVisible = [this] { return loginVisible; };
    l.CreationVisible = [this] { return creationVisible; };
    l.MessageVisible = [this] { return messageVisible; };
    l.MainVisible = [] { return false; };
    // This recorder also marks the panel visible, so later questions to LoginPanelVisible agree
    // with it. A case that loops has to set loginVisible back itself.
    l.ShowLoginPanel = [this] {
      calls.push_back("ShowLoginPanel");
      loginVisible = true;
    };
    l.RequestConnection = [this](int16_t p) {
      calls.push_back("RequestConnection " + std::to_string(p));
    };
    l.PlayEffect = [this](const std::string& n) { calls.push_back("PlayEffect " + n); };
    l.SubmitLoginScreen = [this] { calls.push_back("SubmitLoginScreen"); };
    l.GuiClick = [this] { calls.push_back("GuiClick"); };
    l.ShowOptions = [this] { calls.push_back("ShowOptions"); };
    l.EndMainLoop = [this] { calls.push_back("EndMainLoop"); };
    l.SetMainPanelTab = [this](int16_t t) {
      calls.push_back("SetMainPanelTab " + std::to_string(t));
    };
    l.LeaveCreationDataPage = [this] { calls.push_back("LeaveCreationDataPage"); };
    l.ClearUserLogged = [this] { calls.push_back("ClearUserLogged"); };
    l.FocusMessage = [this] { calls.push_back("FocusMessage"); };
    // Values leave the queue in order and without a range check. An empty queue gives the low
    // bound, so Random(1, 3) then answers 1.
    l.Random = [this](int32_t lo, int32_t hi) {
      calls.push_back("Random " + std::to_string(lo) + " " + std::to_string(hi));
      const int32_t v = draws.empty() ? lo : draws.front();
      if (!draws.empty()) draws.pop_front();
      return v;
    };
  }

  // The start menu shown, its view focused, nothing recorded yet.
  frmConnect& ShowMenu() {
    frmConnect& menu = ui::Forms::Get<frmConnect>();
    menu.Show();
    ui::DoEvents();
    // Loading the form can already make calls, such as ClearUserLogged, which would otherwise
    // stand at the front of the lists the cases compare.
    calls.clear();
    return menu;
  }

  // Members are built before SetUp and destroyed after TearDown, so the folder and the clock are
  // there for as long as the App runs.
  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  std::vector<std::string> calls;
  std::deque<int32_t> draws;
  bool connectVisible = true;
  bool loginVisible = false;
  bool creationVisible = false;
  bool messageVisible = false;
};

}  // namespace startmenu_test
