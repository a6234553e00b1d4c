// The SDL painter: composes into a screen target texture, copies it to the window on present,
// reads it back for captures, and keeps the renderer's state as it found it.
#include "platform/ui/SdlPainter.h"

#include <algorithm>

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

// The renderer state a step changes and gives back.
struct SdlPainter::Saved {
  SDL_Texture* target = nullptr;
  SDL_Rect viewport{};
  SDL_Rect clip{};
  // The clip rectangle counts only when this is set; otherwise RestoreState turns clipping off.
  bool clipped = false;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};

namespace {
SDL_Rect ToSdl(const Rect& r) {
  return SDL_Rect{r.x, r.y, r.w, r.h};
}
// Red sits in the low byte and blue in the high one, so this is red 10, green 36, blue 106.
constexpr ColorRef kCaptionActive = 10 | 36 << 8 | 106 << 16;
constexpr ColorRef kCaptionInactive = 128 | 128 << 8 | 128 << 16;
constexpr ColorRef kWhite = 0xFFFFFF;
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {}

// The textures belong to the renderer, so it must still exist when the painter is destroyed.
SdlPainter::~SdlPainter() {
  DropTextures();
}

// Leaves the painter usable: with the pointers null and the caches empty, the next BeginCompose
// makes a new screen and pictures are uploaded again as they are drawn.
void SdlPainter::DropTextures() {
  for (auto& [key, c] : cache_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  cache_.clear();
  for (auto& [key, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  texts_.clear();
  if (screen_) SDL_DestroyTexture(screen_);
  if (layer_) SDL_DestroyTexture(layer_);
  screen_ = layer_ = nullptr;
}

void SdlPainter::Bind(SDL_Texture* target) {
  SDL_SetRenderTarget(renderer_, target);
}

std::unique_ptr<SdlPainter::Saved> SdlPainter::SaveState() const {
  auto s = std::make_unique<Saved>();
  s->target = SDL_GetRenderTarget(renderer_);
  SDL_RenderGetViewport(renderer_, &s->viewport);
  s->clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &s->clip);
  SDL_GetRenderDrawColor(renderer_, &s->r, &s->g, &s->b, &s->a);
  SDL_GetRenderDrawBlendMode(renderer_, &s->blend);
  return s;
}

void SdlPainter::RestoreState(const Saved& s) {
  // The target goes first because SDL changes the viewport and clip along with the target; set
  // before it, they would be lost.
  Bind(s.target);
  SDL_RenderSetViewport(renderer_, &s.viewport);
  SDL_RenderSetClipRect(renderer_, s.clipped ? &s.clip : nullptr);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_SetRenderDrawBlendMode(renderer_, s.blend);
}

// Returns the texture kept under `key`, sending pixels only when the version or size differs from
// last time. The cache owns the result. Blend mode and alpha stay on a texture between draws, so a
// caller that needs particular ones sets them before copying.
SDL_Texture* SdlPainter::Upload(int key, uint64_t version, int w, int h,
                                const std::vector<uint32_t>& argb) {
  // A buffer with fewer than w * h pixels is refused, as SDL_UpdateTexture would read past its
  // end.
  if (w <= 0 || h <= 0 || argb.size() < static_cast<size_t>(w) * h) return nullptr;
  Cached& c = cache_[key];
  if (c.texture && c.version == version && c.w == w && c.h == h) return c.texture;
  // A texture's size is fixed when it is made, so another size needs a new one; the same size with
  // a new version just takes new pixels.
  if (c.texture && (c.w != w || c.h != h)) {
    SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
  }
  if (!c.texture) {
    c.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(c.texture, nullptr, argb.data(), w * 4);
  c.version = version, c.w = w, c.h = h;
  return c.texture;
}

void SdlPainter::BeginCompose(int width, int height) {
  // The state found here is held until EndCompose, so the two calls must come in pairs.
  saved_ = SaveState();
  if (!screen_ || width != width_ || height != height_) {
    if (screen_) SDL_DestroyTexture(screen_);
    width_ = width, height_ = height;
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width_, height_);
  }
  Bind(screen_);
  // A null viewport means the whole target, so op rectangles are plain screen pixels.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Cleared by the first op unless that op fills the whole screen itself.
  clearPending_ = true;
}

// Runs at most once per compose, from Draw, BeginLayer or EndCompose, whichever comes first. It
// leaves clipping off, so Draw sets the op's clip after it.
void SdlPainter::ClearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

// Tells whether an op will overwrite every screen pixel, so that the black clear can be skipped.
// The screen texture still holds the previous picture, and a translucent, keyed, masked or partly
// clipped form would let it show through.
bool SdlPainter::FillsScreen(const DrawOp& op) const {
  if (op.kind != DrawKind::FormBack || op.formPtr == nullptr || AlphaOf(op) < 255) return false;
  const Form& f = *op.formPtr;
  const Rect screen{0, 0, width_, height_};
  // The form's back colour is filled over its bounds before its picture.
  return !f.TransparentKey() && !f.GetHitMask() && op.rect.Intersect(screen) == screen &&
         op.clip.Intersect(screen) == screen;
}

void SdlPainter::EndCompose() {
  if (!saved_) return;
  // A compose without any ops still has to give a black screen, and this must happen while the
  // screen texture is the target.
  ClearIfPending();
  RestoreState(*saved_);
  saved_.reset();
  inLayer_ = false;
}

void SdlPainter::BeginLayer(const Rect&, int alpha) {
  // The clear has to come before the layer is bound, or the black would go into the layer instead
  // of the screen.
  ClearIfPending();
  if (!layer_) {
    layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               width_, height_);
    if (layer_) SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_BLEND);
  }
  // Kept for EndLayer, which applies it once to the finished layer as a whole.
  layerAlpha_ = alpha;
  if (!layer_) return;  // drawn straight onto the screen, with the ops' own alpha
  inLayer_ = true;
  Bind(layer_);
  // The layer texture is reused, so what the last layer drew is wiped to fully transparent;
  // untouched pixels then leave the screen as it was.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
}

void SdlPainter::EndLayer() {
  // Done even without a layer texture, so that later ops go to the screen in either case.
  Bind(screen_);
  if (!layer_ || !inLayer_) return;
  inLayer_ = false;
  SDL_SetTextureAlphaMod(layer_, static_cast<Uint8>(layerAlpha_));
  SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
}

void SdlPainter::Fill(const Rect& r, ColorRef c, int alpha) {
  const Color k = FromColorLong(c);
  // Opaque fills skip blending and replace what is there; only a lower alpha needs the old pixels.
  SDL_SetRenderDrawBlendMode(renderer_, alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, static_cast<Uint8>(alpha));
  const SDL_Rect s = ToSdl(r);
  SDL_RenderFillRect(renderer_, &s);
}

// The outline is one pixel wide, lies inside the rectangle and is drawn opaque whatever the op's
// alpha is.
void SdlPainter::Frame(const Rect& r, ColorRef c) {
  const Color k = FromColorLong(c);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, 255);
  const SDL_Rect s = ToSdl(r);
  SDL_RenderDrawRect(renderer_, &s);
}

