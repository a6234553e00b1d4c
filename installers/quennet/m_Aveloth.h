// Quennet's program: makes the kernel library usable by running the runtime installers of its
// "dlls" folder one after another and trying the registration after each.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace m_Aveloth {

// The library, looked for in the working folder.
inline constexpr char kLibraryFile[] = "Aveloth.Network.so";
inline constexpr char kProgramTitle[] = "Quennet";

// The rest of each installer's file name after "vcredist", then its switches; newest first.
inline constexpr std::array<std::string_view, 6> kPackages{
    "2015_2017_2019_2022_x86.exe /passive /norestart",
    "2013_x86.exe /passive /norestart",
    "2012_x86.exe /passive /norestart",
    "2010_x86.exe /passive /norestart",
    "2008_x86.exe /qb",
    "2005_x86.exe /q",
};

// The registration helper's bound for the creation check.
inline constexpr int kCreationBoundMs = 10000;

struct AvelothState {
  bool Is64Bit = false;  // 32-bit code on a 64-bit machine: x64 twins run too
  void Reset() { *this = AvelothState{}; }
};

extern AvelothState State;

// The program; its exit code: 0 when the library was usable already or became usable, 1 when
// every package was tried without success.
int Main();

// Whether the kernel's class can be created from the class store (in the helper process).
bool IsLibraryRegistered();

// Runs one package (and its x64 twin when State.Is64Bit), then tries the registration; true
// when the library is usable now (its box has been shown).
bool InstallRuntime(std::string_view package);

// The package text with every "x86" replaced by "x64".
std::string X64Twin(std::string_view package);

}  // namespace m_Aveloth
