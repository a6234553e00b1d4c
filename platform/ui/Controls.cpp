// The control base and the first version's control kinds: properties, events raised by code,
// text editing, and the picture box's drawing layer and render target.
#include "platform/ui/Controls.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {

// Ids start at 1 and only go up, so the id of a destroyed control is not handed out again.
int NextControlId() {
  static int next = 1;
  return next++;
}

uint32_t Argb(ColorRef c) {
  return ToArgb(FromColorLong(c));
}

}  // namespace

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "Label";
    case ControlKind::Image:
      return "Image";
    case ControlKind::Shape:
      return "Shape";
    case ControlKind::PictureBox:
      return "PictureBox";
    case ControlKind::TextBox:
      return "TextBox";
    case ControlKind::RichTextBox:
      return "RichTextBox";
    case ControlKind::CheckBox:
      return "CheckBox";
    case ControlKind::CommandButton:
      return "CommandButton";
    case ControlKind::Timer:
      return "Timer";
    case ControlKind::ListBox:
      return "ListBox";
    case ControlKind::ComboBox:
      return "ComboBox";
    case ControlKind::OptionButton:
      return "OptionButton";
    case ControlKind::HScrollBar:
      return "HScrollBar";
    case ControlKind::Frame:
      return "Frame";
    case ControlKind::ProgressBar:
      return "ProgressBar";
  }
  return "?";
}

// ---- Control

Control::Control(ControlKind kind) : kind_(kind), id_(NextControlId()) {}
Control::~Control() = default;

bool Control::Windowless() const {
  return kind_ == ControlKind::Label || kind_ == ControlKind::Image ||
         kind_ == ControlKind::Shape || kind_ == ControlKind::Timer;
}

std::string Control::Path() const {
  // Recurses outwards, so the outermost container comes first: a control lblName with index 3
  // inside picBox gives "picBox.lblName(3)".
  std::string path = container_ ? container_->Path() + "." : "";
  path += name_;
  // Index 0 is a real array element and gets its "(0)"; only -1, outside arrays, leaves the suffix
  // off.
  if (index_ >= 0) path += "(" + std::to_string(index_) + ")";
  return path;
}

void Control::Move(int left, int top, int width, int height) {
  // Negative sizes become 0 before the comparison, so asking for width -5 on a control already 0
  // wide counts as no change.
  const Rect r{left, top, std::max(0, width), std::max(0, height)};
  if (r == rect_) return;
  rect_ = r;
  Invalidate();
}

Rect Control::WindowRect() const {
  Point origin{0, 0};
  // The form's origin is added once, at the outermost level. With a client origin of (100, 50), a
  // picture box at (10, 20) and a child at (5, 5), the child lands at (115, 75).
  if (container_) {
    const Rect c = container_->WindowRect();
    origin = {c.x, c.y};
  } else if (form_) {
    origin = form_->ClientOrigin();
  }
  return rect_.Offset(origin.x, origin.y);
}

Rect Control::VisibleWindowRect() const {
  Rect r = WindowRect();
  // Each container has already been clipped by its own containers, so one intersection per level
  // is enough.
  if (container_) r = r.Intersect(container_->VisibleWindowRect());
  return r;
}

void Control::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Invalidate();
  // Told after visible_ has changed, so EffectivelyVisible already answers false during this call.
  // Controls not yet on a form, or removed from an array, skip it.
  if (!v && form_ != nullptr && !removed_) App::Get().FocusLeaving(*this);
}

void Control::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
  if (!v && form_ != nullptr && !removed_) App::Get().FocusLeaving(*this);
}

bool Control::EffectivelyVisible() const {
  if (!visible_) return false;
  if (container_) return container_->EffectivelyVisible();
  // Only the outermost control asks the form; a control without a form counts as visible if its
  // own flag is set.
  return form_ == nullptr || form_->IsVisible();
}

bool Control::EffectivelyEnabled() const {
  if (!enabled_) return false;
  if (container_) return container_->EffectivelyEnabled();
  return form_ == nullptr || form_->Enabled();
}

Font Control::Font() const {
  if (hasFont_ || form_ == nullptr) return font_;
  return form_->Font();
}

