// The menu panel's drop and raise steps, its arrival actions, the start menu's hit rectangles,
// clicks, keys and light flicker.
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "tests/windows/startmenu_fixture.h"

namespace startmenu_test {
namespace {

using modConectarCaida::State;

// SetCaida(0) starts a drop and each UpdateCaida is one frame of it. At speed 3 the nineteenth
// frame reaches 570; the twentieth would reach 600 and is held at 580, while speeds 1 and 2 land
// on 580 exactly.
TEST_F(StartMenuTest, ThePanelDropsByTenTimesTheSpeedAndStopsAt580) {
  RecordLinks();
  struct Case {
    uint8_t speed;
    int perFrame;  // pixels a frame
    int frames;    // frames from 0 to 580
  };
  // 7 is outside 1..3 and moves like 1. 580 / 30 is 19.3: the twentieth step is clamped.
  for (const Case& c : std::vector<Case>{{1, 10, 58}, {2, 20, 29}, {3, 30, 20}, {7, 10, 58}}) {
    SCOPED_TRACE(static_cast<int>(c.speed));
    ClientOptions.EfectoCaida = c.speed;
    // A position other than 0, to show that starting a drop puts the panel back at the top first.
    State.PanelDropY = 400;
    calls.clear();
    modConectarCaida::SetCaida(0);
    EXPECT_EQ(State.PanelDropY, 0);
    EXPECT_EQ(State.PanelRising, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"PlayEffect cadenas.wav"}));
    int frames = 0;
    // The cap ends the loop if the panel stops short of 580; the frame count below then reports
    // it.
    while (State.PanelDropY < 580 && frames < 100) {
      modConectarCaida::UpdateCaida();
      ++frames;
      ASSERT_EQ(State.PanelDropY, std::min(frames * c.perFrame, 580));
    }
    EXPECT_EQ(frames, c.frames);
    // One frame more than needed: a panel at rest stays where it is.
    modConectarCaida::UpdateCaida();
    EXPECT_EQ(State.PanelDropY, 580);
  }
}

// At speed 3 the rise goes from 580 to 10 in 19 frames and to -20 in the twentieth. Unlike the
// drop, it is not held at its end: only the next frame finds the panel past the top, sets it to 0
// and runs the arrival actions. A full rise so takes 21 frames, the number other cases here rely
// on.
TEST_F(StartMenuTest, RaisingGoesBelowZeroForOneFrameThenTheExitQuestionShows) {
  RecordLinks();
  ClientOptions.EfectoCaida = 3;
  State.PanelDropY = 580;
  modConectarCaida::SetCaida(1);
  for (int i = 0; i < 19; ++i) modConectarCaida::UpdateCaida();
  EXPECT_EQ(State.PanelDropY, 10);
  modConectarCaida::UpdateCaida();
  EXPECT_EQ(State.PanelDropY, -20);
  EXPECT_FALSE(State.ExitPromptShown);
  modConectarCaida::UpdateCaida();
  EXPECT_EQ(State.PanelDropY, 0);
  EXPECT_TRUE(State.ExitPromptShown);
}

// A finished rise does one of several things, depending on what is on screen. The exit question
// needs the start menu visible and no creation screen, login panel, message or pending request for
// a new character; each of the rows that differ breaks one of those conditions. No chain sound is
// recorded in any of them, not even when the panel drops again.
TEST_F(StartMenuTest, ArrivalActionsDependOnTheWindowsShowing) {
  RecordLinks();
  struct Case {
    const char* name;
    bool creation, connect, login, message, wantsNew;
    bool prompt;
    std::vector<std::string> calls;
    int16_t purpose;
    uint8_t rising;
  };
  const std::vector<Case> cases = {
      {"nothing else showing: the exit question", false, true, false, false, false, true, {}, 0, 1},
      {"creation screen: back to its first page",
       true,
       true,
       false,
       false,
       false,
       false,
       {"LeaveCreationDataPage"},
       0,
       1},
      {"login panel showing", false, true, true, false, false, false, {}, 0, 1},
      {"start menu hidden", false, false, false, false, false, false, {}, 0, 1},
      {"message showing", false, true, false, true, false, false, {}, 0, 1},
      {"creation asked for: purpose 3, the panel drops again",
       false,
       true,
       false,
       false,
       true,
       false,
       {"RequestConnection 3"},
       3,
       0},
  };
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State.Reset();
    // Rising from the reset position, so the single update below is already the arrival.
    State.PanelRising = 1;
    modNetwork::State.ConnectPurpose = 0;
    creationVisible = c.creation, connectVisible = c.connect, loginVisible = c.login;
    messageVisible = c.message;
    menu.QuieroCrearPj = c.wantsNew;
    calls.clear();
    modConectarCaida::UpdateCaida();
    EXPECT_EQ(State.ExitPromptShown, c.prompt);
    EXPECT_EQ(calls, c.calls);
    // The RequestConnection recorder only notes the call, so a purpose of 3 must have been set by
    // the arrival itself.
    EXPECT_EQ(modNetwork::State.ConnectPurpose, c.purpose);
    EXPECT_EQ(State.PanelRising, c.rising);
    // The wish for a new character is used up on arrival, so a later rise does not ask for it
    // again.
    EXPECT_FALSE(menu.QuieroCrearPj);
  }
}

