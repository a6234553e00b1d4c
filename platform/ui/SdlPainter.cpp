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
  bool clipped = false;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};

namespace {
SDL_Rect ToSdl(const Rect& r) {
  return SDL_Rect{r.x, r.y, r.w, r.h};
}
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {}

SdlPainter::~SdlPainter() {
  DropTextures();
}

void SdlPainter::DropTextures() {
  for (auto& [key, c] : cache_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  cache_.clear();
  if (screen_) SDL_DestroyTexture(screen_);
  if (layer_) SDL_DestroyTexture(layer_);
  screen_ = layer_ = nullptr;
}

void SdlPainter::Bind(SDL_Texture* target) {
  SDL_SetRenderTarget(renderer_, target);
}

SDL_Texture* SdlPainter::Upload(int key, uint64_t version, int w, int h,
                                const std::vector<uint32_t>& argb) {
  if (w <= 0 || h <= 0 || argb.size() < static_cast<size_t>(w) * h) return nullptr;
  Cached& c = cache_[key];
  if (c.texture && c.version == version && c.w == w && c.h == h) return c.texture;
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
  saved_ = std::make_unique<Saved>();
  Saved& s = *saved_;
  s.target = SDL_GetRenderTarget(renderer_);
  SDL_RenderGetViewport(renderer_, &s.viewport);
  s.clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &s.clip);
  SDL_GetRenderDrawColor(renderer_, &s.r, &s.g, &s.b, &s.a);
  SDL_GetRenderDrawBlendMode(renderer_, &s.blend);
  if (!screen_ || width != width_ || height != height_) {
    if (screen_) SDL_DestroyTexture(screen_);
    width_ = width, height_ = height;
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width_, height_);
  }
  Bind(screen_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SdlPainter::EndCompose() {
  if (!saved_) return;
  const Saved& s = *saved_;
  Bind(s.target);
  SDL_RenderSetViewport(renderer_, &s.viewport);
  SDL_RenderSetClipRect(renderer_, s.clipped ? &s.clip : nullptr);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_SetRenderDrawBlendMode(renderer_, s.blend);
  saved_.reset();
}

void SdlPainter::BeginLayer(const Rect&, int alpha) {
  if (!layer_) {
    layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               width_, height_);
    if (layer_) SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_BLEND);
  }
  layerAlpha_ = alpha;
  Bind(layer_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
}

void SdlPainter::EndLayer() {
  Bind(screen_);
  if (!layer_) return;
  SDL_SetTextureAlphaMod(layer_, static_cast<Uint8>(layerAlpha_));
  SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
}

void SdlPainter::Fill(const Rect& r, ColorRef c, int alpha) {
  const Color k = FromColorLong(c);
  SDL_SetRenderDrawBlendMode(renderer_, alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, static_cast<Uint8>(alpha));
  const SDL_Rect s = ToSdl(r);
  SDL_RenderFillRect(renderer_, &s);
}

void SdlPainter::Frame(const Rect& r, ColorRef c) {
  const Color k = FromColorLong(c);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, 255);
  const SDL_Rect s = ToSdl(r);
  SDL_RenderDrawRect(renderer_, &s);
}

void SdlPainter::Text(const DrawOp& op, const std::string& text, const Rect& r, int align) {
  if (text.empty() || !op.controlPtr) return;
  const ui::Font font = op.controlPtr->Font();
  const Picture rendered = RenderText(font, FromColorLong(op.foreColor), text);
  if (rendered.Empty()) return;
  const Rgba32Image& img = rendered.Image();
  SDL_Texture* t = Upload(-static_cast<int>(rendered.Id() & 0x3fffffff) - 1, rendered.Id(),
                          img.Width(), img.Height(), img.Pixels());
  if (!t) return;
  int x = r.x;
  if (align == vbRightJustify) x = r.x + r.w - img.Width();
  if (align == vbCenter) x = r.x + (r.w - img.Width()) / 2;
  const SDL_Rect dest{x, r.y, img.Width(), img.Height()};
  SDL_SetTextureAlphaMod(t, static_cast<Uint8>(op.alpha));
  SDL_RenderCopy(renderer_, t, nullptr, &dest);
}

