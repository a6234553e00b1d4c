// The OpenGL renderer probe. Xlib and GLX are loaded at run time, as SDL loads them: the program
// links neither, and a machine without OpenGL still runs it. The X headers stay in this file.
#include "platform/gfx/GlRendererProbe.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace gfx {

namespace {

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// A library loaded for the probe's length; the loader keeps it when the program has it already.
class Library {
 public:
  explicit Library(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool Loaded() const { return handle_ != nullptr; }
  template <typename F>
  bool Get(F*& fn, const char* name) const {
    fn = reinterpret_cast<F*>(dlsym(handle_, name));
    return fn != nullptr;
  }

 private:
  void* handle_;
};

struct Xlib {
  decltype(&::XOpenDisplay) openDisplay;
  decltype(&::XCloseDisplay) closeDisplay;
  decltype(&::XDisplayString) displayString;
  decltype(&::XDefaultScreen) defaultScreen;
  decltype(&::XSetErrorHandler) setErrorHandler;
  bool Load(const Library& x) {
    return x.Get(openDisplay, "XOpenDisplay") && x.Get(closeDisplay, "XCloseDisplay") &&
           x.Get(displayString, "XDisplayString") && x.Get(defaultScreen, "XDefaultScreen") &&
           x.Get(setErrorHandler, "XSetErrorHandler");
  }
};

struct Glx {
  decltype(&::glXQueryExtension) queryExtension;
  decltype(&::glXQueryExtensionsString) extensions;
  decltype(&::glXGetProcAddressARB) procAddress;
  bool Load(const Library& gl) {
    return gl.Get(queryExtension, "glXQueryExtension") &&
           gl.Get(extensions, "glXQueryExtensionsString") &&
           gl.Get(procAddress, "glXGetProcAddressARB");
  }
};

bool HasExtension(const char* list, std::string_view name) {
  for (std::string_view rest = list != nullptr ? list : ""; !rest.empty();) {
    const size_t end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return false;
}

// The renderer's name as Mesa's renderer query gives it for the default screen, without a
// context: the device's own name, which GL_RENDERER also reports unless Mesa's configuration
// renames it for applications. nullopt without GLX or without that query (an OpenGL that is not
// Mesa's, or indirect rendering).
std::optional<std::string> RendererName(Display* dpy, const Xlib& x, const Glx& glx) {
  int errorBase = 0, eventBase = 0;
  if (!glx.queryExtension(dpy, &errorBase, &eventBase)) return std::nullopt;
  // The screen the display name chose, as SDL's own connection does. Listing its extensions
  // loads the screen's driver.
  const int screen = x.defaultScreen(dpy);
  if (!HasExtension(glx.extensions(dpy, screen), "GLX_MESA_query_renderer")) return std::nullopt;
  const auto query = reinterpret_cast<PFNGLXQUERYRENDERERSTRINGMESAPROC>(
      glx.procAddress(reinterpret_cast<const GLubyte*>("glXQueryRendererStringMESA")));
  const char* name =
      query != nullptr ? query(dpy, screen, 0, GLX_RENDERER_DEVICE_ID_MESA) : nullptr;
  if (name == nullptr) return std::nullopt;
  return std::string(name);
}

}  // namespace

std::optional<std::string> ProbeGlRenderer(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  const Library x11("libX11.so.6");
  Xlib x{};
  if (!x11.Loaded() || !x.Load(x11)) return std::nullopt;
  // The library SDL's OpenGL renderer would load.
  const char* glName = std::getenv("SDL_OPENGL_LIBRARY");
  const Library gl(glName != nullptr && *glName != '\0' ? glName : "libGL.so.1");
  Glx glx{};
  if (!gl.Loaded() || !glx.Load(gl)) return std::nullopt;

  // A failed request on the probe's connection ends the probe, not the program.
  const auto previous = x.setErrorHandler(IgnoreXError);
  std::optional<std::string> name;
  if (Display* dpy = x.openDisplay(x.displayString(wm.info.x11.display))) {
    name = RendererName(dpy, x, glx);
    // Closing the connection frees its GLX screens and with them the driver and its threads
    // (it waits for the requests still under way, whose errors the handler takes).
    x.closeDisplay(dpy);
  }
  x.setErrorHandler(previous);
  return name;
}

}  // namespace gfx