void Control::SetFont(const ui::Font& font) {
  font_ = font;
  // Must be set before FontChanged: an auto-sized label measures through Font(), which would still
  // return the form's font.
  hasFont_ = true;
  FontChanged();
  Invalidate();
}

void Control::SetForeColor(ColorRef c) {
  foreColor_ = c;
  Invalidate();
}

void Control::SetBackColor(ColorRef c) {
  backColor_ = c;
  Invalidate();
}

void Control::ZOrder(int position) {
  if (form_) form_->ZOrderControl(*this, position);
}

void Control::SetFocus() {
  // Comes before the checks below, so focusing a control of an unloading form is a silent no-op
  // and not error 5.
  if (form_ != nullptr && form_->unloading_) return;  // nothing to focus any more
  if (form_ == nullptr || !CanFocus() || !EffectivelyVisible() || !EffectivelyEnabled())
    throw VbError(5);
  App::Get().RequestFocus(*form_, this);
}

bool Control::HasFocus() const {
  return App::Get().Focused() == this;
}

void Control::Refresh() {
  Invalidate();
}

void Control::Invalidate() const {
  // Takes no control or area: a change anywhere marks the whole screen for composing again.
  App::Get().MarkChanged();
}

// ---- Label

void Label::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // DisplayLines compares this number to notice a new caption, so each write to caption_ has to
  // raise it.
  ++captionRevision_;
  if (autoSize_) FitCaption();
  Invalidate();
}

// Sizes the label to its widest line and to one line skip per line, keeping its top left corner.
// An empty caption still counts as one line high.
void Label::FitCaption() {
  int w = 0;
  const auto lines = Lines();
  for (const auto& line : lines) w = std::max(w, TextMetrics::TextWidth(Font(), line));
  const int h = TextMetrics::LineSkip(Font()) * static_cast<int>(lines.size());
  Move(Left(), Top(), w, h);
}

void Label::FontChanged() {
  if (autoSize_) FitCaption();
}