// Checks two things against the same numbers: where the controls are placed, and the layout
// rectangles the clicks are tested with. For imgConectarse, x = 304 with width 209 means 305 to
// 512 is inside while 304 and 513 are outside.
TEST_F(StartMenuTest, HitRectanglesAreTheLayoutsAndStrictOnAllFourSides) {
  struct Case {
    const char* name;
    ScreenLayout::Rect layout;
    int x, y, w, h;  // as the start menu's design gives them
  };
  const std::vector<Case> cases = {
      {"imgConectarse", ScreenLayout::kConectarse, 304, 248, 209, 81},
      {"imgCrearPj", ScreenLayout::kCrearPj, 328, 344, 185, 73},
      {"imgOpciones", ScreenLayout::kOpciones, 336, 421, 169, 49},
      {"imgSalir", ScreenLayout::kSalir, 352, 472, 137, 49},
      {"imgAceptar", ScreenLayout::kAceptar, 256, 368, 145, 49},
      {"imgSalirSi", ScreenLayout::kSalirSi, 304, 312, 97, 41},
      {"imgSalirNo", ScreenLayout::kSalirNo, 448, 312, 89, 41},
  };
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ui::Rect placed = menu.Ctl(c.name).Bounds();
    EXPECT_EQ(placed.x, c.x);
    EXPECT_EQ(placed.y, c.y);
    EXPECT_EQ(placed.w, c.w);
    EXPECT_EQ(placed.h, c.h);
    const ScreenLayout::Rect& r = c.layout;
    // Two opposite inner corners must hit, and a point on each of the four edges must miss.
    // Together these pin the layout's position and size, so it cannot drift from the design
    // unnoticed.
    EXPECT_TRUE(frmConnect::Inside(r, c.x + 1, c.y + 1));
    EXPECT_TRUE(frmConnect::Inside(r, c.x + c.w - 1, c.y + c.h - 1));
    EXPECT_FALSE(frmConnect::Inside(r, c.x, c.y + 1));
    EXPECT_FALSE(frmConnect::Inside(r, c.x + 1, c.y));
    EXPECT_FALSE(frmConnect::Inside(r, c.x + c.w, c.y + 1));
    EXPECT_FALSE(frmConnect::Inside(r, c.x + 1, c.y + c.h));
  }
}

