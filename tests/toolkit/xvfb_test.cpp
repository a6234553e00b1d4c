// One real window: Xvfb on a free display, the toolkit's window opened with the x11 driver in a
// child process, and the capture of a known picture checked: with SDL's software renderer, which
// the window takes where OpenGL rasterizes on the processor (as on Xvfb) without keeping any of
// that rasterizer's threads, and with the accelerated one when SDL_RENDER_DRIVER names it; then
// a dropped combo list and a popup menu drawn in that window and chosen by real X pointer events.
#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestHooks.h"
#include "tests/support/Xvfb.h"
#include "tests/toolkit/ToolkitFixture.h"

extern char** environ;

namespace toolkit_test {
namespace {

// Set in the child's environment: the test program then runs the window check and exits.
constexpr const char* kChildVariable = "BRANNOCH_TOOLKIT_XVFB_CHILD";

class Quarters : public ui::Form {
 public:
  Quarters() : Form("Quarters") {
    Move(0, 0, 800, 600);
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 255)));
    // Yellow top-left quarter: a flipped or mirrored read shows.
    ui::Rgba32Image img(400, 300, 0xFFFFFF00u);
    SetPicture(ui::Picture::FromImage(img, ui::Picture::Kind::Bitmap, "quarter"));
  }
};

// Exit codes of the child, for the parent's message.
enum ChildResult {
  kPassed = 0,
  kNoInit = 10,
  kNotAccelerated,
  kWrongDriver,
  kNotShown,
  kPixels,
  kNotSoftware,
  kThreadsLeft
};

int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] != '.') ++n;
  }
  closedir(tasks);
  return n;
}

