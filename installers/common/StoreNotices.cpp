// The installers' sentences and standard-error lines about the class store file.
#include "installers/common/StoreNotices.h"

#include <stdio.h>

#include <mutex>
#include <set>

#include "platform/runtime/Cp1252.h"

namespace StoreNotices {
namespace {

// Each line once per process: a refresh or a round meets the same store again and again.
void SayOnce(const char* program, const std::string& line) {
  // One set serves the whole process, and the lock is held over both the lookup and the print, so
  // two threads cannot both find the same line new.
  static std::mutex mutex;
  static std::set<std::string> said;
  const std::lock_guard<std::mutex> lock(mutex);
  // insert tells whether the line was new, so testing and recording are one step. The program name
  // is not part of the entry.
  if (!said.insert(line).second) return;
  fprintf(stderr, "%s: %s\n", program, line.c_str());
}

}  // namespace

std::string Text(const reg::StoreNotice& notice) {
  // Converted before it is joined, so the path and the sentence around it share one encoding.
  const std::string path = cp1252::FromUtf8(notice.path);
  const std::string store = "El registro de clases " + path;
  switch (notice.kind) {
    case reg::StoreNoticeKind::NotRegularFile:
      return store + " no es un archivo regular.";
    case reg::StoreNoticeKind::Unreadable:
      return store + " no se puede leer.";
    case reg::StoreNoticeKind::NotToml:
      return store + " no es TOML.";
    case reg::StoreNoticeKind::MovedAside:
      return store + " no era TOML y se ha movido a " + path + ".bad.";
    case reg::StoreNoticeKind::LockRefused:
      return "El bloqueo " + path + ".lock del registro de clases no es un archivo regular.";
    case reg::StoreNoticeKind::Unwritable:
      return store + " no se puede escribir.";
  }
  // Reached for a kind without a case above; the text then just names the store.
  return store + ".";
}

std::vector<reg::StoreNotice> Relay(const char* program, const reg::HelperRun& run) {
  // Picks out the notices that concern this process's own store path. The full list is returned
  // even when a line was already said, so a box can still show it.
  const std::vector<reg::StoreNotice> notices =
      reg::StoreNoticesIn(run.stderrText, reg::ClassStore().path());
  for (const reg::StoreNotice& notice : notices) SayOnce(program, reg::StoreNoticeLine(notice));
  return notices;
}

void ReportProblem(const char* program) {
  const std::string problem = reg::ClassStore().Problem();
  // Shares the set with Relay: a problem already relayed from a helper in the same words is not
  // printed again.
  if (!problem.empty()) SayOnce(program, problem);
}

}  // namespace StoreNotices