// What a click does depends on the point, the panel's position and direction, and the windows
// showing. An empty list means the click was taken without effect, as by a moving panel or the
// accept area; GuiClick means that no area of the menu took it and it was passed on.
TEST_F(StartMenuTest, ClicksOnTheViewActByPointPanelAndQuestion) {
  RecordLinks();
  struct Case {
    const char* name;
    int x, y;
    int16_t dropY;
    uint8_t rising;
    bool prompt, login, message;
    std::vector<std::string> calls;  // after the click sound
    int16_t dropAfter;
    uint8_t risingAfter;
    bool promptAfter;
  };
  // Some points are chosen for overlaps. (480, 320) lies in both the connect and the exit-no
  // rectangle, and without the question connect must win. (492, 332) is just below connect, which
  // ends at 329, so it tests exit-no alone. Likewise (352, 332) falls only in exit-yes, and (300,
  // 390) only in the accept area, left of the create button at 328.
  const std::vector<Case> cases = {
      {"connect with the panel down",
       408,
       288,
       580,
       0,
       false,
       false,
       false,
       {"ShowLoginPanel", "PlayEffect cadenas.wav"},
       580,
       1,
       false},
      {"connect while the panel falls: ignored",
       408,
       288,
       300,
       0,
       false,
       false,
       false,
       {},
       300,
       0,
       false},
      {"connect with the panel raised: stops",
       408,
       288,
       0,
       1,
       false,
       false,
       false,
       {},
       0,
       1,
       false},
      {"connect/no overlap: only the login panel opens",
       480,
       320,
       580,
       0,
       false,
       false,
       false,
       {"ShowLoginPanel", "PlayEffect cadenas.wav"},
       580,
       1,
       false},
      {"create a character",
       420,
       380,
       580,
       0,
       false,
       false,
       false,
       {"PlayEffect cadenas.wav", "SetMainPanelTab 1"},
       580,
       1,
       false},
      {"options", 420, 445, 580, 0, false, false, false, {"ShowOptions"}, 580, 0, false},
      {"exit: the panel vanishes without sound",
       420,
       496,
       580,
       0,
       false,
       false,
       false,
       {},
       0,
       1,
       true},
      {"exit yes", 352, 332, 0, 1, true, false, false, {"EndMainLoop"}, 0, 1, true},
      {"exit yes under the login panel: nothing handled",
       352,
       332,
       0,
       1,
       true,
       true,
       false,
       {"GuiClick"},
       0,
       1,
       true},
      {"exit no drops the panel again",
       492,
       332,
       0,
       1,
       true,
       false,
       false,
       {"PlayEffect cadenas.wav"},
       0,
       0,
       false},
      {"exit no without the question: nothing handled",
       525,
       340,
       580,
       0,
       false,
       false,
       false,
       {"GuiClick"},
       580,
       0,
       false},
      {"exit no without the question, panel raised: nothing handled",
       492,
       332,
       0,
       1,
       false,
       false,
       false,
       {"GuiClick"},
       0,
       1,
       false},
      {"connect under the exit question: nothing handled",
       408,
       270,
       0,
       1,
       true,
       false,
       false,
       {"GuiClick"},
       0,
       1,
       true},
      {"the inert accept area with the panel raised",
       300,
       390,
       0,
       1,
       false,
       false,
       false,
       {},
       0,
       1,
       false},
      {"nowhere", 100, 100, 580, 0, false, false, false, {"GuiClick"}, 580, 0, false},
      {"message window showing: it takes the focus",
       408,
       288,
       580,
       0,
       false,
       false,
       true,
       {"FocusMessage"},
       580,
       0,
       false},
  };
  frmConnect& menu = ShowMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clicks change this state, and the ShowLoginPanel recorder sets loginVisible, so the whole
    // starting situation is written again for each case.
    State.Reset();
    State.PanelDropY = c.dropY;
    State.PanelRising = c.rising;
    State.ExitPromptShown = c.prompt;
    loginVisible = c.login;
    messageVisible = c.message;
    clock.AdvanceMs(1000);  // no double click across cases
    // Moves the pointer away first, so the Mx and mY checked below have to come from this click.
    inject.MouseMove(1, 1);
    ui::DoEvents();  // the light timer's draws happen here, before the click
    calls.clear();
    inject.Click(c.x, c.y);
    ui::DoEvents();
    EXPECT_EQ(menu.Mx, c.x);
    EXPECT_EQ(menu.mY, c.y);
    // The click sound comes first whatever the click does, even when the message window then takes
    // the focus.
    std::vector<std::string> expected{"PlayEffect Click.wav"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(State.PanelDropY, c.dropAfter);
    EXPECT_EQ(State.PanelRising, c.risingAfter);
    EXPECT_EQ(State.ExitPromptShown, c.promptAfter);
  }
}

