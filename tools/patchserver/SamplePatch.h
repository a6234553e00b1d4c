// The sample patch site: the files under "updater/" that the patch updater asks for, made for
// a client folder whose two client programs are the given program file.
#pragma once

#include <map>
#include <string>

namespace patchserver {

// The patch the site offers, and what it puts into the client folder.
inline constexpr int kPatchNumber = 1;
inline constexpr const char* kPatchFile = "Parches/parche1.txt";

// Server path ("/updater/...") -> body: the two programs' MD5 texts ("verexe_cliente.txt",
// "verexe_cliente_facil.txt", both the program's digest), the number of the latest patch
// ("verexe.txt") and the patch archives ("1.zip"). Empty when the program cannot be read.
// The programs' own archives are not offered: the folder's programs are the built ones.
std::map<std::string, std::string> SiteFiles(const std::string& programPath);

}  // namespace patchserver
