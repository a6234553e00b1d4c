// Polling the client's kernel from a test until something holds, with a bound.
#pragma once

#include <chrono>
#include <thread>

#include "client/net/modNetwork.h"

namespace testsupport {

// Polls the kernel until `done` holds; false after about five seconds.
template <class Pred>
bool PollKernelUntil(Pred done) {
  for (int i = 0; i < 2500; ++i) {
    modNetwork::PollKernel();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace testsupport