// The click only notes the wish and starts the rise; the request waits for the arrival. With 30
// pixels a frame from 580 that is the twenty-first update, so the loop ends right on it. The
// request must go out once, and the panel is then dropping again, without the exit question.
TEST_F(StartMenuTest, CreateCharacterIsCarriedOutOnceThePanelIsRaised) {
  RecordLinks();
  ClientOptions.EfectoCaida = 3;
  frmConnect& menu = ShowMenu();
  State.PanelDropY = 580;
  inject.Click(420, 380);
  ui::DoEvents();
  EXPECT_TRUE(menu.QuieroCrearPj);
  for (int i = 0; i < 21; ++i) modConectarCaida::UpdateCaida();
  EXPECT_EQ(modNetwork::State.ConnectPurpose, 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RequestConnection 3"), 1);
  EXPECT_FALSE(menu.QuieroCrearPj);
  EXPECT_FALSE(State.ExitPromptShown);
  EXPECT_EQ(State.PanelRising, 0);
}

// F4 has three stages: it starts the rise, shows the question, and ends the client once the
// question is up and the panel is nearly raised. The case first waits for a full rise, then
// presses again during one, and finally probes the limits of the last stage.
TEST_F(StartMenuTest, F4RaisesThenAsksThenEnds) {
  RecordLinks();
  ClientOptions.EfectoCaida = 3;
  ShowMenu();
  State.PanelDropY = 580;
  auto f4 = [this] {
    inject.KeyDown(frmConnect_Keys::kF4);
    inject.KeyUp(frmConnect_Keys::kF4);
    ui::DoEvents();
  };
  f4();
  EXPECT_EQ(State.PanelRising, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"PlayEffect cadenas.wav"}));
  while (State.PanelDropY > 0) modConectarCaida::UpdateCaida();
  // The loop above stops with the panel at -20, since the rise passes 0; this further frame runs
  // the arrival.
  modConectarCaida::UpdateCaida();  // arrival
  EXPECT_TRUE(State.ExitPromptShown);
  f4();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndMainLoop"), 1);

  // A second F4 while the panel still rises only shows the question.
  State.Reset();
  State.PanelDropY = 580;
  calls.clear();
  f4();
  // One frame takes the panel from 580 to 550, so the second F4 comes well before the arrival
  // would ask by itself.
  modConectarCaida::UpdateCaida();
  f4();
  EXPECT_TRUE(State.ExitPromptShown);
  EXPECT_GT(State.PanelDropY, 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndMainLoop"), 0);
  // Under the login panel, or with the panel still above 152, F4 does not end the client.
  State.PanelDropY = 151;
  loginVisible = true;
  f4();
  loginVisible = false;
  // The question is still up from the press above, so only the position decides: 152 is refused
  // and 151 ends the client. The login panel is hidden again before this, to test the position
  // alone.
  State.PanelDropY = 152;
  f4();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndMainLoop"), 0);
  State.PanelDropY = 151;
  f4();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndMainLoop"), 1);
}

