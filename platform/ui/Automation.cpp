// The automation channel: commands read between deliveries and turned into ordinary toolkit
// input, and one-line events about forms, dialogs, captures, state and the process end.
#include "platform/ui/Automation.h"

#include <SDL_image.h>
#include <SDL_surface.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/AppImpl.h"
#include "platform/ui/Capture.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HScrollBar.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/ProgressBar.h"

namespace ui {
namespace {

// A command line longer than this is garbage; it is dropped whole.
constexpr size_t kMaxLine = 64 * 1024;
// The toolkit's own message and input boxes are forms of this name.
constexpr const char* kDialogForm = "ui.dialog";

struct Channel {
  int fd = -1;
  std::string input;
  bool overlong = false;  // dropping the rest of an overlong line
  // A capture waits for the next delivery, so it shows what the turn in between drew.
  std::optional<std::string> capturePath;
  bool captureCarets = true;
  bool polling = false;
  std::function<AutomationState()> provider;
  Connection notice;
  // The socket's folder as the socket path spells it, and that folder opened; captures are
  // written only directly inside it.
  std::string folder;
  int folderFd = -1;
};

Channel& TheChannel() {
  static Channel channel;
  return channel;
}

// The folder holding the socket, opened, when it is a folder of this user that nobody else may
// write into (so nobody else can have put a socket there); -1 otherwise.
int OpenPrivateFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the process listening at the other end runs as this user.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == ::geteuid();
}

void Send(const std::string& line) {
  Channel& c = TheChannel();
  if (c.fd < 0) return;
  std::string data = line + "\n";
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(c.fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The harness went away: the program goes on without it.
      ::close(c.fd);
      c.fd = -1;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

bool ParseInt(std::string_view token, int lo, int hi, int* out) {
  int value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size() || value < lo || value > hi)
    return false;
  *out = value;
  return true;
}

// Splits off the first word; `rest` is what follows the single separating space.
std::string_view FirstWord(std::string_view line, std::string_view* rest) {
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) {
    *rest = {};
    return line;
  }
  *rest = line.substr(space + 1);
  return line.substr(0, space);
}

// The words of `text` split at single spaces (an empty word for a doubled or trailing one).
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  if (text.empty()) return words;
  for (size_t start = 0;;) {
    const size_t space = text.find(' ', start);
    if (space == std::string_view::npos) {
      words.push_back(text.substr(start));
      return words;
    }
    words.push_back(text.substr(start, space - start));
    start = space + 1;
  }
}

// A pixel coordinate pair from two words.
bool ParsePoint(std::string_view x, std::string_view y, int* outX, int* outY) {
  return ParseInt(x, 0, 32767, outX) && ParseInt(y, 0, 32767, outY);
}

bool ParseButton(std::string_view word, int* out) {
  return ParseInt(word, 1, 4, out) && *out != 3;
}

std::string Utf8Field(const std::string& cp1252Text) {
  return Automation::Escape(cp1252::ToUtf8(cp1252Text));
}

// What `inspect` reports of a control beyond its flags and place.
struct ControlReading {
  std::string text;  // caption or text (Windows-1252); a password box gives its mask
  std::vector<std::string> items;
  int64_t value = 0;
  int listIndex = -1;
};

ControlReading ReadControl(const Control& c) {
  ControlReading r;
  if (auto* l = dynamic_cast<const Label*>(&c)) {
    r.text = l->Caption();
  } else if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    r.text = t->DisplayText();
  } else if (auto* rt = dynamic_cast<const RichTextBox*>(&c)) {
    r.text = rt->DisplayText();
  } else if (auto* k = dynamic_cast<const CheckBox*>(&c)) {
    r.text = k->Caption(), r.value = k->Value();
  } else if (auto* b = dynamic_cast<const CommandButton*>(&c)) {
    r.text = b->Caption();
  } else if (auto* o = dynamic_cast<const OptionButton*>(&c)) {
    r.text = o->Caption(), r.value = o->Value() ? 1 : 0;
  } else if (auto* fr = dynamic_cast<const Frame*>(&c)) {
    r.text = fr->Caption();
  } else if (auto* list = dynamic_cast<const ListBox*>(&c)) {
    for (int i = 0; i < list->ListCount(); ++i) r.items.push_back(list->List(i));
    r.listIndex = list->ListIndex();
  } else if (auto* combo = dynamic_cast<const ComboBox*>(&c)) {
    r.text = combo->Text();
    for (int i = 0; i < combo->ListCount(); ++i) r.items.push_back(combo->List(i));
    r.listIndex = combo->ListIndex();
  } else if (auto* bar = dynamic_cast<const HScrollBar*>(&c)) {
    r.value = bar->Value();
  } else if (auto* progress = dynamic_cast<const ProgressBar*>(&c)) {
    r.value = progress->Value();
  }
  return r;
}

