// The screens a player meets, compared with the reference captures of tests/e2e/screens: the
// real client on the sample folder, driven through the loading screen, the start menu, the login
// panel and a refused login, both creation pages, the main window and the windows the demo
// server opens (its game on a thread of the test, on a held clock), the toolkit's message,
// question and input boxes, and the scripted server for the windows the demo does not reach.
// What must move is kept out: the demo's timers run only when the test moves its clock, the
// pointer rests where it shows no hover picture or tip, captures leave out the blinking caret of
// the focused box, and the few rectangles that change on the program's own clock are masked,
// each with its reason. Every text is compared, and no pixel may differ: one changed digit
// fails (ChangedDigit).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/net/ServerMessages.h"
#include "platform/sys/Sys.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/e2e/DemoThread.h"
#include "tests/e2e/ScreenReference.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"
#include "tools/demoserver/DemoData.h"
#include "tools/demoserver/Game.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleMap.h"

namespace e2e {
namespace {

namespace L = ScreenLayout;
using Clock = std::chrono::steady_clock;

ScreenArea Area(const L::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}
constexpr ScreenArea kWholeScreen{0, 0, L::kScreenWidth, L::kScreenHeight};

// The reasons a rectangle is left out.
constexpr const char* kLights = "the start menu's lights flicker at random";
constexpr const char* kFrameRate = "the frame rate";
constexpr const char* kGameCaret =
    "the creation screen draws its own caret, blinking on the program's clock";
constexpr const char* kTurning =
    "the figure turns on its window's timer and walks on the program's clock";

// The previewed figure, a body (20 x 32) under its head, in every heading and step it takes,
// with a pixel around it: on the creation screen in window pixels, in the face dialog in its
// own.
constexpr ScreenArea kCreationFigure{289, 119, 22, 54};
constexpr L::Rect kFaceFigure{109, 83, 22, 47};
// The caret the creation screen draws itself after the focused field's text: a "|" of its
// bitmap face, whose cell starts two pixels above the field's line. The name field is empty, so
// the caret stands at the field's left; its stroke is the cell's second column, rows 3 to 13,
// masked with a pixel around it.
constexpr ScreenArea kCreationCaret{L::kDataFieldLeft, L::kDataFieldTops[0], 3, 13};

// A rectangle of a form given in the form's own pixels, in window pixels.
ScreenArea Within(const L::Rect& form, const L::Rect& r) {
  return {form.x + r.x, form.y + r.y, r.w, r.h};
}

// What every screens case shares: the client on the sample folder and the comparisons.
class ScreenCase : public ::testing::Test {
 protected:
  // The client for a server on `port`.
  void StartClient(uint16_t port) {
    client = std::make_unique<ClientHarness>(port);
    ASSERT_EQ(client->Error(), "");
    // The water's frames follow the program's clock: the option that animates it stays off
    // here, and the water shows its first frame.
    const auto configs = FindNoCase(client->ClientDir(), "init/Configs.ini");
    ASSERT_TRUE(configs.has_value());
    ASSERT_TRUE(sys::WritePrivateProfileString("Init", "TerrainAnim", "0", configs->string()));
  }
  void TearDown() override {
    if (HasFailure()) ADD_FAILURE() << client->FailureReport();
    client.reset();
  }

  // The pointer rests on a place that shows no hover picture and no tip.
  void Park(int x = L::kScreenWidth - 1, int y = L::kScreenHeight - 1) {
    client->Send("move " + std::to_string(x) + " " + std::to_string(y));
  }

  // One capture without the caret, cut and masked.
  ui::Rgb24Image Shot(ScreenArea area, const std::vector<ScreenMask>& masks) {
    const ui::Rgb24Image shot = client->Capture(ClientHarness::Caret::Left);
    return shot.Empty() ? shot : Prepared(shot, area, masks);
  }

