// The graphical list's state rules and its drawing.
#include "client/windows/clsGraphicalList.h"

#include <algorithm>

#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/Colors.h"

namespace {

// Keeps the rows, selection and scroll position of a text list and paints them into a picture box.
// Changes to rows, selection, scroll, thumb or fore colour end in DrawList, which repaints
// everything from the stored state. Until Initialize supplies the box, DrawList returns at once,
// so rows can be added earlier.
constexpr ui::ColorRef Colour(uint8_t r, uint8_t g, uint8_t b) {
  return r | (g << 8) | (b << 16);
}
constexpr ui::ColorRef kSelectedBack = Colour(32, 32, 32);
// Comes out as 0x2B8CC4: red sits in the lowest byte.
constexpr ui::ColorRef kSelectedText = Colour(196, 140, 43);
constexpr ui::ColorRef kRowText = Colour(255, 255, 255);
constexpr ui::ColorRef kThumbDown = Colour(80, 80, 80);
constexpr ui::ColorRef kThumbUp = Colour(64, 64, 64);
constexpr ui::ColorRef kThumbOutline = Colour(80, 80, 80);

}  // namespace

clsGraphicalList::clsGraphicalList() {
  Clear();
}

void clsGraphicalList::Initialize(ui::PictureBox& LPic, ui::ColorRef ForeColor, int PixelAlto,
                                  int Height, int Width, const std::string& /*Caption*/,
                                  bool /*DrawAvatars*/) {
  box_ = &LPic;
  foreColor_ = ForeColor;
  // Needs box_ set above, since VisibleCount comes from the box's height and would be 0 without
  // it.
  SetPixel_Alto(PixelAlto);
  BarraHeight = static_cast<uint8_t>(Height);
  BarraWidth = static_cast<uint8_t>(Width);
  // A renderer that lost its targets cleared the box; draw the list again.
  targetLost_ = LPic.TargetLost.Connect([this] { DrawList(); });
  box_->Cls();
}

void clsGraphicalList::AddItem(const std::string& Item) {
  items_.push_back(Item);
  // The first row is selected as it arrives; later ones leave the selection alone.
  if (items_.size() == 1) listIndex_ = 0;
  DrawList();
}

void clsGraphicalList::Clear() {
  items_.clear();
  listIndex_ = -1;
  scroll_ = 0;
  if (box_) DrawList();
}

const std::string& clsGraphicalList::List(int index) const {
  if (index < 0 || index >= ListCount()) throw VbError(9);
  return items_[static_cast<size_t>(index)];
}

void clsGraphicalList::SetList(int index, const std::string& text) {
  if (index < 0 || index >= ListCount()) throw VbError(9);
  items_[static_cast<size_t>(index)] = text;
  DrawList();
}

void clsGraphicalList::SetListIndex(int value) {
  // On an empty list this turns any value from 0 up into -1, which already means none.
  if (value >= ListCount()) value = ListCount() - 1;
  // Any negative value means "none"; other negatives would later index the spells.
  if (value < 0) value = -1;
  if (value == listIndex_) return;
  listIndex_ = value;
  DrawList();
  previous_ = value;
}

void clsGraphicalList::SetScroll(int value) {
  // Both bounds apply, so a short list never scrolls its rows out of view.
  const int top = std::max(0, ListCount() - VisibleCount);
  // With 20 rows and 6 visible top is 14, so 30 becomes 14 and -3 becomes 0.
  value = std::clamp(value, 0, top);
  if (value == scroll_) return;
  scroll_ = value;
  DrawList();
}

void clsGraphicalList::SetShowBarrita(bool value) {
  if (value == showBarrita_) return;
  showBarrita_ = value;
  DrawList();
}

void clsGraphicalList::SetDownBarrita(bool value) {
  if (value == downBarrita_) return;
  downBarrita_ = value;
  DrawList();
}

void clsGraphicalList::SetPixel_Alto(int value) {
  if (value == 0) throw VbError(11);  // division by zero, as the original raised
  pixelAlto_ = value;
  const int height = box_ ? box_->Height() : 0;
  // A height of 104 with rows of 16 is 6.5 and gives 6, while 120 is 7.5 and gives 8. The box
  // height is read only here, so a resized box needs another call.
  VisibleCount = static_cast<int>(vb::RoundHalfEven(static_cast<double>(height) / value));
}

void clsGraphicalList::Setvisible(bool value) {
  visible_ = value;
  if (box_) box_->SetVisible(value);
}

void clsGraphicalList::SetForeColor(ui::ColorRef value) {
  foreColor_ = value;
  DrawList();
}

void clsGraphicalList::DrawList() {
  if (!box_) return;
  ui::PictureBox& box = *box_;
  const int w = box.Width(), h = box.Height();
  box.Cls();
  // Inclusive, so one row beyond VisibleCount is drawn when there is one, which fills a partly
  // visible strip at the bottom: scroll 2 with 6 visible gives rows 2 to 8. An empty list gives -1
  // and the loop does not run.
  const int last = std::min(scroll_ + VisibleCount, ListCount() - 1);
  for (int i = scroll_; i <= last; ++i) {
    const int y = (i - scroll_) * pixelAlto_;
    if (i == listIndex_) {
      // Fill first, then outline, or the fill would cover the frame.
      box.Line(0, y, w - 1, y + pixelAlto_ + 1, kSelectedBack, ui::PictureBox::LineMode::FilledBox);
      box.Line(0, y, w - 1, y + pixelAlto_ + 1, kSelectedText, ui::PictureBox::LineMode::Box);
      box.SetForeColor(kSelectedText);
    } else {
      // Rows are white whatever the list's fore colour is.
      box.SetForeColor(kRowText);
    }
    box.SetCurrentX(4);
    box.SetCurrentY(y + 2);
    box.Print(items_[static_cast<size_t>(i)]);
  }
  if (showBarrita_) {
    int t = 0;
    // Also keeps the divisor below above zero.
    if (ListCount() > VisibleCount) {
      // The thumb travels the box height less its own: with h 100, a thumb of 20, 20 rows and 6
      // visible, scroll 7 gives 7 * 80 / 14 = 40.
      t = static_cast<int>(vb::RoundHalfEven(static_cast<double>(scroll_) * (h - BarraHeight) /
                                             (ListCount() - VisibleCount)));
    }
    // Leaves one pixel free at each end: that thumb spans 1 to 18 at the top and 81 to 98 at the
    // bottom.
    const int l = w - BarraWidth, r = w - 1, top = t + 1, bottom = t + BarraHeight - 2;
    box.Line(l, top, r, bottom, downBarrita_ ? kThumbDown : kThumbUp,
             ui::PictureBox::LineMode::FilledBox);
    box.Line(l, top, r, bottom, kThumbOutline, ui::PictureBox::LineMode::Box);
  }
}
