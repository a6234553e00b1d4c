// The system mouse speed, 1..20 (10 the default), as the chat line's "/SENS" reads and sets it.
// On an X11 session whose pointers libinput drives it is the "libinput Accel Speed" of every
// pointer device of the window's display, for this session only (nothing is saved to the
// user's settings); elsewhere (Wayland, headless) a value kept for the session, starting at 10.
// Failures are ignored: the speed is a comfort, never an error.
#pragma once

#include <cstdint>
#include <functional>

namespace ui {

int32_t MouseSpeed();
// Values outside 1..20 are taken to the nearest end.
void SetMouseSpeed(int32_t Speed);

// Tests: replaces the system with a value of their own while it lives.
class FakeMouseSpeed {
 public:
  explicit FakeMouseSpeed(int32_t Speed = 10);
  ~FakeMouseSpeed();
  FakeMouseSpeed(const FakeMouseSpeed&) = delete;
  FakeMouseSpeed& operator=(const FakeMouseSpeed&) = delete;

  int32_t speed() const { return speed_; }
  int sets() const { return sets_; }

 private:
  friend int32_t MouseSpeed();
  friend void SetMouseSpeed(int32_t Speed);
  int32_t speed_;
  int sets_ = 0;
  FakeMouseSpeed* previous_ = nullptr;
};

// The mapping onto libinput's acceleration, -1..1: (speed - 10) / 10, and back.
double MouseSpeedToAccel(int32_t Speed);
int32_t AccelToMouseSpeed(double Accel);

}  // namespace ui