  // The last capture of a wait (empty when none came), whether the screen had stayed the same,
  // and every pixel that changed between captures.
  struct Settling {
    ui::Rgb24Image last, moved;
    bool still = false;
  };
  // Captures until the screen matches `expected` (when given), or until it has stayed the same
  // for more than a second, or the deadline.
  Settling Settle(ScreenArea area, const std::vector<ScreenMask>& masks,
                  const ui::Rgb24Image& expected) {
    const auto start = Clock::now();
    auto sameSince = start;
    Settling s;
    int same = 0;
    for (;;) {
      const auto now = Clock::now();
      ui::Rgb24Image prepared = Shot(area, masks);
      if (prepared.Empty() || (!expected.Empty() && SameScreen(expected, prepared))) {
        s.last = std::move(prepared);
        return s;
      }
      same = !s.last.Empty() && s.last.Bytes() == prepared.Bytes() ? same + 1 : 0;
      if (same == 0) sameSince = now;
      if (!s.last.Empty()) MarkMovement(s.moved, s.last, prepared);
      s.last = std::move(prepared);
      // Still: the same over three captures and two seconds, longer than any blink or turn of
      // the program's own (the creation screen's character turns every 1.5 seconds).
      s.still = same >= 3 && now - sameSince >= Millis{2000};
      if (s.still || now - start >= kDeadline) return s;
      // Uneven pauses, so that nothing blinking in step with the captures looks still.
      std::this_thread::sleep_for(Millis{90 + 70 * (same % 3)});
    }
  }

  // The screen once it has stayed the same: a test's own reference.
  ui::Rgb24Image Still(ScreenArea area, const std::vector<ScreenMask>& masks) {
    Settling s = Settle(area, masks, {});
    EXPECT_TRUE(s.still) << "the screen never stayed the same";
    return std::move(s.last);
  }

  // Compares the screen with its reference "<name>.png" (or, when writing references, writes
  // it once the screen has stayed the same).
  void Screen(const std::string& name, ScreenArea area, const std::vector<ScreenMask>& masks = {}) {
    SCOPED_TRACE("screen " + name);
    const bool writing = WritingReferences();
    const ui::Rgb24Image expected =
        writing ? ui::Rgb24Image() : LoadPicture(ReferenceFolder() + "/" + name + ".png");
    const Settling s = Settle(area, masks, expected);
    ASSERT_FALSE(s.last.Empty()) << "no capture";
    ASSERT_FALSE(writing && !s.still)
        << "the screen never stayed the same (what moved, in red: " << WriteMovement(name, s.moved)
        << "): mask what must move";
    EXPECT_TRUE(MatchesReference(name, s.last));
  }

  ScreenArea FormArea(const std::string& form) {
    const auto r = client->Inspect(form);
    if (!r) return {};
    return {r->x, r->y, r->w, r->h};
  }

  // Enter, the line, Enter: a chat line or command sent as a player types it.
  void ChatLine(const std::string& text) {
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(client->WaitForState("chat", "1"));
    client->Send("text " + text);
    // The window the line opens may show before the chat line closes: its event is looked for
    // from the Enter on.
    const size_t sent = client->ReadPosition();
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(client->WaitForState("chat", "0"));
    client->Rewind(sent);
  }
  void Key(int vk) {
    client->Send("key down " + std::to_string(vk));
    client->Send("key up " + std::to_string(vk));
  }
  // A window once shown, compared whole with the pointer parked.
  void Window(const std::string& name, const std::string& form,
              const std::vector<ScreenMask>& masks = {}) {
    Park();
    const ScreenArea area = FormArea(form);
    ASSERT_GT(area.w, 0) << form << " is not loaded";
    Screen(name, area, masks);
  }
  // A control's rectangle, left out for `reason`. A control that cannot be found fails the
  // test: a mask that silently covers nothing would hide the mistake, one that guesses would
  // hide content.
  ScreenMask Over(const std::string& control, const char* reason) {
    const auto r = client->Inspect(control);
    if (!r || r->w <= 0 || r->h <= 0) {
      ADD_FAILURE() << "no control " << control << " to mask (" << reason << ")";
      return {{}, reason};
    }
    return {{r->x, r->y, r->w, r->h}, reason};
  }
  // The main window's masks: what changes on the program's own clock.
  std::vector<ScreenMask> MainMasks() { return {Over("frmMain.lblFPS", kFrameRate)}; }
  // Clicks a control and waits until its window is gone.
  void CloseWith(const std::string& control, const std::string& form) {
    ASSERT_TRUE(client->Click(control)) << control;
    ASSERT_TRUE(client->WaitForLine("form " + form + " unloaded")) << form;
  }

  std::unique_ptr<ClientHarness> client;
};

// The demo server's game on a thread of the test, on a held clock.
class ScreensTest : public ScreenCase {
 protected:
  void SetUp() override {
    ASSERT_TRUE(demo.listening());
    StartClient(demo.port());
  }

