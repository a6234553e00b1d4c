// The mouse speed over XInput2 device properties, with a session value where there are none.
#include "platform/ui/MouseSpeed.h"

// Before the X11 headers, whose macros (None, Status) would clash with the toolkit's names.
#include "platform/ui/App.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace ui {

namespace {

// The session's value where the system keeps none, and the fake of a test.
struct MouseSpeedState {
  int32_t SessionSpeed = 10;
  FakeMouseSpeed* Fake = nullptr;
};
MouseSpeedState State;

int32_t Clamp(int32_t Speed) {
  return std::clamp(Speed, 1, 20);
}

// The X display of the program's window; null off X11 or before the window exists.
Display* WindowDisplay() {
  SDL_Window* window = App::Get().Initialised() ? App::Get().Window() : nullptr;
  if (!window) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// Calls Visit(device, property) for every pointer device that has libinput's speed property.
template <class F>
bool EachAccelDevice(Display* display, F&& Visit) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  const Atom property = XInternAtom(display, "libinput Accel Speed", True);
  if (property == None) return false;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  if (!devices) return false;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    if (devices[i].use != XISlavePointer) continue;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XIGetProperty(display, devices[i].deviceid, property, 0, 1, False, AnyPropertyType, &type,
                      &format, &items, &after, &data) != Success) {
      continue;
    }
    if (data && format == 32 && items == 1) {
      float value = 0;
      std::memcpy(&value, data, sizeof value);
      any = Visit(devices[i].deviceid, property, type, value) || any;
    }
    if (data) XFree(data);
  }
  XIFreeDeviceInfo(devices);
  return any;
}

}  // namespace

double MouseSpeedToAccel(int32_t Speed) {
  return std::clamp((Clamp(Speed) - 10) / 10.0, -1.0, 1.0);
}

int32_t AccelToMouseSpeed(double Accel) {
  return Clamp(static_cast<int32_t>(std::lround(10 * Accel + 10)));
}

int32_t MouseSpeed() {
  if (State.Fake) return State.Fake->speed_;
  if (Display* display = WindowDisplay()) {
    std::optional<int32_t> first;
    EachAccelDevice(display, [&](int, Atom, Atom, float value) {
      if (!first) first = AccelToMouseSpeed(value);
      return true;
    });
    if (first) return *first;
  }
  return State.SessionSpeed;
}

void SetMouseSpeed(int32_t Speed) {
  Speed = Clamp(Speed);
  if (State.Fake) {
    State.Fake->speed_ = Speed;
    ++State.Fake->sets_;
    return;
  }
  State.SessionSpeed = Speed;
  Display* display = WindowDisplay();
  if (!display) return;
  const float accel = static_cast<float>(MouseSpeedToAccel(Speed));
  EachAccelDevice(display, [&](int device, Atom property, Atom type, float) {
    unsigned char data[sizeof accel];
    std::memcpy(data, &accel, sizeof accel);
    XIChangeProperty(display, device, property, type, 32, PropModeReplace, data, 1);
    return true;
  });
  XFlush(display);
}

FakeMouseSpeed::FakeMouseSpeed(int32_t Speed) : speed_(Speed), previous_(State.Fake) {
  State.Fake = this;
}

FakeMouseSpeed::~FakeMouseSpeed() {
  State.Fake = previous_;
}

}  // namespace ui