std::string LabelCaption(const Form& form, const char* name) {
  if (auto* label = dynamic_cast<const Label*>(form.FindControl(name))) return label->Caption();
  return {};
}

void OnNotice(const Form& form, FormNotice notice) {
  const char* what = notice == FormNotice::Shown    ? "shown"
                     : notice == FormNotice::Hidden ? "hidden"
                                                    : "unloaded";
  Send("form " + Automation::Escape(form.Name()) + " " + what);
  if (notice != FormNotice::Shown) return;
  if (form.Name() == "frmMensaje") Send("message " + Utf8Field(LabelCaption(form, "msg")));
  if (form.Name() == kDialogForm)
    Send("msgbox " + Utf8Field(form.Caption()) + "\t" + Utf8Field(LabelCaption(form, "lblPrompt")));
}

std::vector<Form*> VisibleForms() {
  std::vector<Form*> forms;
  for (Form* f : App::Get().impl().ZOrdered())
    if (f->IsVisible()) forms.push_back(f);
  return forms;
}

void SendState() {
  std::string line = "state forms=";
  bool first = true;
  for (Form* f : VisibleForms()) {
    if (!first) line += ",";
    line += Automation::Escape(f->Name());
    first = false;
  }
  if (const auto& provider = TheChannel().provider) {
    const AutomationState s = provider();
    line += " connected=" + std::to_string(s.Connected ? 1 : 0);
    line += " logged=" + std::to_string(s.UserLogged ? 1 : 0);
    line += " char=" + std::to_string(s.OwnCharIndex);
    line += " pos=" + std::to_string(s.OwnTileX) + "," + std::to_string(s.OwnTileY);
    line += " map=" + std::to_string(s.CurrentMap);
    line += " dropy=" + std::to_string(s.PanelDropY);
    line += " exitprompt=" + std::to_string(s.ExitPromptShown ? 1 : 0);
    line += " chat=" + std::to_string(s.ChatMode);
    line += " pointer=" + std::to_string(s.MainPointer);
    line += " macro=" + std::to_string(s.MacroActive ? 1 : 0);
    line += " trading=" + std::to_string(s.Trading ? 1 : 0);
    line += " invsel=" + std::to_string(s.InvSelected);
  }
  Send(line);
}

