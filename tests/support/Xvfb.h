// A virtual X display for the tests and benchmarks that need a real window: Xvfb started on a
// free display it picks itself, stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class Xvfb {
 public:
  // Starts Xvfb (1024 x 768 x 24, no TCP) and waits at most `timeoutMs` for its display number.
  explicit Xvfb(int timeoutMs = 20000);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // ":N" once the server runs; empty when it could not start (Error() says why).
  const std::string& Display() const { return display_; }
  const std::string& Error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

// The path of `name` found in PATH; empty when it is not there.
std::string FindInPath(const std::string& name);

}  // namespace testsupport
