// The picture check box: its pictures, drawing, click toggle and saved properties.
#include "client/windows/CkBx.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/ui/Colors.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Side of the square check picture in pixels. The tick in DrawCheck uses fixed coordinates up to
// (9, 9), so it does not scale when this number changes.
constexpr int kCheckSize = 13;

// Paints the box in memory, so the control needs no image file: a white square, a grey one-pixel
// frame and, when ticked, a black tick on top.
ui::Picture DrawCheck(bool ticked, const char* name) {
  const uint32_t white = ui::ToArgb(ui::Rgb(255, 255, 255));
  const uint32_t grey = ui::ToArgb(ui::Rgb(128, 128, 128));
  const uint32_t black = ui::ToArgb(ui::Rgb(0, 0, 0));
  ui::Rgba32Image image(kCheckSize, kCheckSize, white);
  // One pass draws all four edges; each corner is simply set twice to the same grey.
  for (int i = 0; i < kCheckSize; ++i) {
    image.SetPixel(i, 0, grey);
    image.SetPixel(i, kCheckSize - 1, grey);
    image.SetPixel(0, i, grey);
    image.SetPixel(kCheckSize - 1, i, grey);
  }
  if (ticked) {
    // A two-pixel-thick tick: down from (3, 6) to (5, 8), then up to (9, 4).
    for (int x = 3; x <= 9; ++x) {
      // The two slopes meet without a gap: x = 5 gives y = 8, x = 6 gives 13 - 6 = 7, and x = 9
      // ends at 4.
      const int y = x <= 5 ? x + 3 : 13 - x;
      image.SetPixel(x, y, black);
      image.SetPixel(x, y + 1, black);
    }
  }
  return ui::Picture::FromImage(std::move(image), ui::Picture::Kind::Bitmap, name);
}

// Writes the six fields that ParseFont reads back, in the same order, with the flags as 0 or 1: a
// bold 10-point Arial gives "Arial;10;1;0;0;0". A new field must be added to both functions, along
// with the count of 6. The font name must not contain a semicolon, since that is the separator.
std::string FontText(const ui::Font& f) {
  std::ostringstream out;
  out << f.Name << ';' << f.Size << ';' << f.Bold << ';' << f.Italic << ';' << f.Underline << ';'
      << f.Strikethrough;
  return out.str();
}

// All or nothing: `font` is written only after every field has passed, so on false the caller
// keeps the font it had. ReadProperties relies on this for its fallback.
bool ParseFont(const std::string& text, ui::Font& font) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, ';')) parts.push_back(part);
  if (parts.size() != 6 || parts[0].empty()) return false;
  char* end = nullptr;
  const double size = std::strtod(parts[1].c_str(), &end);
  // Refuses text without a number, text with anything after the number, and sizes outside 0
  // (excluded) to 512. The range is written as a negated "inside" test so that NaN, which strtod
  // accepts, fails as well.
  if (end == parts[1].c_str() || *end != '\0' || !(size > 0 && size <= 512)) return false;
  auto flag = [](const std::string& s, bool& out) {
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
  };
  // Filled aside, so a bad flag in the last field cannot leave the caller's font half changed.
  ui::Font f;
  f.Name = parts[0];
  f.Size = size;
  if (!flag(parts[2], f.Bold) || !flag(parts[3], f.Italic) || !flag(parts[4], f.Underline) ||
      !flag(parts[5], f.Strikethrough)) {
    return false;
  }
  font = f;
  return true;
}

