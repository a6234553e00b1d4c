// The updater window's layout, and what its activation and close box do.
#include "updater/frmMain.h"

#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/RichTextBox.h"
#include "updater/modUnzip_Log.h"

namespace updater {
namespace {

const ui::Font kStatusFont{"Courier New", 8.25, true};
constexpr ui::Color kBackground = ui::Rgb(192, 64, 0);
// The bar's picture is left out: one colour that stands out from the background.
constexpr ui::Color kBarColour = ui::Rgb(255, 224, 96);
constexpr ui::Color kShadow = ui::Rgb(64, 64, 64);
constexpr ui::Color kWhite = ui::Rgb(255, 255, 255);

// Ends the idle updater that the player closes after an aborted update.
constexpr int kExitClosedIdle = 2;

ui::Rect R(const UpdaterLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// The window's background picture from the client folder; a missing or unreadable one leaves
// the background colour alone.
ui::Picture BackgroundPicture() {
  const auto path =
      paths::Resolve(App::Path() + "/" + UpdaterLayout::kBackgroundPicture, paths::Mode::Read);
  return path ? ui::Picture::FromFile(*path) : ui::Picture();
}

}  // namespace

frmMain::frmMain() : Form("frmMain") {
  SetCaption(kWindowCaption);
  Move(0, 0, kClientWidth, kClientHeight);
  SetBackColor(kBackground);
  SetPicture(BackgroundPicture());
  // The frame's close box reaches QueryUnload, which refuses it while the steps run.
  SetControlBox(true);
  auto label = [](const std::string& caption, ui::Color colour, bool transparent) {
    ui::LayoutProps p;
    p.Caption(caption).ForeColor(ui::ToColorLong(colour)).SetFont(kStatusFont).Visible(false);
    if (transparent) p.Transparent();
    return p;
  };
  using namespace UpdaterLayout;
  Build({
      {"Picture1", ui::ControlKind::PictureBox, -1, R(kBar),
       ui::LayoutProps().BackColor(ui::ToColorLong(kBarColour))},
      {"LSize_Sombra", ui::ControlKind::Label, -1, R(kSizeShadow),
       label("0 MBs de 0 MBs", kShadow, true)},
      {"LSize", ui::ControlKind::Label, -1, R(kSize), label("0 MBs de 0 MBs", kWhite, true)},
      {"Label1_Sombra", ui::ControlKind::Label, -1, R(kStatusShadow),
       label("Buscando actualizaciones", kShadow, true)},
      {"Label1", ui::ControlKind::Label, -1, R(kStatus),
       label("Buscando actualizaciones", kWhite, true)},
      {"RichTextBox1", ui::ControlKind::RichTextBox, -1, R(kLog), ui::LayoutProps()},
  });
  Activate.On([this] {
    // Each message box re-activates the window; only the first activation runs the steps.
    if (Steps.Started) return;
    Steps.Started = true;
    RunSteps();
  });
  QueryUnload.On([this](int& cancel, int reason) {
    // While the steps run, the close box stops the transfer in progress and with it the steps
    // (the window stays, idle); the idle window can then be closed.
    if (Steps.Running) {
      cancel = 1;
      Steps.StopRequested = true;
    } else if (reason == ui::vbFormControlMenu) {
      Steps.ClosedByPlayer = true;
    }
  });
  Unloading.On([this](int& /*cancel*/) {
    if (Steps.ClosedByPlayer) sys::Terminate(kExitClosedIdle);
  });
}

void frmMain::RunSteps() {
  Ctl<ui::RichTextBox>("RichTextBox1").Clear();
  Steps.Running = true;
  try {
    CheckClient();
    CheckClientFacil();
    CheckPatches();
  } catch (const StepsStopped&) {
    // The player stopped a transfer: nothing after it runs, the window idles.
  } catch (const VbError& e) {
    Steps.Running = false;
    ui::MsgBox("Error " + vb::CStr(e.number()) + ": " + e.description(), ui::vbCritical, kProgramTitle);
    sys::Terminate(1);
  } catch (const std::exception&) {
    Steps.Running = false;
    ui::MsgBox("Error " + vb::CStr(vb::kErrInternal) + ": " + VbError::DescriptionFor(vb::kErrInternal),
               ui::vbCritical, kProgramTitle);
    sys::Terminate(1);
  }
  // Only an aborted patch or a stopped transfer gets here: the window idles until it is closed.
  Steps.Running = false;
}

}  // namespace updater
