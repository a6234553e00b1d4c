// Set-up shared by the fuzz targets that run client code: a private client folder without a
// "logs" folder, so refusals are logged nowhere instead of into the fuzzer's own folder, removed
// at exit; and, for the targets that load windows, the headless toolkit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/paths/Paths.h"
#include "platform/ui/App.h"

namespace fuzzsupport {

inline std::string& ClientFolder() {
  static std::string folder;
  return folder;
}

// Makes "/tmp/<name>_XXXXXX" the client folder for the rest of the run.
inline void UseEmptyClientFolder(const std::string& name) {
  std::string pattern = "/tmp/" + name + "_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) abort();
  ClientFolder() = pattern;
  ::setenv(paths::kClientDirVariable, pattern.c_str(), 1);
  atexit([] { ::rmdir(ClientFolder().c_str()); });
}

// The empty client folder, and the toolkit headless on the dummy drivers with modal loops that
// return after one pass (no fuzzed input can leave a dialog waiting).
inline void StartHeadlessWindows(const std::string& name) {
  UseEmptyClientFolder(name);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ui::App::Get().InitHeadless(800, 600);
  ui::App::Get().SetModalPassBound(1);
}

}  // namespace fuzzsupport