// `named`: SDL_RENDER_DRIVER names the OpenGL renderer, which the window must then keep.
int RunWindowCheck(bool named) {
  const int threadsBefore = ThreadCount();
  ui::App& app = ui::App::Get();
  if (!app.Init("Brannoch", 800, 600)) {
    std::fprintf(stderr, "Init: %s\n", SDL_GetError());
    return kNoInit;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return kWrongDriver;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(app.Renderer(), &info);
  std::fprintf(stderr, "renderer: %s\n", info.name);
  if (named && !(info.flags & SDL_RENDERER_ACCELERATED)) return kNotAccelerated;
  // Xvfb has no GPU: its OpenGL is Mesa's processor rasterizer, or none at all.
  if (!named && !(info.flags & SDL_RENDERER_SOFTWARE)) return kNotSoftware;
  if (!named) {
    // Nothing of the processor's OpenGL stays in the program; a thread that was joined may
    // leave the task list a moment after.
    int threads = ThreadCount();
    for (int i = 0; i < 400 && threads > threadsBefore; ++i) {
      SDL_Delay(5);
      threads = ThreadCount();
    }
    std::fprintf(stderr, "threads: %d before the window, %d after\n", threadsBefore, threads);
    if (threads != threadsBefore) return kThreadsLeft;
  }
  ui::Forms::Get<Quarters>().Show();
  ui::DoEvents();  // a real present into the window
  if (!(SDL_GetWindowFlags(app.Window()) & SDL_WINDOW_SHOWN)) return kNotShown;
  const ui::Rgb24Image shot = app.Capture({0, 0, 800, 600});
  using C = ui::Rgb24Image::Rgb;
  const bool right =
      shot.Width() == 800 && shot.Height() == 600 && shot.Pixel(10, 10) == C{255, 255, 0} &&
      shot.Pixel(399, 299) == C{255, 255, 0} && shot.Pixel(400, 10) == C{0, 0, 255} &&
      shot.Pixel(10, 300) == C{0, 0, 255} && shot.Pixel(799, 599) == C{0, 0, 255};
  app.Shutdown();
  return right ? kPassed : kPixels;
}

// ---- Real pointer events through the X server's test extension, loaded at run time.

class XPointer {
 public:
  XPointer() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) return;
    open_ = reinterpret_cast<OpenFn>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<CloseFn>(dlsym(x11_, "XCloseDisplay"));
    flush_ = reinterpret_cast<CloseFn>(dlsym(x11_, "XFlush"));
    motion_ = reinterpret_cast<MotionFn>(dlsym(xtst_, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<ButtonFn>(dlsym(xtst_, "XTestFakeButtonEvent"));
    if (open_ && close_ && flush_ && motion_ && button_) display_ = open_(nullptr);
  }
  ~XPointer() {
    if (display_) close_(display_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
  }
  bool Ready() const { return display_ != nullptr; }
  // Screen pixels; X buttons 1 left, 3 right.
  void MoveTo(int x, int y) {
    motion_(display_, -1, x, y, 0);
    flush_(display_);
  }
  void Button(int button, bool down) {
    button_(display_, static_cast<unsigned>(button), down ? 1 : 0, 0);
    flush_(display_);
  }
  void Click(int x, int y, int button = 1) {
    MoveTo(x, y);
    Button(button, true);
    Button(button, false);
  }

 private:
  using OpenFn = void* (*)(const char*);
  using CloseFn = int (*)(void*);
  using MotionFn = int (*)(void*, int, int, int, unsigned long);
  using ButtonFn = int (*)(void*, unsigned, int, unsigned long);
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  OpenFn open_ = nullptr;
  CloseFn close_ = nullptr;
  CloseFn flush_ = nullptr;
  MotionFn motion_ = nullptr;
  ButtonFn button_ = nullptr;
  void* display_ = nullptr;
};

class Picker : public ui::Form {
 public:
  Picker() : Form("Picker") {
    Move(0, 0, 800, 600);
    Build({
        {"cboList",
         ui::ControlKind::ComboBox,
         -1,
         {100, 100, 120, 21},
         ui::LayoutProps().Style(2).Items({"uno", "dos", "tres"})},
        {"ListNombres",
         ui::ControlKind::ListBox,
         -1,
         {400, 100, 150, 100},
         ui::LayoutProps().ItemHeight(16).Items({"espada", "orco"})},
    });
    AddMenu("mnuCrearO", {{"mnuCrearObj", "Crear Objeto"}, {"mnuCrearNPC", "Crear NPC"}});
  }
};

enum PopupResult {
  kPopupPassed = 0,
  kNoPointer = 20,
  kNotDropped,
  kListPixels,
  kNotChosen,
  kMenuNotShown,
  kMenuPixels,
  kMenuNotChosen
};

// Delivers events until `done` or about five seconds passed.
template <class Done>
bool PumpUntil(Done&& done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    ui::DoEvents();
    SDL_Delay(5);
  }
  return done();
}

int RunPopupCheck() {
  ui::App& app = ui::App::Get();
  if (!app.Init("Brannoch", 800, 600)) return kNoInit;
  XPointer pointer;
  if (!pointer.Ready()) return kNoPointer;
  auto& form = ui::Forms::Get<Picker>();
  form.Show();
  ui::DoEvents();
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(app.Window(), &wx, &wy);
  using C = ui::Rgb24Image::Rgb;
  // The combo's button drops the list below it; a press on its third row chooses it.
  auto& combo = form.Ctl<ui::ComboBox>("cboList");
  pointer.Click(wx + 100 + 112, wy + 110);
  if (!PumpUntil([&] { return combo.Dropped(); })) return kNotDropped;
  const ui::Rect drop = combo.PopupRect();
  const int h = combo.ItemHeight();
  {
    const ui::Rgb24Image shot = app.Capture({0, 0, 800, 600});
    if (drop != ui::Rect{100, 121, 120, 3 * h + 2} || shot.Pixel(100, 130) != C{0, 0, 0} ||
        shot.Pixel(219, 130) != C{0, 0, 0} ||
        shot.Pixel(200, 122 + 2 * h + h / 2) != C{255, 255, 255})
      return kListPixels;
  }
  pointer.Click(wx + 150, wy + 122 + 2 * h + h / 2);
  if (!PumpUntil([&] { return !combo.Dropped(); }) || combo.ListIndex() != 2) return kNotChosen;
  // A right press on the list pops the menu up at the pointer; a left click chooses item 1.
  std::vector<std::string> log;
  form.Menu("mnuCrearNPC").Click.On([&] { log.push_back("mnuCrearNPC.Click"); });
  bool drawn = false;
  ui::TestHooks::OnModal([&](ui::Form& f) {
    auto* menu = dynamic_cast<ui::MenuForm*>(&f);
    if (menu == nullptr) return;
    const ui::Rect item = menu->ItemRect(1);
    const ui::Rgb24Image shot = app.Capture({0, 0, 800, 600});
    drawn = menu->Left() == 450 && menu->Top() == 110 &&
            shot.Pixel(menu->Left(), menu->Top() + 5) == C{128, 128, 128} &&
            shot.Pixel(item.x + 2, item.y + 2) == C{212, 208, 200};
    pointer.MoveTo(wx + item.x + 10, wy + item.y + 9);
    pointer.Button(1, true);
    pointer.Button(1, false);
  });
  form.Ctl("ListNombres").MouseDown.On([&](int button, int, float, float) {
    if (button != ui::vbRightButton) return;
    form.PopupMenu(form.Menu("mnuCrearO"));
    log.push_back("after");
  });
  pointer.MoveTo(wx + 450, wy + 110);
  pointer.Button(3, true);
  if (!PumpUntil([&] { return !log.empty(); })) return kMenuNotShown;
  pointer.Button(3, false);
  ui::DoEvents();
  ui::TestHooks::OnModal(nullptr);
  if (!drawn) return kMenuPixels;
  if (log != std::vector<std::string>{"mnuCrearNPC.Click", "after"}) return kMenuNotChosen;
  app.Shutdown();
  return kPopupPassed;
}

// The child runs before the test framework, and never returns into it.
const bool kChild = [] {
  if (const char* mode = std::getenv(kChildVariable))
    _exit(std::strcmp(mode, "popups") == 0 ? RunPopupCheck()
                                           : RunWindowCheck(std::strcmp(mode, "named") == 0));
  return false;
}();

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  return static_cast<int>(std::max<int64_t>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// Waits for a child until the deadline; -1 when it is still running.
int WaitFor(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0 || MsLeft(deadline) == 0) return -1;
    poll(nullptr, 0, 20);  // a process deadline, not a timed assertion
  }
}

