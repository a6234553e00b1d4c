// The graphic table: its file, its entries and the start of one use of a graphic.
#include "client/core/GrhTable.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "client/core/Application.h"
#include "client/core/FileError.h"
#include "client/core/modCompression.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/MsgBox.h"

namespace Mod_TileEngine {

VbArray<GrhEntry> GrhTable;
float AnimSpeedFactor = 1.0f;

namespace {

// Little-endian reads that report running out instead of reading past the end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  size_t offset() const { return at_; }
  bool AtEnd() const { return at_ >= bytes_.size(); }
  template <class T>
  bool Read(T& value) {
    if (bytes_.size() - at_ < sizeof(T)) return false;
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    if constexpr (std::is_same_v<T, float>) {
      uint32_t bits = 0;
      for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(raw[i]) << (8 * i);
      std::memcpy(&value, &bits, 4);
    } else {
      std::make_unsigned_t<T> u = 0;
      for (size_t i = 0; i < sizeof(T); ++i) {
        u = static_cast<std::make_unsigned_t<T>>(
            u | (static_cast<std::make_unsigned_t<T>>(raw[i]) << (8 * i)));
      }
      value = static_cast<T>(u);
    }
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// One record into `entry`; false when it breaks a rule or is cut short.
bool ReadRecord(Reader& in, int32_t count, int32_t& n, GrhEntry& entry) {
  int16_t frameCount = 0;
  if (!in.Read(n) || !in.Read(frameCount)) return false;
  if (n < 0 || n > count || frameCount <= 0) return false;
  entry.FrameCount = frameCount;
  entry.FrameList.ReDim(1, frameCount);
  if (frameCount == 1) {
    if (!in.Read(entry.TextureNum) || !in.Read(entry.TexX) || !in.Read(entry.TexY) ||
        !in.Read(entry.WidthPx) || !in.Read(entry.HeightPx)) {
      return false;
    }
    if (entry.TextureNum <= 0 || entry.TexX < 0 || entry.TexY < 0 || entry.WidthPx <= 0 ||
        entry.HeightPx <= 0) {
      return false;
    }
    entry.WidthTiles = static_cast<float>(entry.WidthPx) / 32.0f;
    entry.HeightTiles = static_cast<float>(entry.HeightPx) / 32.0f;
    entry.FrameList(1) = n;
    return true;
  }
  for (int16_t i = 1; i <= frameCount; ++i) {
    int32_t frame = 0;
    if (!in.Read(frame) || frame <= 0 || frame > count) return false;
    entry.FrameList(i) = frame;
  }
  if (!in.Read(entry.Duration) || !(entry.Duration > 0)) return false;
  // Sizes come from frame 1, which must already have been read.
  const GrhEntry& first = GrhTable(entry.FrameList(1));
  entry.HeightPx = first.HeightPx;
  entry.WidthPx = first.WidthPx;
  entry.WidthTiles = first.WidthTiles;
  entry.HeightTiles = first.HeightTiles;
  return entry.HeightPx > 0 && entry.WidthPx > 0 && entry.WidthTiles > 0 && entry.HeightTiles > 0;
}

}  // namespace

bool ParseGraphicIndex(std::string_view bytes, int64_t* badOffset) {
  Reader in(bytes);
  int32_t version = 0;
  int32_t count = 0;
  if (!in.Read(version) || !in.Read(count)) vb::Raise(vb::kErrPastEnd);
  if (count > kMaxGraphicCount) vb::Raise(vb::kErrOutOfMemory);
  GrhTable.ReDim(0, count);
  while (!in.AtEnd()) {
    const size_t start = in.offset();
    int32_t n = 0;
    GrhEntry entry;
    if (!ReadRecord(in, count, n, entry)) {
      if (badOffset) *badOffset = static_cast<int64_t>(start);
      return false;
    }
    GrhTable(n) = std::move(entry);
  }
  return true;
}

bool LoadGraphicIndex() {
  std::vector<uint8_t> bytes;
  if (!modCompression::ReadArchiveEntry(modCompression::kInits, App::Path() + "\\GRAFICOS",
                                        "graficos.ind", bytes)) {
    const bool archiveLevel = modCompression::LastReadFailure().ArchiveLevel();
    try {
      modCompression::RaiseReadFailure("graficos.ind");
    } catch (const FileError& error) {
      Application::RegistrarError(error.number(), error.description(), "LoadGraphicIndex", 0);
      // A missing or damaged archive fails every table of the view set-up after this one,
      // and the start-up names that archive as it ends: one message for one archive.
      if (archiveLevel) return false;
      // Nothing of the world could be drawn: the player is told which file to put back.
      ui::MsgBox(error.kind() == FileError::Kind::kMissing
                     ? "ERROR: falta el archivo graficos.ind. Reinstale el cliente!"
                     : "ERROR: el archivo graficos.ind est\xE1 da\xF1"
                       "ado. Reinstale el cliente!",
                 ui::vbCritical);
    }
    return false;
  }
  int64_t badOffset = 0;
  bool ok = false;
  try {
    ok = ParseGraphicIndex(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &badOffset);
  } catch (const VbError& error) {
    // A head cut short or a count no table can hold: nothing was read.
    Application::RegistrarError(error.number(), "graficos.ind: " + error.description(),
                                "LoadGraphicIndex", 0);
    return false;
  }
  if (!ok) {
    // The records before the bad one stay; the graphics after it are not drawn.
    Application::RegistrarError(
        vb::kErrTypeMismatch,
        "graficos.ind: registro invalido en el byte " + std::to_string(badOffset),
        "LoadGraphicIndex", 0);
  }
  return ok;
}

void SetGrhAnimation(GrhAnim& Anim, int32_t GrhIndex, int16_t Started) {
  Anim.GrhIndex = GrhIndex;
  if (!GrhInTable(GrhIndex)) return;
  if (Started < 0 || Started > 255) vb::Raise(vb::kErrOverflow);
  const GrhEntry& entry = GrhTable(GrhIndex);
  uint8_t running = Started == 2 ? (entry.FrameCount > 1 ? 1 : 0) : static_cast<uint8_t>(Started);
  if (entry.FrameCount <= 1) running = 0;
  Anim.Running = running;
  Anim.LoopsLeft = running != 0 ? -1 : 0;
  Anim.FramePos = 1.0f;
  Anim.Duration = entry.Duration;
}

}  // namespace Mod_TileEngine
