// The error log writer, the trap helper and the foreground-window query.
#include "client/core/Application.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <optional>
#include <utility>

#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"

namespace Application {

namespace {

const char* const kLogPath = "\\logs\\Errores.log";

// Where a write of one record failed: the step (1-6) and the error number it maps to.
struct WriteFailure {
  int16_t line = 0;
  int32_t number = 0;
};

// What a number that is no run-time error number means, for the reader of the log: the
// picture decoder's "invalid data" comes as a negative 32-bit code.
std::string MeaningOf(int32_t number) {
  if (number == kPictureInvalidData) {
    return "0x88760B59, datos de imagen invalidos: la imagen no se pudo leer";
  }
  return std::string();
}

std::string Record(int32_t number, const std::string& description, const std::string& component,
                   int16_t line) {
  const vb::DateTime now = sys::LocalNow();
  std::string r;
  r += "Error: " + vb::CStr(static_cast<int64_t>(number)) + "\r\n";
  const std::string meaning = MeaningOf(number);
  r += "Descripcion: " + description + (meaning.empty() ? "" : " (" + meaning + ")") + "\r\n";
  r += "Componente: " + component + "\r\n";
  r += "Linea: " + vb::CStr(static_cast<int64_t>(line)) + "\r\n";
  r += "Fecha y Hora: " + vb::FormatDate(now) + "-" + vb::FormatTime(now) + "\r\n";
  r += "\r\n";
  return r;
}

// Closes the log file on every path out of the writer.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  // Closes now and reports whether the close succeeded.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Writes one record with a single write() so that two records never interleave.
// Returns the failure, or nullopt when the record is in the file.
std::optional<WriteFailure> WriteRecord(int32_t number, const std::string& description,
                                        const std::string& component, int16_t line) {
  int16_t step = 1;
  try {
    const std::optional<std::string> path = paths::Resolve(kLogPath, paths::Mode::Write);
    if (!path) return WriteFailure{1, vb::kErrPathNotFound};

    step = 2;
    // A link planted at the log's name is refused rather than written through, and something
    // other than a file there (a FIFO, a device) is neither waited on nor written.
    const int fd = ::open(
        path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return WriteFailure{2, vb::ErrorForErrno(errno)};
    FileCloser file(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return WriteFailure{2, vb::ErrorForErrno(errno)};
    if (!S_ISREG(st.st_mode)) return WriteFailure{2, vb::kErrPathFileAccess};

    step = 3;
    const std::string bytes = Record(number, description, component, line);

    step = 4;
    ssize_t n;
    do {
      n = ::write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return WriteFailure{4, vb::ErrorForErrno(errno)};

    step = 5;
    // A short write to a regular file only happens when the disk is full.
    if (static_cast<size_t>(n) != bytes.size()) return WriteFailure{5, vb::kErrDiskFull};

    step = 6;
    if (!file.Close()) return WriteFailure{6, vb::ErrorForErrno(errno)};
    return std::nullopt;
  } catch (const VbError& e) {
    return WriteFailure{step, e.number()};
  } catch (const std::bad_alloc&) {
    return WriteFailure{step, vb::kErrOutOfMemory};
  } catch (const std::exception&) {
    return WriteFailure{step, vb::kErrInternal};
  }
}

std::string DescriptionOf(int32_t number) {
  try {
    return VbError::DescriptionFor(number);
  } catch (const std::exception&) {
    return std::string();
  }
}

std::function<bool()>& ForegroundQuery() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

void RegistrarError(int32_t Number, const std::string& Description, const std::string& Componente,
                    int16_t Linea) {
  try {
    const std::optional<WriteFailure> failure = WriteRecord(Number, Description, Componente, Linea);
    if (!failure) return;
    // One record about the writer's own failure; if that fails too, the error is lost: there
    // is nowhere left to report it, and the caller must go on.
    (void)WriteRecord(failure->number, DescriptionOf(failure->number), "ES.RegistrarError",
                      failure->line);
  } catch (const std::exception&) {
    // Only running out of memory for the component text gets here; the caller must go on.
  }
}

void LogTrap(const std::exception& error, const std::string& Componente, int16_t Linea) {
  if (const auto* vbError = dynamic_cast<const VbError*>(&error)) {
    RegistrarError(vbError->number(), vbError->description(), Componente, Linea);
    return;
  }
  const int32_t number = dynamic_cast<const std::bad_alloc*>(&error) != nullptr
                             ? static_cast<int32_t>(vb::kErrOutOfMemory)
                             : static_cast<int32_t>(vb::kErrInternal);
  RegistrarError(number, DescriptionOf(number), Componente, Linea);
}

bool HasForegroundWindow() {
  const std::function<bool()>& query = ForegroundQuery();
  return query ? query() : false;
}

void SetForegroundQuery(std::function<bool()> query) {
  ForegroundQuery() = std::move(query);
}

}  // namespace Application
