// The sample patch site's files.
#include "tools/patchserver/SamplePatch.h"

#include "client/core/clsMD5.h"
#include "tests/support/ZipWriter.h"

namespace patchserver {

std::map<std::string, std::string> SiteFiles(const std::string& programPath) {
  const std::string digest = GetFileMD5(programPath);
  if (digest.empty()) return {};
  // A note for whoever looks into the folder: UTF-8, as the system's own text files.
  const std::string note =
      "Parche 1 de la demo de Brannoch.\n"
      "El updater lo descargó y lo aplicó: INIT/Update.ini dice ahora 1.\n";
  return {{"/updater/verexe_cliente.txt", digest},
          {"/updater/verexe_cliente_facil.txt", digest},
          {"/updater/verexe.txt", std::to_string(kPatchNumber)},
          {"/updater/" + std::to_string(kPatchNumber) + ".zip",
           testsupport::ZipWriter().File(kPatchFile, note).Bytes()}};
}

}  // namespace patchserver