void Label::SetAlignment(int a) {
  alignment_ = a;
  Invalidate();
}
void Label::SetBackStyleOpaque(bool opaque) {
  opaque_ = opaque;
  Invalidate();
}
void Label::SetBorderStyle(int style) {
  border_ = style;
  Invalidate();
}
void Label::SetWordWrap(bool v) {
  wordWrap_ = v;
  Invalidate();
}
void Label::SetAutoSize(bool v) {
  autoSize_ = v;
  if (v) {
    const std::string c = caption_;
    // SetCaption returns early on an equal caption. Emptying it first makes a non-empty caption
    // look new, so it is measured and the label resized.
    caption_.clear();
    ++captionRevision_;
    SetCaption(c);
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  // Starts with one empty line, so empty text gives one line and text ending in a break gives an
  // empty last line. "a", CR LF, CR LF, "b" gives "a", "" and "b".
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CR LF and LF CR are one break; a lone CR or LF is one too.
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
        ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::vector<std::string> Label::Lines() const {
  return SplitLines(caption_);
}

// Returns lines cached in shown_, splitting or wrapping again only when an input changed. Width
// and font count only while wrapping. The font compared is the effective one, so a change of the
// form's font is noticed too. The next rebuild overwrites the returned lines.
const std::vector<std::string>& Label::DisplayLines() const {
  const ui::Font font = Font();
  Shown& s = shown_;
  if (s.captionRevision != captionRevision_ || s.wordWrap != wordWrap_ ||
      (wordWrap_ && (s.width != Width() || !(s.font == font)))) {
    s.lines = wordWrap_ ? WrapLines(font, caption_, Width()) : Lines();
    s.captionRevision = captionRevision_;
    s.wordWrap = wordWrap_;
    s.width = Width();
    s.font = font;
  }
  return s.lines;
}

// ---- Image

void Image::SetPicture(const Picture& picture) {
  picture_ = picture;
  // An empty picture leaves the size as it was, and a stretched image keeps its own size.
  if (!stretch_ && !picture.Empty()) Move(Left(), Top(), picture.Width(), picture.Height());
  Invalidate();
}

void Image::SetStretch(bool v) {
  stretch_ = v;
  Invalidate();
}

// ---- Shape

void Shape::SetBorderStyle(int style) {
  border_ = style;
  Invalidate();
}
void Shape::SetBorderColor(ColorRef c) {
  borderColor_ = c;
  Invalidate();
}

// ---- PictureBox

PictureBox::PictureBox() : Control(ControlKind::PictureBox) {}

PictureBox::~PictureBox() {
  if (target_ != nullptr) SDL_DestroyTexture(target_);
}

// Creates the texture on first use and keeps it; the picture box owns it and destroys it on a
// resize, on LoseTarget and in the destructor, so callers should ask again and not store it. Null
// without a renderer, with an empty area or when SDL fails.
SDL_Texture* PictureBox::RenderTarget() {
  engineTarget_ = true;
  SDL_Renderer* renderer = App::Get().Renderer();
  if (renderer == nullptr || Width() <= 0 || Height() <= 0) return nullptr;
  if (target_ == nullptr) {
    target_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                Width(), Height());
    if (target_ != nullptr) {
      // A new target texture has undefined contents, so it is cleared to transparent. The previous
      // target is put back because the caller may be in the middle of drawing to it.
      SDL_Texture* old = SDL_GetRenderTarget(renderer);
      SDL_SetRenderTarget(renderer, target_);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
      SDL_RenderClear(renderer);
      SDL_SetRenderTarget(renderer, old);
    }
  }
  return target_;
}

bool PictureBox::WheelScroll(int notches) {
  // Without a handler the wheel is reported as unused.
  if (MouseWheel.Empty()) return false;
  MouseWheel.Emit(notches);
  return true;
}

void PictureBox::LoseTarget() {
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  target_ = nullptr;
  // The layer is reset before TargetLost is raised, so what handlers draw in response stays.
  Cls();
  TargetLost.Emit();
}

void PictureBox::Move(int left, int top, int width, int height) {
  // Worked out before Control::Move overwrites the old size, and with the same clamping, so a
  // negative size on an already empty box is no resize.
  const bool resized = std::max(0, width) != Width() || std::max(0, height) != Height();
  Control::Move(left, top, width, height);
  if (!resized) return;
  // A texture cannot change size, so it is replaced; what was rendered into the old one is gone.
  if (target_ != nullptr) {
    SDL_DestroyTexture(target_);
    target_ = nullptr;
    if (engineTarget_) RenderTarget();
  }
  // Done before Resize is raised, so handlers draw on a layer of the new size.
  ResizeLayer();
  // Not while the form builds it: the layout table's size is no resize.
  if (Parent() != nullptr) Resize.Emit();
}

void PictureBox::ResizeLayer() {
  // Keeps the overlap from the top left corner and fills added space with the back colour; what
  // falls outside a smaller size is lost.
  Rgba32Image resized(Width(), Height(), Argb(BackColor()));
  for (int y = 0; y < std::min(Height(), layer_.Height()); ++y)
    for (int x = 0; x < std::min(Width(), layer_.Width()); ++x)
      resized.SetPixel(x, y, layer_.Pixel(x, y));
  layer_ = std::move(resized);
  Touched();
}

void PictureBox::Touched() {
  ++layerVersion_;
  Invalidate();
}

// Puts one pixel over the layer. Points outside are dropped here, which is why the drawing methods
// pass unclipped coordinates.
void PictureBox::Blend(int x, int y, uint32_t argb) {
  if (!layer_.Contains(x, y)) return;
  const uint32_t a = argb >> 24;
  if (a == 255) {
    layer_.SetPixel(x, y, argb);
    return;
  }
  if (a == 0) return;
  const uint32_t d = layer_.Pixel(x, y);
  auto mix = [&](int shift) {
    const uint32_t s = (argb >> shift) & 255, t = (d >> shift) & 255;
    // Adding 127 rounds to nearest. Source 200 at alpha 128 over 100: (25600 + 12700 + 127) / 255
    // = 150.
    return ((s * a + t * (255 - a) + 127) / 255) << shift;
  };
  layer_.SetPixel(x, y, 0xFF000000u | mix(16) | mix(8) | mix(0));
}

void PictureBox::Cls() {
  if (layer_.Width() != Width() || layer_.Height() != Height())
    layer_ = Rgba32Image(Width(), Height());
  // The picture is blended over the back colour, so its transparent pixels show that colour. It
  // becomes part of the layer and is not logged.
  layer_.Fill(Argb(BackColor()));
  if (!picture_.Empty()) {
    const Rgba32Image& img = picture_.Image();
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) Blend(x, y, img.Pixel(x, y));
  }
  currentX_ = currentY_ = 0;
  drawLog_.clear();
  Touched();
}

