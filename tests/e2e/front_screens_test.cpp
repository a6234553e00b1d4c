// The front screens end to end: after a refused login the player's next keys go, masked, into
// the password box the player sees; the login panel and the menu panel take turns cleanly (a
// press on the panel's background stays on it, Volver leaves nothing of it behind, and the exit
// question's "No" does nothing while no question shows).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/core/ScreenLayout.h"
#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::WireField;

constexpr const char* kRefusal =
    "Usuario o contrase\xF1"
    "a incorrectos.";  // Windows-1252
// The connection gate refuses a second request within this time of the first.
constexpr Millis kGate{2000};

// A point in window pixels of a place given relative to the login panel.
struct At {
  int x, y;
};
At OnLoginPanel(int x, int y) {
  return {ScreenLayout::kLoginPanel.x + x, ScreenLayout::kLoginPanel.y + y};
}
At Centre(const ScreenLayout::Rect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}
// The start menu's hit test: strict on all four sides.
bool Inside(const ScreenLayout::Rect& r, At at) {
  return r.x < at.x && at.x < r.x + r.w && r.y < at.y && at.y < r.y + r.h;
}
std::string ClickAt(At at) {
  return "click " + std::to_string(at.x) + " " + std::to_string(at.y);
}

std::string Field(const testsupport::ClientMessage& m, size_t i) {
  if (i >= m.fields.size()) return "<missing>";
  const auto* s = std::get_if<std::string>(&m.fields[i].value);
  return s ? *s : "<not a string>";
}

// Pixels that differ between two captures inside [x0, x1) x [y0, y1).
int Differing(const ui::Rgb24Image& a, const ui::Rgb24Image& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += ColourAt(a, x, y) != ColourAt(b, x, y) ? 1 : 0;
  return n;
}

// The start menu's picture beside the menu panel's column, over the login panel's place: what
// shows there does not depend on the panel's position, only on what other window is drawn.
int DifferingBesideTheMenuPanel(const ui::Rgb24Image& a, const ui::Rgb24Image& b) {
  const ScreenLayout::Rect& p = ScreenLayout::kLoginPanel;
  const int column0 = ScreenLayout::kMenuPanelX;
  const int column1 = ScreenLayout::kMenuPanelX + ScreenLayout::kMenuPanelWidth;
  return Differing(a, b, p.x, p.y, column0, p.y + p.h) +
         Differing(a, b, column1, p.y, p.x + p.w, p.y + p.h);
}

// The whole screen but the flickering light markers.
int DifferingBesideTheLights(const ui::Rgb24Image& a, const ui::Rgb24Image& b) {
  int n = Differing(a, b, 0, 0, ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight);
  for (const ScreenLayout::Rect& light : ScreenLayout::kMenuLights) {
    n -= Differing(a, b, light.x - 4, light.y - 4, light.x + light.w + 4, light.y + light.h + 4);
  }
  return n;
}

class FrontScreensTest : public ClientCase {
 protected:
  // Started, the start menu showing with its panel dropped.
  void StartToDroppedMenu() {
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    ASSERT_TRUE(client->WaitForState("dropy", "580")) << "the menu panel did not drop";
  }
  // Typed text reaches a box in a later event delivery than the `inspect` sent with it.
  bool TextBecomes(const std::string& what, const std::string& text) {
    return Eventually([&] { return client->Text(what) == text; });
  }
  std::string StateField(const std::string& name) {
    const auto state = client->Query();
    return state.count(name) ? state.at(name) : "<none>";
  }
};

