// The packed resource archives: entry lookup, inflation into memory or a file, temporary
// files, and bitmaps read straight from the graphics archive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/PackedArchiveFormat.h"

namespace modCompression {

// The archive kinds callers pass.
enum ArchiveKind : int16_t {
  kGraphics = 0,   // "Graphics.WZKR" in the graphics folder
  kMusics = 1,     // "Musics.WZKR", known but never read by the client
  kSounds = 2,     // "Sounds.WZKR", known but never read by the client
  kInits = 3,      // "INITs.WZKR" in the graphics folder
  kInterface = 4,  // "Interface.WZKR" in the graphics folder
  kMaps = 5,       // "MapsWZK.WZKR" in the maps folder
  kMinimap = 6,    // "minimapa.wzkr" in the minimap folder
};

struct PackedFileHeader {
  int32_t Reserved = 0;
  int16_t EntryCount = 0;
};

// One directory entry. The empty entry (not found) has an empty EntryName and StoredSize 0;
// a found one holds its 16 stored name bytes, padding included.
struct PackedFileEntry {
  int32_t DataOffset = 0;  // 1-based
  int32_t StoredSize = 0;
  std::string EntryName;
  int32_t InflatedSize = 0;
};

struct BITMAPINFOHEADER {
  int32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  int16_t biPlanes = 0;
  int16_t biBitCount = 0;
  int32_t biCompression = 0;
  int32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  int32_t biClrUsed = 0;
  int32_t biClrImportant = 0;
};

struct RGBQUAD {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};

// The 40-byte info header and room for the largest colour table.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  std::array<RGBQUAD, 256> bmiColors{};
};

// Why the last read of an archive on this thread failed.
enum class ReadProblem : uint8_t {
  kNone,
  kUnknownKind,        // no archive has that kind
  kArchiveMissing,     // the archive file is not there
  kArchiveUnreadable,  // the archive is no regular file, or reading it failed
  kArchiveDamaged,     // its head or directory cannot be right, or its data stop short
  kEntryMissing,       // the directory has no such name (or it has no data)
  kEntryDamaged,       // the entry's data do not inflate to its size
  kBadName,            // the name is not a plain file name
  kNoSpace,            // too little free space for the inflated size
  kNotWritten,         // the extracted file could not be written
};

struct ReadFailure {
  ReadProblem Problem = ReadProblem::kNone;
  int32_t Number = 0;   // the run-time error number that fits it (53, 75, 62, ...)
  std::string Archive;  // the archive as a path in the client folder ("GRAFICOS/INITs.WZKR")
  std::string Entry;    // the name that was looked up
  std::string Detail;   // what was found, for the log ("la cabecera tiene 1 bytes")

  // The archive itself is missing, unreadable or damaged: every entry of it may fail.
  bool ArchiveLevel() const;
};

// The failure of the last FindFileEntry, ReadArchiveEntry, ExtractEntryToFolder,
// ExtractToTemp or ReadArchiveBitmap on this thread; Problem kNone when it worked. Each call
// starts afresh.
const ReadFailure& LastReadFailure();

// The archive of a kind as a path in the client folder, as messages name it
// ("GRAFICOS/INITs.WZKR"); "" for an unknown kind.
std::string ArchiveInClientFolder(int16_t Kind);

// Raises the FileError of the last failure for `name`: 53 for a missing file or archive, the
// failure's own number otherwise, naming the file and its archive.
[[noreturn]] void RaiseReadFailure(const std::string& name);

// An archive found missing, unreadable or damaged is logged once per run ("modCompression",
// the archive, what was wrong and the entry looked for); a damaged entry once per archive and
// name (the first 256 of them). Those archives are kept until a report takes them: each comes out
// of this once, as its first failure, in the order found, unless MarkArchiveReported took it first
// (the caller that already named it).
std::vector<ReadFailure> TakeUnreportedArchives();
void MarkArchiveReported(const std::string& Archive);
// Forgets every archive and entry logged or reported (a test's fresh start).
void ResetArchiveReportsForTests();

// The directory entry of Name (compared byte for byte, case counts, padded to 16 with spaces;
// a longer name never matches) in the archive at ArchivePath, or the empty entry. Opens and
// closes the archive and reads only the header and the entries the search visits. An entry
// whose data lie outside the archive (a file cut short) is not found: nothing of it can be read.
PackedFileEntry FindFileEntry(const std::string& ArchivePath, const std::string& Name);

// Inflates entry Name of the archive of kind Kind in Folder into Bytes (exactly the inflated
// length). False, with Bytes empty, for an unknown kind, a missing archive or entry, a corrupt
// entry, or too little free space on the client folder's drive (after a message box).
bool ReadArchiveEntry(int16_t Kind, const std::string& Folder, const std::string& Name,
                      std::vector<uint8_t>& Bytes);

// As ReadArchiveEntry, but writes the bytes into OutputFolder & the stored name (without its
// padding), replacing any file of that name. A stored name that is not a plain file name
// gives False.
bool ExtractEntryToFolder(int16_t Kind, const std::string& Folder, const std::string& Name,
                          const std::string& OutputFolder);

// Extracts the lower-cased Name from the archive of Kind in its client folder (maps folder for
// kind 5, minimap folder for kind 6, graphics folder otherwise) into the temporary folder and
// returns the temporary folder & the lower-cased name, also when the extraction failed (any
// earlier file of that name is removed first). "" when there is no temporary folder or the
// name is not a plain file name.
std::string ExtractToTemp(int16_t Kind, const std::string& Name);

// Overwrites a regular file of the temporary folder with zeros and deletes it. Paths outside
// the temporary folder are left alone; a symbolic link is removed without touching its target.
void DeleteTempFile(const std::string& Path);

// Holds a path ExtractToTemp gave and wipes it with DeleteTempFile however the holder leaves
// the scope, so an extracted file never outlives its reader; an empty path is left alone.
class TempFileWipe {
 public:
  explicit TempFileWipe(std::string path) : path_(std::move(path)) {}
  ~TempFileWipe() {
    if (!path_.empty()) DeleteTempFile(path_);
  }
  TempFileWipe(const TempFileWipe&) = delete;
  TempFileWipe& operator=(const TempFileWipe&) = delete;

 private:
  std::string path_;
};

// A Windows bitmap file held in the graphics archive: the info header and colour table into
// Info, the pixel rows (BitmapStride x |height| bytes) into Pixels.
bool ReadArchiveBitmap(const std::string& Folder, const std::string& Name, BITMAPINFO& Info,
                       std::vector<uint8_t>& Pixels);

// The private temporary folder, ending in "/"; "" when none can be made.
std::string GetTempFolder();

// Free bytes available to the user on the file system holding Path; 0 when unknown.
uint64_t FreeDiskSpace(const std::string& Path);

// Length of one bitmap row: ((Width x BitsPerPixel + 31) with the low five bits cleared) / 8.
// Raises 6 when the result does not fit a Long.
int32_t BitmapStride(int32_t Width, int16_t BitsPerPixel);

// Tests observe the directory reads of a lookup: called with each entry number read.
// An empty function removes the observer.
void SetEntryReadHookForTests(std::function<void(int32_t entryNumber)> hook);

}  // namespace modCompression