// Esc leaves at once, at any panel position, while F4 and the exit button ask first. The two files
// are looked for because their absence shows that the usual shutdown did not run. EndMainLoop
// plays no part here; the key handler ends the process itself.
TEST_F(StartMenuTest, EscWithoutTheQuestionLeavesFullScreenAndEndsWithoutTheShutdown) {
  RecordLinks();
  testsupport::ScopedTerminator terminator;
  ShowMenu();
  ui::App::Get().SetFullscreen(true);
  State.PanelDropY = 300;  // also while the panel moves
  // The exit happens while the events run, so there is no key-up to send. If nothing exits, the
  // optional stays empty and the comparison with 0 fails.
  const std::optional<int> code = testsupport::ExitCodeOf([&] {
    inject.KeyDown(frmConnect_Keys::kEscape);
    ui::DoEvents();
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(ui::App::Get().Fullscreen());
  EXPECT_FALSE(folder.Exists("init/vo.dat"));
  EXPECT_FALSE(folder.Exists("init/BindKeys.bin"));
}

// With the question up, Esc means "no": it hides the question and starts a drop with the chain
// sound, and the client keeps running.
TEST_F(StartMenuTest, EscEnterAndCOnTheStartMenu) {
  RecordLinks();
  ShowMenu();
  // Esc with the question: the panel drops again.
  State.ExitPromptShown = true;
  State.PanelDropY = 0;
  State.PanelRising = 1;
  inject.PressKey(frmConnect_Keys::kEscape);
  ui::DoEvents();
  EXPECT_FALSE(State.ExitPromptShown);
  EXPECT_EQ(State.PanelRising, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"PlayEffect cadenas.wav"}));

  // Enter submits the login unless the question shows.
  calls.clear();
  inject.PressKey(frmConnect_Keys::kEnter);
  // Set after the key is queued but before DoEvents delivers it, which is when the question is
  // looked at. It is cleared again for the second Enter, the one that must submit.
  State.ExitPromptShown = true;
  ui::DoEvents();
  State.ExitPromptShown = false;
  EXPECT_EQ(calls, std::vector<std::string>{});
  inject.PressKey(frmConnect_Keys::kEnter);
  ui::DoEvents();
  EXPECT_EQ(calls, (std::vector<std::string>{"SubmitLoginScreen"}));

  // "c" and "C" open the login panel at any panel position, but not over the question or
  // a panel already open; nothing reacts while the message window shows.
  struct Case {
    const char* name;
    const char* text;
    bool prompt, login, message;
    bool opens;
  };
  for (const Case& c : std::vector<Case>{{"c mid-drop", "c", false, false, false, true},
                                         {"C", "C", false, false, false, true},
                                         {"question", "c", true, false, false, false},
                                         {"panel open", "c", false, true, false, false},
                                         {"message", "c", false, false, true, false},
                                         {"another letter", "x", false, false, false, false}}) {
    SCOPED_TRACE(c.name);
    State.Reset();
    State.PanelDropY = 290;
    State.ExitPromptShown = c.prompt;
    // Written for each case, since the first one leaves loginVisible true through the recorder and
    // the next would then not open anything.
    loginVisible = c.login;
    messageVisible = c.message;
    calls.clear();
    // Text alone, without a key press: it is the typed character that opens the panel, which is
    // why both letter cases are tried.
    inject.TextInput(c.text);
    ui::DoEvents();
    EXPECT_EQ(calls, c.opens
                         ? (std::vector<std::string>{"ShowLoginPanel", "PlayEffect cadenas.wav"})
                         : std::vector<std::string>{});
  }
}

// Each tick draws three numbers from 1 to 3, one for each light in order. The first and second
// lights toggle on a 1, the third on a 3. So {2, 1, 1} switches only the second, and {3, 3, 3}
// only the third.
TEST_F(StartMenuTest, LightsFlickerEvery450MsFromThreeDraws) {
  RecordLinks();
  ShowMenu();
  struct Case {
    std::vector<int32_t> draws;
    std::array<bool, 3> lights;  // from all off
  };
  const std::vector<Case> cases = {
      {{1, 1, 3}, {true, true, true}},    {{2, 1, 1}, {false, true, false}},
      {{3, 3, 3}, {false, false, true}},  {{1, 2, 2}, {true, false, false}},
      {{2, 2, 1}, {false, false, false}},
  };
  for (const Case& c : cases) {
    State.MenuLights = {};
    draws.assign(c.draws.begin(), c.draws.end());
    calls.clear();
    // One millisecond short of the interval nothing is drawn; the next one completes it. Each case
    // moves the clock by exactly 450 ms, which keeps the loop in step with the timer.
    clock.AdvanceMs(449);
    ui::DoEvents();
    EXPECT_TRUE(calls.empty());
    clock.AdvanceMs(1);
    ui::DoEvents();
    EXPECT_EQ(calls, (std::vector<std::string>(3, "Random 1 3")));
    EXPECT_EQ(State.MenuLights, c.lights);
  }
  // A light on goes off on its next toggle.
  State.MenuLights = {true, true, true};
  // Only the first draw hits, so the first light goes off and the other two stay on.
  draws = {1, 2, 2};
  clock.AdvanceMs(450);
  ui::DoEvents();
  EXPECT_EQ(State.MenuLights, (std::array<bool, 3>{false, true, true}));
}

// Get loads the form without showing it, and the load alone clears the flag. The recorders report
// the main window as hidden, which is the condition for it. Cases that use ShowMenu do not see
// this call, because it empties the list afterwards.
TEST_F(StartMenuTest, LoadingTheStartMenuWithoutTheMainWindowClearsTheLoggedInFlag) {
  RecordLinks();
  ui::Forms::Get<frmConnect>();
  EXPECT_EQ(calls, (std::vector<std::string>{"ClearUserLogged"}));
}

}  // namespace
}  // namespace startmenu_test
