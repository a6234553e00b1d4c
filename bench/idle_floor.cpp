// The floor the client standing still in the world is measured against: a program that links
// only SDL2, opens an 800 x 600 window with SDL's software renderer on the display it is given
// and presents one whole 800 x 600 picture about 64 times a second, the least a window showing
// the game's limited frame rate can do. It says "ready" after its first frame and runs until it
// is killed.
#include <SDL.h>

#include <cstdio>
#include <vector>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Brannoch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        800, 600, SDL_WINDOW_BORDERLESS);
  if (window == nullptr) return 1;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) return 1;
  SDL_Texture* picture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 800, 600);
  if (picture == nullptr) return 1;
  std::vector<Uint32> pixels(800 * 600);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = 0xFF000000u | static_cast<Uint32>(i * 2654435761u >> 8);
  }
  SDL_UpdateTexture(picture, nullptr, pixels.data(), 800 * 4);
  bool said = false;
  const Uint32 start = SDL_GetTicks();
  for (Uint32 frame = 0;; ++frame) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    if (!said) {
      std::puts("ready");
      std::fflush(stdout);
      said = true;
    }
    // About 64 frames a second: frame k is due at 15.5 k ms.
    const Uint32 due = static_cast<Uint32>((frame + 1) * 15.5);
    const Uint32 now = SDL_GetTicks() - start;
    if (now < due) SDL_Delay(due - now);
  }
}