void PictureBox::Line(int x1, int y1, int x2, int y2, ColorRef color, LineMode mode) {
  const uint32_t c = Argb(color);
  // Both corners belong to a box, in whichever order they come: x from 5 to 2 covers 4 pixels,
  // hence the + 1 in the logged sizes.
  const int l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (mode == LineMode::FilledBox) {
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) Blend(x, y, c);
    drawLog_.push_back({"fill", {l, t, r - l + 1, b - t + 1}, color, ""});
  } else if (mode == LineMode::Box) {
    for (int x = l; x <= r; ++x) Blend(x, t, c), Blend(x, b, c);
    for (int y = t; y <= b; ++y) Blend(l, y, c), Blend(r, y, c);
    drawLog_.push_back({"box", {l, t, r - l + 1, b - t + 1}, color, ""});
  } else {
    // Bresenham; the last point is left out, as the original drew lines.
    int x = x1, y = y1;
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // From (0, 0) to (3, 1), err starts at 2 and the loop draws (0, 0), (1, 0) and (2, 1). Equal
    // end points draw nothing.
    int err = dx + dy;
    while (x != x2 || y != y2) {
      Blend(x, y, c);
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
    // Unlike the boxes, a line logs its start and signed extents, so its direction is kept and
    // width or height can be negative.
    drawLog_.push_back({"line", {x1, y1, x2 - x1, y2 - y1}, color, ""});
  }
  Touched();
}

void PictureBox::PSet(int x, int y, ColorRef color) {
  Blend(x, y, Argb(color));
  drawLog_.push_back({"pset", {x, y, 1, 1}, color, ""});
  Touched();
}

int PictureBox::TextWidth(const std::string& text) const {
  return TextMetrics::TextWidth(Font(), text);
}
int PictureBox::TextHeight() const {
  return TextMetrics::LineSkip(Font());
}

// Limits the text to `clip` on top of Blend's own layer bounds; PrintWrapped needs this to cut a
// last line that only partly fits.
void PictureBox::BlendText(const std::string& text, int x0, int y0, const Rect& clip) {
  const Picture rendered = RenderText(Font(), FromColorLong(ForeColor()), text);
  if (rendered.Empty()) return;
  const Rgba32Image& img = rendered.Image();
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (clip.Contains(x0 + x, y0 + y)) Blend(x0 + x, y0 + y, img.Pixel(x, y));
}

void PictureBox::Print(const std::string& text) {
  BlendText(text, currentX_, currentY_, {0, 0, layer_.Width(), layer_.Height()});
  drawLog_.push_back(
      {"print", {currentX_, currentY_, TextWidth(text), TextHeight()}, ForeColor(), text});
  // Only the Y position advances, so successive prints stack below each other at the same X.
  currentY_ += TextHeight();
  Touched();
}

void PictureBox::PrintWrapped(const Rect& area, const std::string& text) {
  const int lineHeight = TextHeight();
  int y = area.y;
  for (const std::string& line : WrapLines(Font(), text, area.w)) {
    // Stops at the first line starting below the area. With height 30 and line height 12, lines
    // start at 0, 12 and 24; the third is cut after 6 rows and a fourth is dropped.
    if (y >= area.y + area.h) break;
    BlendText(line, area.x, y, area);
    y += lineHeight;
  }
  drawLog_.push_back({"print", area, ForeColor(), text});
  currentX_ = area.x;
  // The position just after the last line drawn, which can lie below the area: 36 in a 30 high one
  // whose last line was cut.
  currentY_ = y;
  Touched();
}