// The capture file for `path`, emptied, or nullptr when refused. The path must be the channel's
// folder as the socket path spells it, "/", and one file name: nothing above or below the
// folder, no link followed, nothing but a regular file written.
FILE* OpenCaptureFile(const std::string& path) {
  const Channel& c = TheChannel();
  const std::string prefix = c.folder == "/" ? c.folder : c.folder + "/";
  if (c.folderFd < 0 || path.compare(0, prefix.size(), prefix) != 0) return nullptr;
  const std::string name = path.substr(prefix.size());
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return nullptr;
  const int fd = ::openat(c.folderFd, name.c_str(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat st;
  FILE* file = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0)
    file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

void DoCapture(const std::string& path, bool carets) {
  App& app = App::Get();
  // Plain captures are what the window shows, not a fresh compose: a screen the program forgot
  // to present again must look stale in a capture too. Without carets, a fresh compose.
  const Rgb24Image image = carets ? app.CaptureShown({0, 0, app.Width(), app.Height()})
                                  : app.Capture({0, 0, app.Width(), app.Height()}, false);
  bool saved = false;
  FILE* file = image.Empty() ? nullptr : OpenCaptureFile(path);
  if (file != nullptr) {
    std::vector<uint8_t> bytes = image.Bytes();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        bytes.data(), image.Width(), image.Height(), 24, image.Stride(), SDL_PIXELFORMAT_RGB24);
    SDL_RWops* out = SDL_RWFromFP(file, SDL_TRUE);
    if (out == nullptr) {
      std::fclose(file);
    } else if (surface == nullptr) {
      SDL_RWclose(out);
    } else {
      saved = IMG_SavePNG_RW(surface, out, 1) == 0;  // closes the file
    }
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  Send((saved ? "captured " : "capture-failed ") + Automation::Escape(path));
}

void Answer(const std::string& button) {
  Form* dialog = nullptr;
  for (Form* f : VisibleForms())
    if (f->Name() == kDialogForm) dialog = f;  // the topmost one
  if (dialog == nullptr) {
    Send("error answer: no dialog");
    return;
  }
  int wanted = -1;
  ParseInt(button, 0, 16, &wanted);
  const std::string caption = cp1252::FromUtf8(button);
  for (Control* c : dialog->Controls()) {
    auto* b = dynamic_cast<CommandButton*>(c);
    if (b == nullptr || b->Name() != "cmdButton") continue;
    if (b->Caption() == caption || b->Index() == wanted) {
      EventInjector().Click(*dialog, "cmdButton", b->Index());
      return;
    }
  }
  Send("error answer: no such button");
}

// Whether the command's first press would be taken as the second half of a double click with
// the last press: a click, a drag or a double click is a gesture of its own, so it waits until
// the toolkit's double-click time has passed. Only `dblclick` makes a double click, and raw
// `mouse` presses are timed by whoever sends them.
bool PairsWithLastPress(const AutomationCommand& cmd) {
  using K = AutomationCommand::Kind;
  if (cmd.kind != K::Click && cmd.kind != K::DblClick && cmd.kind != K::Drag) return false;
  App& app = App::Get();
  if (app.PopupOwner() != nullptr) return false;  // the drop-down takes the press
  const Form* form = app.FormAt(cmd.a, cmd.b);
  if (form == nullptr) return false;
  const Control* control = app.ControlAt(cmd.a, cmd.b);
  return app.impl().SecondPress(form->Id(), control ? control->Id() : 0, cmd.button, {cmd.a, cmd.b},
                                sys::TickCount());
}

void Act(const AutomationCommand& cmd) {
  EventInjector in;
  using K = AutomationCommand::Kind;
  switch (cmd.kind) {
    case K::KeyDown:
      in.KeyDown(cmd.a);
      break;
    case K::KeyUp:
      in.KeyUp(cmd.a);
      break;
    case K::Text:
      // Typed text is never repeated back: it may be a password.
      in.TextInput(cmd.text);
      break;
    case K::Click:
      in.Click(cmd.a, cmd.b, cmd.button);
      break;
    case K::MouseDown:
      in.MouseMove(cmd.a, cmd.b);
      in.MouseDown(cmd.button, cmd.a, cmd.b);
      break;
    case K::MouseUp:
      in.MouseMove(cmd.a, cmd.b);
      in.MouseUp(cmd.button, cmd.a, cmd.b);
      break;
    case K::Move:
      in.MouseMove(cmd.a, cmd.b);
      break;
    case K::DblClick:
      in.DoubleClick(cmd.a, cmd.b);
      break;
    case K::Wheel:
      in.Wheel(cmd.a);
      break;
    case K::Drag: {
      // Pressed at the start, moved there in even steps, released at the end.
      constexpr int kSteps = 4;
      in.MouseMove(cmd.a, cmd.b);
      in.MouseDown(1, cmd.a, cmd.b);
      for (int i = 1; i <= kSteps; ++i)
        in.MouseMove(cmd.a + (cmd.c - cmd.a) * i / kSteps, cmd.b + (cmd.d - cmd.b) * i / kSteps);
      in.MouseUp(1, cmd.c, cmd.d);
      break;
    }
    case K::Close:
      in.CloseRequest();
      break;
    case K::Inspect:
      Send(Automation::Inspect(cmd.text));
      break;
    case K::Capture:
      TheChannel().capturePath = cmd.text;
      TheChannel().captureCarets = cmd.carets;
      break;
    case K::Query:
      SendState();
      break;
    case K::Answer:
      Answer(cmd.text);
      break;
  }
}

}  // namespace

std::optional<AutomationCommand> Automation::Parse(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view rest;
  const std::string_view verb = FirstWord(line, &rest);
  AutomationCommand cmd;
  using K = AutomationCommand::Kind;
  if (verb == "key") {
    std::string_view number;
    const std::string_view dir = FirstWord(rest, &number);
    if (dir != "down" && dir != "up") return std::nullopt;
    if (!ParseInt(number, 1, 255, &cmd.a)) return std::nullopt;
    cmd.kind = dir == "down" ? K::KeyDown : K::KeyUp;
    return cmd;
  }
  if (verb == "text") {
    if (line.size() == verb.size()) return std::nullopt;
    cmd.kind = K::Text;
    cmd.text = std::string(rest);
    return cmd;
  }
  const std::vector<std::string_view> words = Words(rest);
  if (verb == "click" || verb == "move" || verb == "dblclick") {
    const bool withButton = verb == "click" && words.size() == 3;
    if (words.size() != 2 && !withButton) return std::nullopt;
    if (!ParsePoint(words[0], words[1], &cmd.a, &cmd.b)) return std::nullopt;
    if (withButton && !ParseButton(words[2], &cmd.button)) return std::nullopt;
    cmd.kind = verb == "click" ? K::Click : verb == "move" ? K::Move : K::DblClick;
    return cmd;
  }
  if (verb == "mouse") {
    if (words.size() != 4 || (words[0] != "down" && words[0] != "up")) return std::nullopt;
    if (!ParseButton(words[1], &cmd.button) || !ParsePoint(words[2], words[3], &cmd.a, &cmd.b))
      return std::nullopt;
    cmd.kind = words[0] == "down" ? K::MouseDown : K::MouseUp;
    return cmd;
  }
  if (verb == "wheel") {
    if (words.size() != 1 || !ParseInt(words[0], -100, 100, &cmd.a) || cmd.a == 0)
      return std::nullopt;
    cmd.kind = K::Wheel;
    return cmd;
  }
  if (verb == "drag") {
    if (words.size() != 4 || !ParsePoint(words[0], words[1], &cmd.a, &cmd.b) ||
        !ParsePoint(words[2], words[3], &cmd.c, &cmd.d))
      return std::nullopt;
    cmd.kind = K::Drag;
    return cmd;
  }
  if (verb == "close" && line.size() == verb.size()) {
    cmd.kind = K::Close;
    return cmd;
  }
  if (verb == "inspect") {
    if (words.size() != 1 || words[0].empty()) return std::nullopt;
    cmd.kind = K::Inspect;
    cmd.text = std::string(words[0]);
    return cmd;
  }
  if (verb == "capture" || verb == "capture-nocaret" || verb == "answer") {
    if (rest.empty()) return std::nullopt;
    cmd.kind = verb == "answer" ? K::Answer : K::Capture;
    cmd.carets = verb != "capture-nocaret";
    cmd.text = std::string(rest);
    return cmd;
  }
  if (verb == "query" && line.size() == verb.size()) {
    cmd.kind = K::Query;
    return cmd;
  }
  return std::nullopt;
}

std::string Automation::Inspect(std::string_view what) {
  // Form names may hold dots ("ui.dialog"): the longest loaded name that starts `what` wins,
  // the topmost of equal names.
  Form* form = nullptr;
  std::string_view controlPart;
  for (Form* f : App::Get().impl().ZOrdered()) {
    const std::string& name = f->Name();
    const bool whole = what == name;
    const bool prefix = what.size() > name.size() + 1 && what.substr(0, name.size()) == name &&
                        what[name.size()] == '.';
    if (!whole && !prefix) continue;
    if (form != nullptr && form->Name().size() > name.size()) continue;
    form = f;
    controlPart = whole ? std::string_view{} : what.substr(name.size() + 1);
  }
  if (form == nullptr) return "error inspect: no such form";
  const std::string head = "inspect " + Escape(what);
  auto fields = [](bool visible, bool enabled, const Rect& r, int64_t value, int listIndex) {
    return " visible=" + std::to_string(visible ? 1 : 0) +
           " enabled=" + std::to_string(enabled ? 1 : 0) + " rect=" + std::to_string(r.x) + "," +
           std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) +
           " value=" + std::to_string(value) + " listindex=" + std::to_string(listIndex);
  };
  if (controlPart.empty())
    return head + fields(form->IsVisible(), form->Enabled(), form->Bounds(), 0, -1) + "\t" +
           Utf8Field(form->Caption());
  std::string name(controlPart);
  int index = -1;
  if (const size_t open = name.find('('); open != std::string::npos) {
    if (name.back() != ')' ||
        !ParseInt(std::string_view(name).substr(open + 1, name.size() - open - 2), 0, 32767,
                  &index))
      return "error inspect: no such control";
    name.resize(open);
  }
  const Control* c = form->FindControl(name, index);
  if (c == nullptr) return "error inspect: no such control";
  const ControlReading reading = ReadControl(*c);
  std::string line =
      head + fields(c->Visible(), c->Enabled(), c->WindowRect(), reading.value, reading.listIndex);
  line += "\t" + Utf8Field(reading.text);
  for (const std::string& item : reading.items) line += "\t" + Utf8Field(item);
  return line;
}

