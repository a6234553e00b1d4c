// Screenshots: capture, file naming without overwriting, the JPEG file and the console lines.
#include "client/core/mod_Screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "client/core/Mod_General.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Jpeg.h"

namespace mod_Screenshot {

// Turns the picture delivered by an installed capture source into a numbered, never overwritten
// JPEG and reports the outcome on the console. TakeScreenshot copies the capture into a
// cDIBSection, claims an unused name by creating the file exclusively, then passes the open
// descriptor on for encoding and writing. Helpers report trouble by throwing; TakeScreenshot turns
// that into a console line, while WriteJpegFile, which shares the same helpers, lets it reach its
// caller. SetCaptureSource has to run before the first screenshot.
ScreenshotSettings Settings;

namespace {

// Built on first use, so a source can be installed even during static initialisation. Until then
// the function object is empty, which TakeScreenshot tests for.
CaptureSource& Capture() {
  static CaptureSource source;
  return source;
}

// Highest numeric suffix tried before giving up on a free name.
constexpr int kMaxNameSuffix = 9999;

// The on-disk path as console text: Windows-1252, "?" for what it lacks.
std::string PathForConsole(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 0xE, so 3.
    // Converting one character at a time limits an unconvertible one to a single "?".
    size_t len = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
    // A sequence cut off by the end of the text is taken byte by byte.
    if (i + len > utf8.size()) len = 1;
    const std::string one = cp1252::FromUtf8(std::string_view(utf8).substr(i, len));
    out += one.empty() ? std::string("?") : one;
    i += len;
  }
  return out;
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string BaseName(const vb::DateTime& t) {
  char year[16];
  std::snprintf(year, sizeof year, "%04d", t.year);
  // Names resolve only to the second, so two shots within one second share this base and need a
  // suffix.
  return std::string("WZKR_foto_") + year + "_" + TwoDigits(t.month) + "_" + TwoDigits(t.day) +
         "_" + TwoDigits(t.hour) + "_" + TwoDigits(t.minute) + "_" + TwoDigits(t.second);
}

// Writes the JPEG of `dib` to the open descriptor `fd` (which the caller closes).
void WriteJpegTo(const cDIBSection& dib, int fd, int32_t quality) {
  int code = 0;
  if (!ui::JpegAvailable(&code))
    throw VbError(kErrJpeg, "No se pudo inicializar la Libreria " + std::to_string(code));
  const std::optional<std::string> jpeg = ui::EncodeJpeg(dib.ToImage(), quality, &code);
  if (!jpeg) throw VbError(kErrJpeg, "No se pudo Guarrdar el JPG" + std::to_string(code));
  // write may accept fewer bytes than asked, so the loop resumes at the first unwritten byte.
  size_t done = 0;
  while (done < jpeg->size()) {
    const ssize_t n = ::write(fd, jpeg->data() + done, jpeg->size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 sets no errno, so EIO stands in; carrying on could loop forever.
    if (n <= 0) vb::Raise(vb::ErrorForErrno(n < 0 ? errno : EIO));
    done += static_cast<size_t>(n);
  }
  // Brings delayed disk errors out before success is reported. EINVAL means the descriptor does
  // not support syncing and is tolerated.
  if (::fsync(fd) != 0 && errno != EINVAL) vb::Raise(vb::ErrorForErrno(errno));
}

// Writes into a file just claimed at `path`; on any failure the partial file goes.
void WriteClaimed(const cDIBSection& dib, int fd, const std::string& path, int32_t quality) {
  // Takes over the descriptor: it is closed exactly once on each path.
  try {
    WriteJpegTo(dib, fd, quality);
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    // Saved first because unlink may change errno.
    const int err = errno;
    ::unlink(path.c_str());
    vb::Raise(vb::ErrorForErrno(err));
  }
}

int ClaimNew(const std::string& path) {
  // O_EXCL makes the existence check and the creation one step, so an existing file fails with
  // EEXIST instead of being opened.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

void ConsoleLine(const std::string& text, int16_t r, int16_t g, int16_t b) {
  ui::RichTextBox* console = Mod_General::MainConsole();
  if (console == nullptr) return;
  try {
    Mod_General::AppendConsoleText(*console, text, r, g, b, false, false, true);
  } catch (const VbError&) {
    // The console line is the report; a console that refuses it leaves nothing more to do.
  }
}

}  // namespace

bool cDIBSection::Create(int32_t lWidth, int32_t lHeight) {
  width_ = 0;
  height_ = 0;
  bits_.clear();
  // The upper limit keeps the row arithmetic small: 32767 * 3 + 3 is 98304. A refused size leaves
  // the image empty, since the old one is already cleared.
  if (lWidth <= 0 || lHeight <= 0 || lWidth > 32767 || lHeight > 32767) return false;
  width_ = lWidth;
  height_ = lHeight;
  bits_.assign(static_cast<size_t>(BytesPerScanLine()) * lHeight, 0);
  return true;
}

bool cDIBSection::CreateFromImage(const ui::Rgb24Image& image) {
  if (!Create(image.Width(), image.Height())) return false;
  const size_t row = static_cast<size_t>(image.Stride());
  // Copied row by row because the row lengths can differ: at width 5 the pixels take 15 bytes and
  // the padded row 16.
  for (int32_t y = 0; y < height_; ++y) {
    std::memcpy(bits_.data() + static_cast<size_t>(y) * BytesPerScanLine(),
                image.Bytes().data() + y * row, row);
  }
  return true;
}

ui::Rgb24Image cDIBSection::ToImage() const {
  ui::Rgb24Image image(width_, height_);
  const size_t row = static_cast<size_t>(image.Stride());
  for (int32_t y = 0; y < height_; ++y) {
    std::memcpy(image.MutableBytes().data() + y * row,
                bits_.data() + static_cast<size_t>(y) * BytesPerScanLine(), row);
  }
  return image;
}

int32_t WriteJpegFile(const cDIBSection& DIB, const std::string& Path, int32_t Quality) {
  int code = 0;
  // Tested before the file is claimed, so a missing encoder creates no file.
  if (!ui::JpegAvailable(&code))
    throw VbError(kErrJpeg, "No se pudo inicializar la Libreria " + std::to_string(code));
  const int fd = ClaimNew(Path);
  if (fd < 0) vb::Raise(vb::ErrorForErrno(errno));
  WriteClaimed(DIB, fd, Path, Quality);
  return 0;
}

void SetCaptureSource(CaptureSource source) {
  Capture() = std::move(source);
}

void TakeScreenshot(bool Automatic) {
  try {
    if (!Capture()) vb::Raise(vb::kErrObjectNotSet);
    cDIBSection dib;
    // Capturing comes before any name is claimed, so a failed capture leaves no file behind.
    if (!dib.CreateFromImage(Capture()(ui::CaptureRect{0, 0, 800, 600})))
      vb::Raise(vb::kErrInvalidCall);

    const std::string base = BaseName(sys::LocalNow());
    const std::string folderRel = Automatic ? "/Fotos/RoviDevuzod/" : "/Fotos/";
    // Resolving a name inside the folder creates the folder, reusing one in any letter case.
    const std::string first =
        paths::ResolveOrRaise(App::Path() + folderRel + base + ".jpg", paths::Mode::Write, true);
    // Taken from the resolved path, so numbered names land in the folder really used, whatever its
    // letter case.
    const std::string folder = first.substr(0, first.rfind('/') + 1);

    std::string path;
    int fd = -1;
    // The first try has no suffix, the second ends in "_2". Only EEXIST moves on to the next
    // number; another error ends the search at once.
    for (int n = 1; n <= kMaxNameSuffix && fd < 0; ++n) {
      path = n == 1 ? first : folder + base + "_" + std::to_string(n) + ".jpg";
      fd = ClaimNew(path);
      if (fd < 0 && errno != EEXIST) vb::Raise(vb::ErrorForErrno(errno));
    }
    if (fd < 0) vb::Raise(vb::kErrPathFileAccess);
    WriteClaimed(dib, fd, path, kScreenshotQuality);
    ConsoleLine("Guardado: " + PathForConsole(path), 0, 200, 200);
  } catch (const VbError& e) {
    ConsoleLine(std::to_string(e.number()) + "-" + e.description(), 200, 200, 200);
  } catch (const std::exception&) {
    const VbError internal(vb::kErrInternal);
    ConsoleLine(std::to_string(internal.number()) + "-" + internal.description(), 200, 200, 200);
  }
}

}  // namespace mod_Screenshot
