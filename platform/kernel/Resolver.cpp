// The default name resolver: getaddrinfo on a short-lived detached thread per name.
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/kernel/Kernel.h"

namespace aveloth {
namespace {

// Threads still running in the whole process; they outlive the connection that asked.
std::atomic<int> g_resolverThreads{0};

// Runs on the resolver thread. The lookup may take long, so the mutex is taken only to publish the
// result, and Advance is not kept waiting by it.
void Resolve(const std::shared_ptr<ResolveJob>& job, const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const int error = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
  std::vector<SocketAddress> found;
  if (error == 0) {
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
      if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
      SocketAddress s;
      std::memcpy(&s.address, a->ai_addr, a->ai_addrlen);
      s.length = a->ai_addrlen;
      found.push_back(s);
    }
    freeaddrinfo(list);
  }
  std::lock_guard<std::mutex> lock(job->mutex);
  job->error = error;
  job->addresses = std::move(found);
  job->done = true;
}

}  // namespace

std::shared_ptr<ResolveJob> StartResolverThread(const std::string& host, int port) {
  // Counting first and giving the slot back on refusal means two simultaneous callers cannot both
  // take the last one.
  if (g_resolverThreads.fetch_add(1) >= kMaxResolverThreads) {
    g_resolverThreads.fetch_sub(1);
    return nullptr;
  }
  try {
    auto job = std::make_shared<ResolveJob>();
    // The captures are copies because the thread may outlive both the connection and the caller's
    // string.
    std::thread([job, host, port] {
      try {
        Resolve(job, host, port);
      } catch (...) {
        // An exception leaving a thread would end the process. Reported as an error, it also
        // spares the connection from waiting for its deadline.
        std::lock_guard<std::mutex> lock(job->mutex);
        job->error = EAI_MEMORY;
        job->done = true;
      }
      g_resolverThreads.fetch_sub(1);
    }).detach();
    return job;
  } catch (...) {
    // Reached when the job or thread could not be created, so the thread's own decrement never
    // runs.
    g_resolverThreads.fetch_sub(1);
    return nullptr;
  }
}

}  // namespace aveloth