void PictureBox::PaintPicture(const Picture& picture, int x, int y, int w, int h, int sx, int sy,
                              int sw, int sh) {
  if (picture.Empty()) return;
  const Rgba32Image& img = picture.Image();
  // A source size of 0 or less means the rest of the picture from (sx, sy). This has to be settled
  // first, because a missing target size is taken from it.
  if (sw <= 0) sw = img.Width() - sx;
  if (sh <= 0) sh = img.Height() - sy;
  if (w <= 0) w = sw;
  if (h <= 0) h = sh;
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx) {
      // Scales by nearest pixel with integer division: 2 source columns over a width of 4 read
      // columns 0, 0, 1, 1.
      const int px = sx + dx * sw / w, py = sy + dy * sh / h;
      if (img.Contains(px, py)) Blend(x + dx, y + dy, img.Pixel(px, py));
    }
  drawLog_.push_back({"picture", {x, y, w, h}, 0, picture.SourceName()});
  Touched();
}

void PictureBox::PutImage(const Rgba32Image& image, int x, int y) {
  for (int dy = 0; dy < image.Height(); ++dy)
    for (int dx = 0; dx < image.Width(); ++dx) Blend(x + dx, y + dy, image.Pixel(dx, dy));
  drawLog_.push_back({"image", {x, y, image.Width(), image.Height()}, 0, ""});
  Touched();
}

void PictureBox::SetPicture(const Picture& picture) {
  picture_ = picture;
  // Resizes first, so that Cls fills and blends the picture at the final size. Cls also erases
  // everything drawn before, even when an empty picture is set.
  if (autoSize_ && !picture.Empty()) Move(Left(), Top(), picture.Width(), picture.Height());
  Cls();
}

// ---- CheckBox

CheckBox::CheckBox() : Control(ControlKind::CheckBox) {
  // Controls are no tab stop by default, so kinds reached with Tab turn it on themselves.
  SetTabStop(true);
}

void CheckBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}

// Raises Click for a change made by code too, after the new value is stored; setting the same
// value raises nothing.
void CheckBox::SetValue(int value) {
  if (value == value_) return;
  value_ = value;
  Invalidate();
  Click.Emit();
}

void CheckBox::UserClick() {
  // Any value other than 1 turns into 1, so a box at 2 becomes 1 and not 0. SetValue raises the
  // Click.
  SetValue(value_ == 1 ? 0 : 1);
}

void CheckBox::DefaultKeyPress(int code) {
  if (code == ' ') UserClick();
}

// ---- CommandButton

CommandButton::CommandButton() : Control(ControlKind::CommandButton) {
  SetTabStop(true);
}

void CommandButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}

// Removes the mnemonic marks and reports the index of the first marked letter in the returned
// text, or -1. "&&" gives a plain "&", and a lone "&" at the end is kept. "Save && E&xit" gives
// "Save & Exit" with underline 8.
std::string MnemonicCaption(const std::string& caption, int* underline) {
  std::string out;
  int mark = -1;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && mark < 0) mark = static_cast<int>(out.size());
    }
    out += caption[i];
  }
  if (underline) *underline = mark;
  return out;
}

char MnemonicOf(const std::string& caption) {
  int mark = -1;
  const std::string shown = MnemonicCaption(caption, &mark);
  if (mark < 0) return 0;
  // The cast to uint8_t keeps accented letters above 127 from turning negative before the lookup.
  return static_cast<char>(cp1252::ToLower(static_cast<uint8_t>(shown[mark])));
}

std::string CommandButton::DisplayCaption(int* underline) const {
  return MnemonicCaption(caption_, underline);
}

char CommandButton::Mnemonic() const {
  return MnemonicOf(caption_);
}

void CommandButton::DefaultKeyPress(int code) {
  if (code == ' ') Click.Emit();
}

// ---- Timer

void Timer::SetInterval(int ms) {
  // Negative intervals are stored as 0. Setting one also starts the wait afresh, even when the
  // value is unchanged.
  interval_ = std::max(0, ms);
  Restart();
}

void Timer::SetEnabled(bool on) {
  Control::SetEnabled(on);
  // Enabling a timer that is already enabled restarts its wait as well.
  if (on) Restart();
}

void Timer::Restart() {
  last_ = sys::TickCount();
}

void Timer::Fire() {
  running_ = true;
  // Taken before the handlers run, so the time they use counts towards the next interval.
  last_ = sys::TickCount();
  // Clears running_ on leaving the function even when a Tick handler throws; otherwise the timer
  // would stay marked as running.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  Tick.Emit();
}

}  // namespace ui
