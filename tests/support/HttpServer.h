// A loopback HTTP server for tests and benchmarks, with the byte-level misbehaviours a hostile
// or broken server shows (truncated, stalled, chunked, close-delimited, lying lengths, silence).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpRoute {
  enum class Mode {
    Normal,          // status line, Content-Length, body
    Truncate,        // announce the whole body, send `count` bytes, close
    Reset,           // as Truncate, but the close is a reset (RST)
    Stall,           // announce the whole body, send `count` bytes, then nothing until stopped
    Chunked,         // Transfer-Encoding: chunked, final chunk included
    CloseDelimited,  // HTTP/1.0, no length; the body ends when the connection closes
    AnnounceLength,  // Content-Length: announcedLength, then the body as it is, then close
    NeverAnswer,     // read the request, answer nothing
    Drip,            // announce the whole body, send `count` bytes every `dripMs`
  };
  int status = 200;
  std::string body;
  Mode mode = Mode::Normal;
  size_t count = 0;
  int64_t announcedLength = 0;
  int dripMs = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers

  static HttpRoute Ok(std::string body) {
    HttpRoute r;
    r.body = std::move(body);
    return r;
  }
  static HttpRoute WithMode(std::string body, Mode mode, size_t count = 0) {
    HttpRoute r;
    r.body = std::move(body);
    r.mode = mode;
    r.count = count;
    return r;
  }
};

struct HttpRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The body of the 404 answer for unknown paths; its marker lets tests prove that no error page
// was ever written to a file.
inline constexpr const char* kNotFoundMarker = "NOT-FOUND-MARKER-7f3a";
std::string NotFoundPage();

// Binds 127.0.0.1 on port 0 and serves on one thread until destruction. Routes are exact
// paths and can be replaced while running; unknown paths get 404 with NotFoundPage(). Every
// answer is "Connection: close"; requests are read up to 8 KiB. With tls, a self-signed
// certificate for IP 127.0.0.1 is made at start (CaFile() is its path, to trust in tests).
class HttpServer {
 public:
  explicit HttpServer(bool tls = false);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>/" (https with tls).
  std::string BaseUrl() const;
  std::string CaFile() const { return caFile_; }

  void SetRoute(const std::string& path, HttpRoute route);
  void RemoveRoute(const std::string& path);

  std::vector<HttpRequest> Requests() const;
  std::vector<std::string> RequestPaths() const;
  size_t RequestCount() const;
  void ClearRequests();
  // Waits until at least n requests arrived; bounded.
  bool WaitForRequests(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  std::string caFile_;
};

// A loopback port nothing listens on (bound, then closed).
uint16_t ClosedLoopbackPort();

}  // namespace testsupport