// Greedy word wrap at `width`, keeping the caption's own line breaks.
std::vector<std::string> Wrap(const std::string& caption, const ui::Font& font, int width) {
  std::vector<std::string> lines;
  for (const std::string& para : ui::SplitLines(caption)) {
    std::string line;
    // Splitting on white space folds runs of spaces into one and drops leading indentation.
    std::istringstream words(para);
    std::string word;
    while (words >> word) {
      const std::string tried = line.empty() ? word : line + " " + word;
      // The test for an empty line lets a word wider than `width` stand on a line of its own;
      // without it an empty line would be pushed before such a word.
      if (!line.empty() && ui::TextMetrics::TextWidth(font, tried) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
    }
    // Pushes the last line of the paragraph, and for a blank paragraph an empty one, so blank
    // lines in the caption keep their height.
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Drawn on the first call and then shared by every check box; the returned reference stays valid
// until the process ends.
const ui::Picture& CkBx::imgBlankCheck() {
  static const ui::Picture picture = DrawCheck(false, "imgBlankCheck");
  return picture;
}

const ui::Picture& CkBx::imgChecked() {
  static const ui::Picture picture = DrawCheck(true, "imgChecked");
  return picture;
}

// The click handler captures `this`, so the object must stay at the same address while the
// connection lives, and `box` must outlive it.
CkBx::CkBx(ui::PictureBox& box) : box_(box) {
  caption_ = box.Name();
  font_ = HostFont();
  foreColor_ = HostForeColor();
  click_ = box.Click.Connect([this] { OnBoxClick(); });
  Redraw();
}

// Asked afresh on each call and not remembered. The same answer is the default when properties are
// read and the yardstick when they are written, so a font equal to the parent's is not saved.
// Without a parent it is a default font.
ui::Font CkBx::HostFont() const {
  return box_.Parent() ? box_.Parent()->Font() : ui::Font{};
}

ui::ColorRef CkBx::HostForeColor() const {
  return box_.Parent() ? box_.Parent()->ForeColor() : ui::kSysButtonText;
}

// The state of a newly placed control: ticked, enabled, in the parent's typeface at 10 points
// bold. This differs from the defaults of ReadProperties, where a missing Value means unticked and
// a missing Font means the parent's font unchanged.
void CkBx::InitProperties() {
  caption_ = box_.Name();
  enabled_ = true;
  box_.SetEnabled(true);
  value_ = 1;
  font_ = HostFont();
  font_.Size = 10;
  font_.Bold = true;
  Redraw();
}

// Every property is set, from the bag or from its default, so nothing of the earlier state
// survives. The defaults must match those in WriteProperties, which leaves out values equal to
// them.
void CkBx::ReadProperties(const CkBxPropertyBag& bag) {
  auto get = [&](const char* key) -> const std::string* {
    auto it = bag.find(key);
    return it == bag.end() ? nullptr : &it->second;
  };
  const std::string* text = get("Caption");
  caption_ = text ? *text : box_.Name();
  text = get("Enabled");
  // Only the exact text "False" disables; a missing key or any other text leaves the control
  // enabled.
  enabled_ = !(text && *text == "False");
  box_.SetEnabled(enabled_);
  text = get("Value");
  value_ = text && *text == "1" ? 1 : 0;
  font_ = HostFont();
  // The result can be ignored because font_ already holds the parent's font, which a failed parse
  // leaves alone.
  if ((text = get("Font"))) ParseFont(*text, font_);
  foreColor_ = HostForeColor();
  if ((text = get("ForeColor"))) {
    char* end = nullptr;
    const long long v = std::strtoll(text->c_str(), &end, 10);
    // Accepts only a whole decimal number within 32 bits; otherwise the parent's colour set above
    // stays. A number too long for strtoll comes back as its limit and fails the range test too.
    if (end != text->c_str() && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX)
      foreColor_ = static_cast<ui::ColorRef>(v);
  }
  Redraw();
}

// Only adds keys and removes none, so pass an empty bag: an old "Enabled" entry would otherwise
// survive for a control that is enabled now.
void CkBx::WriteProperties(CkBxPropertyBag& bag) const {
  if (caption_ != box_.Name()) bag["Caption"] = caption_;
  if (!enabled_) bag["Enabled"] = "False";
  if (value_ != 0) bag["Value"] = std::to_string(value_);
  if (!(font_ == HostFont())) bag["Font"] = FontText(font_);
  if (foreColor_ != HostForeColor()) bag["ForeColor"] = std::to_string(foreColor_);
}

void CkBx::SetCaption(const std::string& caption) {
  caption_ = caption;
  Redraw();
}

void CkBx::SetEnabled(bool enabled) {
  enabled_ = enabled;
  box_.SetEnabled(enabled);
  Redraw();
}

// Anything but 1 counts as unticked, so 2 becomes 0. Setting the value from code does not raise
// Click; only OnBoxClick does.
void CkBx::SetValue(int value) {
  value_ = value == 1 ? 1 : 0;
  Redraw();
}

void CkBx::SetFont(const ui::Font& font) {
  font_ = font;
  Redraw();
}

void CkBx::SetForeColor(ui::ColorRef color) {
  foreColor_ = color;
  Redraw();
}

// The wrap width and the bottom clip depend on the box's size, so the caption has to be laid out
// again.
void CkBx::Move(int left, int top, int width, int height) {
  box_.Move(left, top, width, height);
  Redraw();
}

// The value changes before Click is raised, so listeners already see the new state. Redraw follows
// the event and shows whatever they left, which means a listener must not destroy this control.
void CkBx::OnBoxClick() {
  if (!enabled_) return;
  value_ = value_ == 1 ? 0 : 1;
  Click.Emit();
  Redraw();
}

void CkBx::Redraw() {
  // The picture always follows Value, so a ticked box never shows empty after a resize or
  // after being enabled again.
  box_.SetFont(font_);
  box_.SetForeColor(foreColor_);
  box_.SetPicture(value_ == 1 ? imgChecked() : imgBlankCheck());  // clears, picture at (0, 0)
  // In a box no wider than kCaptionLeft this is zero or negative, and Wrap then puts each word on
  // its own line.
  const int width = box_.Width() - kCaptionLeft;
  int y = kCaptionTop;
  for (const std::string& line : Wrap(caption_, font_, width)) {
    if (y >= box_.Height()) break;  // clipped at the bottom edge
    box_.SetCurrentX(kCaptionLeft);
    box_.SetCurrentY(y);
    box_.Print(line);
    // The next line starts where Print left the cursor, so the line spacing follows the font and
    // is not computed here.
    y = box_.CurrentY();
  }
}
