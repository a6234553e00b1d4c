// The loopback HTTP server: one thread, non-blocking sockets, one poll loop over every
// connection, so a stalled or silent answer never holds up the others.
#include "tests/support/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {

// Runs an HTTP or HTTPS server on a background thread that answers from a table of routes and
// records what was asked. Run polls the listening socket and the connections; Serve finishes the
// TLS handshake, collects the request head and calls Answer, which queues the reply as segments
// that Flush sends as the socket takes them. Connections belong to that thread alone, while routes
// and requests are shared with callers and guarded by one mutex. The destructor has to stop and
// join the thread before it releases the listening socket and TLS context.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// An unlisted status still gets a reason phrase, so the status line keeps its shape for whatever
// code a route sets.
std::string StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The unsent range [pos, end) of a shared buffer. Several segments can point into one body without
// copying it, and the shared pointer keeps the bytes alive until the last one is sent.
struct Segment {
  std::shared_ptr<const std::string> data;
  size_t pos = 0;
  size_t end = 0;
};

// The state of one client connection. It owns fd and ssl but has no destructor, so Impl::Close
// must run before it is dropped; moving it inside the vector just carries the raw handles along.
struct Conn {
  int fd = -1;
  SSL* ssl = nullptr;
  bool handshaking = false;
  std::string in;
  bool answered = false;
  std::deque<Segment> out;
  // Stays false for Stall and NeverAnswer, which is what holds those connections open after the
  // queue is empty.
  bool closeWhenSent = false;
  bool reset = false;
  // Drip: the body still to send, `count` bytes every `dripMs`.
  std::shared_ptr<const std::string> drip;
  size_t dripPos = 0;
  size_t dripCount = 0;
  int dripMs = 0;
  int64_t nextDripMs = 0;
  bool dead = false;
};

// A self-signed certificate for IP 127.0.0.1 with its key, written as PEM files.
void MakeCertificate(const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("HttpServer: cannot make a key");
  // X.509 versions count from zero, so 2 means version 3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(NowMs() & 0x7fffffff));
  // Validity starts an hour in the past, so a small clock difference does not make the certificate
  // not yet valid, and ends a day from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equals subject, which makes the certificate self-signed and lets a client trust it
  // directly as its own authority.
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // Clients that connect by address match it against the IP entry of the subject alternative name,
  // so the CN alone would not do.
  const std::pair<int, const char*> extensions[] = {
      {NID_subject_alt_name, "IP:127.0.0.1"},
      {NID_basic_constraints, "critical,CA:TRUE"},
      {NID_key_usage, "critical,digitalSignature,keyCertSign"},
  };
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the extensions and every field set above.
  X509_sign(cert, key, EVP_sha256());
  FILE* f = std::fopen(certPath.c_str(), "w");
  PEM_write_X509(f, cert);
  std::fclose(f);
  f = std::fopen(keyPath.c_str(), "w");
  // No cipher or passphrase is given, so the key is stored unencrypted and can be loaded without a
  // prompt.
  PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(cert);
  EVP_PKEY_free(key);
}

}  // namespace

std::string NotFoundPage() {
  return std::string("<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1>") +
         kNotFoundMarker + "</body></html>\n";
}

struct HttpServer::Impl {
  int listenFd = -1;
  SSL_CTX* tls = nullptr;
  std::string folder;
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, HttpRoute> routes;
  std::vector<HttpRequest> requests;
  std::vector<Conn> conns;
  std::thread thread;

  // Returns bytes read, 0 when nothing is available now, -1 when the connection ended.
  ssize_t Read(Conn& c, char* buf, size_t n) {
    if (c.ssl) {
      const int r = SSL_read(c.ssl, buf, static_cast<int>(n));
      if (r > 0) return r;
      const int e = SSL_get_error(c.ssl, r);
      // Either WANT result means TLS needs more socket traffic first, so it counts as nothing now,
      // not as an end.
      return (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) ? 0 : -1;
    }
    const ssize_t r = ::recv(c.fd, buf, n, 0);
    if (r > 0) return r;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    // Reached for a real error and also for recv returning 0, the peer's orderly close.
    return -1;
  }
  // Returns the bytes taken, 0 when the socket cannot take more now, or -1 when the connection
  // failed. Flush relies on 0 meaning "try again later".
  ssize_t Write(Conn& c, const char* buf, size_t n) {
    if (c.ssl) {
      // SSL_write takes an int length, so the size is capped at 1 MiB a call; Flush loops for the
      // rest.
      const int r = SSL_write(c.ssl, buf, static_cast<int>(std::min<size_t>(n, 1 << 20)));
      if (r > 0) return r;
      const int e = SSL_get_error(c.ssl, r);
      return (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) ? 0 : -1;
    }
    // Without MSG_NOSIGNAL, sending to a client that has gone would raise SIGPIPE and by default
    // end the whole test process.
    const ssize_t r = ::send(c.fd, buf, n, MSG_NOSIGNAL);
    if (r >= 0) return r;
    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
  }

