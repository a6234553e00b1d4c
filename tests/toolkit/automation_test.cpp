// The automation channel: command parsing, inertness without its variable, refusing a socket
// another user could own, commands reaching the toolkit as ordinary input, its events, captures
// and where they may be written, and typed text never coming back.
#include <SDL_image.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ui/AppImpl.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Picture.h"
#include "tests/support/Pictures.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

using Kind = ui::AutomationCommand::Kind;

// Runs Parse over a table of lines. A line is either refused as a whole, giving an empty optional,
// or gives a command whose fields are all compared, including those the line doesn't set, so a
// parser that leaves a stray value behind fails too.
TEST(AutomationParseTest, CommandLines) {
  struct Case {
    const char* line;
    bool ok;
    // In the refused rows this is only a filler: the loop moves on before comparing it.
    Kind kind;
    // The key code or wheel steps go in a, and a point goes in a and b. "mouse down 2 30 40" gives
    // button 2, a 30 and b 40, although the button comes first in the line.
    int a, b;
    const char* text;
    // Rows that don't mention a button still expect 1, so "key down 67" must leave the field at
    // its default.
    int button = 1;
    // The end point of a drag: "drag 10 20 110 25" gives a 10, b 20, c 110 and d 25. Other
    // commands leave both at 0.
    int c = 0, d = 0;
    bool carets = true;
  };
  // The rows pin the edges of the grammar. Free text keeps its inner and trailing spaces, while a
  // carriage return at the end of a key line is dropped. Key codes 0 and 256 are both refused,
  // buttons 1, 2 and 4 pass but 3 and 8 don't, and a wheel of 0 or 1000 is refused. Extra words, a
  // trailing space after a number and upper case make a line malformed.
  const Case cases[] = {
      {"key down 67", true, Kind::KeyDown, 67, 0, ""},
      {"key up 38", true, Kind::KeyUp, 38, 0, ""},
      {"key up 38\r", true, Kind::KeyUp, 38, 0, ""},
      {"text tester", true, Kind::Text, 0, 0, "tester"},
      {"text two words ", true, Kind::Text, 0, 0, "two words "},
      {"text \xC3\xB1", true, Kind::Text, 0, 0, "\xC3\xB1"},
      {"click 420 496", true, Kind::Click, 420, 496, ""},
      {"capture /tmp/a b.png", true, Kind::Capture, 0, 0, "/tmp/a b.png"},
      {"capture-nocaret /tmp/a.png", true, Kind::Capture, 0, 0, "/tmp/a.png", 1, 0, 0, false},
      {"query", true, Kind::Query, 0, 0, ""},
      {"answer Aceptar", true, Kind::Answer, 0, 0, "Aceptar"},
      {"click 5 6 2", true, Kind::Click, 5, 6, "", 2},
      {"click 5 6 4", true, Kind::Click, 5, 6, "", 4},
      {"mouse down 2 30 40", true, Kind::MouseDown, 30, 40, "", 2},
      {"mouse up 1 30 40", true, Kind::MouseUp, 30, 40, "", 1},
      {"move 0 599", true, Kind::Move, 0, 599, ""},
      {"dblclick 7 8", true, Kind::DblClick, 7, 8, ""},
      {"wheel -2", true, Kind::Wheel, -2, 0, ""},
      {"wheel 3", true, Kind::Wheel, 3, 0, ""},
      {"drag 10 20 110 25", true, Kind::Drag, 10, 20, "", 1, 110, 25},
      {"close", true, Kind::Close, 0, 0, ""},
      {"inspect frmMain", true, Kind::Inspect, 0, 0, "frmMain"},
      {"inspect ui.dialog.cmdButton(1)", true, Kind::Inspect, 0, 0, "ui.dialog.cmdButton(1)"},
      // Malformed or unknown.
      {"", false, Kind::Query, 0, 0, ""},
      {"key", false, Kind::Query, 0, 0, ""},
      {"key left 38", false, Kind::Query, 0, 0, ""},
      {"key down", false, Kind::Query, 0, 0, ""},
      {"key down 0", false, Kind::Query, 0, 0, ""},
      {"key down 256", false, Kind::Query, 0, 0, ""},
      {"key down 38x", false, Kind::Query, 0, 0, ""},
      {"key down -1", false, Kind::Query, 0, 0, ""},
      {"text", false, Kind::Query, 0, 0, ""},
      {"click 10", false, Kind::Query, 0, 0, ""},
      {"click 10 -1", false, Kind::Query, 0, 0, ""},
      {"click a 10", false, Kind::Query, 0, 0, ""},
      {"click 10 40000", false, Kind::Query, 0, 0, ""},
      {"capture", false, Kind::Query, 0, 0, ""},
      {"capture-nocaret", false, Kind::Query, 0, 0, ""},
      {"capture-nocaret ", false, Kind::Query, 0, 0, ""},
      {"answer", false, Kind::Query, 0, 0, ""},
      {"query now", false, Kind::Query, 0, 0, ""},
      {"QUERY", false, Kind::Query, 0, 0, ""},
      {"type hola", false, Kind::Query, 0, 0, ""},
      {"click 5 6 3", false, Kind::Query, 0, 0, ""},
      {"click 5 6 1 1", false, Kind::Query, 0, 0, ""},
      {"click 5 6 ", false, Kind::Query, 0, 0, ""},
      {"mouse down 8 1 1", false, Kind::Query, 0, 0, ""},
      {"mouse left 1 1 1", false, Kind::Query, 0, 0, ""},
      {"mouse down 1 1", false, Kind::Query, 0, 0, ""},
      {"move 1", false, Kind::Query, 0, 0, ""},
      {"dblclick 1 2 1", false, Kind::Query, 0, 0, ""},
      {"wheel 0", false, Kind::Query, 0, 0, ""},
      {"wheel", false, Kind::Query, 0, 0, ""},
      {"wheel 1000", false, Kind::Query, 0, 0, ""},
      {"drag 1 2 3", false, Kind::Query, 0, 0, ""},
      {"close now", false, Kind::Query, 0, 0, ""},
      {"inspect", false, Kind::Query, 0, 0, ""},
      {"inspect a b", false, Kind::Query, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto cmd = ui::Automation::Parse(c.line);
    // An assertion that ends the test, since the comparisons below dereference cmd and a wrongly
    // refused line would leave it empty.
    ASSERT_EQ(cmd.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(cmd->kind, c.kind);
    EXPECT_EQ(cmd->a, c.a);
    EXPECT_EQ(cmd->b, c.b);
    EXPECT_EQ(cmd->text, c.text);
    EXPECT_EQ(cmd->button, c.button);
    EXPECT_EQ(cmd->c, c.c);
    EXPECT_EQ(cmd->d, c.d);
    EXPECT_EQ(cmd->carets, c.carets);
  }
}

TEST(AutomationParseTest, EscapeKeepsEveryFieldOnOneLine) {
  // The backslash is doubled as well, so a reader can tell a real line break, sent as \n, from a
  // backslash followed by the letter n in the original text.
  EXPECT_EQ(ui::Automation::Escape("a\\b\nc\td\r"), "a\\\\b\\nc\\td\\r");
  EXPECT_EQ(ui::Automation::Escape("plain \xC3\xB1"), "plain \xC3\xB1");
}

// A listening socket in a private folder (mode 0700); the channel connects to it.
class Harness {
 public:
  // Without `listening`, the socket is bound and Listen() makes it listen.
  explicit Harness(bool listening = true) {
    // A writable array, because mkdtemp replaces the X characters in place. It creates the folder
    // with mode 0700, which the channel accepts.
    char dir[] = "/tmp/automation-test-XXXXXX";
    folder_ = mkdtemp(dir);
    path_ = folder_ + "/channel";
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and at most size minus one bytes are copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
    // Binding creates the socket's file in the folder. Until Listen() runs, a connection to it is
    // refused.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    if (listening) Listen();
  }
  // The listener's user is the one who calls this.
  void Listen() { listen(listener_, 1); }
  // Whether a connection waits to be accepted.
  bool ConnectionWaiting() const {
    // A listening socket polls as readable while a connection is queued. The zero timeout makes
    // this an immediate look, so a refusal that never connected gives false without waiting.
    pollfd p{listener_, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  }
  ~Harness() {
    // No peer exists until Accept(), and HangUp() puts the field back to -1, so the close is
    // skipped in both cases.
    if (peer_ >= 0) close(peer_);
    close(listener_);
    std::filesystem::remove_all(folder_);
  }
  const std::string& path() const { return path_; }
  std::string folder() const { return folder_; }
  // Blocks until a connection is queued, so call it after Start() has succeeded or
  // ConnectionWaiting() has said yes.
  void Accept() { peer_ = accept(listener_, nullptr, nullptr); }
  // Whether the channel's end has closed (and sent nothing before).
  bool PeerClosed() const {
    char byte;
    // Zero means end of stream. An open but silent peer gives -1 and unread data gives 1, so both
    // count as not closed.
    return recv(peer_, &byte, 1, MSG_DONTWAIT) == 0;
  }
  void HangUp() {
    close(peer_);
    // Keeps the destructor from closing a descriptor number that may belong to something else by
    // then.
    peer_ = -1;
  }
  void Write(const std::string& lines) {
    // A failed assertion returns from this function only; the calling test carries on with its
    // next step.
    ASSERT_EQ(write(peer_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }
  // Everything the channel sent so far, split into lines; kept in `all`.
  std::vector<std::string> Read() {
    char buffer[4096];
    ssize_t n;
    // Takes what has already arrived and stops at the first call that would block. Test and
    // program share one thread, so a reply is here only if the program has already run, usually
    // through DoEvents().
    while ((n = recv(peer_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
      pending_.append(buffer, static_cast<size_t>(n));
    std::vector<std::string> lines;
    // Hands out complete lines only. If "percent 5" has come without its line break, it stays in
    // pending_ and is joined with the rest on a later call.
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      lines.push_back(pending_.substr(0, end));
      all += pending_.substr(0, end + 1);
      pending_.erase(0, end + 1);
    }
    return lines;
  }
  // Grows over the harness's whole life, including lines that a test read and dropped, so a search
  // for a forbidden word misses nothing that was read.
  std::string all;

 private:
  std::string folder_;
  std::string path_;
  int listener_ = -1;
  int peer_ = -1;
  std::string pending_;
};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  // Compares whole lines: a state line with extra fields doesn't match "state forms=Login".
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whether the program went back to its inert state.
void ExpectInert() {
  EXPECT_FALSE(ui::Automation::Active());
  // BeforeDelivery is the hook through which the channel gets its turn before events are
  // delivered; an empty one means the program runs as if the channel didn't exist.
  EXPECT_FALSE(static_cast<bool>(ui::App::Get().BeforeDelivery));
}

// The channel drives the program and writes files, so it talks only to a listener of this user
// in a folder nobody else can write into.
TEST(AutomationRefusalTest, AFolderOthersMayWriteIntoIsRefusedBeforeConnecting) {
  // A write bit for the group (020) or for others (002) is what decides. 0755 passes because it
  // only lets them read and enter, 0720 and 0702 each fail on a single bit, and the sticky bit in
  // 01777 doesn't make up for the open write permission.
  const struct {
    mode_t mode;
    bool accepted;
  } cases[] = {{0700, true},  {0755, true},  {0500, true},  {0770, false},
               {0720, false}, {0702, false}, {0777, false}, {01777, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    Harness harness;
    // Set with chmod, which the umask doesn't alter, so the folder has exactly the mode of the
    // row.
    ASSERT_EQ(chmod(harness.folder().c_str(), c.mode), 0);
    EXPECT_EQ(ui::Automation::Start(harness.path()), c.accepted);
    // Shows when the refusal came: a refused folder must leave no connection in the queue, while
    // an accepted one leaves the channel's own.
    EXPECT_EQ(harness.ConnectionWaiting(), c.accepted);
    if (!c.accepted) ExpectInert();
    ui::Automation::Stop();
    // Gives the owner write permission back, which the 0500 row took away; without it an ordinary
    // user's Harness couldn't delete the socket's file.
    chmod(harness.folder().c_str(), 0700);
  }
}

TEST(AutomationRefusalTest, AFolderOfAnotherUserIsRefusedBeforeConnecting) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  Harness harness;
  // The mode stays 0700, so the owner is the only difference from a folder that is accepted.
  ASSERT_EQ(chown(harness.folder().c_str(), 65534, 65534), 0);
  EXPECT_FALSE(ui::Automation::Start(harness.path()));
  EXPECT_FALSE(harness.ConnectionWaiting());
  ExpectInert();
}

TEST(AutomationRefusalTest, AListenerOfAnotherUserIsDroppedOnceConnected) {
  if (geteuid() != 0) GTEST_SKIP() << "listening as another user needs root";
  // Bound but not listening yet, so that the call to Listen() can be made under another user
  // below.
  Harness harness(false);
  {
    // Lives only for this block. Listen() runs inside it, and Start() runs after it has ended.
    testsupport::UnprivilegedScope nobody;
    ASSERT_TRUE(nobody.ok());
    harness.Listen();
  }
  EXPECT_FALSE(ui::Automation::Start(harness.path()));
  ExpectInert();
  // The folder passed and the connection was made; the peer's user ended it.
  ASSERT_TRUE(harness.ConnectionWaiting());
  // A connection stays in the listener's queue after the other side has closed it, so it can still
  // be accepted here and then reads as ended, with nothing sent.
  harness.Accept();
  EXPECT_TRUE(harness.PeerClosed());
}

TEST(AutomationInertTest, WithoutTheVariableOrAListenerNothingHooks) {
  // The test may run in an environment that already has the variable, so it is cleared first.
  unsetenv("BRANNOCH_AUTOMATION");
  EXPECT_FALSE(ui::Automation::StartFromEnvironment());
  EXPECT_FALSE(ui::Automation::Active());
  EXPECT_FALSE(static_cast<bool>(ui::App::Get().BeforeDelivery));

  Harness nobody;  // a path where nothing listens once the listener is gone
  // The folder is the user's own with mode 0700, so it gives no ground for refusal; the start
  // fails because there is no socket under this name.
  const std::string missing = nobody.folder() + "/none";
  setenv("BRANNOCH_AUTOMATION", missing.c_str(), 1);
  EXPECT_FALSE(ui::Automation::StartFromEnvironment());
  EXPECT_FALSE(ui::Automation::Active());
  EXPECT_FALSE(static_cast<bool>(ui::App::Get().BeforeDelivery));
  // The variable is global to the process; left set, it would still be there for later calls to
  // StartFromEnvironment().
  unsetenv("BRANNOCH_AUTOMATION");
  ui::Automation::Percent(10);  // harmless while inert
}

// A login-like form: a name box, a password box and a button.
class Login : public ui::Form {
 public:
  Login() : Form("Login") {
    // The form sits at the window's origin, so control positions are also window positions: cmdGo
    // spans 10 to 90 by 80 to 104, and the "click 50 92" used below lands in its middle.
    Move(0, 0, 400, 300);
    // Lets the form's own KeyDown hear keys while a text box has the focus, which the first
    // channel test relies on.
    SetKeyPreview(true);
    Build({
        {"txtName", ui::ControlKind::TextBox, -1, {10, 10, 200, 20}, {}},
        {"txtPass",
         ui::ControlKind::TextBox,
         -1,
         {10, 40, 200, 20},
         ui::LayoutProps().PasswordChar('*')},
        {"cmdGo", ui::ControlKind::CommandButton, -1, {10, 80, 80, 24}, {}},
        {"msg", ui::ControlKind::Label, -1, {10, 120, 300, 20}, {}},
    });
  }
};

// A form that carries the program's message-window name.
class Mensaje : public ui::Form {
 public:
  // The form's name differs from the class name. Reports use the form's name, and the inspect test
  // tries both.
  Mensaje() : Form("frmMensaje") {
    Move(100, 100, 297, 147);
    Build({{"msg", ui::ControlKind::Label, -1, {10, 10, 270, 60}, {}}});
  }
};

class AutomationChannelTest : public ToolkitTest {
 protected:
  void SetUp() override {
    // The App comes first, because the channel hooks into it.
    ToolkitTest::SetUp();
    setenv("BRANNOCH_AUTOMATION", harness.path().c_str(), 1);
    // Connecting needs only a listening socket, not an accepted connection, so one thread can
    // start the channel here and accept its connection two lines later.
    ASSERT_TRUE(ui::Automation::StartFromEnvironment());
    unsetenv("BRANNOCH_AUTOMATION");
    harness.Accept();
    login = &ui::Forms::Get<Login>();
    login->Show();
    ui::DoEvents();
    // Drops the lines caused by showing the form, so each test starts with an empty stream.
    harness.Read();
  }
  void TearDown() override {
    // The provider, the channel and the message box sink are process-wide, so they are cleared
    // here before the App shuts down, and the next test starts without them.
    ui::Automation::SetStateProvider(nullptr);
    ui::Automation::Stop();
    ui::SetMsgBoxSink(nullptr);
    ToolkitTest::TearDown();
  }
  ui::TextBox& Box(const char* name) { return login->Ctl<ui::TextBox>(name); }

  // As a member it exists before SetUp() needs its path, and it outlives TearDown(), which stops
  // the channel.
  Harness harness;
  // Points to the instance that ui::Forms holds; the fixture doesn't own it.
  Login* login = nullptr;
};

TEST_F(AutomationChannelTest, KeysTextAndClicksGoThroughTheToolkitsInputPath) {
  std::vector<int> keys;
  login->KeyDown.On([&](int& k, int) { keys.push_back(k); });
  int clicks = 0;
  login->Ctl("cmdGo").Click.On([&] { ++clicks; });
  // A text command names no control, so it goes to whatever has the focus.
  ui::App::Get().FocusControl(*login, &Box("txtName"));

  harness.Write("key down 38\n");
  ui::DoEvents();
  // The key-state table, which the movement keys read, sees the injected key.
  EXPECT_NE(ui::KeyState(38) & 0x8000, 0);
  EXPECT_EQ(keys, std::vector<int>{38});
  // The first delivery handles the release of the key and the second brings the text and the
  // click, hence a check after each. The two UTF-8 bytes C3 A9 must arrive in the box as the
  // single byte E9.
  harness.Write("key up 38\ntext t\xC3\xA9st\nclick 50 92\n");
  ui::DoEvents();
  EXPECT_EQ(ui::KeyState(38) & 0x8000, 0);
  ui::DoEvents();
  EXPECT_EQ(Box("txtName").Text(), "t\xE9st");  // Windows-1252 in the program
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(harness.Read().empty());  // input commands answer nothing
}

TEST_F(AutomationChannelTest, AKeySentDownAndUpTogetherIsHeldForOneDelivery) {
  // Handled all at once, the press and release of 37 would cancel out before the program could
  // poll the key. So 37 is down after the first delivery and up after the second, 39 is down by
  // the third, and the query is answered in the fourth.
  harness.Write("key down 37\nkey up 37\nkey down 39\nquery\n");
  std::vector<bool> held;
  for (int i = 0; i < 3; ++i) {
    ui::DoEvents();
    held.push_back((ui::KeyState(37) & 0x8000) != 0);
  }
  EXPECT_EQ(held, (std::vector<bool>{true, false, false}));
  EXPECT_NE(ui::KeyState(39) & 0x8000, 0);
  EXPECT_TRUE(harness.Read().empty());  // the query waits behind the key
  ui::DoEvents();
  EXPECT_TRUE(Contains(harness.Read(), "state forms=Login"));
}

TEST_F(AutomationChannelTest, PasswordTextIsNeverEchoed) {
  ui::App::Get().FocusControl(*login, &Box("txtPass"));
  // After the valid text and query come three malformed lines: an unknown word, a text command
  // without text, and a key code that isn't a number. Two of them contain the password.
  harness.Write("text secreto\nquery\nsecreto\ntext\nkey down secreto\n");
  ui::DoEvents();
  // Raises a form event after the typing, so that the search below covers the channel's events as
  // well as its replies.
  login->Hide();
  ui::DoEvents();
  const auto lines = harness.Read();
  EXPECT_EQ(Box("txtPass").Text(), "secreto");
  // Searches the whole stream so far rather than just the last read.
  EXPECT_EQ(harness.all.find("secreto"), std::string::npos) << harness.all;
  EXPECT_TRUE(Contains(lines, "state forms=Login"));
  // One fixed reply for each malformed line, which doesn't quote the line it refuses.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "error command"), 3);
}

TEST_F(AutomationChannelTest, ReportsFormsPercentStateAndMessages) {
  ui::Automation::Percent(51);
  auto& mensaje = ui::Forms::Get<Mensaje>();
  // The literal is split after \xF1 because the following "a" is a hexadecimal digit and would be
  // taken as part of the escape.
  mensaje.Ctl<ui::Label>("msg").SetCaption(
      "Usuario o contrase\xF1"
      "a incorrectos.\r\nOtra");
  mensaje.Show();
  // Hidden and unloaded are separate events, and the expected lines hold one for each, in this
  // order.
  login->Hide();
  login->Unload();
  // Asked when a query is handled. With a provider the state line goes on after the form names;
  // without one it ends there, as other tests here expect. The exit prompt field isn't set, so its
  // default prints as 0.
  ui::Automation::SetStateProvider([] {
    ui::AutomationState s;
    s.Connected = true;
    s.UserLogged = true;
    s.OwnCharIndex = 1;
    s.OwnTileX = 50;
    s.OwnTileY = 49;
    s.CurrentMap = 1;
    s.PanelDropY = 580;
    s.ChatMode = 2;
    s.MainPointer = 99;
    s.MacroActive = true;
    s.Trading = true;
    s.InvSelected = 7;
    return s;
  });
  harness.Write("query\n");
  ui::DoEvents();
  const std::vector<std::string> expected = {
      "percent 51",
      "form frmMensaje shown",
      "message Usuario o contrase\xC3\xB1"
      "a incorrectos.\\r\\nOtra",
      "form Login hidden",
      "form Login unloaded",
      "state forms=frmMensaje connected=1 logged=1 char=1 pos=50,49 map=1 dropy=580 "
      "exitprompt=0 chat=2 pointer=99 macro=1 trading=1 invsel=7",
  };
  // Compares the whole list, so order counts: events are reported as they happen and the state
  // line comes last. A repeated or additional line would fail as well.
  EXPECT_EQ(harness.Read(), expected);
}

TEST_F(AutomationChannelTest, MessageBoxIsReportedAndAnsweredByCaption) {
  ui::InstallModalMsgBox();
  // Written before the box opens, because MsgBox() doesn't return until it is answered. The line
  // waits in the socket until the box's own loop reads it.
  harness.Write("answer No\n");
  EXPECT_EQ(ui::MsgBox("\xBFSalir?", ui::vbYesNo, "T\xEDtulo"), ui::vbNo);
  // The title comes before the text with a tab between them, and both are converted from
  // Windows-1252 to UTF-8.
  EXPECT_TRUE(Contains(harness.Read(), "msgbox T\xC3\xADtulo\t\xC2\xBFSalir?"));

  // Positions count from 0, so in a Yes/No box 0 is Yes and 1 would be No.
  harness.Write("answer 0\n");  // by position: the first button
  EXPECT_EQ(ui::MsgBox("Otra", ui::vbYesNo), ui::vbYes);
  // No box is open now, so the answer is refused at once rather than kept for the next one.
  harness.Write("answer Aceptar\n");
  ui::DoEvents();
  EXPECT_TRUE(Contains(harness.Read(), "error answer: no dialog"));
}

TEST_F(AutomationChannelTest, AHarnessThatGoesAwayLeavesTheProgramRunning) {
  // The channel learns of the closed connection only at the next delivery, so Active() is checked
  // after DoEvents().
  harness.HangUp();
  ui::DoEvents();
  EXPECT_FALSE(ui::Automation::Active());
  // This call and the Hide() below would each send a line on a live channel; with the harness gone
  // they must simply do their work.
  ui::Automation::Percent(10);
  login->Hide();
  ui::DoEvents();
}

// A form with dots in its name, a picture box, a label array element and a ticked box.
class Pad : public ui::Form {
 public:
  Pad() : Form("ui.pad") {
    // Starts at x 400, where Login ends, so the two forms don't overlap and a point in the window
    // belongs to one of them.
    Move(400, 0, 300, 300);
    // The third value is the control's index: 0 makes lblInfo an array element, addressed as
    // lblInfo(0), and -1 marks a plain control. Some items and a caption contain tabs to test
    // escaping, and the progress bar's 4,000,000,000 is beyond a signed 32-bit integer, so a
    // narrowed value would show.
    Build({
        {"picGrid", ui::ControlKind::PictureBox, -1, {10, 10, 200, 200}, {}},
        {"lblInfo",
         ui::ControlKind::Label,
         0,
         {10, 220, 100, 20},
         ui::LayoutProps().Caption("uno\tdos")},
        {"chkA", ui::ControlKind::CheckBox, -1, {10, 250, 100, 20}, {}},
        {"lstQ",
         ui::ControlKind::ListBox,
         -1,
         {220, 10, 70, 60},
         ui::LayoutProps().Items({"uno", "dos\tx", "tr\xE9s"})},
        {"cboT",
         ui::ControlKind::ComboBox,
         -1,
         {220, 80, 70, 21},
         ui::LayoutProps().Style(2).Items({"Todos", "Dll"})},
        {"optA",
         ui::ControlKind::OptionButton,
         -1,
         {220, 110, 70, 20},
         ui::LayoutProps().Caption("A").Value(1)},
        {"pb1",
         ui::ControlKind::ProgressBar,
         -1,
         {220, 140, 70, 10},
         ui::LayoutProps().Range(0, 5'000'000'000).Value(4'000'000'000)},
    });
  }
};

TEST_F(AutomationChannelTest, MouseCommandsArriveAsPlayerInputOneDeliveryEach) {
  auto& pad = ui::Forms::Get<Pad>();
  pad.Show();
  // Read without a DoEvents() in between, because form events are sent at the moment they happen.
  EXPECT_EQ(harness.Read(), std::vector<std::string>{"form ui.pad shown"});
  auto& grid = pad.Ctl<ui::PictureBox>("picGrid");
  Watch(grid);
  // Watch() doesn't log the wheel, so the test adds its own handler.
  grid.MouseWheel.On([&](int n) { log.push_back("picGrid.MouseWheel " + std::to_string(n)); });
  // Sends one command, allows a single delivery and returns what it raised. A gesture that needed
  // a second delivery would come back incomplete and fail.
  auto step = [&](const std::string& command) {
    log.clear();
    harness.Write(command + "\n");
    ui::DoEvents();
    return log;
  };
  using V = std::vector<std::string>;
  // The grid sits at window (410, 10).
  EXPECT_EQ(step("mouse down 2 420 20"),
            (V{"picGrid.MouseMove 10,10", "picGrid.MouseDown 2 10,10"}));
  // The point lies outside the grid, yet the held button keeps the events coming to it, with
  // negative coordinates: 400 - 410 is -10 and 5 - 10 is -5.
  EXPECT_EQ(step("move 400 5"), (V{"picGrid.MouseMove -10,-5"}));  // captured while held
  EXPECT_EQ(step("mouse up 2 420 20"),
            (V{"picGrid.MouseMove 10,10", "picGrid.MouseUp 2", "picGrid.Click"}));
  EXPECT_EQ(step("click 430 30 4"), (V{"picGrid.MouseMove 20,20", "picGrid.MouseDown 4 20,20",
                                       "picGrid.MouseUp 4", "picGrid.Click"}));
  // Puts the earlier click out of double-click reach, so the gesture can go in this one delivery.
  clock.AdvanceMs(1000);
  // The second press raises DblClick in place of another MouseDown, and its release brings a
  // MouseUp but no second Click.
  EXPECT_EQ(step("dblclick 430 30"),
            (V{"picGrid.MouseMove 20,20", "picGrid.MouseDown 1 20,20", "picGrid.MouseUp 1",
               "picGrid.Click", "picGrid.DblClick", "picGrid.MouseUp 1"}));
  // The command has no point of its own; it reaches picGrid, where the double click left the
  // pointer.
  EXPECT_EQ(step("wheel -2"), (V{"picGrid.MouseWheel -2"}));
  clock.AdvanceMs(1000);
  // The 40 pixels on each axis are sent as four moves of 10, so a handler sees the pointer travel
  // between press and release instead of jumping to the end.
  EXPECT_EQ(step("drag 430 30 470 70"),
            (V{"picGrid.MouseMove 20,20", "picGrid.MouseDown 1 20,20", "picGrid.MouseMove 30,30",
               "picGrid.MouseMove 40,40", "picGrid.MouseMove 50,50", "picGrid.MouseMove 60,60",
               "picGrid.MouseUp 1", "picGrid.Click"}));
  EXPECT_TRUE(harness.Read().empty());
}

// A click, drag or double click sent right after a click is a gesture of its own: when the
// toolkit would pair its first press with that click as a double click, it waits for the
// double-click time to pass; otherwise it goes at once.
TEST_F(AutomationChannelTest, AGestureSentSoonAfterAClickIsNeverHalfOfADoubleClick) {
  auto& pad = ui::Forms::Get<Pad>();
  pad.Show();
  Watch(pad.Ctl<ui::PictureBox>("picGrid"));
  Watch(pad.Ctl("chkA"));
  harness.Read();
  using V = std::vector<std::string>;
  // The first row sends the very same click again, so its expected events are shared with the
  // table.
  const V click = {"picGrid.MouseMove 20,20", "picGrid.MouseDown 1 20,20", "picGrid.MouseUp 1",
                   "picGrid.Click"};
  const struct {
    const char* second;
    // Whether the toolkit would pair the second command's first press with the click before it. A
    // shift of 3 and 4 pixels still pairs, while 10 pixels don't.
    bool waits;
    V after;  // what the second command raises once it goes
  } cases[] = {
      {"click 430 30", true, click},
      {"click 433 26",
       true,
       {"picGrid.MouseMove 23,16", "picGrid.MouseDown 1 23,16", "picGrid.MouseUp 1",
        "picGrid.Click"}},
      {"dblclick 430 30",
       true,
       {"picGrid.MouseMove 20,20", "picGrid.MouseDown 1 20,20", "picGrid.MouseUp 1",
        "picGrid.Click", "picGrid.DblClick", "picGrid.MouseUp 1"}},
      {"drag 430 30 430 70",
       true,
       {"picGrid.MouseMove 20,20", "picGrid.MouseDown 1 20,20", "picGrid.MouseMove 20,30",
        "picGrid.MouseMove 20,40", "picGrid.MouseMove 20,50", "picGrid.MouseMove 20,60",
        "picGrid.MouseUp 1", "picGrid.Click"}},
      // Too far, another button, another control: the toolkit pairs none of them.
      {"click 440 30",
       false,
       {"picGrid.MouseMove 30,20", "picGrid.MouseDown 1 30,20", "picGrid.MouseUp 1",
        "picGrid.Click"}},
      {"click 430 30 2",
       false,
       {"picGrid.MouseMove 20,20", "picGrid.MouseDown 2 20,20", "picGrid.MouseUp 2",
        "picGrid.Click"}},
      {"click 420 260",
       false,
       {"chkA.MouseMove 10,10", "chkA.MouseDown 1 10,10", "chkA.MouseUp 1", "chkA.Click"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    // Separates the rows, so that the last press of one can't pair with the first click of the
    // next.
    clock.AdvanceMs(1000);
    harness.Write("click 430 30\n");
    ui::DoEvents();
    // Drops the first click's events, leaving only what the second command raises.
    log.clear();
    // The query shows that waiting holds back the whole queue: it must not overtake the gesture
    // ahead of it.
    harness.Write(std::string(c.second) + "\nquery\n");
    ui::DoEvents();
    if (c.waits) {
      // Nothing yet, and the lines after it wait with it.
      EXPECT_EQ(log, V{});
      // A press exactly at the double-click time still pairs, so nothing may go yet. One more
      // millisecond, added below, releases the gesture.
      clock.AdvanceMs(ui::kDoubleClickTime);
      ui::DoEvents();
      EXPECT_EQ(log, V{});
      EXPECT_TRUE(harness.Read().empty());
      clock.AdvanceMs(1);
      ui::DoEvents();
    }
    EXPECT_EQ(log, c.after);
    // Gives the query a further delivery, as a gesture may end the one it runs in.
    ui::DoEvents();
    // Exactly one line, so neither the waiting nor the gesture itself may add a reply.
    EXPECT_EQ(harness.Read(), V{"state forms=Login,ui.pad"});
  }
}

TEST_F(AutomationChannelTest, CloseAsksTheMainFormAsTheWindowManagerDoes) {
  // The close command names no form; it goes to the one set here.
  ui::App::Get().SetMainForm(login);
  std::vector<int> reasons;
  // Setting cancel to 1 keeps the form loaded, which is why the last query can still list Login.
  login->QueryUnload.On([&](int& cancel, int reason) { reasons.push_back(reason), cancel = 1; });
  harness.Write("close\nquery\n");
  ui::DoEvents();
  EXPECT_EQ(reasons, std::vector<int>{ui::vbFormControlMenu});
  EXPECT_TRUE(harness.Read().empty());  // the query waits for the next delivery
  ui::DoEvents();
  EXPECT_TRUE(Contains(harness.Read(), "state forms=Login"));
}

TEST_F(AutomationChannelTest, InspectReadsLoadedFormsAndControlsWithoutLoadingAny) {
  // Loads the form without showing it. Its line therefore says visible=0, while its controls,
  // which report their own setting, say visible=1.
  auto& pad = ui::Forms::Get<Pad>();
  pad.Ctl<ui::CheckBox>("chkA").SetValue(1);
  pad.Ctl("chkA").SetEnabled(false);
  Box("txtName").SetText("Ana");
  Box("txtPass").SetText("secreto");
  login->SetCaption("Entrar");
  // Eleven lines answered in one delivery, since an inspection gives the program no input to react
  // to. The failing ones cover a class name, a form that isn't loaded, an unknown control, an
  // index on a plain control and an index without its closing bracket.
  harness.Write(
      "inspect Login\ninspect Login.txtName\ninspect Login.txtPass\n"
      "inspect ui.pad.lblInfo(0)\ninspect ui.pad.chkA\ninspect ui.pad\n"
      "inspect Mensaje\ninspect frmMensaje\ninspect Login.nada\ninspect Login.txtName(0)\n"
      "inspect Login.txtName(x\n");
  ui::DoEvents();
  // Positions are relative to the window: lblInfo at 10,220 on a form at 400,0 gives 410,220. The
  // password shows as seven asterisks, one for each letter of "secreto".
  const std::vector<std::string> expected = {
      "inspect Login visible=1 enabled=1 rect=0,0,400,300 value=0 listindex=-1\tEntrar",
      "inspect Login.txtName visible=1 enabled=1 rect=10,10,200,20 value=0 listindex=-1\tAna",
      "inspect Login.txtPass visible=1 enabled=1 rect=10,40,200,20 value=0 listindex=-1\t*******",
      "inspect ui.pad.lblInfo(0) visible=1 enabled=1 rect=410,220,100,20 value=0 "
      "listindex=-1\tuno\\tdos",
      "inspect ui.pad.chkA visible=1 enabled=0 rect=410,250,100,20 value=1 listindex=-1\t",
      "inspect ui.pad visible=0 enabled=1 rect=400,0,300,300 value=0 listindex=-1\t",
      "error inspect: no such form",
      "error inspect: no such form",
      "error inspect: no such control",
      "error inspect: no such control",
      "error inspect: no such control",
  };
  EXPECT_EQ(harness.Read(), expected);
  // Looking a form up with Get() would have created it, so this shows that the channel only
  // searches among the loaded ones.
  EXPECT_FALSE(ui::Forms::IsLoaded<Mensaje>());
  EXPECT_EQ(harness.all.find("secreto"), std::string::npos);
}

TEST_F(AutomationChannelTest, InspectGivesListItemsIndicesAndValues) {
  auto& pad = ui::Forms::Get<Pad>();
  pad.Ctl<ui::ListBox>("lstQ").SetListIndex(1);
  pad.Ctl<ui::ComboBox>("cboT").SetListIndex(1);
  harness.Write(
      "inspect ui.pad.lstQ\ninspect ui.pad.cboT\ninspect ui.pad.optA\ninspect ui.pad.pb1\n");
  ui::DoEvents();
  // The items follow the text field, each after a tab. The list box has no text of its own, so two
  // tabs stand together; the combo box has the chosen "Dll" as its text and then both items. A tab
  // inside an item is escaped, which leaves real tabs as separators only.
  const std::vector<std::string> expected = {
      "inspect ui.pad.lstQ visible=1 enabled=1 rect=620,10,70,60 value=0 listindex=1\t\tuno\t"
      "dos\\tx\ttr\xC3\xA9s",
      "inspect ui.pad.cboT visible=1 enabled=1 rect=620,80,70,21 value=0 listindex=1\tDll\tTodos"
      "\tDll",
      "inspect ui.pad.optA visible=1 enabled=1 rect=620,110,70,20 value=1 listindex=-1\tA",
      "inspect ui.pad.pb1 visible=1 enabled=1 rect=620,140,70,10 value=4000000000 "
      "listindex=-1\t",
  };
  EXPECT_EQ(harness.Read(), expected);
}

TEST_F(AutomationChannelTest, ConsoleLinesAreReportedAsUtf8OnOneLine) {
  // Split after \xF1 because the "e" that follows is a hexadecimal digit too. The line is sent at
  // once, so no delivery is needed before reading.
  ui::Automation::Console(
      "Hola\r\nmu\xF1"
      "eco");
  EXPECT_EQ(harness.Read(), std::vector<std::string>{"console Hola\\r\\nmu\xC3\xB1"
                                                     "eco"});
}

// Captures read the composed window on the dummy video driver.
const bool kDummyDrivers = [] {
  // The final 0 keeps a driver that was already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

class Quartered : public ui::Form {
 public:
  Quartered() : Form("Quartered") {
    Move(0, 0, 800, 600);
    // Swapping red and blue would turn this blue into red and the yellow into cyan, so each
    // sampled point would notice.
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 255)));
    // The top-left quarter yellow, so a flipped capture or swapped channels show.
    ui::Rgba32Image img(400, 300, 0xFFFFFF00u);
    SetPicture(ui::Picture::FromImage(img, ui::Picture::Kind::Bitmap, "quarter"));
  }
};

TEST(AutomationCaptureTest, CaptureWritesTheNextComposedFrameAsPng) {
  testsupport::ScopedFakeClock clock;
  // Uses Init() and not the fixture's headless start, because a capture needs a composed window to
  // read.
  ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600)) << SDL_GetError();
  Harness harness;
  ASSERT_TRUE(ui::Automation::Start(harness.path()));
  harness.Accept();
  ui::Forms::Get<Quartered>().Show();
  const std::string png = harness.folder() + "/shot.png";
  harness.Write("capture " + png + "\n");
  ui::DoEvents();
  EXPECT_FALSE(std::filesystem::exists(png));  // taken at the next delivery
  ui::DoEvents();
  EXPECT_TRUE(Contains(harness.Read(), "captured " + png));
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // Converts to three bytes a pixel in the order red, green, blue, so the checks don't depend on
  // the format the file was saved in.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->w, 800);
  EXPECT_EQ(rgb->h, 600);
  auto at = [&](int x, int y) {
    // Rows are stepped by pitch, which can be larger than three times the width.
    const auto* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(10, 10), (std::vector<int>{255, 255, 0}));
  EXPECT_EQ(at(700, 500), (std::vector<int>{0, 0, 255}));
  SDL_FreeSurface(rgb);
  // Stopped while the App it hooks into still exists.
  ui::Automation::Stop();
  ui::App::Get().Shutdown();
}

// A form with one text box, which takes the focus when shown.
class Typed : public ui::Form {
 public:
  Typed() : Form("Typed") {
    Move(0, 0, 800, 600);
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 255)));
    // The box covers x 10 to 159 and y 100 to 119, the bounds used in the comparison below.
    Build({{"txtName", ui::ControlKind::TextBox, -1, {10, 100, 150, 20}, {}}});
  }
};

// Reference pictures must not hang on the caret's blink: `capture-nocaret` draws the frame as
// the blink's dark phase does, and only the caret's column tells it from a plain capture.
TEST(AutomationCaptureTest, CaptureWithoutCaretLeavesOutOnlyTheCaret) {
  // The blink follows this clock, which stands still unless advanced, so the first two captures
  // fall in the same lit phase.
  testsupport::ScopedFakeClock clock;
  ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600)) << SDL_GetError();
  Harness harness;
  ASSERT_TRUE(ui::Automation::Start(harness.path()));
  harness.Accept();
  Typed& form = ui::Forms::Get<Typed>();
  form.Show();
  form.Ctl<ui::TextBox>("txtName").SetFocus();
  ui::DoEvents();
  // The first delivery reads the command and the second takes the picture, so two are needed
  // before the file can be loaded.
  auto capture = [&](const std::string& verb, const std::string& name) {
    const std::string png = harness.folder() + "/" + name;
    harness.Write(verb + " " + png + "\n");
    ui::DoEvents();
    ui::DoEvents();
    EXPECT_TRUE(Contains(harness.Read(), "captured " + png));
    return testsupport::LoadPicture(png);
  };
  const ui::Rgb24Image shown = capture("capture", "shown.png");
  const ui::Rgb24Image hidden = capture("capture-nocaret", "hidden.png");
  ASSERT_EQ(shown.Width(), 800);
  ASSERT_EQ(hidden.Width(), 800);
  std::vector<int> columns;
  int differing = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (!(shown.Pixel(x, y) == hidden.Pixel(x, y))) {
        ++differing;
        // Beyond the box the two pictures must be identical.
        EXPECT_TRUE(x >= 10 && x < 160 && y >= 100 && y < 120) << x << "," << y;
        if (std::find(columns.begin(), columns.end(), x) == columns.end()) columns.push_back(x);
      }
  // The caret: one column of the box, as tall as its text.
  EXPECT_EQ(columns, std::vector<int>{12});
  // With a single column, this number is the caret's height in rows.
  EXPECT_GE(differing, 10);
  // In the blink's dark phase a plain capture is the same picture.
  clock.AdvanceMs(530);
  EXPECT_EQ(capture("capture", "dark.png").Bytes(), hidden.Bytes());
  ui::Automation::Stop();
  ui::App::Get().Shutdown();
}

