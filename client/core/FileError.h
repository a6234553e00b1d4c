// A run-time error that names the file it is about: the loaders of the client's own files raise
// it, so the error log and the start-up's message say which file to put back, and in which
// archive it lives.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/VbError.h"

class FileError : public VbError {
 public:
  // What went wrong, as the player is told it.
  enum class Kind {
    kMissing,         // the file is not there (in its archive, when it has one)
    kArchiveMissing,  // the archive that should hold the file is not there
    kArchiveDamaged,  // the archive that holds the file cannot be read as an archive
    kDamaged,         // the file is there and cannot be read as what it should be
  };

  // `file` is the file's name ("cabezas.ind", "INIT/accts.ini"); `archive` the archive that
  // holds it as a path in the client folder ("GRAFICOS/INITs.WZKR"), "" for a loose file;
  // `detail` says what was found, for the log ("cuenta de registros -1"), "" for nothing more.
  // The description is the number's own, then the file, the archive and the detail.
  FileError(int32_t number, Kind kind, std::string file, std::string archive, std::string detail);

  Kind kind() const noexcept { return kind_; }
  const std::string& file() const noexcept { return file_; }
  const std::string& archive() const noexcept { return archive_; }
  const std::string& detail() const noexcept { return detail_; }

  // One line for a message box, naming the file and the archive ("Falta cabezas.ind en
  // GRAFICOS/INITs.WZKR.", "El archivo GRAFICOS/INITs.WZKR esta dañado (se buscaba
  // cabezas.ind)."). Windows-1252.
  std::string Line() const;

 private:
  Kind kind_;
  std::string file_;
  std::string archive_;
  std::string detail_;
};
