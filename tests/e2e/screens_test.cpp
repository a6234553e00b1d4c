// Every screen a player meets, compared with the reference captures of tests/e2e/screens: the
// real client on the sample folder, driven through the start menu, the login panel, both
// creation pages, the main window and the windows the demo server opens (its game on a thread
// of the test, on a held clock), and the scripted server for the windows the demo does not
// reach. What must move is kept out: the demo's timers run only when the test moves its clock,
// the pointer rests where it shows no hover picture or tip, and the few rectangles that change
// on the program's own clock are masked, each with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/net/ServerMessages.h"
#include "client/windows/MainLayout.h"
#include "platform/sys/Sys.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/e2e/DemoThread.h"
#include "tests/e2e/ScreenReference.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"
#include "tools/demoserver/DemoData.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleMap.h"

namespace e2e {
namespace {

namespace L = ScreenLayout;
namespace M = MainLayout;
using Clock = std::chrono::steady_clock;

ScreenArea Area(const L::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}
constexpr ScreenArea kWholeScreen{0, 0, L::kScreenWidth, L::kScreenHeight};

// The reasons a rectangle is left out.
constexpr const char* kCaret = "the caret blinks on the program's clock";
constexpr const char* kLights = "the start menu's lights flicker at random";
constexpr const char* kFrameRate = "the frame rate";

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