std::string Automation::Escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char ch : utf8) {
    switch (ch) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

bool Automation::StartFromEnvironment() {
  const char* path = std::getenv("BRANNOCH_AUTOMATION");
  if (path == nullptr || *path == '\0') return false;
  return Start(path);
}

bool Automation::Start(const std::string& socketPath) {
  Stop();
  sockaddr_un address{};
  if (socketPath.size() >= sizeof(address.sun_path)) return false;
  // The channel drives the program and writes files: it talks only to this user's harness.
  const size_t slash = socketPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : socketPath.substr(0, slash);
  const int folderFd = OpenPrivateFolder(folder);
  if (folderFd < 0) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      !PeerIsThisUser(fd)) {
    if (fd >= 0) ::close(fd);
    ::close(folderFd);
    return false;
  }
  Channel& c = TheChannel();
  c.fd = fd;
  c.folder = folder;
  c.folderFd = folderFd;
  App& app = App::Get();
  app.BeforeDelivery = [] { Poll(); };
  c.notice = app.Notice.Connect(OnNotice);
  sys::SetTerminatorForTests([](int code) { Exit(code); });
  return true;
}

void Automation::Stop() {
  Channel& c = TheChannel();
  if (c.fd < 0 && c.folderFd < 0 && !c.notice.Connected()) return;
  if (c.fd >= 0) ::close(c.fd);
  c.fd = -1;
  if (c.folderFd >= 0) ::close(c.folderFd);
  c.folderFd = -1;
  c.folder.clear();
  c.input.clear();
  c.overlong = false;
  c.capturePath.reset();
  c.captureCarets = true;
  c.notice.Disconnect();
  App::Get().BeforeDelivery = nullptr;
  sys::SetTerminatorForTests(nullptr);
}

