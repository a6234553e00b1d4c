// Who is at the other end of a connection. The demo serves loopback only, so every client has
// the same address; what tells two clients apart is the process holding the other end of the
// socket, which Linux shows in /proc (the socket's inode in /proc/net/tcp, and the process whose
// descriptors name that inode). When that cannot be read (a process of another user), the
// client is known by its address alone.
#pragma once

#include <string>
#include <vector>

namespace demoserver {

class PeerFinder {
 public:
  // "process <pid> <start time>" for the process holding the other end of the connected TCP
  // socket `fd`, else "address <IPv4 address>"; empty when the socket has no IPv4 peer.
  std::string ClientOf(int fd);

 private:
  // The processes found last, looked at first: a client opens one connection after another.
  std::vector<int> recent_;
};

}  // namespace demoserver
