// The client's own update check: the updater and both client programs against the patch
// server's digest texts, and the patch number, handing over to the updater when anything is out
// of date. Nothing in the client calls it; it is kept complete for whoever wires it in.
#pragma once

#include <string>

namespace mod_updater {

struct UpdaterCheckState {
  bool Completed = false;  // the check ran to its end in this process
};
extern UpdaterCheckState State;
void Reset();

// At most once per process: the three program checks, stopping at the first hand-over, then the
// patch number.
void CheckUpdates();
// The first 32 characters of a server text ("updater/..."); "" on any failure.
std::string FetchRemoteMD5(const std::string& path);
// Downloads a server archive to "Updater.zip" in the client folder through the loading
// screen's transfer, and unpacks it into the client folder when the answer was accepted.
void DownloadAndUnzip(const std::string& path);
// Fetches and installs a missing updater; always true.
bool CheckUpdaterExe();
// True when the program's digest equals the server's text (ignoring case); otherwise the client
// starts the updater and ends through the program's shutdown (MainWindowCalls.ShutdownClient). The key "md5" ("md5f") gets the local digest first.
bool CheckClientExe();
bool CheckClientExeEasy();
// Hands over when the local patch number's text differs from the server's text and the updater
// exists. Raises 13 or 6 for a local number file that holds no 16-bit number.
void CheckUpdateVersion();

}  // namespace mod_updater
