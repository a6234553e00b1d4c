// The updater's log: coloured lines in the window's rich-text box, mirrored to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace modUnzip {

// Appends text to frmMain's log (emptied first when it holds more than 700 characters), in the
// given colour, bold and italic, followed by CR LF unless the line is kept open. The same text
// goes to standard error as UTF-8, with "\n" unless kept open: the box lies outside the window.
void AddLogLine(const std::string& text, uint8_t red, uint8_t green, uint8_t blue, bool bold,
                bool italic, bool keepOpen = false);

// Tests: sees every line as it is added (text, colour as r | g << 8 | b << 16, kept open).
using LogHook = std::function<void(const std::string& text, uint32_t colour, bool keepOpen)>;
void SetLogHookForTests(LogHook hook);

}  // namespace modUnzip