  // From the start menu, C (Conectarse) opens the login panel.
  void OpenLoginPanel() {
    client->Send("key down 67");
    client->Send("text c");
    client->Send("key up 67");
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje shown"));
  }

  // Logs in as `account` (any password) and waits for the main window with its figures.
  void LogIn(const std::string& account) {
    account_ = account;
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    OpenLoginPanel();
    if (HasFatalFailure()) return;
    client->Send("text " + account);
    Key(9);
    client->Send("text secreto");
    Key(13);
    ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
    ASSERT_TRUE(client->WaitForLine("console Escribe /AYUDA para ver qu\xC3\xA9 probar."));
  }

  testsupport::TilePos Own() {
    return demo.With([&](const demoserver::DemoServer& s) { return s.game().Find(account_)->pos; });
  }
  ::testing::AssertionResult WalkTo(testsupport::TilePos to) {
    return WalkNear(*client, demo, account_, to, demoserver::kReach);
  }
  void DoubleClickOn(testsupport::TilePos tile) {
    const auto [x, y] = TileCentre(Own(), tile);
    client->Send("dblclick " + std::to_string(x) + " " + std::to_string(y));
  }

  DemoThread demo{DemoThread::Clock::Held};
  std::string account_ = "tester";
};

// A scripted server, for the windows the demo's game never opens.
class ScriptedScreensTest : public ScreenCase {
 protected:
  void SetUp() override { StartClient(server.port()); }

  testsupport::ScriptedServer server;
};

std::vector<ScreenMask> MenuLights() {
  std::vector<ScreenMask> masks;
  for (const L::Rect& light : L::kMenuLights) {
    masks.push_back({{light.x, light.y, 2, 2}, kLights});
  }
  return masks;
}

TEST_F(ScreensTest, TheStartMenuTheLoginPanelAndBothCreationPages) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
  ASSERT_TRUE(client->WaitForState("dropy", "580"));
  Park();
  Screen("start-menu", kWholeScreen, MenuLights());

