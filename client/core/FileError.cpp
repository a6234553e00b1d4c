// The file-naming run-time error.
#include "client/core/FileError.h"

#include <utility>

namespace {

std::string Describe(int32_t number, const std::string& file, const std::string& archive,
                     const std::string& detail) {
  std::string text = VbError::DescriptionFor(number) + ": " + file;
  if (!archive.empty()) text += " (" + archive + ")";
  if (!detail.empty()) text += ": " + detail;
  return text;
}

}  // namespace

// The base class is initialized first, so Describe reads the strings before the members move them
// away.
FileError::FileError(int32_t number, Kind kind, std::string file, std::string archive,
                     std::string detail)
    : VbError(number, Describe(number, file, archive, detail)),
      kind_(kind),
      file_(std::move(file)),
      archive_(std::move(archive)),
      detail_(std::move(detail)) {}

// The literal below is split after F1 because "a" and "d" are hex digits and would be read as part
// of the escape.
std::string FileError::Line() const {
  // " está dañado", Windows-1252.
  static const std::string kIsDamaged = std::string(" est\xE1 da\xF1") + "ado";
  switch (kind_) {
    case Kind::kMissing:
      return archive_.empty() ? "Falta el archivo " + file_ + "."
                              : "Falta " + file_ + " en " + archive_ + ".";
    case Kind::kArchiveMissing:
      return "Falta el archivo " + archive_ + " (se buscaba " + file_ + ").";
    case Kind::kArchiveDamaged:
      return "El archivo " + archive_ + kIsDamaged + " (se buscaba " + file_ + ").";
    // Leaves the switch for the shared return below, which words loose and archived files
    // differently.
    case Kind::kDamaged:
      break;
  }
  return archive_.empty() ? "El archivo " + file_ + kIsDamaged + "."
                          : "El archivo " + file_ + " de " + archive_ + kIsDamaged + ".";
}
