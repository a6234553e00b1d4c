// Ending the process: flush stdio, remove the private temp folder, then _exit or the test's hook.
#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <mutex>

#include "platform/sys/Sys.h"

namespace sys {
namespace {

std::mutex g_mutex;
std::function<void(int)>& Terminator() {
  static std::function<void(int)> terminator;
  return terminator;
}

}  // namespace

void SetTerminatorForTests(std::function<void(int)> terminator) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Terminator() = std::move(terminator);
}

void Terminate(int code) {
  fflush(nullptr);
  RemovePrivateTempFolder();
  std::function<void(int)> terminator;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    terminator = Terminator();
  }
  if (terminator) terminator(code);
  // Static destructors must not run: they would tear down the toolkit and sockets mid-use.
  _exit(code);
}

}  // namespace sys
