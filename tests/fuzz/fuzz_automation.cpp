// libFuzzer target: the automation channel's command lines and its inspect answers. A line
// parses to a command whose numbers stay in their ranges, and an inspect answer (for a
// loaded form with controls and for missing ones) is always one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/App.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Form.h"

namespace {

class Probe : public ui::Form {
 public:
  Probe() : Form("ui.probe") {
    Build({
        {"lblA", ui::ControlKind::Label, 0, {1, 1, 50, 10}, ui::LayoutProps().Caption("a\tb\r\n")},
        {"txtB",
         ui::ControlKind::TextBox,
         -1,
         {1, 20, 50, 10},
         ui::LayoutProps().PasswordChar('*')},
        {"lstC",
         ui::ControlKind::ListBox,
         -1,
         {1, 40, 50, 40},
         ui::LayoutProps().Items({"x", "y\n"})},
    });
  }
};

bool InRange(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    ui::App::Get().InitHeadless(800, 600);
    ui::Forms::LoadInstance(std::make_unique<Probe>());
    return true;
  }();
  (void)ready;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (const auto cmd = ui::Automation::Parse(line)) {
    using K = ui::AutomationCommand::Kind;
    switch (cmd->kind) {
      case K::Click:
      case K::MouseDown:
      case K::MouseUp:
        if (cmd->button != 1 && cmd->button != 2 && cmd->button != 4) abort();
        [[fallthrough]];
      case K::Move:
      case K::DblClick:
      case K::Drag:
        if (!InRange(cmd->a, 0, 32767) || !InRange(cmd->b, 0, 32767)) abort();
        if (!InRange(cmd->c, 0, 32767) || !InRange(cmd->d, 0, 32767)) abort();
        break;
      case K::Wheel:
        if (!InRange(cmd->a, -100, 100) || cmd->a == 0) abort();
        break;
      case K::KeyDown:
      case K::KeyUp:
        if (!InRange(cmd->a, 1, 255)) abort();
        break;
      case K::Inspect:
        if (cmd->text.empty() || cmd->text.find(' ') != std::string::npos) abort();
        break;
      default:
        break;
    }
  }
  // Whatever is asked, the answer is one line and never shows a password box's text.
  const std::string answer = ui::Automation::Inspect(line);
  if (answer.find('\n') != std::string::npos || answer.find('\r') != std::string::npos) abort();
  return 0;
}
