// Which OpenGL a window's display offers, asked without making the window an OpenGL window.
#pragma once

#include <SDL_video.h>

#include <optional>
#include <string>

namespace gfx {

// The name of the renderer (as in GL_RENDERER) that Mesa's OpenGL would draw with on `window`'s
// X display, read without a context through an X connection of the probe's own, closed before
// it returns: Mesa keeps a display's driver, with a processor rasterizer's worker threads, until
// that display connection closes, so nothing of it stays in the program. The window itself is
// not touched. nullopt when it cannot tell: not an X11 window, no OpenGL library, no GLX on the
// display, or an OpenGL without Mesa's renderer query (another vendor's, indirect rendering).
std::optional<std::string> ProbeGlRenderer(SDL_Window* window);

}  // namespace gfx
