// The painter over the SDL renderer: draws a compose into a screen target texture, presents it
// to the window and reads it back; saves and restores the renderer's state around every step.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Painter.h"

namespace ui {

class SdlPainter final : public Painter {
 public:
  SdlPainter(SDL_Renderer* renderer, int width, int height);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  void BeginCompose(int width, int height) override;
  void BeginLayer(const Rect& rect, int alpha) override;
  void EndLayer() override;
  void Draw(const DrawOp& op) override;
  void EndCompose() override;
  void Present() override;
  Rgb24Image Read(const Rect& rect) override;
  void CursorChanged(const std::string& description) override;

  // The renderer lost its textures: everything cached is made again.
  void DropTextures();

  // Rendered texts kept as textures at most; the least recently drawn go first.
  static constexpr size_t kTextTextures = 1024;
  size_t TextTextureCount() const { return texts_.size(); }

 private:
  struct Saved;
  struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int w = 0;
    int h = 0;
  };
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    uint64_t used = 0;
  };
  SDL_Texture* Upload(int key, uint64_t version, int w, int h, const std::vector<uint32_t>& argb);
  void Fill(const Rect& r, ColorRef c, int alpha);
  void Frame(const Rect& r, ColorRef c);
  // One line of text with its top-left at (x, y); returns its width.
  int TextAt(const Font& font, ColorRef color, int alpha, std::string_view text, int x, int y);
  // A rendered text's picture at (x, y); its width.
  int PictureAt(const Picture& rendered, int alpha, int x, int y);
  void Text(const DrawOp& op, const std::string& text, const Rect& r, int align);
  // One line of a label in its row of the label: aligned, and ending in "..." when wider.
  void LabelLine(const DrawOp& op, const std::string& text, const Rect& r, int align);
  void Underline(const Font& font, ColorRef color, int alpha, std::string_view text, int at, int x,
                 int y);
  void DrawFrame(const DrawOp& op);
  void DrawTextBox(const DrawOp& op);
  void DrawRichText(const DrawOp& op);
  void Bind(SDL_Texture* target);
  // The screen's clear, held back from BeginCompose until the first op shows whether it
  // fills the whole screen with opaque pixels anyway.
  void ClearIfPending();
  bool FillsScreen(const DrawOp& op) const;
  // The op's alpha, or full inside a layer (the layer applies the form's alpha once).
  int AlphaOf(const DrawOp& op) const { return inLayer_ ? 255 : op.alpha; }
  std::unique_ptr<Saved> SaveState() const;
  void RestoreState(const Saved& saved);

  SDL_Renderer* renderer_;
  int width_;
  int height_;
  SDL_Texture* screen_ = nullptr;
  SDL_Texture* layer_ = nullptr;
  int layerAlpha_ = 255;
  bool inLayer_ = false;
  bool clearPending_ = false;
  std::unique_ptr<Saved> saved_;
  std::map<int, Cached> cache_;           // by form id (backgrounds), control id (layers), picture
  std::map<uint64_t, CachedText> texts_;  // by rendered picture id
  uint64_t textUses_ = 0;
  // What the kinds that draw themselves draw with, clipped to the op being drawn.
  struct SdlCanvas final : Canvas {
    explicit SdlCanvas(SdlPainter& p) : painter(p) {}
    void FillRect(const Rect& r, ColorRef color) override { painter.Fill(r, color, 255); }
    void FrameRect(const Rect& r, ColorRef color) override { painter.Frame(r, color); }
    int DrawText(const Font& font, ColorRef color, std::string_view text, int x, int y) override {
      return painter.TextAt(font, color, 255, text, x, y);
    }
    void ClipTo(const Rect& r) override;
    void ResetClip() override;
    SdlPainter& painter;
    Rect opClip;
  };
  SdlCanvas canvas_{*this};
};

}  // namespace ui
