// Clickable web links in the main console.
#include "client/core/GameIni.h"

#include "platform/sys/Sys.h"

namespace GameIni {

ConsoleLinkState State;

void StartConsoleLinkDetect(ui::RichTextBox& console, const void* form) {
  console.SetAutoUrlDetect(true);
  console.LinkClicked = ConsoleLinkWndProc;
  State.console = &console;
  State.form = form;
}

void HookConsoleLinks() {
  State.hooked = true;
}

void UnhookConsoleLinks() {
  State.hooked = false;
}

void StopConsoleLinkDetect() {
  if (State.console != nullptr) State.console->SetAutoUrlDetect(false);
  UnhookConsoleLinks();
  // The console goes with the window; nothing may reach it afterwards.
  State.console = nullptr;
  State.form = nullptr;
}

void ConsoleLinkWndProc(const std::string& link) {
  if (!State.hooked) return;
  (void)sys::OpenLink(link);
}

}  // namespace GameIni