// Reads a whole file; "" when missing.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AutomationCaptureTest, CapturesGoOnlyDirectlyIntoTheSocketsFolder) {
  testsupport::ScopedFakeClock clock;
  ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600)) << SDL_GetError();
  Harness harness;
  testsupport::TempClientFolder elsewhere;
  // Known content, so that a capture written through the link would show.
  elsewhere.WriteFile("victim.png", "kept");
  const std::string folder = harness.folder();
  // The folder's last path component, used to build names that would land beside it, such as its
  // own name followed by "-above.png".
  const std::string base = std::filesystem::path(folder).filename().string();
  ASSERT_EQ(symlink(elsewhere.Abs("victim.png").c_str(), (folder + "/link.png").c_str()), 0);
  // Its target doesn't exist, so following the link would create new.png in the other folder.
  ASSERT_EQ(symlink(elsewhere.Abs("new.png").c_str(), (folder + "/dangling.png").c_str()), 0);
  std::filesystem::create_directory(folder + "/sub");
  // A sibling whose name starts the same, removed however the test ends.
  struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() { std::filesystem::remove_all(path); }
  } const sibling{folder + "x"};
  // The name is the socket folder's plus an "x", so a check that only compared the beginning of
  // the path would let it through.
  std::filesystem::create_directory(sibling.path);
  // Opening a pipe for writing normally blocks until somebody reads from it, so a capture that
  // tried to would hang the program.
  ASSERT_EQ(mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
  ASSERT_TRUE(ui::Automation::Start(harness.path()));
  harness.Accept();
  ui::Forms::Get<Quartered>().Show();
  auto capture = [&](const std::string& path) {
    harness.Write("capture " + path + "\n");
    ui::DoEvents();
    ui::DoEvents();
    return harness.Read();
  };

  // Each path fails for its own reason: a way out through "..", a subfolder, a foreign folder, a
  // relative path, links, something that isn't a regular file, or no file name at all.
  const std::string refused[] = {
      folder + "/../" + base + "-above.png",  // lands beside the folder
      folder + "/sub/../../" + base + "-above.png",
      folder + "x/shot.png",
      folder + "/sub/shot.png",
      elsewhere.Abs("shot.png"),
      "shot.png",  // relative to the program's working folder
      folder + "/link.png",
      folder + "/dangling.png",
      folder + "/pipe.png",
      folder + "/",
      folder + "/.",
      folder + "/..",
      folder,
  };
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(Contains(capture(path), "capture-failed " + path));
  }
  // The reply alone doesn't prove that nothing was written, so the disk is checked as well.
  EXPECT_FALSE(std::filesystem::exists(folder + "/../" + base + "-above.png"));
  EXPECT_FALSE(std::filesystem::exists(folder + "x/shot.png"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/sub/shot.png"));
  EXPECT_FALSE(elsewhere.Exists("shot.png"));
  EXPECT_FALSE(elsewhere.Exists("new.png"));
  EXPECT_EQ(elsewhere.ReadFile("victim.png"), "kept");
  // The link must not have been replaced by a picture either.
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.png"));

  // A file already there is replaced whole: nothing of the longer old content remains after
  // the picture's end chunk.
  const std::string png = folder + "/shot.png";
  // One mebibyte of filler, meant to be longer than the picture, so that writing over it without
  // truncating would leave a tail.
  std::ofstream(png, std::ios::binary) << std::string(1 << 20, 'x');
  EXPECT_TRUE(Contains(capture(png), "captured " + png));
  const std::string bytes = FileBytes(png);
  // Guards the subtraction below, which would wrap around for a shorter file.
  ASSERT_GE(bytes.size(), 12u);
  // The length is given explicitly because the expected bytes begin with zeros, at which a plain C
  // string would end.
  EXPECT_EQ(bytes.substr(bytes.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
  ui::Automation::Stop();
  ui::App::Get().Shutdown();
}

}  // namespace
}  // namespace toolkit_test
