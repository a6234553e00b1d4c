// The start menu's layout, its view's mouse and key handlers, the form keys and the lights.
#include "client/windows/frmConnect.h"

#include <cmath>

#include "client/windows/modConectarCaida.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"

namespace {

using L = ScreenLayout::Rect;
using modConectarCaida::Links;
using modConectarCaida::State;

// Copies a layout rectangle field by field into the toolkit's own rectangle type, since the
// control table takes ui::Rect while ScreenLayout keeps its own struct.
ui::Rect R(const L& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

// Build has to run before any handler is attached: MainViewPic() and Ctl look the controls up by
// name, so the table must have created them first.
frmConnect::frmConnect() : Form("frmConnect") {
  Move(0, 0, ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight);
  SetStartUpPosition(ui::vbStartUpScreen);
  SetShowInTaskbar(false);
  // Enter, Esc and C are handled on the form although the view holds the focus, so the form has to
  // preview the keys.
  SetKeyPreview(true);
  SetFillsWindow(true);
  SetBackColor(ui::Rgb(0, 0, 0));
  const auto& lights = ScreenLayout::kMenuLights;
  // The images carry no pictures: they only mark the hit rectangles, all under the view.
  Build({
      {"imgConectarse", ui::ControlKind::Image, -1, R(ScreenLayout::kConectarse), {}},
      {"imgCrearPj", ui::ControlKind::Image, -1, R(ScreenLayout::kCrearPj), {}},
      {"imgOpciones", ui::ControlKind::Image, -1, R(ScreenLayout::kOpciones), {}},
      {"imgSalir", ui::ControlKind::Image, -1, R(ScreenLayout::kSalir), {}},
      {"imgAceptar", ui::ControlKind::Image, -1, R(ScreenLayout::kAceptar), {}},
      {"imgSalirSi", ui::ControlKind::Image, -1, R(ScreenLayout::kSalirSi), {}},
      {"imgSalirNo", ui::ControlKind::Image, -1, R(ScreenLayout::kSalirNo), {}},
      {"Shape1", ui::ControlKind::Shape, -1, R(lights[0]), ui::LayoutProps().Visible(false)},
      {"Shape2", ui::ControlKind::Shape, -1, R(lights[1]), ui::LayoutProps().Visible(false)},
      {"Shape3", ui::ControlKind::Shape, -1, R(lights[2]), ui::LayoutProps().Visible(false)},
      {"MainViewPic",
       ui::ControlKind::PictureBox,
       -1,
       {0, 0, ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight},
       ui::LayoutProps().TabStop(true)},
      {"Timer1", ui::ControlKind::Timer, -1, {0, 0, 0, 0}, ui::LayoutProps().Interval(450)},
  });

  ui::PictureBox& view = MainViewPic();
  view.Click.On([this] { MainViewPic_Click(); });
  view.MouseMove.On(
      [this](int Button, int, float X, float Y) { MainViewPic_MouseMove(Button, X, Y); });
  // The view's handler acts on F4 alone and the form's on Enter and Esc alone, so no key is acted
  // on by both.
  view.KeyDown.On([this](int& KeyCode, int) { MainViewPic_KeyDown(KeyCode); });
  KeyDown.On([this](int& KeyCode, int) { Form_KeyDown(KeyCode); });
  KeyPress.On([this](int& KeyAscii) { Form_KeyPress(KeyAscii); });
  Ctl<ui::Timer>("Timer1").Tick.On([this] { Timer1_Timer(); });
  // F4 is handled on the view, so the view holds the focus while the menu shows.
  Activate.On([this] {
    ui::PictureBox& pic = MainViewPic();
    if (pic.EffectivelyVisible() && !pic.HasFocus()) pic.SetFocus();
  });
  Load.On([this] { Form_Load(); });
}

// With x = 100 and w = 50, 101 to 149 are inside while 100 and 150 are not. Two rectangles that
// share an edge therefore never both match one point.
bool frmConnect::Inside(const ScreenLayout::Rect& r, int x, int y) {
  return r.x < x && x < r.x + r.w && r.y < y && y < r.y + r.h;
}

// The logged flag and the old picture are cleared only if the main window is not visible, so
// loading the menu beside a visible one leaves both alone.
void frmConnect::Form_Load() {
  if (!Links.MainVisible()) {
    Links.ClearUserLogged();
    MainViewPic().SetPicture(ui::Picture());
  }
}

// The Click event brings no position, so MainViewPic_Click and the drawn fields' GuiClick work
// from the point kept here. lround takes halves away from zero: 10.5 becomes 11.
void frmConnect::MainViewPic_MouseMove(int Button, float X, float Y) {
  Mx = static_cast<int16_t>(std::lround(X));
  mY = static_cast<int16_t>(std::lround(Y));
  mb = static_cast<int16_t>(Button);
}

// The sound comes first, so even a click that is then refused is heard. The tests below read State
// as they go, so a change made by one is seen by those after it.
void frmConnect::MainViewPic_Click() {
  using namespace ScreenLayout;
  Links.PlayEffect("Click.wav");
  // An open message keeps the menu from reacting: the click only brings the focus back to it.
  if (Links.MessageVisible()) {
    Links.FocusMessage();
    return;
  }
  // Clicks are ignored while the panel falls.
  if (State.PanelRising == 0 && State.PanelDropY != modConectarCaida::kPanelUp &&
      State.PanelDropY != modConectarCaida::kPanelDown) {
    return;
  }
  // Each accepted click withdraws an earlier request for character creation; only the kCrearPj
  // test below makes it again.
  QuieroCrearPj = false;
  // Taken once before any test acts, so a test that starts the panel moving does not change the
  // answer for the next ones.
  const bool down = State.PanelDropY == modConectarCaida::kPanelDown;
  bool handled = false;

  // Every test whose condition holds acts; a test that stops ends the handling.
  if (!State.ExitPromptShown && Inside(kConectarse, Mx, mY)) {
    // With the panel not down the click is dropped here and does not reach GuiClick at the end
    // either.
    if (!down) return;
    Links.ShowLoginPanel();
    modConectarCaida::SetCaida(1);
    handled = true;
  }
  if (!State.ExitPromptShown && Inside(kCrearPj, Mx, mY)) {
    if (!down) return;
    modConectarCaida::SetCaida(1);
    Links.SetMainPanelTab(1);
    // Must stay after the reset above, or the request would be lost within the same click.
    QuieroCrearPj = true;
    handled = true;
  }
  if (!State.ExitPromptShown && Inside(kOpciones, Mx, mY)) {
    if (!down) return;
    handled = true;
    Links.ShowOptions();
  }
  if (!State.ExitPromptShown && Inside(kSalir, Mx, mY)) {
    if (!down) return;
    handled = true;
    // The panel vanishes at once, without sound.
    State.ExitPromptShown = true;
    // Position and rising flag are written directly instead of through SetCaida, which is how the
    // fall of the panel is skipped.
    State.PanelDropY = modConectarCaida::kPanelUp;
    State.PanelRising = 1;
  }
  if (Inside(kAceptar, Mx, mY)) {
    // With the panel down this spot does nothing. Otherwise, without the exit question, the click
    // counts as handled, which keeps it from GuiClick; with the question shown it goes on to the
    // tests below.
    if (State.PanelDropY == modConectarCaida::kPanelDown) return;
    if (!State.ExitPromptShown) handled = true;
  }
  if (State.PanelDropY == modConectarCaida::kPanelUp && Inside(kSalirSi, Mx, mY)) {
    // While the login panel is open this click must not end the client, and it stays unhandled.
    if (!Links.LoginPanelVisible()) {
      Links.EndMainLoop();
      handled = true;
    }
  }
  // "No" belongs to the exit question: without it, a click there (beside the dropped panel)
  // would make the panel vanish and fall again.
  if (State.ExitPromptShown && Inside(kSalirNo, Mx, mY)) {
    if (!Links.LoginPanelVisible()) {
      modConectarCaida::SetCaida(0);
      State.ExitPromptShown = false;
      handled = true;
    }
  }
  // A click that no test took is offered to the drawn text fields, which find its place from Mx
  // and mY.
  if (!handled) Links.GuiClick();
}

// F4 works in stages: the first press raises the panel, a press during the rise shows the exit
// question at once, and a press with the question shown ends the main loop. That last stage needs
// the login panel closed and the panel above the limit: 151 passes, 152 does not.
void frmConnect::MainViewPic_KeyDown(int& KeyCode) {
  if (KeyCode != frmConnect_Keys::kF4 || Links.MessageVisible()) return;
  if (!State.ExitPromptShown && State.PanelRising == 0) {
    modConectarCaida::SetCaida(1);  // the question appears when the panel arrives
  } else if (State.PanelRising == 1 && !State.ExitPromptShown) {
    State.ExitPromptShown = true;
  } else if (!Links.LoginPanelVisible() && State.PanelDropY < frmConnect_Keys::kF4EndBelow) {
    Links.EndMainLoop();
  }
}

// While the exit question shows, Enter is ignored and Esc answers "no" by dropping the panel
// again. Without the question, Enter submits the login and Esc ends the process.
void frmConnect::Form_KeyDown(int& KeyCode) {
  if (Links.MessageVisible()) return;
  if (KeyCode == frmConnect_Keys::kEnter) {
    if (!State.ExitPromptShown) Links.SubmitLoginScreen();
  } else if (KeyCode == frmConnect_Keys::kEscape) {
    if (State.ExitPromptShown) {
      modConectarCaida::SetCaida(0);
      State.ExitPromptShown = false;
    } else {
      EndAtOnce();
    }
  }
}

// C makes the same two calls as a click on kConectarse. With the login panel already open it must
// do nothing, as the letter may be meant for a field there.
void frmConnect::Form_KeyPress(int& KeyAscii) {
  if (KeyAscii != 'c' && KeyAscii != 'C') return;
  if (Links.MessageVisible() || State.ExitPromptShown || Links.LoginPanelVisible()) return;
  Links.ShowLoginPanel();
  modConectarCaida::SetCaida(1);
}

void frmConnect::Timer1_Timer() {
  // Three draws every time, in this order, whatever they give.
  const bool first = Links.Random(1, 3) == 1;
  const bool second = Links.Random(1, 3) == 1;
  const bool third = Links.Random(1, 3) == 3;
  // The lights flip independently: draws of 1, 2 and 3 change the first and the third and leave
  // the second as it was.
  if (first) State.MenuLights[0] = !State.MenuLights[0];
  if (second) State.MenuLights[1] = !State.MenuLights[1];
  if (third) State.MenuLights[2] = !State.MenuLights[2];
}

// Full screen has to be left first, because nothing after Terminate runs to restore it.
void frmConnect::EndAtOnce() {
  ui::App& app = ui::App::Get();
  if (app.Fullscreen()) app.SetFullscreen(false);
  sys::Terminate(0);
}
