// The updater window's places, shared by its form and the sample art generator, so that the
// background picture's frame and the bar it holds can never disagree. Constants only.
#pragma once

namespace UpdaterLayout {

// A rectangle in pixels of the window's client area: left, top, width, height.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

inline constexpr int kClientWidth = 380;
inline constexpr int kClientHeight = 224;

// The progress bar at its full width, the status label and its shadow, the size label and its
// shadow (never shown), and the log, which lies below the window's lower edge.
inline constexpr Rect kBar{48, 207, 209, 17};
inline constexpr Rect kStatus{60, 181, 201, 17};
inline constexpr Rect kStatusShadow{61, 182, 201, 17};
inline constexpr Rect kSize{60, 170, 201, 17};
inline constexpr Rect kSizeShadow{61, 171, 201, 17};
inline constexpr Rect kLog{171, 251, 448, 80};

// The full-window background picture, under the window's background colour, in the client
// folder; without it the background colour shows alone.
inline constexpr const char* kBackgroundPicture = "GRAFICOS/Updater.png";

}  // namespace UpdaterLayout