  // Releases the connection's handles and marks it dead; Run removes it later, so references and
  // indexes stay valid meanwhile. A second call returns at once because fd is already -1.
  void Close(Conn& c) {
    if (c.fd < 0) return;
    if (c.reset) {
      // Lingering on with a zero timeout makes close() drop unsent data and send a reset in place
      // of the normal ending.
      linger l{1, 0};
      setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    } else if (c.ssl && !c.handshaking) {
      // Sends the TLS close notice without waiting for the peer's. It is skipped for a reset, and
      // before the handshake is done there is no session to end.
      SSL_shutdown(c.ssl);
    }
    // SSL_set_fd does not hand over ownership of the socket, so freeing the SSL object leaves fd
    // open for the close below.
    if (c.ssl) SSL_free(c.ssl);
    c.ssl = nullptr;
    ::close(c.fd);
    c.fd = -1;
    c.dead = true;
  }

  static void Queue(Conn& c, std::string bytes) {
    Segment s;
    s.end = bytes.size();
    s.data = std::make_shared<const std::string>(std::move(bytes));
    c.out.push_back(std::move(s));
  }
  static void Queue(Conn& c, const std::shared_ptr<const std::string>& data, size_t from, size_t to) {
    // An empty range must not be queued: writing zero bytes returns 0, which Flush takes for a
    // full socket, so the segment would block the queue forever.
    if (to > from) c.out.push_back(Segment{data, from, to});
  }

  // Parses the request head, records it, picks the route and queues the reply without sending
  // anything. The caller must have seen the blank line in c.in; whatever follows it is ignored.
  void Answer(Conn& c) {
    const size_t end = c.in.find("\r\n\r\n");
    HttpRequest request;
    std::string head = c.in.substr(0, end);
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t sp1 = first.find(' ');
    const size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    // For "GET /a HTTP/1.1" sp1 is 3 and sp2 is 6, so two characters from position 4 give "/a".
    // With no second space the length becomes huge and substr takes the rest of the line.
    if (sp1 != std::string::npos) request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    // lineEnd is the CR LF before the next header line. The last line has none after it, so
    // lineEnd becomes npos and the loop ends; lines without a colon are skipped.
    while (lineEnd != std::string::npos) {
      const size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line = head.substr(start, lineEnd == std::string::npos ? head.npos : lineEnd - start);
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      request.headers.emplace_back(line.substr(0, colon), value);
    }
    HttpRoute route;
    {
      // The route is copied under the lock, so a later SetRoute or RemoveRoute cannot change an
      // answer already begun. Lookup uses the exact path, query string included.
      std::lock_guard<std::mutex> lock(mutex);
      const auto it = routes.find(request.path);
      if (it != routes.end()) {
        route = it->second;
      } else {
        route.status = 404;
        route.body = NotFoundPage();
        route.headers.emplace_back("Content-Type", "text/html");
      }
      // Recorded before any reply byte is sent, so a test woken by WaitForRequests may still be
      // ahead of the answer. Unknown paths are recorded too.
      requests.push_back(request);
    }
    changed.notify_all();
    c.answered = true;

    auto body = std::make_shared<const std::string>(std::move(route.body));
    std::string headers;
    for (const auto& [k, v] : route.headers) headers += k + ": " + v + "\r\n";
    const std::string status = std::to_string(route.status) + " " + StatusText(route.status);
    // Builds the head with the length it is told, not the length sent, which lets the modes below
    // announce one size and deliver another.
    auto withLength = [&](int64_t length) {
      return "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " +
             std::to_string(length) + "\r\n" + headers + "\r\n";
    };
    // The count is limited to the body. With a 10-byte body and count 4, Truncate announces 10,
    // sends 4 and closes; count 0 sends the head alone.
    const size_t cut = std::min(route.count, body->size());
    switch (route.mode) {
      case HttpRoute::Mode::Normal:
        Queue(c, withLength(static_cast<int64_t>(body->size())));
        Queue(c, body, 0, body->size());
        c.closeWhenSent = true;
        break;
      case HttpRoute::Mode::Truncate:
      case HttpRoute::Mode::Reset:
        Queue(c, withLength(static_cast<int64_t>(body->size())));
        Queue(c, body, 0, cut);
        c.closeWhenSent = true;
        c.reset = route.mode == HttpRoute::Mode::Reset;
        break;
      case HttpRoute::Mode::Stall:
        Queue(c, withLength(static_cast<int64_t>(body->size())));
        // closeWhenSent is left false, so the client waits for the missing bytes until it gives up
        // or the server stops.
        Queue(c, body, 0, cut);
        break;
      case HttpRoute::Mode::Chunked: {
        std::string out = "HTTP/1.1 " + status + "\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n" + headers + "\r\n";
        // A 5000-byte body goes out as chunks of 4096 and 904 bytes, with the hexadecimal sizes
        // "1000" and "388". An empty body skips the loop and sends just the final zero chunk.
        for (size_t at = 0; at < body->size(); at += 4096) {
          const size_t n = std::min<size_t>(4096, body->size() - at);
          char size[32];
          std::snprintf(size, sizeof size, "%zx\r\n", n);
          out += size + body->substr(at, n) + "\r\n";
        }
        out += "0\r\n\r\n";
        Queue(c, std::move(out));
        c.closeWhenSent = true;
        break;
      }
      case HttpRoute::Mode::CloseDelimited:
        Queue(c, "HTTP/1.0 " + status + "\r\nConnection: close\r\n" + headers + "\r\n");
        Queue(c, body, 0, body->size());
        c.closeWhenSent = true;
        break;
      case HttpRoute::Mode::AnnounceLength:
        Queue(c, withLength(route.announcedLength));
        Queue(c, body, 0, body->size());
        c.closeWhenSent = true;
        break;
      case HttpRoute::Mode::NeverAnswer:
        break;
      case HttpRoute::Mode::Drip:
        Queue(c, withLength(static_cast<int64_t>(body->size())));
        c.drip = body;
        // At least one byte a step, since a count of 0 would never advance through the body.
        c.dripCount = std::max<size_t>(1, route.count);
        c.dripMs = route.dripMs;
        // Due at once, so the first piece follows the head without waiting dripMs.
        c.nextDripMs = NowMs();
        break;
    }
  }