void SdlPainter::Draw(const DrawOp& op) {
  const SDL_Rect clip = ToSdl(op.clip);
  SDL_RenderSetClipRect(renderer_, &clip);
  const Rect& r = op.rect;
  switch (op.kind) {
    case DrawKind::FormBack: {
      const Form& f = *op.formPtr;
      // A keyed form has no back colour of its own under the keyed pixels.
      if (!f.TransparentKey() && !f.GetHitMask()) Fill(r, op.backColor, op.alpha);
      const Point o = f.ClientOrigin();
      const auto& px = f.BackgroundPixels();
      if (SDL_Texture* t = Upload(-1000000 - f.Id(), f.BackgroundVersion(), f.ScaleWidth(),
                                  f.ScaleHeight(), px)) {
        const SDL_Rect dest{o.x, o.y, f.ScaleWidth(), f.ScaleHeight()};
        SDL_SetTextureBlendMode(t, f.TransparentKey() ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, t, nullptr, &dest);
      }
      break;
    }
    case DrawKind::FormFrame: {
      Fill({r.x, r.y, r.w, kFrameBorder + op.formPtr->CaptionHeight()}, kSysButtonFace, 255);
      const Rect bar{r.x + kFrameBorder, r.y + kFrameBorder, r.w - 2 * kFrameBorder,
                     op.formPtr->CaptionHeight()};
      Fill(bar, op.value ? ToColorLong(Rgb(10, 36, 106)) : ToColorLong(Rgb(128, 128, 128)), 255);
      Frame(r, kSysButtonShadow);
      break;
    }
    case DrawKind::Label:
      if (op.opaque) Fill(r, op.backColor, op.alpha);
      if (const auto* l = dynamic_cast<const Label*>(op.controlPtr)) {
        int y = r.y;
        for (const auto& line : l->Lines()) {
          Text(op, line, {r.x, y, r.w, r.h}, l->Alignment());
          y += TextMetrics::LineSkip(op.controlPtr->Font());
        }
      }
      break;
    case DrawKind::Image:
      if (const auto* i = dynamic_cast<const Image*>(op.controlPtr);
          i && !i->GetPicture().Empty()) {
        const Picture& p = i->GetPicture();
        const Rgba32Image& img = p.Image();
        if (SDL_Texture* t = Upload(-2000000000 + static_cast<int>(p.Id() & 0xfffffff), p.Id(),
                                    img.Width(), img.Height(), img.Pixels())) {
          const SDL_Rect dest =
              i->Stretch() ? ToSdl(r) : SDL_Rect{r.x, r.y, img.Width(), img.Height()};
          SDL_SetTextureAlphaMod(t, static_cast<Uint8>(op.alpha));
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
      SDL_Texture* t = box->TargetTexture();
      if (!t) {
        const Rgba32Image& img = box->ReadImage();
        t = Upload(box->Id(), box->LayerVersion(), img.Width(), img.Height(), img.Pixels());
      }
      if (t) {
        // Opaque: whatever alpha the engine left in its target.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        const SDL_Rect dest = ToSdl(r);
        SDL_RenderCopy(renderer_, t, nullptr, &dest);
      }
      break;
    }
    case DrawKind::TextBox:
    case DrawKind::RichTextBox:
      if (op.opaque) Fill(r, op.backColor, op.alpha);
      Text(op, op.text, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, vbLeftJustify);
      break;
    case DrawKind::CheckBox: {
      Frame({r.x, r.y + (r.h - 13) / 2, 13, 13}, 0);
      if (op.value == 1) Fill({r.x + 3, r.y + (r.h - 13) / 2 + 3, 7, 7}, op.foreColor, 255);
      Text(op, op.text, {r.x + 17, r.y, r.w - 17, r.h}, vbLeftJustify);
      break;
    }
    case DrawKind::CommandButton:
      Fill(r, op.backColor, op.alpha);
      Frame(r, kSysButtonShadow);
      Text(op, op.text, {r.x, r.y + 4, r.w, r.h}, vbCenter);
      break;
    case DrawKind::Caret:
      Fill({r.x + 2, r.y + 2, 1, std::max(1, r.h - 4)}, op.foreColor, 255);
      break;
    case DrawKind::Tooltip:
      Fill(r, op.backColor, 255);
      Frame(r, 0);
      break;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlPainter::Present() {
  if (!screen_) return;
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  Bind(nullptr);
  SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  Bind(before);
}

Rgb24Image SdlPainter::Read(const Rect& rect) {
  if (!screen_) return {};
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  Bind(screen_);
  Rgb24Image image = ReadRendererPixels(renderer_, CaptureRect{rect.x, rect.y, rect.w, rect.h});
  Bind(before);
  return image;
}

void SdlPainter::CursorChanged(const std::string&) {}

}  // namespace ui
