// The packed resource archive reader: lookup, inflation, temporary files and bitmaps.
#include "client/core/modCompression.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "client/core/Application.h"
#include "client/core/FileError.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace modCompression {
namespace {

std::function<void(int32_t)> g_entryReadHook;

// The archive file name of a kind, with the separator the folder is joined with; nullptr for
// an unknown kind.
const char* ArchiveFileName(int16_t kind) {
  switch (kind) {
    case kGraphics:
      return "\\Graphics.WZKR";
    case kMusics:
      return "\\Musics.WZKR";
    case kSounds:
      return "\\Sounds.WZKR";
    case kInits:
      return "\\INITs.WZKR";
    case kInterface:
      return "\\Interface.WZKR";
    case kMaps:
      return "\\MapsWZK.WZKR";
    case kMinimap:
      return "\\minimapa.wzkr";
    default:
      return nullptr;
  }
}

int32_t LoadI32(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

int16_t LoadI16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// A file descriptor closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and reports whether everything written reached the file.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd >= 0 && close(fd) == 0;
  }

 private:
  int fd_;
};

// An archive opened for one call. The first bytes (the header and, for most archives, the
// whole directory) come in with one read, so a lookup costs one system call rather than one
// per entry visited; the file's length is asked for only when the file is longer than that
// first read, so that entries whose data lie past its end are known before they are read.
class Archive {
 public:
  enum class State { kMissing, kUnreadable, kUsable };

  explicit Archive(const std::string& path) : fd_(Open(path, &state_)) {
    if (!fd_.ok()) return;
    struct stat st;
    if (fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;  // a folder, a FIFO
    const auto got = ReadFromFile(0, prefix_.data(), prefix_.size());
    if (!got) return;  // a read error
    prefixLength_ = *got;
    wholeFileInPrefix_ = prefixLength_ < prefix_.size();
    size_ = wholeFileInPrefix_ ? prefixLength_ : static_cast<uint64_t>(st.st_size);
    state_ = State::kUsable;
  }
  bool usable() const { return state_ == State::kUsable; }
  State state() const { return state_; }
  // The file's length in bytes when it was opened.
  uint64_t size() const { return size_; }

  // Exactly length bytes from offset, or false.
  bool ReadAt(uint64_t offset, uint8_t* out, size_t length) const {
    if (!usable()) return false;
    if (offset <= prefixLength_ && length <= prefixLength_ - offset) {
      std::memcpy(out, prefix_.data() + offset, length);
      return true;
    }
    if (wholeFileInPrefix_) return false;
    const auto got = ReadFromFile(offset, out, length);
    return got && *got == length;
  }

  // Exactly length bytes from offset into buffer (grown as needed, never shrunk), or false.
  // The buffer grows only as far as the file actually delivers bytes, so a length read from a
  // corrupt directory cannot make it allocate much more than the file holds.
  bool ReadRange(uint64_t offset, size_t length, std::vector<uint8_t>& buffer) const {
    if (!usable()) return false;
    if (offset <= prefixLength_ && length <= prefixLength_ - offset) {
      if (buffer.size() < length) buffer.resize(length);
      std::memcpy(buffer.data(), prefix_.data() + offset, length);
      return true;
    }
    if (wholeFileInPrefix_) return false;
    size_t done = 0;
    while (done < length) {
      const size_t want = std::min(length - done, std::max(done, kFirstPiece));
      if (buffer.size() < done + want) buffer.resize(done + want);
      const auto got = ReadFromFile(offset + done, buffer.data() + done, want);
      if (!got || *got != want) return false;
      done += want;
    }
    return true;
  }

 private:
  static constexpr size_t kFirstPiece = size_t{1} << 20;

  // Non-blocking, so a FIFO planted under an archive's name cannot stall the open.
  static int Open(const std::string& path, State* state) {
    *state = State::kMissing;
    const auto resolved = paths::Resolve(path, paths::Mode::Read);
    if (!resolved) return -1;
    const int fd = open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno != ENOENT) *state = State::kUnreadable;
    if (fd >= 0) *state = State::kUnreadable;  // until the first read worked
    return fd;
  }

