// A test program that writes client messages runs on an in-process kernel, as the client runs
// on the registered one: the shared outgoing message and every new writer come from it.
#pragma once

#include <gtest/gtest.h>

#include "client/net/modNetwork.h"
#include "platform/kernel/Kernel.h"
#include "platform/sys/Sys.h"

namespace testsupport {

class KernelEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    aveloth::KernelOptions options;
    options.clockMs = [] { return sys::NowMicros() / 1000; };
    IAvelothKernel* kernel = aveloth::CreateKernel(std::move(options));
    ASSERT_NE(kernel, nullptr);
    Aveloth::AvelothKernel::UseInstanceForTests(kernel);
    kernel->Release();
    modNetwork::State.Reset();
  }
  void TearDown() override {
    modNetwork::State = modNetwork::NetworkState{};
    Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
  }
};

}  // namespace testsupport
