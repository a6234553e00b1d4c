// The painter over the SDL renderer: draws a compose into a screen target texture, presents it
// to the window and reads it back; saves and restores the renderer's state around every step.
#pragma once

#include <SDL_render.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

 private:
  struct Saved;
  struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int w = 0;
    int h = 0;
  };
  SDL_Texture* Upload(int key, uint64_t version, int w, int h, const std::vector<uint32_t>& argb);
  void Fill(const Rect& r, ColorRef c, int alpha);
  void Frame(const Rect& r, ColorRef c);
  void Text(const DrawOp& op, const std::string& text, const Rect& r, int align);
  void Bind(SDL_Texture* target);

  SDL_Renderer* renderer_;
  int width_;
  int height_;
  SDL_Texture* screen_ = nullptr;
  SDL_Texture* layer_ = nullptr;
  int layerAlpha_ = 255;
  std::unique_ptr<Saved> saved_;
  std::map<int, Cached> cache_;  // by form id (backgrounds) and control id (layers)
};

}  // namespace ui
