// Screenshots: the RGB image buffer (cDIBSection), the JPEG writer and the screenshot key's
// routine, with the capture of the composed screen as a seam.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Capture.h"

namespace mod_Screenshot {

struct ScreenshotSettings {
  // True: a screenshot takes the whole screen; False: the main window's client area. Set from
  // the setup record at start-up. Kept for the setup record; captures are always the 800 x 600
  // composed screen.
  bool WholeScreen = false;

  void Reset() { *this = ScreenshotSettings{}; }
};

extern ScreenshotSettings Settings;

// A 24-bit RGB image: top-down rows of R, G, B bytes, each row padded to a multiple of four.
class cDIBSection {
 public:
  // width x height black pixels; false (and an empty image) for a size that is not positive.
  bool Create(int32_t lWidth, int32_t lHeight);
  // A copy of a captured image.
  bool CreateFromImage(const ui::Rgb24Image& image);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // (Width * 3 + 3) with the low two bits cleared.
  int32_t BytesPerScanLine() const { return ((width_ * 3 + 3) / 4) * 4; }
  uint8_t* DIBSectionBitsPtr() { return bits_.empty() ? nullptr : bits_.data(); }
  const uint8_t* DIBSectionBitsPtr() const { return bits_.empty() ? nullptr : bits_.data(); }
  // The pixels without the row padding.
  ui::Rgb24Image ToImage() const;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> bits_;
};

// The JPEG quality of screenshots.
inline constexpr int32_t kScreenshotQuality = 90;
// The error the JPEG writer raises.
inline constexpr int32_t kErrJpeg = 26001;

// Writes the image as a JPEG file at `Path` (an on-disk path), which must not exist yet:
// nothing is ever overwritten. Returns 0. Raises 26001 "No se pudo inicializar la Libreria "
// + code when SDL2_image has no JPEG writer, 26001 "No se pudo Guarrdar el JPG" + code when
// encoding fails (the new file is then removed), and the runtime's file error numbers.
int32_t WriteJpegFile(const cDIBSection& DIB, const std::string& Path, int32_t Quality);

// The composed screen: ui::App::Capture in the program, a fixed picture in tests.
using CaptureSource = std::function<ui::Rgb24Image(const ui::CaptureRect& rect)>;
void SetCaptureSource(CaptureSource source);

// The screenshot key: captures (0, 0, 800, 600) of the composed screen and writes it under
// the client folder's "Fotos" ("Fotos/RoviDevuzod" when Automatic) as
// "WZKR_foto_yyyy_mm_dd_hh_mm_ss.jpg" in local time, or "..._ss_2.jpg", "..._ss_3.jpg" when
// the name is taken. The main console gets "Guardado: " + the path in RGB(0, 200, 200), or
// the error number, "-" and its description in RGB(200, 200, 200). Never raises.
void TakeScreenshot(bool Automatic);

}  // namespace mod_Screenshot
