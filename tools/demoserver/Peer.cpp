// The client at the other end of a loopback connection, from /proc.
#include "tools/demoserver/Peer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace demoserver {
namespace {

constexpr size_t kRecentProcesses = 8;

struct Endpoint {
  uint32_t address = 0;  // as sockaddr_in holds it
  uint16_t port = 0;
  bool operator==(const Endpoint&) const = default;
};

// "0100007F:1DEA", as /proc/net/tcp writes an IPv4 endpoint: the address word as the kernel
// holds it and the port, both in hexadecimal.
std::optional<Endpoint> ParseEndpoint(const std::string& text) {
  if (text.size() != 13 || text[8] != ':') return std::nullopt;
  char* end = nullptr;
  const std::string address = text.substr(0, 8);
  const unsigned long a = std::strtoul(address.c_str(), &end, 16);
  if (*end != '\0') return std::nullopt;
  const std::string port = text.substr(9);
  const unsigned long p = std::strtoul(port.c_str(), &end, 16);
  if (*end != '\0') return std::nullopt;
  return Endpoint{static_cast<uint32_t>(a), static_cast<uint16_t>(p)};
}

struct SocketEntry {
  unsigned long inode = 0;
  unsigned uid = 0;
};

// The kernel's entry of the socket whose own end is `own` and whose other end is `other`.
std::optional<SocketEntry> FindSocket(Endpoint own, Endpoint other) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits;
    unsigned uid = 0;
    unsigned long timeout = 0, inode = 0;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode)) {
      continue;
    }
    if (ParseEndpoint(local) == own && ParseEndpoint(remote) == other && inode != 0) {
      return SocketEntry{inode, uid};
    }
  }
  return std::nullopt;
}

bool HoldsSocket(int pid, const std::string& link) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  char target[64];
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = folder + "/" + entry->d_name;
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n > 0 && link.compare(0, std::string::npos, target, static_cast<size_t>(n)) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Field 22 of /proc/<pid>/stat: when the process started, so that a number used again by a
// later process names another client.
std::string StartTime(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(file, stat);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return "?";
  std::istringstream rest(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i) {
  }
  return field.empty() ? "?" : field;
}

std::optional<int> ProcessHolding(const std::string& link, unsigned uid,
                                  const std::vector<int>& first) {
  for (int pid : first) {
    if (HoldsSocket(pid, link)) return pid;
  }
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return std::nullopt;
  std::optional<int> found;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    if (std::find(first.begin(), first.end(), pid) != first.end()) continue;
    // Only a process of the socket's own user can hold it, and only those can be read.
    struct stat info {};
    const std::string folder = "/proc/" + std::string(entry->d_name);
    if (stat(folder.c_str(), &info) != 0 || info.st_uid != uid) continue;
    if (HoldsSocket(static_cast<int>(pid), link)) {
      found = static_cast<int>(pid);
      break;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace

std::string PeerFinder::ClientOf(int fd) {
  sockaddr_in peer{}, own{};
  socklen_t peerLength = sizeof peer, ownLength = sizeof own;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0 ||
      peer.sin_family != AF_INET) {
    return {};
  }
  char text[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  const std::string byAddress = std::string("address ") + text;

  // The client's end of this connection is the socket whose own end is the peer.
  const std::optional<SocketEntry> entry = FindSocket({peer.sin_addr.s_addr, ntohs(peer.sin_port)},
                                                      {own.sin_addr.s_addr, ntohs(own.sin_port)});
  if (!entry) return byAddress;
  // This process first: the tests' clients run in the server's own process.
  std::vector<int> first{static_cast<int>(getpid())};
  for (int pid : recent_) {
    if (pid != first.front()) first.push_back(pid);
  }
  const std::optional<int> pid =
      ProcessHolding("socket:[" + std::to_string(entry->inode) + "]", entry->uid, first);
  if (!pid) return byAddress;
  recent_.erase(std::remove(recent_.begin(), recent_.end(), *pid), recent_.end());
  recent_.insert(recent_.begin(), *pid);
  if (recent_.size() > kRecentProcesses) recent_.resize(kRecentProcesses);
  return "process " + std::to_string(*pid) + " " + StartTime(*pid);
}

}  // namespace demoserver