// Returns the width drawn, 0 for empty text, so a caller can place the next piece of the line
// right after it.
int SdlPainter::TextAt(const Font& font, ColorRef color, int alpha, std::string_view text, int x,
                       int y) {
  if (text.empty()) return 0;
  return PictureAt(RenderText(font, FromColorLong(color), text), alpha, x, y);
}

// Draws a rendered text through a texture cached under the picture's Id, so a picture with an Id
// already held costs only a copy. Returns the picture's width.
int SdlPainter::PictureAt(const Picture& rendered, int alpha, int x, int y) {
  if (rendered.Empty()) return 0;
  const Rgba32Image& img = rendered.Image();
  CachedText& cached = texts_[rendered.Id()];
  if (!cached.texture) {
    cached.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, img.Width(), img.Height());
    if (!cached.texture) {
      // The entry made by the lookup above is removed again, so no entry without a texture stays
      // behind. The width is still returned, which keeps the rest of a line in its place.
      texts_.erase(rendered.Id());
      return img.Width();
    }
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(cached.texture, nullptr, img.Pixels().data(), img.PitchBytes());
    cached.w = img.Width(), cached.h = img.Height();
    // The new text counts as drawn before the oldest goes: unmarked, it was the oldest itself
    // and was dropped before it was ever drawn.
    cached.used = ++textUses_;
    // Over the limit, the text with the smallest use count goes. The scan is linear but runs only
    // when a new text was added.
    if (texts_.size() > kTextTextures) {
      auto oldest = std::min_element(
          texts_.begin(), texts_.end(),
          [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
      texts_.erase(oldest);
    }
  }
  // Looked up afresh after the eviction; the new text carries the highest count, so it is still
  // there.
  CachedText& t = texts_.at(rendered.Id());
  t.used = ++textUses_;
  const SDL_Rect dest{x, y, t.w, t.h};
  // Set at each draw because the same texture may serve ops of different alpha.
  SDL_SetTextureAlphaMod(t.texture, static_cast<Uint8>(alpha));
  SDL_RenderCopy(renderer_, t.texture, nullptr, &dest);
  return t.w;
}

void SdlPainter::Text(const DrawOp& op, const std::string& text, const Rect& r, int align) {
  if (text.empty()) return;
  int x = r.x;
  if (align != vbLeftJustify) {
    // Measured only when the alignment needs it. A 41-pixel text centred in 100 starts at (100 -
    // 41) / 2 = 29; a text wider than the rectangle starts left of it, and just the op's clip cuts
    // it.
    const int w = TextMetrics::TextWidth(op.font, text);
    x = align == vbRightJustify ? r.x + r.w - w : r.x + (r.w - w) / 2;
  }
  TextAt(op.font, op.foreColor, AlphaOf(op), text, x, r.y);
}

void SdlPainter::LabelLine(const DrawOp& op, const std::string& text, const Rect& r, int align) {
  if (text.empty()) return;
  const Color color = FromColorLong(op.foreColor);
  Picture rendered = RenderText(op.font, color, text);
  // Never cut mid-letter: a line wider than the label ends in an ellipsis.
  if (rendered.Width() > r.w)
    rendered = RenderText(op.font, color, FitWithEllipsis(op.font, text, r.w));
  // Taken after the possible shortening, so a right-aligned or centred line is placed by the width
  // that is really drawn.
  const int w = rendered.Width();
  const int x = align == vbRightJustify ? r.x + r.w - w
                : align == vbCenter     ? r.x + (r.w - w) / 2
                                        : r.x;
  PictureAt(rendered, AlphaOf(op), x, r.y);
}

// A line under character `at` of a text drawn at (x, y), as the toolkit draws underlines.
void SdlPainter::Underline(const Font& font, ColorRef color, int alpha, std::string_view text,
                           int at, int x, int y) {
  // An index outside the text, such as -1, means no underline.
  if (at < 0 || at >= static_cast<int>(text.size())) return;
  // The line starts where the preceding characters end: its left edge is the width of the text
  // before `at`, and its length the width of that one character.
  const int from = TextMetrics::TextWidth(font, text.substr(0, static_cast<size_t>(at)));
  const int width = TextMetrics::TextWidth(font, text.substr(static_cast<size_t>(at), 1));
  Fill({x + from, y + TextMetrics::Ascent(font) + 1, std::max(1, width), 1}, color, alpha);
}

// The classic frame: border, caption bar in the activation colour, white bold caption and,
// with a control box, the close box with its cross.
void SdlPainter::DrawFrame(const DrawOp& op) {
  // An op of this kind must carry its form; the pointer is used without a test.
  const Form& f = *op.formPtr;
  const Rect& r = op.rect;
  const int caption = f.CaptionHeight();
  // Four strips rather than one filled rectangle, so the client area inside the frame is left as
  // it was. The top strip also covers the caption, which the bar then paints over.
  Fill({r.x, r.y, r.w, kFrameBorder + caption}, kSysButtonFace, 255);
  Fill({r.x, r.y, kFrameBorder, r.h}, kSysButtonFace, 255);
  Fill({r.x + r.w - kFrameBorder, r.y, kFrameBorder, r.h}, kSysButtonFace, 255);
  Fill({r.x, r.y + r.h - kFrameBorder, r.w, kFrameBorder}, kSysButtonFace, 255);
  const Rect bar{r.x + kFrameBorder, r.y + kFrameBorder, r.w - 2 * kFrameBorder, caption};
  Fill(bar, op.value ? kCaptionActive : kCaptionInactive, 255);
  Frame(r, kSysButtonShadow);
  int textRight = bar.x + bar.w;
  if (f.ControlBox()) {
    // The same square the hit test uses for the close box.
    const Rect box{bar.x + bar.w - bar.h, bar.y, bar.h, bar.h};
    const Rect face{box.x + 2, box.y + 2, box.w - 4, box.h - 4};
    Fill(face, kSysButtonFace, 255);
    Frame(face, kSysButtonShadow);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Each diagonal is drawn twice, one pixel apart, to make it two pixels thick. On a face 14
    // wide starting at 0, l is 3 and rr is 10: the strokes run over columns 3..9 and 4..10,
    // leaving 3 free on both sides.
    const int l = face.x + 3, t = face.y + 3, rr = face.x + face.w - 4, b = face.y + face.h - 4;
    for (int d = 0; d <= 1; ++d) {
      SDL_RenderDrawLine(renderer_, l + d, t, rr + d - 1, b);
      SDL_RenderDrawLine(renderer_, l + d, b, rr + d - 1, t);
    }
    textRight = box.x;
  }
  // The title's clip ends at the close box, or at the bar's end without one. It replaces the op's
  // clip, and Draw removes it when the op is done.
  const SDL_Rect clip = ToSdl(Rect{bar.x, bar.y, std::max(0, textRight - bar.x), bar.h});
  SDL_RenderSetClipRect(renderer_, &clip);
  // A title longer than the bar ends in an ellipsis, as the system's own title bars do.
  const int room = textRight - bar.x - 3;
  Picture title = RenderText(op.font, FromColorLong(kWhite), op.text);
  if (title.Width() > room)
    title = RenderText(op.font, FromColorLong(kWhite), FitWithEllipsis(op.font, op.text, room));
  PictureAt(title, 255, bar.x + 3, bar.y + LineTopInBand(op.font, bar.h, true));
}

void SdlPainter::DrawTextBox(const DrawOp& op) {
  const Rect& r = op.rect;
  if (op.opaque) Fill(r, op.backColor, AlphaOf(op));
  const auto* box = dynamic_cast<const TextBox*>(op.controlPtr);
  // An op that does not come from a TextBox gets its text on one line, 2 pixels in, with no
  // border, selection or scroll bar.
  if (box == nullptr) {
    Text(op, op.text, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, vbLeftJustify);
    return;
  }
  const bool enabled = box->EffectivelyEnabled();
  const ColorRef color = enabled ? op.foreColor : kSysGrayText;
  if (box->BorderStyle() == 1) Frame(r, kSysButtonShadow);
  // The selection shows while the box has the focus: highlight behind highlight text.
  const int selFrom = box->HasFocus() ? box->SelStart() : 0;
  const int selTo = box->HasFocus() ? box->SelStart() + box->SelLength() : 0;
  // The bar's 16 pixels, plus one for the border beside it; the text is clipped short of both.
  const int barW = box->HasScrollBar() ? 16 + (box->BorderStyle() == 1 ? 1 : 0) : 0;
  canvas_.ClipTo({r.x, r.y, r.w - barW, r.h});
  const auto& lines = box->Layout();
  const int skip = std::max(1, TextMetrics::LineSkip(op.font));
  const int textH = TextMetrics::TextHeight(op.font);
  // The line offsets index this string, so op.text must be the text the box was laid out from; a
  // start beyond its end would make substr throw.
  const std::string_view shown(op.text);
  // A single-line box ignores TopLine and starts at its first line.
  const size_t first = box->MultiLine() ? static_cast<size_t>(box->TopLine()) : 0;
  int y = r.y + 2;
  for (size_t i = first; i < lines.size() && y < r.y + r.h; ++i, y += skip) {
    const TextLine& line = lines[i];
    // Clamping the selection to the line gives three parts: before a, a to b, and after b. A line
    // of 5 characters at 10 with a selection of 12..20 gives a = 12 and b = 15, so 10..11 are
    // plain and 12..14 highlighted. Without focus both ends are 0, so a equals b and the whole
    // line is plain.
    const int a = std::clamp(selFrom, line.start, line.start + line.length);
    const int b = std::clamp(selTo, line.start, line.start + line.length);
    auto part = [&](int from, int to) {
      return shown.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    };
    int x = r.x + 2;
    x += TextAt(op.font, color, AlphaOf(op), part(line.start, a), x, y);
    if (b > a) {
      const int w = TextMetrics::TextWidth(op.font, part(a, b));
      // The highlight goes down before its text, which would otherwise be covered.
      Fill({x, y, w, textH}, kSysHighlight, 255);
      x += TextAt(op.font, kSysHighlightText, 255, part(a, b), x, y);
    }
    TextAt(op.font, color, AlphaOf(op), part(b, line.start + line.length), x, y);
  }
  // The scroll bar lies in the strip the text was kept out of, so the op's own clip must be back
  // before it is painted.
  canvas_.ResetClip();
  if (box->HasScrollBar()) box->ScrollBar().Paint(canvas_, enabled, {r.x, r.y});
}

// Each visible line in stretches of one style; links underlined in their own colour.
void SdlPainter::DrawRichText(const DrawOp& op) {
  const Rect& r = op.rect;
  if (op.opaque) Fill(r, op.backColor, AlphaOf(op));
  const auto* box = dynamic_cast<const RichTextBox*>(op.controlPtr);
  if (box == nullptr) return;
  const auto& lines = box->Layout();
  const std::string_view shown(op.text);
  const auto links = box->Links();
  auto inLink = [&](int i) {
    for (const auto& [start, length] : links)
      if (i >= start && i < start + length) return true;
    return false;
  };
  // The selection shows on highlight while the box has the focus.
  const bool focused = box->HasFocus();
  const int selFrom = box->SelStart(), selTo = box->SelStart() + box->SelLength();
  auto inSel = [&](int i) { return focused && i >= selFrom && i < selTo; };
  const int skip = TextMetrics::LineSkip(op.font);
  int y = r.y + 2;
  for (size_t li = static_cast<size_t>(box->TopLine()); li < lines.size() && y < r.y + r.h; ++li) {
    const TextLine& line = lines[li];
    int x = r.x + 2;
    for (int i = line.start; i < line.start + line.length;) {
      const TextStyle st = box->StyleAt(i);
      const bool link = inLink(i);
      const bool sel = inSel(i);
      int j = i + 1;
      while (j < line.start + line.length && box->StyleAt(j) == st && inLink(j) == link &&
             inSel(j) == sel)
        ++j;
      // Bold and italic change the widths, so each stretch is measured with the font it is drawn
      // in; x would drift otherwise.
      Font font = op.font;
      font.Bold = st.bold;
      font.Italic = st.italic;
      const auto part = shown.substr(static_cast<size_t>(i), static_cast<size_t>(j - i));
      const int w = TextMetrics::TextWidth(font, part);
      // Filled to the full line distance rather than the text height, so that selected lines join
      // without gaps.
      if (sel) Fill({x, y, w, skip}, kSysHighlight, AlphaOf(op));
      TextAt(font, sel ? kSysHighlightText : static_cast<ColorRef>(st.color & 0xFFFFFF),
             AlphaOf(op), part, x, y);
      if (link)
        Fill({x, y + TextMetrics::Ascent(font) + 1, w, 1},
             static_cast<ColorRef>(st.color & 0xFFFFFF), AlphaOf(op));
      x += w;
      i = j;
    }
    y += skip;
  }
  canvas_.opClip = op.clip;
  box->PaintScrollBar(canvas_, {r.x, r.y});
}

void SdlPainter::SdlCanvas::ClipTo(const Rect& r) {
  // Cut against the op's clip, so a control can narrow its drawing area but not widen it.
  const SDL_Rect clip = ToSdl(r.Intersect(opClip));
  SDL_RenderSetClipRect(painter.renderer_, &clip);
}

void SdlPainter::SdlCanvas::ResetClip() {
  // Goes back to the op's clip, not to an unclipped target.
  const SDL_Rect clip = ToSdl(opClip);
  SDL_RenderSetClipRect(painter.renderer_, &clip);
}

void SdlPainter::Draw(const DrawOp& op) {
  // Only the first op of a compose can get here with the clear still pending; one that covers the
  // screen by itself just drops the flag.
  if (clearPending_) {
    if (FillsScreen(op)) {
      clearPending_ = false;
    } else {
      ClearIfPending();
    }
  }
  // Must be set before the op is drawn, because ClipTo and ResetClip work from it.
  canvas_.opClip = op.clip;
  const SDL_Rect clip = ToSdl(op.clip);
  SDL_RenderSetClipRect(renderer_, &clip);
  const Rect& r = op.rect;
  const int alpha = AlphaOf(op);
  switch (op.kind) {
    case DrawKind::FormBack: {
      const Form& f = *op.formPtr;
      const Point o = f.ClientOrigin();
      const auto& px = f.BackgroundPixels();
      SDL_Texture* t =
          Upload(-1000000 - f.Id(), f.BackgroundVersion(), f.ScaleWidth(), f.ScaleHeight(), px);
      const SDL_Rect dest{o.x, o.y, f.ScaleWidth(), f.ScaleHeight()};
      // A keyed form has no back colour of its own under the keyed pixels. An unkeyed
      // background is opaque (the back colour is in it), so where it covers the whole form at
      // full alpha the fill under it would be overwritten pixel for pixel.
      const bool keyed = f.TransparentKey() || f.GetHitMask();
      // The fill is skipped only if the texture exists, is drawn at full alpha and reaches all
      // four edges of the op's rectangle. If the upload failed, the back colour is still painted.
      const bool covered = t != nullptr && alpha == 255 && dest.x <= r.x && dest.y <= r.y &&
                           dest.x + dest.w >= r.x + r.w && dest.y + dest.h >= r.y + r.h;
      if (!keyed && !covered) Fill(r, op.backColor, alpha);
      if (t) {
        SDL_SetTextureBlendMode(t, f.TransparentKey() ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(alpha));
        // Without blending SDL would ignore the alpha, so a fading form needs it even when it is
        // not keyed.
        if (alpha < 255) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, t, nullptr, &dest);
      }
      break;
    }
    case DrawKind::FormFrame:
      DrawFrame(op);
      break;
    case DrawKind::Label:
      if (op.opaque) Fill(r, op.backColor, alpha);
      if (const auto* l = dynamic_cast<const Label*>(op.controlPtr)) {
        // A copy, since the op is const and a disabled label needs another text colour.
        DrawOp text = op;
        if (!l->Enabled()) text.foreColor = kSysGrayText;
        const auto lines = l->DisplayLines();
        // A single line taller than the label rises so that its descenders stay inside it.
        int y = r.y + (lines.size() == 1 ? LineTopInBand(op.font, r.h, false) : 0);
        for (const auto& line : lines) {
          // Each line gets the label's full height although it starts lower; LabelLine uses just
          // the position and width, and the op's clip cuts what runs past the bottom.
          LabelLine(text, line, {r.x, y, r.w, r.h}, l->Alignment());
          y += TextMetrics::LineSkip(op.font);
        }
        if (l->BorderStyle() != 0) Frame(r, 0);
      }
      break;
    case DrawKind::Image:
      if (const auto* i = dynamic_cast<const Image*>(op.controlPtr);
          i && !i->GetPicture().Empty()) {
        const Picture& p = i->GetPicture();
        const Rgba32Image& img = p.Image();
        // The low 28 bits of the Id put the key between -2000000000 and -1731564545, apart from
        // the form keys that count down from -1000000. Two pictures that agree in those bits share
        // a slot, but the full Id is passed as the version, so the right pixels are uploaded.
        if (SDL_Texture* t = Upload(-2000000000 + static_cast<int>(p.Id() & 0xfffffff), p.Id(),
                                    img.Width(), img.Height(), img.Pixels())) {
          const SDL_Rect dest =
              i->Stretch() ? ToSdl(r) : SDL_Rect{r.x, r.y, img.Width(), img.Height()};
          SDL_SetTextureAlphaMod(t, static_cast<Uint8>(alpha));
          SDL_RenderCopy(renderer_, t, nullptr, &dest);
        }
      }
      break;
    case DrawKind::Shape:
      Frame(r, op.foreColor);
      break;
    case DrawKind::PictureBox: {
      const auto* box = dynamic_cast<const PictureBox*>(op.controlPtr);
      if (!box) break;
      const SDL_Rect dest = ToSdl(r);
      // Three sources in order: the shown texture, then the box's target texture, then its image
      // uploaded from memory. From the first, only the box's own width and height are taken, from
      // the top left corner.
      if (SDL_Texture* shown = box->ShownTexture()) {
        const SDL_Rect area{0, 0, box->Width(), box->Height()};
        SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(shown, 255);
        SDL_RenderCopy(renderer_, shown, &area, &dest);
        break;
      }
      SDL_Texture* t = box->TargetTexture();
      if (!t) {
        const Rgba32Image& img = box->ReadImage();
        // The layer version lets an unchanged image reuse its texture instead of being uploaded at
        // each draw.
        t = Upload(box->Id(), box->LayerVersion(), img.Width(), img.Height(), img.Pixels());
      }
      if (t) {
        // Opaque: whatever alpha the engine left in its target.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_RenderCopy(renderer_, t, nullptr, &dest);
      }
      break;
    }
    case DrawKind::TextBox:
      DrawTextBox(op);
      break;
    case DrawKind::RichTextBox:
      DrawRichText(op);
      break;
    case DrawKind::CheckBox: {
      // The back stays transparent; the box is white with a black tick whatever the caption's
      // colour, so it shows on a black form too.
      const bool enabled = op.controlPtr == nullptr || op.controlPtr->Enabled();
      // The mark is 13 pixels high and centred: a row of 17 puts it 2 pixels down. Only the value
      // 1 draws the tick. The caption starts at 17, which leaves a gap of 4 beside the mark.
      canvas_.CheckMark(r.x, r.y + (r.h - 13) / 2, op.value == 1, enabled ? 0 : kSysGrayText);
      DrawOp text = op;
      if (!enabled) text.foreColor = kSysGrayText;
      Text(text, op.text, {r.x + 17, r.y + LineTopInBand(op.font, r.h, true), r.w - 17, r.h},
           vbLeftJustify);
      break;
    }
    case DrawKind::CommandButton: {
      Fill(r, op.backColor, alpha);
      Frame(r, kSysButtonShadow);
      const int textW = TextMetrics::TextWidth(op.font, op.text);
      const int x = r.x + (r.w - textW) / 2, y = r.y + LineTopInBand(op.font, r.h, true);
      const ColorRef color =
          op.controlPtr && !op.controlPtr->Enabled() ? kSysGrayText : op.foreColor;
      TextAt(op.font, color, alpha, op.text, x, y);
      // For a button op.value is the index of the character to underline.
      Underline(op.font, color, alpha, op.text, op.value, x, y);
      break;
    }
    case DrawKind::FocusRect:
      canvas_.FocusRect(r);
      break;
    case DrawKind::ListBox:
    case DrawKind::ComboBox:
    case DrawKind::ComboList:
    case DrawKind::OptionButton:
    case DrawKind::ScrollBar:
    case DrawKind::Frame:
    case DrawKind::ProgressBar:
    case DrawKind::Menu:
      // These kinds draw themselves through the canvas; the control is asked first, and the form
      // only when the op has no control.
      if (op.controlPtr)
        op.controlPtr->Paint(canvas_, op);
      else if (op.formPtr)
        op.formPtr->Paint(canvas_, op);
      break;
    case DrawKind::Caret:
      Fill(r, op.foreColor, 255);
      break;
    case DrawKind::Tooltip:
      Fill(r, op.backColor, 255);
      Frame(r, 0);
      TextAt(op.font, op.foreColor, 255, op.text, r.x + 4, r.y + 2);
      break;
  }
  // Clipping is turned off again so that what follows, such as copying a layer to the screen, is
  // not cut to this op.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::Present() {
  if (!screen_) return;
  // Saved here separately, since presenting may happen outside a compose, when BeginCompose's copy
  // is gone.
  const auto saved = SaveState();
  Bind(nullptr);
  // The screen replaces the window's pixels whatever alpha the drawing left in it.
  SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  RestoreState(*saved);
}

Rgb24Image SdlPainter::Read(const Rect& rect) {
  if (!screen_) return {};
  const auto saved = SaveState();
  // Read from the screen texture rather than the window, whose contents are undefined after a
  // present. It therefore works after Present too, and the rectangle is in the screen's pixels.
  // Before the first compose there is no texture and the image is empty.
  Bind(screen_);
  Rgb24Image image = ReadRendererPixels(renderer_, CaptureRect{rect.x, rect.y, rect.w, rect.h});
  RestoreState(*saved);
  return image;
}

// Cursor changes draw nothing here.
void SdlPainter::CursorChanged(const std::string&) {}

}  // namespace ui
