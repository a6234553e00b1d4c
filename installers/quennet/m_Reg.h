// Registering one library of the working folder through its DllRegisterServer, run in the
// registration helper program with a time limit, every failure reported in its own box.
#pragma once

#include <string>
#include <vector>

#include "platform/registration/ClassStore.h"

namespace m_Reg {

// The title of every box of this module.
inline constexpr char kRegisterTitle[] = "DLL/OCX Register";
// How long the helper may take, loading included.
inline constexpr int kRegistrationBoundMs = 10000;

struct RegState {
  int BoundMs = kRegistrationBoundMs;  // tests shorten it for a library that hangs
  // What the last registration's helper said about the class store file.
  std::vector<reg::StoreNotice> Notices;
  void Reset() { *this = RegState{}; }
};

extern RegState State;

// Looks for `file` in the working folder (exactly, then ignoring letter case; regular files
// only) and runs exactly that file's DllRegisterServer. True when the entry point ran to its
// end within the bound, which only the helper's returned line proves (a library that ends the
// process from inside it did not); its own result is not looked at. The helper's notices about
// the class store go to standard error and into State.Notices.
bool RegisterDllInThread(const std::string& file);

}  // namespace m_Reg