TEST_F(FrontScreensTest, AfterARefusedLoginThePasswordTypedAgainGoesMaskedIntoThePasswordBox) {
  StartToDroppedMenu();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(client->TypeLogin());  // "tester" and "secreto"
  ASSERT_TRUE(server.WaitForClient());
  ASSERT_TRUE(server.Expect(8, kDeadline).has_value()) << ::testing::PrintToString(server.Errors());
  // Taken once the request has arrived: the program stamped its gate before sending it, however
  // late a loaded machine let it read the Enter.
  const auto firstRequest = Clock::now();

  {
    SCOPED_TRACE("the refusal, then the connection closed as the server does");
    server.SendFrame({ServerMsg::ErrorMessage{kRefusal}});
    ASSERT_TRUE(server.Close());
    ASSERT_TRUE(
        client->WaitForLine("message Usuario o contrase\xC3\xB1"
                            "a incorrectos."));
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(client->WaitFor([](const std::string& l) {
      return l == "form frmMensaje hidden" || l == "form frmMensaje unloaded";
    }));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("typed again at once, and again after the closed connection's reset");
    // A player types the password again as soon as the message goes: "c" is the start menu's
    // key for a new login panel, whose name box would take the rest in clear.
    client->Send("text se");
    // The reset unloads every window but the main window, the start menu and the message (the
    // screenshot window among them): once that shows, the reset has run.
    ASSERT_TRUE(client->WaitForLine("form frmScreenshots unloaded"));
    client->Send("text creto");
    // The channel reads only the mask of a password box.
    EXPECT_TRUE(TextBecomes("frmOldPersonaje.PasswordTxt", std::string(7, '*')))
        << client->Text("frmOldPersonaje.PasswordTxt");
    const auto name = client->Inspect("frmOldPersonaje.NameTxt");
    const auto password = client->Inspect("frmOldPersonaje.PasswordTxt");
    ASSERT_TRUE(name.has_value()) << "the login panel is gone";
    ASSERT_TRUE(password.has_value());
    EXPECT_TRUE(name->visible);
    EXPECT_EQ(name->text, "tester");
    EXPECT_TRUE(password->visible);
    // The menu panel, still rising when the refusal came, ends raised and stays so.
    EXPECT_TRUE(client->WaitForState("dropy", "0"));
    std::this_thread::sleep_for(Millis{300});
    EXPECT_EQ(StateField("dropy"), "0") << "the menu panel came back over the login panel";
    const auto wait = client->Inspect("frmOldPersonaje.Label1");
    ASSERT_TRUE(wait.has_value());
    EXPECT_FALSE(wait->visible) << "Aguarde... still shows";
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("Enter sends the password typed again on a new connection");
    std::this_thread::sleep_until(firstRequest + kGate + Millis{100});
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(server.WaitForClient());
    const auto login = server.Expect(8, kDeadline);
    ASSERT_TRUE(login.has_value()) << ::testing::PrintToString(server.Errors());
    EXPECT_EQ(Field(*login, 1), "tester");
    EXPECT_TRUE(Field(*login, 2) == "secreto") << "the password field differs";
    server.SendFrame(testsupport::LoginSequence("Tester"));
    ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
  }
}

TEST_F(FrontScreensTest, TheLoginPanelAndTheMenuPanelTakeTurnsWithoutLeavingEachOtherBehind) {
  StartToDroppedMenu();
  if (HasFatalFailure()) return;
  const ui::Rgb24Image before = client->Capture();
  ASSERT_FALSE(before.Empty());

  {
    SCOPED_TRACE("Conectarse opens the login panel and raises the menu panel");
    client->Send(ClickAt(Centre(ScreenLayout::kConectarse)));
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje shown"));
    ASSERT_TRUE(client->WaitForState("dropy", "0"));
    client->Send("text tester");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a press between the two boxes stays on the login panel");
    // Over the start menu's connect rectangle, on the panel's see-through background.
    client->Send(ClickAt(OnLoginPanel(250, 92)));
    client->Send("text x");
    EXPECT_TRUE(TextBecomes("frmOldPersonaje.NameTxt", "testerx"))
        << "the keys left the panel: " << client->Text("frmOldPersonaje.NameTxt");
    // Esc in the box goes back to the start menu; on the start menu itself it would end the
    // client at once.
    client->Send("key down 27");
    client->Send("key up 27");
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje unloaded"));
    EXPECT_TRUE(client->Running());
    ASSERT_TRUE(client->WaitForState("dropy", "580"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("Volver: the menu panel slides in with nothing of the login panel around it");
    client->Send(ClickAt(Centre(ScreenLayout::kConectarse)));
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje shown"));
    ASSERT_TRUE(client->WaitForState("dropy", "0"));
    client->Send("text tester");
    ASSERT_TRUE(TextBecomes("frmOldPersonaje.NameTxt", "tester"));
    ASSERT_TRUE(client->Click("frmOldPersonaje.imgVolver"));
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje unloaded"));
    const ui::Rgb24Image sliding = client->Capture();
    ASSERT_FALSE(sliding.Empty());
    EXPECT_EQ(DifferingBesideTheMenuPanel(before, sliding), 0);
    ASSERT_TRUE(client->WaitForState("dropy", "580"));
    const ui::Rgb24Image after = client->Capture();
    ASSERT_FALSE(after.Empty());
    EXPECT_EQ(DifferingBesideTheLights(before, after), 0) << "the start menu differs after Volver";
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the exit question's No beside the dropped panel does nothing");
    // Between the painted password box and the painted Conectar button, right of the panel.
    const At no{520, 322};
    ASSERT_TRUE(Inside(ScreenLayout::kSalirNo, no));
    ASSERT_FALSE(Inside(ScreenLayout::kConectarse, no));
    client->Send(ClickAt(no));
    // The click is handled before the next state answer; a panel made to fall again would
    // read 0 plus at most a step or two.
    EXPECT_EQ(StateField("dropy"), "580");
    EXPECT_EQ(StateField("exitprompt"), "0");
  }
}

}  // namespace
}  // namespace e2e
