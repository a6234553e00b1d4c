// A lost display ends the client and the updater in order: the X server stopped under the
// running program (a session closed, a remote desktop dropped), or the program's window
// destroyed by another client. Each case runs the program on an Xvfb of its own; its end must be
// an exit with the lost display's code, never a signal (a crash, and its core), with a line on
// standard error saying why.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/ClientHarness.h"
#include "tests/e2e/UpdaterHarness.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Xvfb.h"

// Last: the X11 headers' macros (None, Status, Bool) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

// The toolkit's code for it (platform/ui/DisplayLoss.h).
constexpr int kDisplayLost = 1;
constexpr const char* kLine = "the display was lost (";

std::map<std::string, std::string> OnDisplay(const testsupport::Xvfb& x) {
  return {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.Display()}};
}

bool IsShownForm(const std::string& line) {
  return line.rfind("form ", 0) == 0 && line.size() > 6 &&
         line.compare(line.size() - 6, 6, " shown") == 0;
}

// The top-level window whose _NET_WM_PID is `pid` (there is no window manager on Xvfb, so the
// program's windows are children of the root); 0 when there is none.
::Window WindowOf(::Display* display, pid_t pid) {
  const ::Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == 0) return 0;
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  ::Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    ::Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && items == 1 && format == 32 &&
        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
      found = children[i];
    }
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The program's end: an exit with the lost display's code and its line, within the deadline.
::testing::AssertionResult EndedForTheLostDisplay(ProgramHarness& program) {
  const std::optional<int> code = program.WaitExit(kDeadline);
  if (!code) return ::testing::AssertionFailure() << "still running\n" << program.FailureReport();
  if (*code != kDisplayLost) {
    return ::testing::AssertionFailure()
           << "ended with " << *code << (*code > 128 ? " (a signal)" : "") << "\n"
           << program.FailureReport();
  }
  if (program.ErrorOutput().find(kLine) == std::string::npos) {
    return ::testing::AssertionFailure() << "no line about the display\n" << program.ErrorOutput();
  }
  return ::testing::AssertionSuccess();
}

class DisplayLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = std::make_unique<testsupport::Xvfb>();
    ASSERT_EQ(xvfb->Error(), "");
  }

  // The start menu shown and its panel dropped: frames were drawn, so the texture cache holds
  // the menu's pictures (its release at an exit() through the static destructors is what used
  // to crash).
  static void StartMenuDrawn(ClientHarness& client) {
    ASSERT_TRUE(client.WaitForLine("form frmConnect shown")) << client.FailureReport();
    ASSERT_TRUE(client.WaitForState("dropy", "580")) << client.FailureReport();
  }

  std::unique_ptr<testsupport::Xvfb> xvfb;
};

TEST_F(DisplayLoss, TheClientEndsInOrderWhenItsXServerStopsAndLogsWhy) {
  testsupport::ScriptedServer server;
  ClientHarness client(server.port());
  ASSERT_EQ(client.Error(), "");
  ASSERT_TRUE(client.Start(OnDisplay(*xvfb))) << client.Error();
  StartMenuDrawn(client);
  if (HasFatalFailure()) return;
  xvfb.reset();  // the X server stops under the client
  EXPECT_TRUE(EndedForTheLostDisplay(client));
  const auto log = FindNoCase(client.ClientDir(), "logs/Errores.log");
  ASSERT_TRUE(log.has_value());
  const std::string text = ReadFile(*log);
  EXPECT_NE(text.find("Error: 57\r\nDescripcion: se perdio la pantalla: the connection to display"),
            std::string::npos)
      << text;
}

TEST_F(DisplayLoss, TheClientEndsInOrderWhenAnotherClientDestroysItsWindow) {
  testsupport::ScriptedServer server;
  ClientHarness client(server.port());
  ASSERT_EQ(client.Error(), "");
  ASSERT_TRUE(client.Start(OnDisplay(*xvfb))) << client.Error();
  StartMenuDrawn(client);
  if (HasFatalFailure()) return;
  ::Display* display = XOpenDisplay(xvfb->Display().c_str());
  ASSERT_NE(display, nullptr);
  const ::Window window = WindowOf(display, client.Pid());
  EXPECT_NE(window, 0u) << "no window of the client";
  if (window != 0) {
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(EndedForTheLostDisplay(client));
  }
  XCloseDisplay(display);
}

TEST_F(DisplayLoss, TheUpdaterEndsInOrderWhenItsXServerStops) {
  // No patches: every request is answered 404, and the updater asks the player whether to play
  // anyway, its window up with the box.
  testsupport::HttpServer patches;
  UpdaterHarness updater(patches.BaseUrl());
  ASSERT_EQ(updater.Error(), "");
  ASSERT_TRUE(updater.Start(OnDisplay(*xvfb))) << updater.Error();
  ASSERT_TRUE(updater.WaitFor(IsShownForm)) << updater.FailureReport();
  ASSERT_TRUE(updater.WaitFor([](const std::string& l) { return l.rfind("msgbox ", 0) == 0; }))
      << updater.FailureReport();
  xvfb.reset();
  EXPECT_TRUE(EndedForTheLostDisplay(updater));
}

}  // namespace
}  // namespace e2e
