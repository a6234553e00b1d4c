// The log line writer.
#include "updater/modUnzip_Log.h"

#include <cstdio>

#include "platform/runtime/Cp1252.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "updater/frmMain.h"

namespace modUnzip {
namespace {

struct LogState {
  LogHook hook;
};
// The state is created on first use, so a hook can be set before any line is logged.
LogState& State() {
  static LogState state;
  return state;
}

constexpr int32_t kEmptyPast = 700;

}  // namespace

void SetLogHookForTests(LogHook hook) { State().hook = std::move(hook); }

void AddLogLine(const std::string& text, uint8_t red, uint8_t green, uint8_t blue, bool bold,
                bool italic, bool keepOpen) {
  // Red sits in the lowest byte: yellow (255, 255, 0) gives 255 + 65280 = 65535.
  const uint32_t colour = red | (green << 8) | (blue << 16);
  ui::RichTextBox& box = ui::Forms::Get<updater::frmMain>().Ctl<ui::RichTextBox>("RichTextBox1");
  if (box.Length() > kEmptyPast) box.Clear();
  // An insertion point at the end makes SetSelText append; the style is set before the text so
  // that it applies to this line.
  box.SetSelStart(box.Length());
  box.SetSelBold(bold);
  box.SetSelItalic(italic);
  box.SetSelColor(colour);
  box.SetSelText(text + (keepOpen ? "" : "\r\n"));
  box.Refresh();
  const std::string utf8 = cp1252::ToUtf8(text) + (keepOpen ? "" : "\n");
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
  // The hook gets the text without its line end; keepOpen tells the two cases apart.
  if (State().hook) State().hook(text, colour, keepOpen);
}

}  // namespace modUnzip