bool Automation::Active() {
  return TheChannel().fd >= 0;
}

void Automation::Percent(int percent) {
  Send("percent " + std::to_string(percent));
}

void Automation::Exit(int code) {
  Send("exit " + std::to_string(code));
}

void Automation::Console(const std::string& line) {
  Send("console " + Utf8Field(line));
}

void Automation::SetStateProvider(std::function<AutomationState()> provider) {
  TheChannel().provider = std::move(provider);
}

void Automation::Poll() {
  Channel& c = TheChannel();
  if (c.fd < 0 || c.polling) return;
  c.polling = true;
  struct Done {
    Channel& c;
    ~Done() { c.polling = false; }
  } done{c};
  if (c.capturePath) {
    const std::string path = *c.capturePath;
    c.capturePath.reset();
    DoCapture(path, c.captureCarets);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // nothing more for now
    if (n == 0) {
      ::close(c.fd);
      c.fd = -1;
      break;
    }
    c.input.append(buffer, static_cast<size_t>(n));
  }
  size_t start = 0;
  for (size_t end; (end = c.input.find('\n', start)) != std::string::npos; start = end + 1) {
    if (c.overlong) {
      c.overlong = false;
      continue;
    }
    const std::string_view line(c.input.data() + start, end - start);
    if (auto cmd = Parse(line)) {
      // It and the lines after it wait for a later delivery.
      if (PairsWithLastPress(*cmd)) break;
      Act(*cmd);
      // A key or click ends this delivery's commands: the next turn sees a key held, as a
      // player's key is, and later commands see what the click did.
      using K = AutomationCommand::Kind;
      const K k = cmd->kind;
      if (k != K::Text && k != K::Capture && k != K::Query && k != K::Answer && k != K::Inspect) {
        start = end + 1;
        break;
      }
    } else {
      // The line itself is not repeated: it may hold typed text.
      Send("error command");
    }
  }
  c.input.erase(0, start);
  if (c.input.size() > kMaxLine) {
    c.input.clear();
    c.overlong = true;
    Send("error command");
  }
}

}  // namespace ui