  // Sends queued segments until the socket is full, then feeds the next drip piece or closes a
  // finished connection. Run reaches it on every pass for answered connections, even without
  // socket events, which is what keeps a drip moving.
  void Flush(Conn& c) {
    while (!c.out.empty()) {
      Segment& s = c.out.front();
      const ssize_t w = Write(c, s.data->data() + s.pos, s.end - s.pos);
      if (w < 0) {
        Close(c);
        return;
      }
      // The socket is full; pos keeps the place, and Run asks for POLLOUT while segments remain.
      if (w == 0) return;
      s.pos += static_cast<size_t>(w);
      if (s.pos == s.end) c.out.pop_front();
    }
    if (c.drip) {
      // Tested once the queue has drained, so the last piece is already written when the
      // connection is marked for closing. An empty body ends here straight away.
      if (c.dripPos >= c.drip->size()) {
        c.drip.reset();
        c.closeWhenSent = true;
      } else if (NowMs() >= c.nextDripMs) {
        const size_t n = std::min(c.dripCount, c.drip->size() - c.dripPos);
        Queue(c, c.drip, c.dripPos, c.dripPos + n);
        c.dripPos += n;
        // Counted from now, not from the previous due time, so a late pass delays the later pieces
        // and does not send a burst.
        c.nextDripMs = NowMs() + c.dripMs;
        return;
      }
    }
    if (c.out.empty() && !c.drip && c.closeWhenSent) Close(c);
  }

