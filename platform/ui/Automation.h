// The automation channel: a local test seam that drives the real program through a Unix stream
// socket named by BRANNOCH_AUTOMATION, inert when the variable is unset.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// What the program reports for a `query`; the visible forms the channel finds itself.
struct AutomationState {
  bool Connected = false;
  bool UserLogged = false;
  int OwnCharIndex = 0;
  int OwnTileX = 0;
  int OwnTileY = 0;
  int CurrentMap = 0;
  int PanelDropY = 0;
  bool ExitPromptShown = false;
  int ChatMode = 0;     // the chat line open: 0 none, 1 the speech line, 2 the clan line
  int MainPointer = 0;  // MousePointer of the main window
  bool MacroActive = false;
  bool Trading = false;
  int InvSelected = 0;  // the selected inventory slot
};

// One command line from the harness.
struct AutomationCommand {
  enum class Kind {
    KeyDown,
    KeyUp,
    Text,
    Click,
    Capture,
    Query,
    Answer,
    MouseDown,
    MouseUp,
    Move,
    DblClick,
    Wheel,
    Drag,
    Close,
    Inspect,
  };
  Kind kind = Kind::Query;
  int a = 0;           // the virtual key, x, or the wheel's notches (away from the user)
  int b = 0;           // y
  int c = 0;           // a drag's end x
  int d = 0;           // a drag's end y
  int button = 1;      // 1 left, 2 right, 4 middle
  std::string text;    // UTF-8 text, the capture path, the button answered, or what to inspect
  bool carets = true;  // a capture: whether the focused box's caret is drawn
};

class Automation {
 public:
  // Connects to the socket BRANNOCH_AUTOMATION names and hooks the toolkit's event delivery,
  // its form notices and the process terminator. False, and inert, without the variable, when
  // the socket's folder is not this user's or others may write into it, when the socket does
  // not answer, or when its listener runs as another user. The program's main calls this once,
  // first thing. `capture` writes only a file directly inside the socket's folder, named by
  // that folder's path as the socket path spells it; any other path answers `capture-failed`.
  static bool StartFromEnvironment();
  // The same with an explicit socket path (tests).
  static bool Start(const std::string& socketPath);
  // Closes the socket and removes every hook.
  static void Stop();
  static bool Active();

  // ---- Reports from the program (each does nothing while the channel is inert).
  // The loading bar reached `percent` (frmCargando.NewPercentage).
  static void Percent(int percent);
  // The process is ending with `code` (the terminator hook calls this too).
  static void Exit(int code);
  // A line appended to the main console (Windows-1252), as a `console` event.
  static void Console(const std::string& line);
  // Game state for `query`; an empty function leaves only the visible forms in the answer.
  static void SetStateProvider(std::function<AutomationState()> provider);

  // Reads pending commands without blocking and acts on them; the delivery hook calls this.
  // An input command (key, click, mouse, move, dblclick, wheel, drag, close) is the last one
  // acted on in a delivery; the lines after it wait for the next, so a key sent down and up at
  // once is still held for one turn. A click, drag or double click whose first press the
  // toolkit would take as the second half of a double click with the last press waits, with
  // the lines after it, for the delivery after the double-click time: two `click`s are two
  // clicks however soon they come, and only `dblclick` is a double click.
  static void Poll();

  // ---- Parts exposed for tests.
  // One command line (no line end). nullopt for an unknown or malformed command.
  static std::optional<AutomationCommand> Parse(std::string_view line);
  // A field made safe for one event line: backslash, CR, LF and tab escaped.
  static std::string Escape(std::string_view utf8);
  // The `inspect` answer for "form", "form.control" or "form.control(index)", read from the
  // loaded forms without loading any: "inspect <what> visible= enabled= rect=x,y,w,h value=
  // listindex=", then a tab and the caption or text, then each list item after a tab; or an
  // "error inspect: ..." line.
  static std::string Inspect(std::string_view what);
};

}  // namespace ui