  // Captures until the screen matches its reference, or until it has stayed the same over three
  // captures for at least a second (a mismatch), or the deadline. When writing references, the
  // screen must first stay the same.
  void Screen(const std::string& name, ScreenArea area, const std::vector<ScreenMask>& masks = {}) {
    SCOPED_TRACE("screen " + name);
    const bool writing = WritingReferences();
    const ui::Rgb24Image expected =
        writing ? ui::Rgb24Image() : LoadPicture(ReferenceFolder() + "/" + name + ".png");
    const auto start = Clock::now();
    ui::Rgb24Image last, moved;
    int same = 0;
    for (;;) {
      const ui::Rgb24Image shot = client->Capture();
      ASSERT_FALSE(shot.Empty()) << "no capture";
      ui::Rgb24Image prepared = Prepared(shot, area, masks);
      if (!expected.Empty()) {
        const int differing = DifferingPixels(expected, prepared);
        if (differing >= 0 && differing <= kDifferingAllowance) return;
      }
      same = !last.Empty() && last.Bytes() == prepared.Bytes() ? same + 1 : 0;
      if (!last.Empty()) MarkMovement(moved, last, prepared);
      last = std::move(prepared);
      const auto waited = Clock::now() - start;
      if (same >= 3 && waited >= Millis{1300}) break;
      if (waited >= kDeadline) {
        ASSERT_FALSE(writing) << "the screen never stayed the same (what moved, in red: "
                              << WriteMovement(name, moved) << "): mask what must move";
        break;
      }
      // Uneven pauses, so that nothing blinking in step with the captures looks still.
      std::this_thread::sleep_for(Millis{90 + 70 * (same % 3)});
    }
    EXPECT_TRUE(MatchesReference(name, last));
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
  // The caret's line in a text box: left out while the box has the focus.
  ScreenMask CaretIn(const std::string& box) {
    const auto r = client->Inspect(box);
    if (!r) return {};
    return {{r->x, r->y, r->w, std::min(r->h, 20)}, kCaret};
  }
  // A whole multi-line box whose caret may stand on any of its lines.
  ScreenMask CaretAnywhereIn(const std::string& box) {
    const auto r = client->Inspect(box);
    if (!r) return {};
    return {{r->x, r->y, r->w, r->h}, kCaret};
  }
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

  // Logs in as `account` (any password) and waits for the main window with its figures.
  void LogIn(const std::string& account) {
    account_ = account;
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    client->Send("key down 67");
    client->Send("text c");
    client->Send("key up 67");
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje shown"));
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

// The main window's masks: what changes on the program's own clock.
std::vector<ScreenMask> MainMasks() {
  return {{Area(M::kLblFPS), kFrameRate}};
}

std::vector<ScreenMask> MenuLights() {
  std::vector<ScreenMask> masks;
  for (const L::Rect& light : L::kMenuLights) {
    masks.push_back({{light.x - 4, light.y - 4, light.w + 8, light.h + 8}, kLights});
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
    client->Send("key down 67");
    client->Send("text c");
    client->Send("key up 67");
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje shown"));
    ASSERT_TRUE(client->WaitForState("dropy", "0"));
    client->Send("text tester");
    client->Send("key down 9");
    client->Send("key up 9");
    client->Send("text secreto");
    ASSERT_TRUE(Eventually([&] {
      return client->Text("frmOldPersonaje.PasswordTxt") == std::string(7, '*');
    }));
    Park();
    std::vector<ScreenMask> masks = MenuLights();
    masks.push_back({Within(L::kLoginPanel, L::kLoginPasswordBox), kCaret});
    Screen("login-panel", kWholeScreen, masks);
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
    // The character turns on the window's timer and walks on the program's clock.
    Screen("creation-attributes", kWholeScreen,
           {{{262, 110, 52, 76}, "the character turns and walks on the program's clock"}});
    ASSERT_TRUE(client->Click("frmCrearPersonaje.imgCrear"));
    ASSERT_TRUE(client->WaitForState("dropy", "580"));
    Park();
    Screen("creation-data", kWholeScreen,
           {{{L::kDataFieldLeft, L::kDataFieldTops[0], L::kDataFieldWidth, L::kDataFieldHeight},
             kCaret}});
  }
}

TEST_F(ScreensTest, TheMainWindowAndTheWindowsOfTheVillage) {
  LogIn("tester");
  if (HasFatalFailure()) return;
  Screen("main-inventory", kWholeScreen, MainMasks());

  ASSERT_TRUE(client->Click("frmMain.Label7"));
  {
    // The inventory hides with the focus, which passes to the console, where the caret blinks.
    std::vector<ScreenMask> masks = MainMasks();
    masks.push_back(CaretAnywhereIn("frmMain.RecTxt"));
    Screen("main-spells", kWholeScreen, masks);
  }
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
    Window("key-editor", "frmCambiarTeclas", {CaretIn("frmCambiarTeclas.Text1(1)")});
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
      return demo.With(
          [&](const demoserver::DemoServer& s) { return s.game().Find("tester")->other.confirmed; });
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
    Window("party-shares", "frmPartyPorc", {CaretIn("frmPartyPorc.Porc(0)")});
    CloseWith("frmPartyPorc.Boton(0)", "frmPartyPorc");
    CloseWith("frmParty.Label1", "frmParty");
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the blacksmith's two tabs");
    ASSERT_TRUE(WalkTo(samplegen::kSmithTile));
    DoubleClickOn(samplegen::kSmithTile);
    ASSERT_TRUE(client->WaitForLine("form frmHerrero shown"));
    Window("blacksmith-weapons", "frmHerrero", {CaretIn("frmHerrero.txtCantItems")});
    ASSERT_TRUE(client->Click("frmHerrero.picPestania(1)"));
    Window("blacksmith-armours", "frmHerrero", {CaretIn("frmHerrero.txtCantItems")});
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
    Window("quest-offer", "frmQuestInfo", {CaretAnywhereIn("frmQuestInfo.txtInfo")});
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
    Window("duel", "frmRetos", {CaretIn("frmRetos.txtNick")});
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
    Window("face-change", "frmCambioRostro",
           {{Within(L::kFaceDialog, L::kFacePicture), "the head turns on the window's timer"}});
    CloseWith("frmCambioRostro.imgCerrar", "frmCambioRostro");
    ChatLine(".borrar");
    ASSERT_TRUE(client->WaitForLine("form frmBorrarPersonaje shown"));
    Window("delete-character", "frmBorrarPersonaje", {CaretIn("frmBorrarPersonaje.txtNick")});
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
    Window("amount", "frmCantidad", {CaretIn("frmCantidad.Text1")});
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
    ASSERT_TRUE(client->Click("frmGuildAdm.GuildsList", 6));
    Window("guild-list", "frmGuildAdm");
    ASSERT_TRUE(client->Click("frmGuildAdm.imgDetalles"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildBrief shown"));
    Window("guild-sheet", "frmGuildBrief", {CaretAnywhereIn("frmGuildBrief.Desc")});
    ASSERT_TRUE(client->Click("frmGuildBrief.imgSolicitarIngreso"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildSol shown"));
    Window("guild-application", "frmGuildSol", {CaretIn("frmGuildSol.Text1")});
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
    Window("guild-foundation", "frmGuildFoundation", {CaretIn("frmGuildFoundation.txtWeb")});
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
    Window("guild-codex", "frmGuildDetails", {CaretIn("frmGuildDetails.txtCodex1(3)")});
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
    Window("guild-news", "frmGuildNews", {CaretAnywhereIn("frmGuildNews.news")});
    CloseWith("frmGuildNews.imgAceptar", "frmGuildNews");
    ASSERT_TRUE(Eventually([&] {
      const auto list = client->Inspect("frmGuildLeader.solicitudes");
      return list && list->items == std::vector<std::string>{"Aldana"};
    }));
    Window("guild-leader", "frmGuildLeader", {CaretAnywhereIn("frmGuildLeader.txtguildnews")});
    ASSERT_TRUE(client->Click("frmGuildLeader.imgEditarURL"));
    ASSERT_TRUE(client->WaitForLine("form frmGuildURL shown"));
    Window("guild-web", "frmGuildURL", {CaretIn("frmGuildURL.txtUrl")});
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
    Window("alliance-offer", "frmCommet", {CaretAnywhereIn("frmCommet.Text1")});
    CloseWith("frmCommet.imgCerrar", "frmCommet");
    if (client->Inspect("frmGuildBrief")) CloseWith("frmGuildBrief.imgCerrar", "frmGuildBrief");
    ASSERT_TRUE(client->Click("frmGuildLeader.solicitudes", 6));
    ASSERT_TRUE(client->Click("frmGuildLeader.imgDetallesSolicitudes"));
    ASSERT_TRUE(client->WaitForLine("form frmCharInfo shown"));
    Window("member-sheet", "frmCharInfo");
    ASSERT_TRUE(client->Click("frmCharInfo.imgPeticion"));
    ASSERT_TRUE(client->WaitForLine("form frmUserRequest shown"));
    Window("request-viewer", "frmUserRequest", {CaretAnywhereIn("frmUserRequest.Text1")});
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
  ASSERT_TRUE(client->Click("frmPanelGm.cmdCC"));
  ASSERT_TRUE(client->WaitForLine("form frmSpawnList shown"));
  Window("spawn-list", "frmSpawnList");
  CloseWith("frmSpawnList.Command2", "frmSpawnList");
  CloseWith("frmPanelGm.cmdCerrar", "frmPanelGm");
  ChatLine("/BUSCADOR");
  ASSERT_TRUE(client->WaitForLine("form frmBuscar shown"));
  Window("search", "frmBuscar", {CaretIn("frmBuscar.Buscar")});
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
    Window("carpenter", "frmCarp", {CaretIn("frmCarp.txtCantItems")});
    CloseWith("frmCarp.imgCerrar", "frmCarp");
  }
  if (HasFatalFailure()) return;
  {
    SCOPED_TRACE("the lobby of a clan against clan");
    server.SendFrame({ServerMsg::CVC{.subCommand = 2,
                                     .values = {int16_t{3}, int16_t{0}, int16_t{0}, int32_t{40000},
                                                "Guardianes"s, "Tester,Aldana"s, "Tester"s,
                                                int32_t{25000}, "Hermandad del Norte"s,
                                                "Bruno,Lia"s, ""s}}});
    ASSERT_TRUE(client->WaitForLine("form frmPrepareCVC shown"));
    Window("clan-lobby", "frmPrepareCVC");
  }
}

}  // namespace
}  // namespace e2e
