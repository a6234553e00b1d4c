// The client's life: the start-up steps, one turn of the main loop, the switch to the game after
// a login, closing every window, and the orderly shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gfx {
class Device;
}

namespace Mod_General {

// The module's own state. The logged-in flag is Session.UserLogged (the login handler sets it)
// and the main-window state is MainWindow.WindowMode (0 normal, 1 minimised); this module
// reads and writes those, so there is one flag each.
struct StartState {
  bool MainLoopRunning = false;
  int64_t FpsStopwatch = 0;             // TickCountMasked() when lblFPS was last written
  std::string TempFolder;               // the folder for unpacked resources
  int32_t DxRoot = 0;                   // the audio's root object, made once by the start-up
  uint64_t InventoryPictureHandle = 0;  // frmMain.picInv, remembered for the inventory grid
  // Flags the switch to the game clears; their key owners read them.
  bool Binding26Held = false;         // the key of binding 26 is held down
  bool ChatOpenedByKeyboard = false;  // the chat line was opened by its key
  // Loop-turn failures already reported: (number, line) -> TickCountMasked() of the report.
  std::map<std::pair<int32_t, int16_t>, int64_t> LastLoopReports;
  // The process's exit code at the shutdown: 1 once the start-up failed, so a failed start is
  // not reported as success.
  int ExitCode = 0;

  void Reset() { *this = StartState{}; }
};
extern StartState Start;

// What the start-up and the loop call that other parts of the client provide. Reset() gives
// the real calls; tests count or replace some of them. An empty function is skipped.
struct StartupCalls {
  // The render device for the engine: an SdlDevice over the toolkit's renderer; headless, a
  // recording device of this module's own.
  std::function<gfx::Device*()> RenderDevice;
  // frmCargando.NewPercentage.
  std::function<void(uint8_t Percent)> SetPercentage;
  // The main inventory grid on frmMain.picInv (30 slots, 7 a row, 32 x 32 cells) and its
  // release at shutdown. The release stays empty: the grid holds only an engine target, which
  // goes with the renderer when the process ends.
  std::function<void()> CreateInventoryGrid;
  std::function<void()> ReleaseInventoryGrid;
  // The screenshot window frmScreenshots, loaded at start-up.
  std::function<void()> LoadScreenshotWindow;
  // Rain inside and outside, once per turn while the main window shows.
  std::function<void()> UpdateAmbientSounds;
  // One kernel poll, and the kernel audio's listener at (X, 0, Y).
  std::function<void()> PollKernel;
  std::function<void(float X, float Y)> SetListener;

  void Reset();
};
extern StartupCalls Calls;

// One start-up step: the line its failure reports, the work, and the loading bars set after it
// (each a statement of its own, so it is set even when the step failed).
struct StartStep {
  int16_t Line = 0;
  std::function<void()> Work;
  std::vector<uint8_t> Bars;
  // Runs after the step failed (raised and was reported): the view set-up ends the client.
  bool ShutdownOnFailure = false;
};

// The start-up's steps in order (44 steps; steps 15 and 20 are two entries each).
const std::vector<StartStep>& StartSteps();

// The text of the start-up and loop failure message.
std::string StartErrorText(int32_t Number, int16_t Line);

// The start-up: every step in order under one trap. A failing step shows the message window
// with its line (and a line naming the file, when a file could not be read) and is logged
// under "engine.Start"; the next step runs. A view set-up that fails is logged, said on
// standard error and shown in the message window, which waits for the player; then the client
// ends through ShutdownClient with exit code 1 (Start.ExitCode). Leaves the start menu
// showing, the main window loaded and hidden, and MainLoopRunning set.
void Main();

// One main-loop turn: the frame of whichever screen shows, the window events, one kernel poll
// and the listener. A failing statement is reported like a start-up step, at most once a
// second for the same (number, line); the turn goes on. Then an archive found missing or
// damaged since the last turn, and not named yet, gets one message box.
void RunLoopTurn();

// Turns while MainLoopRunning holds, then clears the logged-in flag and shuts down.
[[noreturn]] void RunMainLoop();

// The orderly end: every step ignores its own failure, and the process ends with
// Start.ExitCode (0, or 1 after a start-up that failed). Nothing after a call of it runs.
[[noreturn]] void ShutdownClient();

// The switch to the game after the server confirmed the login. Each step is trapped on its own
// and logged under "Mod_General.SetConnected" with its line.
void SetConnected();

// Unloads every loaded window; a window that fails to unload is skipped.
void CloseAllForms();

// The client-probe check the keep-alive asks; nothing probes the client here.
bool ProbeFails();

// Connects the windows, the panel, the renderer's hooks and the display code to one another
// and to this module (Main does this first; tests that run single pieces call it).
void InstallStartHooks();

}  // namespace Mod_General