  {
    SCOPED_TRACE("the login panel");
    OpenLoginPanel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(client->WaitForState("dropy", "0"));
    client->Send("text tester");
    client->Send("key down 9");
    client->Send("key up 9");
    client->Send("text secreto");
    ASSERT_TRUE(Eventually(
        [&] { return client->Text("frmOldPersonaje.PasswordTxt") == std::string(7, '*'); }));
    Park();
    Screen("login-panel", kWholeScreen, MenuLights());
    ASSERT_TRUE(client->Click("frmOldPersonaje.imgVolver"));
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje unloaded"));
    ASSERT_TRUE(client->WaitForState("dropy", "580"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the creation screen's two pages");
    client->Send("click " + std::to_string(L::kCrearPj.x + L::kCrearPj.w / 2) + " " +
                 std::to_string(L::kCrearPj.y + L::kCrearPj.h / 2));
    ASSERT_TRUE(client->WaitForLine("form frmCrearPersonaje shown"));
    Park();
    Screen("creation-attributes", kWholeScreen, {{kCreationFigure, kTurning}});
    ASSERT_TRUE(client->Click("frmCrearPersonaje.imgCrear"));
    ASSERT_TRUE(client->WaitForState("dropy", "580"));
    Park();
    Screen("creation-data", kWholeScreen, {{kCreationCaret, kGameCaret}});
  }
}

TEST_F(ScreensTest, TheLoadingScreenAndARefusedLogin) {
  {
    SCOPED_TRACE("the loading screen");
    // The start-up steps deliver events only now and then: a capture asked for at once is
    // read at the first delivery and taken at the second, the bar at 30. A capture asked too
    // late (a busy machine) shows another bar; the program then starts again.
    bool taken = false;
    for (int attempt = 0; attempt < 5 && !taken; ++attempt) {
      ASSERT_TRUE(client->Start()) << client->Error();
      const ui::Rgb24Image shot = client->Capture(ClientHarness::Caret::Left);
      // What the events said before the capture: the bar, and the loading screen showing.
      std::string bar;
      bool loading = false;
      for (const std::string& line : client->Lines()) {
        if (line.rfind("percent ", 0) == 0) bar = line.substr(8);
        if (line == "form frmCargando shown") loading = true;
        if (line == "form frmCargando unloaded") loading = false;
        if (line.rfind("captured ", 0) == 0) break;
      }
      taken = !shot.Empty() && loading && bar == "30";
      if (taken) {
        SCOPED_TRACE("screen loading");
        EXPECT_TRUE(MatchesReference("loading", Prepared(shot, Area(L::kLoadingScreen), {})));
      }
      client->Stop();
    }
    ASSERT_TRUE(taken) << "no capture of the loading screen with its bar at 30";
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the refusal of a wrong password");
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    OpenLoginPanel();
    if (HasFatalFailure()) return;
    client->Send("text tester");
    Key(9);
    client->Send(std::string("text ") + demoserver::kRefusedPassword);
    Key(13);
    ASSERT_TRUE(client->WaitForLine("form frmMensaje shown"));
    ASSERT_TRUE(client->WaitForLine(std::string("message ") + demoserver::kWrongPassword));
    Window("refused-login", "frmMensaje");
    CloseWith("frmMensaje.imgAceptar", "frmMensaje");
  }
}

TEST_F(ScreensTest, TheMainWindowAndTheWindowsOfTheVillage) {
  LogIn("tester");
  if (HasFatalFailure()) return;
  Screen("main-inventory", kWholeScreen, MainMasks());

  ASSERT_TRUE(client->Click("frmMain.Label7"));
  // The inventory hides with the focus, which passes to the console (its caret left out).
  Screen("main-spells", kWholeScreen, MainMasks());
  ASSERT_TRUE(client->Click("frmMain.Label4"));

  {
    SCOPED_TRACE("options and the key editor");
    ASSERT_TRUE(client->Click("frmMain.imgOpciones"));
    ASSERT_TRUE(client->WaitForLine("form frmOpciones shown"));
    Window("options-audio", "frmOpciones");
    ASSERT_TRUE(client->Click("frmOpciones.Ovideo"));
    Window("options-video", "frmOpciones");
    ASSERT_TRUE(client->Click("frmOpciones.Ogeneral"));
    Window("options-general", "frmOpciones");
    ASSERT_TRUE(client->Click("frmOpciones.lblCambiarTeclas"));
    ASSERT_TRUE(client->WaitForLine("form frmCambiarTeclas shown"));
    Window("key-editor", "frmCambiarTeclas");
    CloseWith("frmCambiarTeclas.imgClose", "frmCambiarTeclas");
    CloseWith("frmOpciones.OAceptar", "frmOpciones");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the statistics");
    ASSERT_TRUE(client->Click("frmMain.imgEstadisticas"));
    ASSERT_TRUE(client->WaitForLine("form frmEstadisticas shown"));
    ASSERT_TRUE(Eventually([&] {
      return client->Text("frmEstadisticas.lblDATOS").find("Skills Libres") != std::string::npos;
    }));
    Window("statistics", "frmEstadisticas");
    CloseWith("frmEstadisticas.lblCerrar", "frmEstadisticas");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the merchant");
    ASSERT_TRUE(WalkTo(samplegen::kMerchantTile));
    DoubleClickOn(samplegen::kMerchantTile);
    ASSERT_TRUE(client->WaitForLine("form frmComerciar shown"));
    Window("npc-trade", "frmComerciar");
    CloseWith("frmComerciar.Image1(2)", "frmComerciar");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the bank");
    ASSERT_TRUE(WalkTo(samplegen::kBankerTile));
    DoubleClickOn(samplegen::kBankerTile);
    ASSERT_TRUE(client->WaitForLine("form frmBancoObj shown"));
    Window("bank", "frmBancoObj");
    CloseWith("frmBancoObj.Command2", "frmBancoObj");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a trade with Aldana");
    ASSERT_TRUE(WalkTo(samplegen::kSecondPlayerTile));
    DoubleClickOn(samplegen::kSecondPlayerTile);
    ASSERT_TRUE(client->WaitForLine("form frmComerciarUsu shown"));
    demo.Advance(Millis{demoserver::kSecondPlayerThinkMs});
    ASSERT_TRUE(Eventually([&] {
      return demo.With([&](const demoserver::DemoServer& s) {
        return s.game().Find("tester")->other.confirmed;
      });
    }));
    Window("user-trade", "frmComerciarUsu");
    CloseWith("frmComerciarUsu.imgCancelar", "frmComerciarUsu");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a party with Aldana, and its shares");
    Key(118);  // F7
    ASSERT_TRUE(client->WaitForLine("form frmParty shown"));
    demo.Advance(Millis{demoserver::kSecondPlayerThinkMs});
    ASSERT_TRUE(client->Click("frmParty.Label6"));
    ASSERT_TRUE(Eventually([&] {
      const auto requests = client->Inspect("frmParty.List1");
      return requests && requests->items == std::vector<std::string>{"Aldana"};
    }));
    ASSERT_TRUE(client->Click("frmParty.List1", 8));
    ASSERT_TRUE(client->Click("frmParty.boton(7)"));
    ASSERT_TRUE(Eventually([&] { return client->Text("frmParty.Label5(1)") == "Aldana"; }));
    Window("party", "frmParty");
    ASSERT_TRUE(client->Click("frmParty.boton(5)"));
    ASSERT_TRUE(client->WaitForLine("form frmPartyPorc shown"));
    Window("party-shares", "frmPartyPorc");
    CloseWith("frmPartyPorc.Boton(0)", "frmPartyPorc");
    CloseWith("frmParty.Label1", "frmParty");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the blacksmith's two tabs");
    ASSERT_TRUE(WalkTo(samplegen::kSmithTile));
    DoubleClickOn(samplegen::kSmithTile);
    ASSERT_TRUE(client->WaitForLine("form frmHerrero shown"));
    Window("blacksmith-weapons", "frmHerrero");
    ASSERT_TRUE(client->Click("frmHerrero.picPestania(1)"));
    Window("blacksmith-armours", "frmHerrero");
    CloseWith("frmHerrero.imgCerrar", "frmHerrero");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the trainer");
    ASSERT_TRUE(WalkTo(samplegen::kTrainerTile));
    DoubleClickOn(samplegen::kTrainerTile);
    ASSERT_TRUE(client->WaitForLine("form frmEntrenador shown"));
    Window("trainer", "frmEntrenador");
    CloseWith("frmEntrenador.Boton(1)", "frmEntrenador");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the guard's quest");
    // The guard has walked on whenever the test moved the clock on: wherever it stands now.
    const testsupport::TilePos guard =
        demo.With([](const demoserver::DemoServer& s) { return s.game().world().guard().pos; });
    ASSERT_TRUE(WalkTo(guard));
    DoubleClickOn(guard);
    ASSERT_TRUE(client->WaitForLine("form frmQuestInfo shown"));
    Window("quest-offer", "frmQuestInfo");
    CloseWith("frmQuestInfo.cAceptar", "frmQuestInfo");
    ChatLine("/QUEST");
    ASSERT_TRUE(client->WaitForLine("form frmQuests shown"));
    Window("quests", "frmQuests");
    CloseWith("frmQuests.cVolver", "frmQuests");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a duel and a tournament");
    Key(116);  // F5
    ASSERT_TRUE(client->WaitForLine("form frmRetos shown"));
    Window("duel", "frmRetos");
    {
      // A mask must find its control: the nick boxes are an array, and a name without its
      // index finds none. Such a mask fails the test instead of covering nothing.
      ::testing::TestPartResultArray failures;
      {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        Over("frmRetos.txtNick", "a name without its index");
      }
      ASSERT_EQ(failures.size(), 1);
      EXPECT_TRUE(failures.GetTestPartResult(0).failed());
      EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("frmRetos.txtNick"),
                std::string::npos);
    }
    CloseWith("frmRetos.lblCancelar", "frmRetos");
    ChatLine("/CREARTORNEO");
    ASSERT_TRUE(client->WaitForLine("form frmEvents shown"));
    ASSERT_TRUE(client->Click("frmEvents.cmdSelectEvent(0)"));
    Window("tournament", "frmEvents");
    // Its close box, at the right end of its title bar.
    const ScreenArea events = FormArea("frmEvents");
    client->Send("click " + std::to_string(events.x + events.w - 9) + " " +
                 std::to_string(events.y + 9));
    ASSERT_TRUE(client->WaitForLine("form frmEvents unloaded"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the account windows the server opens");
    ChatLine(".rostro");
    ASSERT_TRUE(client->WaitForLine("form frmCambioRostro shown"));
    Window("face-change", "frmCambioRostro", {{Within(L::kFaceDialog, kFaceFigure), kTurning}});
    CloseWith("frmCambioRostro.imgCerrar", "frmCambioRostro");
    ChatLine(".borrar");
    ASSERT_TRUE(client->WaitForLine("form frmBorrarPersonaje shown"));
    Window("delete-character", "frmBorrarPersonaje");
    CloseWith("frmBorrarPersonaje.imgCerrar", "frmBorrarPersonaje");
    ChatLine(".resetear");
    ASSERT_TRUE(client->WaitForLine("form frmYesOrNo shown"));
    Window("reset-question", "frmYesOrNo");
    CloseWith("frmYesOrNo.imgNo", "frmYesOrNo");
    ChatLine(".mensaje");
    ASSERT_TRUE(client->WaitForLine("form frmMensaje shown"));
    Window("server-message", "frmMensaje");
    CloseWith("frmMensaje.imgAceptar", "frmMensaje");
    ChatLine("/PASSWORD");
    ASSERT_TRUE(client->WaitForLine("form frmNewPassword shown"));
    Window("new-password", "frmNewPassword");
    CloseWith("frmNewPassword.ImgCancelar", "frmNewPassword");
  }
  if (HasFatalFailure()) return;

  {
    // Last: the dialog closes only by dropping what it holds.
    SCOPED_TRACE("the amount to drop");
    ASSERT_TRUE(client->Click("frmMain.lblDropGold"));
    ASSERT_TRUE(client->WaitForLine("form frmCantidad shown"));
    Window("amount", "frmCantidad");
    CloseWith("frmCantidad.Command1", "frmCantidad");
  }
}

TEST_F(ScreensTest, TheGuildWindows) {
  LogIn("tester");
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the list, a guild's sheet and the application");
    ASSERT_TRUE(client->Click("frmMain.imgClanes"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildAdm shown"));
    ASSERT_TRUE(Eventually([&] {
      const auto list = client->Inspect("frmGuildAdm.GuildsList");
      return list && list->items.size() == 2;
    }));
    // The toolkit's own message box: a press on "details" with no clan chosen.
    ASSERT_TRUE(client->Click("frmGuildAdm.imgDetalles"));
    ASSERT_TRUE(client->WaitForLine("msgbox Brannoch\tSelecciona un clan primero"));
    Window("message-box", "ui.dialog");
    client->Send("answer Aceptar");
    ASSERT_TRUE(client->WaitForLine("form ui.dialog unloaded"));
    ASSERT_TRUE(client->Click("frmGuildAdm.GuildsList", 6));
    Window("guild-list", "frmGuildAdm");
    ASSERT_TRUE(client->Click("frmGuildAdm.imgDetalles"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildBrief shown"));
    Window("guild-sheet", "frmGuildBrief");
    ASSERT_TRUE(client->Click("frmGuildBrief.imgSolicitarIngreso"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildSol shown"));
    Window("guild-application", "frmGuildSol");
    CloseWith("frmGuildSol.imgCerrar", "frmGuildSol");
    if (client->Inspect("frmGuildBrief")) CloseWith("frmGuildBrief.imgCerrar", "frmGuildBrief");
    if (client->Inspect("frmGuildAdm")) CloseWith("frmGuildAdm.imgCerrar", "frmGuildAdm");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("founding a guild: the foundation and the codex");
    ChatLine("/FUNDARCLAN");
    ASSERT_TRUE(client->WaitForLine("form frmGuildFoundation shown"));
    ASSERT_TRUE(client->Click("frmGuildFoundation.txtClanName"));
    client->Send("text Los Probadores");
    ASSERT_TRUE(client->Click("frmGuildFoundation.txtWeb"));
    client->Send("text demo.example");
    ASSERT_TRUE(client->Click("frmGuildFoundation.Option3"));
    Window("guild-foundation", "frmGuildFoundation");
    ASSERT_TRUE(client->Click("frmGuildFoundation.imgSiguiente"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildDetails shown"));
    ASSERT_TRUE(client->Click("frmGuildDetails.txtDesc"));
    client->Send("text Un clan de la demo.");
    // The founding needs four commandments at least.
    const char* codex[] = {"Ayudar a los nuevos", "No robar", "No mentir", "Cuidar el pueblo"};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(client->Click("frmGuildDetails.txtCodex1(" + std::to_string(i) + ")"));
      client->Send(std::string("text ") + codex[i]);
    }
    Window("guild-codex", "frmGuildDetails");
    ASSERT_TRUE(client->Click("frmGuildDetails.imgConfirmar"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildDetails unloaded"));
    ASSERT_TRUE(Eventually([&] {
      return demo.With([](const demoserver::DemoServer& s) { return s.game().guilds().size(); }) ==
             3u;
    }));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the leader's panel, an applicant and the windows it opens");
    ASSERT_TRUE(client->Click("frmMain.imgClanes"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildLeader shown"));
    // The guild's news come with the panel, in a window of their own over it.
    ASSERT_TRUE(client->WaitForLine("form frmGuildNews shown"));
    Window("guild-news", "frmGuildNews");
    CloseWith("frmGuildNews.imgAceptar", "frmGuildNews");
    ASSERT_TRUE(Eventually([&] {
      const auto list = client->Inspect("frmGuildLeader.solicitudes");
      return list && list->items == std::vector<std::string>{"Aldana"};
    }));
    Window("guild-leader", "frmGuildLeader");
    ASSERT_TRUE(client->Click("frmGuildLeader.imgEditarURL"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildURL shown"));
    Window("guild-web", "frmGuildURL");
    CloseWith("frmGuildURL.imgAceptar", "frmGuildURL");
    ASSERT_TRUE(client->Click("frmGuildLeader.imgPropuestasPaz"));
    ASSERT_TRUE(client->WaitForLine("form frmPeaceProp shown"));
    Window("peace-offers", "frmPeaceProp");
    CloseWith("frmPeaceProp.imgCerrar", "frmPeaceProp");
    // Another clan's sheet, as its leader sees it, and the alliance offer written from it.
    ASSERT_TRUE(client->Click("frmGuildLeader.guildslist", 6));
    ASSERT_TRUE(client->Click("frmGuildLeader.imgDetallesClan"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildBrief shown"));
    ASSERT_TRUE(client->Click("frmGuildBrief.imgOfrecerAlianza"));
    ASSERT_TRUE(client->WaitForLine("form frmCommet shown"));
    Window("alliance-offer", "frmCommet");
    CloseWith("frmCommet.imgCerrar", "frmCommet");
    if (client->Inspect("frmGuildBrief")) CloseWith("frmGuildBrief.imgCerrar", "frmGuildBrief");
    ASSERT_TRUE(client->Click("frmGuildLeader.solicitudes", 6));
    ASSERT_TRUE(client->Click("frmGuildLeader.imgDetallesSolicitudes"));
    ASSERT_TRUE(client->WaitForLine("form frmCharInfo shown"));
    Window("member-sheet", "frmCharInfo");
    ASSERT_TRUE(client->Click("frmCharInfo.imgPeticion"));
    ASSERT_TRUE(client->WaitForLine("form frmUserRequest shown"));
    Window("request-viewer", "frmUserRequest");
    ASSERT_TRUE(client->Click("frmUserRequest.imgCerrar"));
    ASSERT_TRUE(client->WaitForLine("form frmUserRequest unloaded"));
    if (client->Inspect("frmCharInfo")) CloseWith("frmCharInfo.imgCerrar", "frmCharInfo");
  }
}

TEST_F(ScreensTest, TheStaffWindows) {
  LogIn("Admin");
  if (HasFatalFailure()) return;
  ChatLine("/PANELGM");
  ASSERT_TRUE(client->WaitForLine("form frmPanelGm shown"));
  ASSERT_TRUE(Eventually([&] {
    const auto users = client->Inspect("frmPanelGm.cboListaUsus");
    return users && !users->items.empty();
  }));
  Window("staff-panel", "frmPanelGm");
  {
    SCOPED_TRACE("the toolkit's question and input boxes");
    auto startsWith = [](const char* head) {
      return [head](const std::string& l) { return l.rfind(head, 0) == 0; };
    };
    ASSERT_TRUE(client->Click("frmPanelGm.cmdUNBAN"));
    ASSERT_TRUE(client->WaitFor(startsWith("msgbox Atencion!\t")));
    Window("question-box", "ui.dialog");
    client->Send("answer No");
    ASSERT_TRUE(client->WaitForLine("form ui.dialog unloaded"));
    ASSERT_TRUE(client->Click("frmPanelGm.cmdBAN"));
    ASSERT_TRUE(client->WaitFor(startsWith("msgbox BAN a ")));
    client->Send("text spam");
    ASSERT_TRUE(Eventually([&] { return client->Text("ui.dialog.txtInput") == "spam"; }));
    Window("input-box", "ui.dialog");
    client->Send("answer Cancelar");
    ASSERT_TRUE(client->WaitForLine("form ui.dialog unloaded"));
  }
  ASSERT_TRUE(client->Click("frmPanelGm.cmdCC"));
  ASSERT_TRUE(client->WaitForLine("form frmSpawnList shown"));
  Window("spawn-list", "frmSpawnList");
  CloseWith("frmSpawnList.Command2", "frmSpawnList");
  CloseWith("frmPanelGm.cmdCerrar", "frmPanelGm");
  ChatLine("/BUSCADOR");
  ASSERT_TRUE(client->WaitForLine("form frmBuscar shown"));
  Window("search", "frmBuscar");
}

TEST_F(ScriptedScreensTest, TheCarpenterAndTheClanVersusClanLobby) {
  using namespace std::string_literals;
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->LogIn(server));
  {
    SCOPED_TRACE("the carpenter");
    server.SendFrame({ServerMsg::CarpenterObjects{
                          {.count = 2, .objects = {samplegen::kObjBow, samplegen::kObjShield}}},
                      ServerMsg::ShowCarpenterForm{}});
    ASSERT_TRUE(client->WaitForLine("form frmCarp shown"));
    Window("carpenter", "frmCarp");
    CloseWith("frmCarp.imgCerrar", "frmCarp");
  }
  if (HasFatalFailure()) return;
  {
    SCOPED_TRACE("the lobby of a clan against clan");
    server.SendFrame(
        {ServerMsg::CVC{.subCommand = 2,
                        .values = {int16_t{3}, int16_t{0}, int16_t{0}, int32_t{40000},
                                   "Guardianes"s, "Tester,Aldana"s, "Tester"s, int32_t{25000},
                                   "Hermandad del Norte"s, "Bruno,Lia"s, ""s}}});
    ASSERT_TRUE(client->WaitForLine("form frmPrepareCVC shown"));
    Window("clan-lobby", "frmPrepareCVC");
  }
}

// A reference must fail against the same screen with one digit of a status figure changed: '0'
// to '8', the pair that differ least in these faces (4 pixels). The main window is taken still
// with its figures, then with one digit changed, then with the figure back.
TEST_F(ScriptedScreensTest, AChangedDigitOfAStatusFigureFailsTheComparison) {
  std::vector<ServerMsg::Any> frame = testsupport::LoginSequence("Tester");
  frame.push_back(ServerMsg::UpdateUserStats{.maxHp = 100,
                                             .hp = 100,
                                             .maxMana = 50,
                                             .mana = 50,
                                             .maxStamina = 80,
                                             .stamina = 80,
                                             .gold = 1000,
                                             .level = 5,
                                             .experienceToLevel = 300,
                                             .experience = 120});
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->LogIn(server, frame));
  ASSERT_TRUE(Eventually([&] {
    return client->Text("frmMain.lblVida(0)") == "100/100" &&
           client->Text("frmMain.GldLbl") == "1000";
  }));
  Park();
  const std::vector<ScreenMask> masks = MainMasks();
  const ui::Rgb24Image reference = Still(kWholeScreen, masks);
  ASSERT_FALSE(reference.Empty());

  struct Case {
    const char* what;
    const char* label;
    ServerMsg::Any changed, back;
    const char* shown;
  };
  const Case cases[] = {
      // The bar stays full: only the figure changes.
      {"life", "frmMain.lblVida(0)", ServerMsg::UpdateHP{180}, ServerMsg::UpdateHP{100}, "180/100"},
      {"gold", "frmMain.GldLbl", ServerMsg::UpdateGold{1080}, ServerMsg::UpdateGold{1000}, "1080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = client->Text(c.label);
    server.SendFrame({c.changed});
    ASSERT_TRUE(Eventually([&] { return client->Text(c.label) == c.shown; }));
    const ui::Rgb24Image changed = Still(kWholeScreen, masks);
    EXPECT_FALSE(SameScreen(reference, changed)) << c.shown << " passed for " << before;
    // The difference is the figure's alone: with its label (and the outline copies one pixel
    // around it) left out, the two screens are the same.
    ScreenMask label = Over(c.label, "the figure changed on purpose");
    label.area = {label.area.x - 1, label.area.y - 1, label.area.w + 2, label.area.h + 2};
    EXPECT_TRUE(SameScreen(Prepared(reference, kWholeScreen, {label}),
                           Prepared(changed, kWholeScreen, {label})));
    server.SendFrame({c.back});
    ASSERT_TRUE(Eventually([&] { return client->Text(c.label) == before; }));
    EXPECT_TRUE(SameScreen(reference, Settle(kWholeScreen, masks, reference).last))
        << "the figure back";
  }
}

}  // namespace
}  // namespace e2e
