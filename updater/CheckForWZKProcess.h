// Whether the game of this client folder runs, and the wait until the player closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace CheckForWZKProcess {

// Non-zero when a process of the current user runs the folder's Brannoch or BrannochFacil
// (same device and inode as /proc/<pid>/exe). The title is kept for the callers' sake and not
// used: no client window carries it, and other programs' windows cannot be listed by title.
int64_t FindClientWindow(const std::string& title);

// While the game runs: the retry box; Cancel ends the updater with code 0.
void WaitClientClosed();

// Tests replace the probe (an empty function restores the real one).
void SetProbeForTests(std::function<int64_t(const std::string& title)> probe);

}  // namespace CheckForWZKProcess