  // Moves one connection forward as far as it can go without blocking. Until the handshake
  // completes nothing else is tried; afterwards the same call goes on to read the request.
  void Serve(Conn& c, short revents) {
    if (c.handshaking) {
      const int r = SSL_accept(c.ssl);
      if (r == 1) {
        c.handshaking = false;
      } else {
        const int e = SSL_get_error(c.ssl, r);
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) Close(c);
        return;
      }
    }
    // poll sees just the socket, so decrypted bytes already waiting inside the SSL object need a
    // check of their own.
    if ((revents & (POLLIN | POLLHUP | POLLERR)) || (c.ssl && SSL_pending(c.ssl) > 0)) {
      char buf[4096];
      while (true) {
        const ssize_t r = Read(c, buf, sizeof buf);
        if (r < 0) {
          Close(c);
          return;
        }
        if (r == 0) break;
        // After the answer, input is still read so that a client's close is noticed, but the bytes
        // are dropped.
        if (!c.answered) c.in.append(buf, static_cast<size_t>(r));
        if (c.in.size() > 8192 && !c.answered) {
          Close(c);
          return;
        }
      }
      if (!c.answered && c.in.find("\r\n\r\n") != std::string::npos) Answer(c);
    }
    if (c.answered) Flush(c);
  }

  void Accept() {
    while (true) {
      // The listening socket's non-blocking flag is not inherited on Linux, so it is set here; one
      // blocking connection would hold up the entire loop.
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      Conn c;
      c.fd = fd;
      if (tls) {
        c.ssl = SSL_new(tls);
        SSL_set_fd(c.ssl, fd);
        SSL_set_accept_state(c.ssl);
        // Partial writes let SSL_write return after part of the data, and Flush advances pos by
        // that much.
        SSL_set_mode(c.ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        c.handshaking = true;
      }
      conns.push_back(std::move(c));
    }
  }

  void Run() {
    while (!stop.load()) {
      std::vector<pollfd> fds;
      fds.push_back({listenFd, POLLIN, 0});
      for (const Conn& c : conns) {
        short events = POLLIN;
        if (!c.out.empty() || c.handshaking) events |= POLLOUT;
        fds.push_back({c.fd, events, 0});
      }
      ::poll(fds.data(), fds.size(), 5);
      if (fds[0].revents & POLLIN) Accept();
      // fds was built before Accept, which appends to conns, so the bound leaves new connections
      // for the next pass. fds[0] is the listener, hence the shift by one.
      for (size_t i = 0; i + 1 < fds.size() && i < conns.size(); ++i) {
        Serve(conns[i], fds[i + 1].revents);
      }
      // Removal waits until the loop is over, because erasing inside it would break the pairing of
      // conns[i] with fds[i + 1].
      std::erase_if(conns, [](const Conn& c) { return c.dead; });
    }
    for (Conn& c : conns) Close(c);
    conns.clear();
  }
};

HttpServer::HttpServer(bool tls) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  if (tls) {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char folder[] = "/tmp/brannoch-https-XXXXXX";
    if (!::mkdtemp(folder)) throw std::runtime_error("HttpServer: cannot make a temp folder");
    s.folder = folder;
    caFile_ = s.folder + "/cert.pem";
    const std::string keyFile = s.folder + "/key.pem";
    MakeCertificate(caFile_, keyFile);
    s.tls = SSL_CTX_new(TLS_server_method());
    if (!s.tls || SSL_CTX_use_certificate_file(s.tls, caFile_.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(s.tls, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("HttpServer: cannot set up TLS");
  }
  s.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // The zeroed address leaves the port at 0, so the system picks a free one and getsockname reads
  // it back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (s.listenFd < 0 || ::bind(s.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(s.listenFd, 64) != 0 ||
      ::getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("HttpServer: cannot listen on loopback");
  port_ = ntohs(addr.sin_port);
  // Started last, with the socket already listening, so clients can connect as soon as the
  // constructor returns. The captured reference stays valid because Impl lives on the heap until
  // after the join.
  s.thread = std::thread([&s] { s.Run(); });
}

HttpServer::~HttpServer() {
  impl_->stop = true;
  // The loop closes its connections on its own thread before it ends, so nothing uses the handles
  // freed below.
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
  if (impl_->tls) SSL_CTX_free(impl_->tls);
  if (!impl_->folder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(impl_->folder, ec);
  }
}

// Ends with a slash while route keys begin with one: BaseUrl() + "a.bin" reaches the route
// "/a.bin".
std::string HttpServer::BaseUrl() const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

void HttpServer::SetRoute(const std::string& path, HttpRoute route) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes[path] = std::move(route);
}

void HttpServer::RemoveRoute(const std::string& path) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes.erase(path);
}

std::vector<HttpRequest> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->requests;
}

std::vector<std::string> HttpServer::RequestPaths() const {
  std::vector<std::string> paths;
  // Works on the copy made by Requests(), which takes the lock itself; holding the non-recursive
  // mutex here as well would deadlock.
  for (const HttpRequest& r : Requests()) paths.push_back(r.path);
  return paths;
}

size_t HttpServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->requests.size();
}

void HttpServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->requests.clear();
}

// Counts requests since the last ClearRequests and returns at once if n are already there. On
// timeout the result is the condition's final value.
bool HttpServer::WaitForRequests(size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= n; });
}

// The socket never listens, so a connection to the port is refused. The number is not reserved
// after the return.
uint16_t ClosedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace testsupport