// Runs this program as a child on a fresh Xvfb display in `mode`, with `renderDriver` as
// SDL_RENDER_DRIVER when given; its exit code, or -1 when it did not finish within 20 s.
void RunInXvfb(const char* mode, int* result, const char* renderDriver = nullptr) {
  *result = -2;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  const testsupport::Xvfb server(20000);
  ASSERT_FALSE(server.Display().empty()) << server.Error();
  const std::string display = server.Display();

  // The same test program as the child, on that display with the x11 driver.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
        entry.rfind("SDL_RENDER_DRIVER=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  if (renderDriver != nullptr) env.push_back(std::string("SDL_RENDER_DRIVER=") + renderDriver);
  env.push_back("DISPLAY=" + display);
  env.push_back("SDL_VIDEODRIVER=x11");
  env.push_back(std::string(kChildVariable) + "=" + mode);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::vector<char*> childArgv = {self.data(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, childArgv.data(), envp.data()), 0);
  *result = WaitFor(child, deadline);
  if (*result < 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

const char* WindowCheckMeaning(int result) {
  return result == kNoInit           ? "the window did not open"
         : result == kNotAccelerated ? "the renderer named is not the accelerated one"
         : result == kNotSoftware ? "the processor's OpenGL was kept, not SDL's software renderer"
         : result == kWrongDriver ? "the x11 driver was not used"
         : result == kNotShown    ? "the window was not shown"
         : result == kPixels      ? "the capture's pixels are wrong"
         : result == kThreadsLeft ? "threads of the processor's OpenGL stayed in the program"
                                  : "the child failed";
}

TEST(XvfbWindowTest, RealWindowOnTheSoftwareRendererWhereOpenGlRunsOnTheProcessor) {
  int result = -2;
  RunInXvfb("window", &result);
  ASSERT_NE(result, -1) << "the window check did not finish within 20 s";
  EXPECT_EQ(result, kPassed) << WindowCheckMeaning(result);
}

TEST(XvfbWindowTest, RealWindowKeepsTheRendererTheUserNames) {
  int result = -2;
  RunInXvfb("named", &result, "opengl");
  ASSERT_NE(result, -1) << "the window check did not finish within 20 s";
  EXPECT_EQ(result, kPassed) << WindowCheckMeaning(result);
}

TEST(XvfbWindowTest, ADroppedListAndAPopupMenuAreChosenByRealPointerEvents) {
  int result = -2;
  RunInXvfb("popups", &result);
  ASSERT_NE(result, -1) << "the popup check did not finish within 20 s";
  const char* meaning = result == kNoPointer       ? "no XTest pointer (package libxtst6)"
                        : result == kNotDropped    ? "the combo's list did not drop"
                        : result == kListPixels    ? "the dropped list is not at its place"
                        : result == kNotChosen     ? "the list's row was not chosen"
                        : result == kMenuNotShown  ? "the menu's loop did not end"
                        : result == kMenuPixels    ? "the menu is not drawn at its place"
                        : result == kMenuNotChosen ? "the menu's item was not chosen"
                                                   : "the child failed";
  EXPECT_EQ(result, kPopupPassed) << meaning;
}

}  // namespace
}  // namespace toolkit_test
