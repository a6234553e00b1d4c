// Reference captures: cutting and masking a capture, the tolerant comparison, PNG reading and
// writing, and the pictures a mismatch leaves behind.
#include "tests/e2e/ScreenReference.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/e2e/ProgramHarness.h"

namespace e2e {
namespace {

// Compares captures of the screen with stored PNG references and leaves pictures behind when they
// disagree. A capture is first cut to an area and masked by Prepared; MatchesReference then either
// writes it as the new reference or loads the old one and counts the pixels outside the tolerance.
// The same per-channel test decides the count, the red marks in the difference picture and the
// marks of movement between captures. Masked spots hold one fixed colour on both sides, so they
// compare equal. The environment selects the writing mode and can redirect the failure folder.
bool SameWithin(ui::Rgb24Image::Rgb a, ui::Rgb24Image::Rgb b) {
  return std::abs(a.r - b.r) <= kChannelTolerance && std::abs(a.g - b.g) <= kChannelTolerance &&
         std::abs(a.b - b.b) <= kChannelTolerance;
}

// The difference picture: the reference greyed and dimmed, differing pixels red, masks kept.
ui::Rgb24Image DifferencePicture(const ui::Rgb24Image& reference, const ui::Rgb24Image& shot) {
  // Sized by the reference; the callers here pass pictures of equal size.
  ui::Rgb24Image out(reference.Width(), reference.Height());
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      const auto r = reference.Pixel(x, y), s = shot.Pixel(x, y);
      // Tested first, so a spot masked in either picture is not painted red.
      if (r == kMaskColour || s == kMaskColour) {
        out.SetPixel(x, y, kMaskColour);
      } else if (!SameWithin(r, s)) {
        out.SetPixel(x, y, {255, 0, 0});
      } else {
        // The sum over 9 is a third of the mean, so white (765) becomes 85 and full red stands
        // out.
        const auto grey = static_cast<uint8_t>((r.r + r.g + r.b) / 9);
        out.SetPixel(x, y, {grey, grey, grey});
      }
    }
  }
  return out;
}

}  // namespace

bool WritingReferences() {
  // Only the exact value "1" turns writing on; "0" or "true" still compares.
  const char* v = std::getenv("BRANNOCH_WRITE_SCREENS");
  return v != nullptr && std::string(v) == "1";
}

std::string ReferenceFolder() {
  return SCREENS_REFERENCE_DIR;
}

std::string FailureFolder() {
  const char* v = std::getenv("BRANNOCH_SCREENS_OUT");
  // A variable that is set but empty counts as unset.
  return v != nullptr && *v != '\0' ? std::string(v) : std::string(SCREENS_FAILURE_DIR);
}

ui::Rgb24Image Prepared(const ui::Rgb24Image& shot, ScreenArea area,
                        const std::vector<ScreenMask>& masks) {
  ui::Rgb24Image out(area.w, area.h);
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x) out.SetPixel(x, y, shot.Pixel(area.x + x, area.y + y));
  // Masks are given in the coordinates of the whole capture, so the area's origin is subtracted:
  // with the area at x 100, a mask at x 110 starts in column 10.
  for (const ScreenMask& m : masks) {
    for (int y = m.area.y; y < m.area.y + m.area.h; ++y)
      for (int x = m.area.x; x < m.area.x + m.area.w; ++x)
        out.SetPixel(x - area.x, y - area.y, kMaskColour);
  }
  return out;
}

int DifferingPixels(const ui::Rgb24Image& a, const ui::Rgb24Image& b) {
  // Sizes that differ give -1, not a count, so callers must test the sign before using the result.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += SameWithin(a.Pixel(x, y), b.Pixel(x, y)) ? 0 : 1;
  return n;
}

::testing::AssertionResult SameScreen(const ui::Rgb24Image& expected,
                                      const ui::Rgb24Image& prepared) {
  const int differing = DifferingPixels(expected, prepared);
  if (differing < 0) {
    return ::testing::AssertionFailure()
           << "the screen is " << prepared.Width() << " x " << prepared.Height()
           << ", its reference " << expected.Width() << " x " << expected.Height();
  }
  // A count equal to the allowance still passes.
  if (differing > kDifferingAllowance) {
    return ::testing::AssertionFailure()
           << differing << " pixels differ (allowed " << kDifferingAllowance << ")";
  }
  return ::testing::AssertionSuccess();
}

bool SavePicture(const ui::Rgb24Image& picture, const std::string& path) {
  if (picture.Empty()) return false;
  // SDL does not copy the pixels and wants a writable pointer, so this copy must outlive the
  // surface.
  std::vector<uint8_t> bytes = picture.Bytes();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      bytes.data(), picture.Width(), picture.Height(), 24, picture.Stride(), SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) return false;
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

void MarkMovement(ui::Rgb24Image& moved, const ui::Rgb24Image& before,
                  const ui::Rgb24Image& after) {
  if (DifferingPixels(before, after) < 0) return;
  // On first use `moved` has another size and becomes the dimmed `before`: comparing a picture
  // with itself yields no red. Later calls keep the earlier marks, so movement adds up over a
  // series of captures.
  if (moved.Width() != before.Width() || moved.Height() != before.Height())
    moved = DifferencePicture(before, before);
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x)
      if (!SameWithin(before.Pixel(x, y), after.Pixel(x, y))) moved.SetPixel(x, y, {255, 0, 0});
}

std::string WriteMovement(const std::string& name, const ui::Rgb24Image& moved) {
  std::error_code ec;
  // An error here is not reported directly; it shows when SavePicture cannot write the file.
  std::filesystem::create_directories(FailureFolder(), ec);
  const std::string path = FailureFolder() + "/" + name + ".moving.png";
  if (!SavePicture(moved, path)) return "(none written)";
  return path;
}

::testing::AssertionResult MatchesReference(const std::string& name,
                                            const ui::Rgb24Image& prepared) {
  namespace fs = std::filesystem;
  const std::string reference = ReferenceFolder() + "/" + name + ".png";
  // In this mode nothing is compared, and the check passes once the file is written.
  if (WritingReferences()) {
    std::error_code ec;
    fs::create_directories(ReferenceFolder(), ec);
    if (!SavePicture(prepared, reference))
      return ::testing::AssertionFailure() << "could not write " << reference;
    return ::testing::AssertionSuccess() << "wrote " << reference;
  }
  const ui::Rgb24Image expected = LoadPicture(reference);
  // LoadPicture gives an empty picture for an unreadable file, which is reported apart from a
  // mismatch in size.
  const auto same = expected.Empty() ? ::testing::AssertionFailure() << "no reference"
                                     : SameScreen(expected, prepared);
  if (same) return same;

  std::error_code ec;
  fs::create_directories(FailureFolder(), ec);
  const std::string shot = FailureFolder() + "/" + name + ".png";
  const std::string diff = FailureFolder() + "/" + name + ".diff.png";
  SavePicture(prepared, shot);
  auto failure = ::testing::AssertionFailure();
  failure << "screen \"" << name << "\": " << same.message() << ", " << reference;
  // Skips the -1 of unequal sizes, for which no pixel-by-pixel difference can be drawn.
  if (DifferingPixels(expected, prepared) > 0) {
    SavePicture(DifferencePicture(expected, prepared), diff);
    failure << "; the difference in red: " << diff;
  }
  return failure << "; the capture: " << shot
                 << " (BRANNOCH_WRITE_SCREENS=1 writes fresh references, docs/tools.md)";
}

}  // namespace e2e
