// Creating the kernel object inside this program, with the clock, name resolver and audio
// service it should use (tests inject their own; the library uses the defaults).
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

struct IKernelAudio;

// One address a host name resolved to, with the port already in it.
struct SocketAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// A name being resolved off the main thread. The resolver fills it under the mutex and sets
// done last; the kernel looks at it in Poll and drops its reference when it gives up.
struct ResolveJob {
  std::mutex mutex;
  bool done = false;
  int error = 0;  // a getaddrinfo error (EAI_*), 0 on success
  std::vector<SocketAddress> addresses;
};

// Starts resolving host:port; null when it cannot start (too many at once).
using Resolver = std::function<std::shared_ptr<ResolveJob>(const std::string& host, int port)>;

// The default resolver: getaddrinfo on a detached thread, at most kMaxResolverThreads at once
// in the whole process.
inline constexpr int kMaxResolverThreads = 4;
std::shared_ptr<ResolveJob> StartResolverThread(const std::string& host, int port);

struct KernelOptions {
  // Milliseconds on a monotonic clock; empty: the real one.
  std::function<int64_t()> clockMs;
  // Empty: StartResolverThread.
  Resolver resolver;
  // The audio service made at Initialize, with one reference; empty: the one on the process's
  // mixer. A factory giving null leaves the silent one.
  std::function<IKernelAudio*()> audioFactory;
};

// A new kernel object holding one reference (null when memory runs out). It only allocates:
// nothing touches a socket, thread, device or file before Initialize.
IAvelothKernel* CreateKernel(KernelOptions options = {});

}  // namespace aveloth
