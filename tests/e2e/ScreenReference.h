// Screens compared with the reference captures kept beside the tests: a capture cut to an area,
// its masked rectangles filled with one colour, compared pixel by pixel within a small
// tolerance; on a mismatch the capture and a difference picture are written for the developer.
// With BRANNOCH_WRITE_SCREENS=1 the captures become the new references instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Capture.h"

namespace e2e {

// A rectangle in window pixels.
struct ScreenArea {
  int x = 0, y = 0, w = 0, h = 0;
};
// A rectangle left out of the comparison, and why it must move.
struct ScreenMask {
  ScreenArea area;
  const char* reason = "";
};

// A channel may differ by this much and the pixel still counts as the same: another machine's
// picture decoder or blending may round a shade differently, while a letter's pixel and the
// background behind it differ by far more.
inline constexpr int kChannelTolerance = 8;
// How many pixels of a screen may differ beyond the tolerance: none. In these faces '8' and '0'
// differ in 4 pixels, so any allowance would let a changed figure ("180/100" for "100/100")
// pass; what truly moves on the program's own clock is masked instead.
inline constexpr int kDifferingAllowance = 0;
// Masked pixels, in the references and the failure pictures.
inline constexpr ui::Rgb24Image::Rgb kMaskColour{255, 0, 255};

// Whether the run writes fresh references (BRANNOCH_WRITE_SCREENS=1) instead of comparing.
bool WritingReferences();
// The folder of the references, and the folder a mismatch is written to
// (BRANNOCH_SCREENS_OUT, else the build folder's "screens-failed").
std::string ReferenceFolder();
std::string FailureFolder();

// `shot` cut to `area`, each mask (in window pixels) filled with the mask colour.
ui::Rgb24Image Prepared(const ui::Rgb24Image& shot, ScreenArea area,
                        const std::vector<ScreenMask>& masks);
// Pixels of two same-sized pictures that differ beyond the tolerance (-1 when the sizes differ).
int DifferingPixels(const ui::Rgb24Image& a, const ui::Rgb24Image& b);
// Whether a prepared capture shows the same screen as `expected`: the same size, and no more
// differing pixels than the allowance. The failure says how many differ, or the sizes.
::testing::AssertionResult SameScreen(const ui::Rgb24Image& expected,
                                      const ui::Rgb24Image& prepared);

// A PNG file written through SDL_image (LoadPicture, beside the harness, reads one back).
bool SavePicture(const ui::Rgb24Image& picture, const std::string& path);

// For a screen that never stays the same: every pixel that changed between two captures, in
// red over the first capture greyed. `moved` starts empty and is kept by the caller.
void MarkMovement(ui::Rgb24Image& moved, const ui::Rgb24Image& before, const ui::Rgb24Image& after);
// Writes that picture as "<name>.moving.png" in the failure folder; its path.
std::string WriteMovement(const std::string& name, const ui::Rgb24Image& moved);

// Compares a prepared capture with the reference "<name>.png" (or, when writing references,
// writes it). A mismatch writes "<name>.png" and "<name>.diff.png" (reference greyed, differing
// pixels red, masks magenta) into the failure folder and says where.
::testing::AssertionResult MatchesReference(const std::string& name,
                                            const ui::Rgb24Image& prepared);

}  // namespace e2e