  // Up to length bytes (fewer only at the end of the file); nullopt on a read error.
  std::optional<size_t> ReadFromFile(uint64_t offset, uint8_t* out, size_t length) const {
    if (offset > static_cast<uint64_t>(INT64_MAX) - length) return std::nullopt;
    size_t done = 0;
    while (done < length) {
      const ssize_t n =
          pread(fd_.get(), out + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  State state_ = State::kMissing;
  Fd fd_;
  std::array<uint8_t, 4096> prefix_;
  size_t prefixLength_ = 0;
  bool wholeFileInPrefix_ = false;
  uint64_t size_ = 0;
};

// ---- What went wrong, for the callers that name the file and for the log.

ReadFailure& LastFailure() {
  thread_local ReadFailure failure;
  return failure;
}

// Starts a public call afresh: nothing failed yet.
void ClearFailure() {
  LastFailure() = ReadFailure{};
}

constexpr size_t kLoggedEntriesAtMost = 256;

// The archives and entries already logged, and the archives still to report.
struct Reports {
  std::mutex mutex;
  std::set<std::string> loggedArchives;
  std::set<std::pair<std::string, std::string>> loggedEntries;
  std::set<std::string> reportedArchives;
  std::vector<ReadFailure> unreported;
};
Reports& ArchiveReports() {
  static Reports reports;
  return reports;
}

// The path as the player finds it in the client folder: forward slashes, the client folder
// left out; a path outside it stays whole.
std::string DisplayPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const char d = c == '\\' ? '/' : c;
    if (d == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(d);
  }
  std::string root = App::Path();
  for (char& c : root) {
    if (c == '\\') c = '/';
  }
  while (!root.empty() && root.back() == '/') root.pop_back();
  if (!root.empty() && out.size() > root.size() + 1 && out.compare(0, root.size(), root) == 0 &&
      out[root.size()] == '/') {
    out.erase(0, root.size() + 1);
  }
  return out;
}

std::string EntryText(const std::string& entry) {
  return vb::RTrim(entry);
}

// Logs an archive found missing, unreadable or damaged, or a damaged entry, the first time it
// is seen in the run, and keeps such an archive for the next report.
void Note(ReadProblem problem, int32_t number, const std::string& archivePath,
          const std::string& entry, const std::string& detail) {
  ReadFailure f;
  f.Problem = problem;
  if (!f.ArchiveLevel() && problem != ReadProblem::kEntryDamaged) return;
  const std::string archive = DisplayPath(archivePath);
  Reports& r = ArchiveReports();
  std::string record;
  {
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (f.ArchiveLevel()) {
      if (!r.loggedArchives.insert(archive).second) return;
      if (!r.reportedArchives.contains(archive)) {
        r.unreported.push_back(ReadFailure{problem, number, archive, EntryText(entry), detail});
      }
      record = archive + ": " + detail + " (se buscaba " + EntryText(entry) + ")";
    } else {
      // Enough to see what is wrong; an archive damaged everywhere does not flood the log.
      if (r.loggedEntries.size() >= kLoggedEntriesAtMost ||
          !r.loggedEntries.insert({archive, EntryText(entry)}).second) {
        return;
      }
      record = EntryText(entry) + " (" + archive + "): " + detail;
    }
  }
  Application::RegistrarError(number, VbError::DescriptionFor(number) + ": " + record,
                              "modCompression", 0);
}

// Records the failure of this call, and notes it as above.
void Fail(ReadProblem problem, int32_t number, const std::string& archivePath,
          const std::string& entry, const std::string& detail) {
  ReadFailure& f = LastFailure();
  f.Problem = problem;
  f.Number = number;
  f.Archive = archivePath.empty() ? std::string() : DisplayPath(archivePath);
  f.Entry = EntryText(entry);
  f.Detail = detail;
  Note(problem, number, archivePath, entry, detail);
}

// What one visited directory entry says about the archive: "" when it can be right.
std::string EntryDamage(const Archive& archive, int32_t number, const uint8_t* raw) {
  const int32_t stored = LoadI32(raw + kPackedEntryStoredSize);
  if (stored < 0) {
    return "la entrada " + std::to_string(number) + " del directorio tiene un largo negativo";
  }
  if (stored == 0) return "";  // no data: an entry treated as missing
  const int32_t offset = LoadI32(raw + kPackedEntryDataOffset);
  if (offset < 1 ||
      static_cast<uint64_t>(offset) - 1 + static_cast<uint64_t>(stored) > archive.size()) {
    const std::string name(reinterpret_cast<const char*>(raw + kPackedEntryName),
                           kPackedNameLength);
    return "los datos de " + EntryText(name) + " (entrada " + std::to_string(number) +
           ") pasan del final del archivo, de " + std::to_string(archive.size()) + " bytes";
  }
  return "";
}

// The binary search over the sorted directory, reading one entry per step. The midpoint is
// rounded half to even and a bound moves onto the midpoint unless it is already there; the
// interval shrinks on every step, so even a disordered directory ends. Every entry visited is
// checked against the file: a damaged archive is recorded (and logged once) even when the
// name is found, and an entry whose data the file does not hold is not found.
PackedFileEntry Lookup(const Archive& archive, const std::string& archivePath,
                       const std::string& name) {
  if (archive.state() == Archive::State::kMissing) {
    Fail(ReadProblem::kArchiveMissing, vb::kErrFileNotFound, archivePath, name,
         "no existe el archivo");
    return {};
  }
  if (!archive.usable()) {
    Fail(ReadProblem::kArchiveUnreadable, vb::kErrPathFileAccess, archivePath, name,
         "no es un archivo que se pueda leer");
    return {};
  }
  std::string key = name;
  if (key.size() < kPackedNameLength) key.resize(kPackedNameLength, kPackedNamePad);

  uint8_t header[kPackedHeaderSize];
  if (!archive.ReadAt(0, header, sizeof header)) {
    Fail(ReadProblem::kArchiveDamaged, vb::kErrPastEnd, archivePath, name,
         "la cabecera esta cortada: el archivo tiene " + std::to_string(archive.size()) + " bytes");
    return {};
  }
  int32_t lo = 1;
  int32_t hi = LoadI16(header + kPackedEntryCountOffset);
  std::string damage;
  int32_t damageNumber = vb::kErrPastEnd;
  if (hi < 0) {
    damage = "la cantidad de entradas es " + std::to_string(hi);
    damageNumber = vb::kErrSubscript;
  } else if (kPackedHeaderSize + static_cast<uint64_t>(hi) * kPackedEntrySize > archive.size()) {
    damage = "el directorio de " + std::to_string(hi) + " entradas no cabe en " +
             std::to_string(archive.size()) + " bytes";
  }
  while (lo <= hi) {
    const int32_t mid = static_cast<int32_t>(vb::RoundHalfEven((lo + hi) / 2.0));
    if (g_entryReadHook) g_entryReadHook(mid);
    uint8_t raw[kPackedEntrySize];
    const uint64_t at = kPackedHeaderSize + static_cast<uint64_t>(mid - 1) * kPackedEntrySize;
    if (!archive.ReadAt(at, raw, sizeof raw)) {
      if (damage.empty()) damage = "no se pudo leer la entrada " + std::to_string(mid);
      break;
    }
    const std::string visited = EntryDamage(archive, mid, raw);
    if (damage.empty() && !visited.empty()) damage = visited;
    const std::string_view stored(reinterpret_cast<const char*>(raw + kPackedEntryName),
                                  kPackedNameLength);
    const int order = std::string_view(key).compare(stored);
    if (order == 0) {
      if (!visited.empty()) break;  // its data are not in the file
      PackedFileEntry entry;
      entry.DataOffset = LoadI32(raw + kPackedEntryDataOffset);
      entry.StoredSize = LoadI32(raw + kPackedEntryStoredSize);
      entry.EntryName = std::string(stored);
      entry.InflatedSize = LoadI32(raw + kPackedEntryInflatedSize);
      // Found, but what the search passed says the archive is damaged: said once, and the
      // entry is still read.
      if (!damage.empty())
        Note(ReadProblem::kArchiveDamaged, damageNumber, archivePath, name, damage);
      return entry;
    }
    if (order < 0) {
      hi = (hi == mid) ? mid - 1 : mid;
    } else {
      lo = (lo == mid) ? mid + 1 : mid;
    }
  }
  if (!damage.empty()) {
    Fail(ReadProblem::kArchiveDamaged, damageNumber, archivePath, name, damage);
  } else {
    Fail(ReadProblem::kEntryMissing, vb::kErrFileNotFound, archivePath, name,
         "no esta en el archivo");
  }
  return {};
}

std::string StoredNameWithoutPadding(const PackedFileEntry& entry) {
  return vb::RTrim(entry.EntryName);
}

// The packed bytes of one call; kept between calls so steady reading allocates nothing.
// A buffer grown by an unusually large entry is given back.
std::vector<uint8_t>& PackedScratch() {
  thread_local std::vector<uint8_t> scratch;
  return scratch;
}
constexpr size_t kScratchKeep = 16u << 20;

enum class NamePolicy { kAny, kPlainFileName };

// Finds Name in the archive of Kind and inflates it into out (sized exactly). The entry is
// returned through found for the callers that write a file under its stored name.
bool InflateInto(int16_t kind, const std::string& folder, const std::string& name,
                 std::vector<uint8_t>& out, NamePolicy policy, PackedFileEntry* found) {
  const char* fileName = ArchiveFileName(kind);
  if (fileName == nullptr) {
    Fail(ReadProblem::kUnknownKind, vb::kErrBadFileName, "", name,
         "no hay archivo de la clase " + std::to_string(kind));
    return false;
  }
  const std::string archivePath = folder + fileName;
  const Archive archive(archivePath);
  PackedFileEntry entry = Lookup(archive, archivePath, name);
  if (entry.EntryName.empty()) return false;
  if (entry.StoredSize == 0) {
    Fail(ReadProblem::kEntryMissing, vb::kErrFileNotFound, archivePath, name,
         "la entrada no tiene datos");
    return false;
  }
  if (policy == NamePolicy::kPlainFileName &&
      !paths::IsSafeDataName(StoredNameWithoutPadding(entry), false)) {
    Fail(ReadProblem::kBadName, vb::kErrBadFileName, archivePath, name,
         "el nombre guardado no es un nombre de archivo");
    return false;
  }
  // Sizes come from the file: nothing is read or allocated before they are known to be sane.
  // Deflate never packs more than 1032 bytes into one, so a larger claim is a corrupt entry
  // and is refused before its buffer is allocated.
  if (entry.DataOffset < 1 || entry.StoredSize < 0 || entry.InflatedSize < 0 ||
      entry.InflatedSize > kMaxInflatedSize ||
      static_cast<int64_t>(entry.InflatedSize) > int64_t{entry.StoredSize} * 1032) {
    Fail(ReadProblem::kEntryDamaged, vb::kErrPastEnd, archivePath, name,
         "el directorio dice " + std::to_string(entry.StoredSize) + " bytes guardados y " +
             std::to_string(entry.InflatedSize) + " descomprimidos");
    return false;
  }
  const uint64_t start = static_cast<uint64_t>(entry.DataOffset) - 1;
  const size_t stored = static_cast<size_t>(entry.StoredSize);

  if (static_cast<uint64_t>(entry.InflatedSize) > FreeDiskSpace(App::Path())) {
    ui::MsgBox("There is not enough drive space to extract the compressed file.", ui::vbOKOnly,
               "Error");
    Fail(ReadProblem::kNoSpace, vb::kErrDiskFull, archivePath, name,
         "no hay lugar en el disco para " + std::to_string(entry.InflatedSize) + " bytes");
    return false;
  }

  std::vector<uint8_t>& packed = PackedScratch();
  bool ok = archive.ReadRange(start, stored, packed);
  std::string detail;
  if (!ok) {
    detail = "no se pudieron leer sus " + std::to_string(stored) + " bytes";
  } else {
    packed[0] ^= kPackedFirstByteMask;
    out.resize(static_cast<size_t>(entry.InflatedSize));
    uLongf length = static_cast<uLongf>(entry.InflatedSize);
    const int rc = uncompress(out.data(), &length, packed.data(), static_cast<uLong>(stored));
    ok = rc == Z_OK && length == static_cast<uLongf>(entry.InflatedSize);
    if (rc != Z_OK) {
      detail = "no se puede descomprimir (zlib " + std::to_string(rc) + ")";
    } else if (!ok) {
      detail = "da " + std::to_string(length) + " bytes y no " + std::to_string(entry.InflatedSize);
    }
  }
  if (packed.capacity() > kScratchKeep) std::vector<uint8_t>().swap(packed);
  if (!ok) {
    Fail(ReadProblem::kEntryDamaged, vb::kErrPastEnd, archivePath, name, detail);
    return false;
  }
  if (found != nullptr) *found = std::move(entry);
  return true;
}

// As InflateInto, leaving out empty on failure. The caller's buffer is resized, not cleared
// first, so a reused buffer is not zero-filled again before zlib overwrites it.
bool Inflate(int16_t kind, const std::string& folder, const std::string& name,
             std::vector<uint8_t>& out, NamePolicy policy, PackedFileEntry* found) {
  if (InflateInto(kind, folder, name, out, policy, found)) return true;
  out.clear();
  return false;
}

// Writes bytes into a new file at the on-disk path, replacing a file of that name. The name
// is unlinked first and then created exclusively without following links, so a link planted
// under it is removed rather than written through.
bool WriteNewFile(const std::string& diskPath, const std::vector<uint8_t>& bytes) {
  unlink(diskPath.c_str());
  Fd fd(open(diskPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.ok()) return false;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!fd.Close()) ok = false;
  if (!ok) unlink(diskPath.c_str());
  return ok;
}

// The folder ExtractToTemp reads each kind from.
std::string ClientArchiveFolder(int16_t kind) {
  switch (kind) {
    case kMaps:
      return App::Path() + "\\Mapas\\";
    case kMinimap:
      return App::Path() + "\\MiniMapas";
    default:
      return App::Path() + "\\GRAFICOS";
  }
}

// The temporary folder's plain file name in Path, or nullopt for anything else.
std::optional<std::string> TempFileName(const std::string& path) {
  const std::string temp = GetTempFolder();
  if (temp.empty() || path.size() <= temp.size() || path.compare(0, temp.size(), temp) != 0) {
    return std::nullopt;
  }
  std::string name = path.substr(temp.size());
  if (!paths::IsSafeDataName(name, false)) return std::nullopt;
  return name;
}

}  // namespace

bool ReadFailure::ArchiveLevel() const {
  return Problem == ReadProblem::kArchiveMissing || Problem == ReadProblem::kArchiveUnreadable ||
         Problem == ReadProblem::kArchiveDamaged;
}

std::string ArchiveInClientFolder(int16_t Kind) {
  const char* fileName = ArchiveFileName(Kind);
  return fileName == nullptr ? std::string() : DisplayPath(ClientArchiveFolder(Kind) + fileName);
}

const ReadFailure& LastReadFailure() {
  return LastFailure();
}

void RaiseReadFailure(const std::string& name) {
  const ReadFailure& f = LastFailure();
  FileError::Kind kind = FileError::Kind::kDamaged;
  int32_t number = f.Number != 0 ? f.Number : vb::kErrFileNotFound;
  switch (f.Problem) {
    case ReadProblem::kArchiveMissing:
      kind = FileError::Kind::kArchiveMissing;
      number = vb::kErrFileNotFound;
      break;
    case ReadProblem::kArchiveUnreadable:
    case ReadProblem::kArchiveDamaged:
      kind = FileError::Kind::kArchiveDamaged;
      break;
    case ReadProblem::kNone:
    case ReadProblem::kUnknownKind:
    case ReadProblem::kEntryMissing:
    case ReadProblem::kBadName:
      kind = FileError::Kind::kMissing;
      number = vb::kErrFileNotFound;
      break;
    case ReadProblem::kEntryDamaged:
    case ReadProblem::kNoSpace:
    case ReadProblem::kNotWritten:
      break;
  }
  throw FileError(number, kind, name, f.Archive, f.Detail);
}

std::vector<ReadFailure> TakeUnreportedArchives() {
  Reports& r = ArchiveReports();
  const std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<ReadFailure> out;
  for (ReadFailure& failure : r.unreported) {
    if (r.reportedArchives.insert(failure.Archive).second) out.push_back(std::move(failure));
  }
  r.unreported.clear();
  return out;
}

void MarkArchiveReported(const std::string& Archive) {
  Reports& r = ArchiveReports();
  const std::lock_guard<std::mutex> lock(r.mutex);
  r.reportedArchives.insert(Archive);
}

void ResetArchiveReportsForTests() {
  Reports& r = ArchiveReports();
  const std::lock_guard<std::mutex> lock(r.mutex);
  r.loggedArchives.clear();
  r.loggedEntries.clear();
  r.reportedArchives.clear();
  r.unreported.clear();
}

PackedFileEntry FindFileEntry(const std::string& ArchivePath, const std::string& Name) {
  ClearFailure();
  try {
    const Archive archive(ArchivePath);
    return Lookup(archive, ArchivePath, Name);
  } catch (const std::exception&) {
    return {};
  }
}

bool ReadArchiveEntry(int16_t Kind, const std::string& Folder, const std::string& Name,
                      std::vector<uint8_t>& Bytes) {
  ClearFailure();
  try {
    return Inflate(Kind, Folder, Name, Bytes, NamePolicy::kAny, nullptr);
  } catch (const std::exception&) {
    Bytes.clear();
    if (LastFailure().Problem == ReadProblem::kNone) {
      LastFailure() =
          ReadFailure{ReadProblem::kEntryDamaged, vb::kErrInternal, "", Name, "la lectura fallo"};
    }
    return false;
  }
}

bool ExtractEntryToFolder(int16_t Kind, const std::string& Folder, const std::string& Name,
                          const std::string& OutputFolder) {
  ClearFailure();
  try {
    std::vector<uint8_t> bytes;
    PackedFileEntry entry;
    if (!Inflate(Kind, Folder, Name, bytes, NamePolicy::kPlainFileName, &entry)) return false;
    const auto target =
        paths::Resolve(OutputFolder + StoredNameWithoutPadding(entry), paths::Mode::Write);
    if (!target || !WriteNewFile(*target, bytes)) {
      Fail(ReadProblem::kNotWritten, vb::kErrPathFileAccess, "", Name,
           "no se pudo escribir en " + OutputFolder);
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string ExtractToTemp(int16_t Kind, const std::string& Name) {
  ClearFailure();
  try {
    const std::string temp = GetTempFolder();
    if (temp.empty()) {
      Fail(ReadProblem::kNotWritten, vb::kErrPathNotFound, "", Name, "no hay carpeta temporal");
      return "";
    }
    const std::string lowered = vb::LCase(Name);
    if (!paths::IsSafeDataName(lowered, false)) {
      Fail(ReadProblem::kBadName, vb::kErrBadFileName, "", Name, "no es un nombre de archivo");
      return "";
    }
    const std::string path = temp + lowered;
    // A failed extraction must not leave an earlier file of that name for the caller to read.
    if (const auto stale = paths::Resolve(path, paths::Mode::Write)) unlink(stale->c_str());
    ExtractEntryToFolder(Kind, ClientArchiveFolder(Kind), lowered, temp);
    return path;
  } catch (const std::exception&) {
    return "";
  }
}

void DeleteTempFile(const std::string& Path) {
  try {
    if (!TempFileName(Path)) return;
    const auto resolved = paths::Resolve(Path, paths::Mode::Write);
    if (!resolved) return;
    const std::string& disk = *resolved;
    struct stat st;
    if (lstat(disk.c_str(), &st) != 0) return;
    if (S_ISLNK(st.st_mode)) {
      unlink(disk.c_str());  // the link goes; whatever it points at stays untouched
      return;
    }
    if (!S_ISREG(st.st_mode)) return;
    {
      Fd fd(open(disk.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
      if (fd.ok() && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
        // Every byte of the file, through the open file, so other names of it see zeros too.
        const std::vector<uint8_t> zeros(64 * 1024, 0);
        uint64_t done = 0;
        const uint64_t length = static_cast<uint64_t>(st.st_size);
        while (done < length) {
          const size_t chunk = static_cast<size_t>(std::min<uint64_t>(zeros.size(), length - done));
          const ssize_t n = pwrite(fd.get(), zeros.data(), chunk, static_cast<off_t>(done));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;  // still closed and deleted below
          done += static_cast<uint64_t>(n);
        }
      }
    }
    unlink(disk.c_str());
  } catch (const std::exception&) {
  }
}

bool ReadArchiveBitmap(const std::string& Folder, const std::string& Name, BITMAPINFO& Info,
                       std::vector<uint8_t>& Pixels) {
  Pixels.clear();
  try {
    std::vector<uint8_t> file;
    if (!ReadArchiveEntry(kGraphics, Folder, Name, file)) return false;
    constexpr size_t kFileHeader = 14;
    constexpr size_t kInfoHeader = 40;
    constexpr size_t kColourTable = kFileHeader + kInfoHeader;
    if (file.size() < kColourTable) return false;

    const uint8_t* h = file.data() + kFileHeader;
    BITMAPINFOHEADER header;
    header.biSize = LoadI32(h + 0);
    header.biWidth = LoadI32(h + 4);
    header.biHeight = LoadI32(h + 8);
    header.biPlanes = LoadI16(h + 12);
    header.biBitCount = LoadI16(h + 14);
    header.biCompression = LoadI32(h + 16);
    header.biSizeImage = LoadI32(h + 20);
    header.biXPelsPerMeter = LoadI32(h + 24);
    header.biYPelsPerMeter = LoadI32(h + 28);
    header.biClrUsed = LoadI32(h + 32);
    header.biClrImportant = LoadI32(h + 36);
    const int32_t bits = header.biBitCount;
    const int32_t compression = header.biCompression;
    if (bits < 1 || bits > 32 || header.biWidth < 0) return false;

    size_t colours = 0;
    if (bits < 24 || compression == 3 || (compression != 0 && bits == 32)) {
      int64_t count;
      if (bits > 15 && compression == 3) {
        count = 3;
      } else if (header.biClrUsed > 0) {
        count = header.biClrUsed;
      } else {
        count = bits >= 9 ? 512 : int64_t{1} << bits;
      }
      colours = static_cast<size_t>(std::min<int64_t>(count, 256));
    }
    if (colours * 4 > file.size() - kColourTable) return false;

    const uint64_t pixelOffset = static_cast<uint32_t>(LoadI32(file.data() + 10));
    const int64_t stride = BitmapStride(header.biWidth, static_cast<int16_t>(bits));
    const int64_t rows = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight)
                                             : static_cast<int64_t>(header.biHeight);
    const uint64_t length = static_cast<uint64_t>(stride) * static_cast<uint64_t>(rows);
    if (pixelOffset > file.size() || length > file.size() - pixelOffset) return false;

    Info.bmiHeader = header;
    for (size_t i = 0; i < colours; ++i) {
      const uint8_t* q = file.data() + kColourTable + i * 4;
      Info.bmiColors[i] = RGBQUAD{q[0], q[1], q[2], q[3]};
    }
    Pixels.assign(file.begin() + static_cast<ptrdiff_t>(pixelOffset),
                  file.begin() + static_cast<ptrdiff_t>(pixelOffset + length));
    return true;
  } catch (const std::exception&) {
    Pixels.clear();
    return false;
  }
}

std::string GetTempFolder() {
  return sys::PrivateTempFolder();
}

uint64_t FreeDiskSpace(const std::string& Path) {
  return sys::FreeDiskSpace(Path);
}

int32_t BitmapStride(int32_t Width, int16_t BitsPerPixel) {
  const int64_t bits = static_cast<int64_t>(Width) * BitsPerPixel + 31;
  return vb::CLng((bits & ~int64_t{31}) / 8);
}

void SetEntryReadHookForTests(std::function<void(int32_t entryNumber)> hook) {
  g_entryReadHook = std::move(hook);
}

}  // namespace modCompression
