// Korrim's window: the client area and every control's rectangle (x, y, w, h in client
// pixels), shared by the window and its tests.
#pragma once

namespace KorrimLayout {

struct Rect {
  int x, y, w, h;
};

inline constexpr int kClientWidth = 473;
inline constexpr int kClientHeight = 528;

inline constexpr Rect kLabel1{8, 4, 220, 40};
inline constexpr Rect kList{8, 48, 273, 353};
inline constexpr int kListBorder = 2;
inline constexpr int kListItemHeight = 16;
inline constexpr Rect kPanel{292, 48, 173, 57};
inline constexpr Rect kPanelTitle{8, 8, 157, 16};  // inside the panel
inline constexpr Rect kPanelSystem{8, 30, 157, 16};
inline constexpr Rect kExtra{292, 113, 40, 25};
inline constexpr Rect kProgress{292, 146, 173, 17};
inline constexpr Rect kDownloading{292, 167, 173, 16};
inline constexpr Rect kDescargar{292, 280, 173, 30};  // cmdDetener shares it
inline constexpr Rect kRegistrar{292, 318, 173, 30};
inline constexpr Rect kReRegistrar{292, 356, 173, 30};
inline constexpr Rect kLabel2{8, 412, 44, 16};
inline constexpr Rect kPath{56, 408, 409, 21};
inline constexpr Rect kLabel4{8, 440, 48, 16};
inline constexpr Rect kVersion{56, 436, 409, 21};
inline constexpr Rect kLabel3{8, 500, 457, 16};

// The pop-up menu opens this far right of and below btnExtra's top-left corner.
inline constexpr int kMenuOffset = 15;

// Texts longer than their control by design, at the designed faces and sizes: each ends in an
// ellipsis where it is drawn. The control, the start of the texts meant, and why.
struct LongText {
  const char* control;
  const char* textStart;
  const char* reason;
};
inline constexpr LongText kLongTexts[] = {
    {"lblSO", "", "the system's name is the distribution's own and may be longer than the label"},
    {"lLibrerias", "VBALPROGBAR6.OCX - ",
     "the longest library name with its state needs about 271 pixels of Tahoma 16 pixels; the "
     "list gives a row 253 beside its bar"},
};

// The centre of list row `row` (1-based, list scrolled to the top), in client pixels.
constexpr int RowCentreY(int row) {
  return kList.y + kListBorder + kListItemHeight * (row - 1) + kListItemHeight / 2;
}
constexpr int CentreX(const Rect& r) {
  return r.x + r.w / 2;
}
constexpr int CentreY(const Rect& r) {
  return r.y + r.h / 2;
}

static_assert(RowCentreY(1) == 58);

}  // namespace KorrimLayout
