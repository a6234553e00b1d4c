// HTTP transfers over libcurl: short text fetches and file downloads, driven from the caller's
// own waiting loop (no thread of ours), under one safety policy for every program.
//
// Policy: only http and https; plain http only to a loopback host; TLS 1.2 at least, peer and
// host always verified; redirects never followed; nothing from the server is written except
// the body of an accepted 2xx answer, and a download reaches its target name only when the
// body is proven complete.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace http {

// Whether a URL may be fetched: "http" or "https" (any letter case), no user information, no
// query, no fragment, no blank, control or non-ASCII byte; plain "http" only to "localhost",
// 127.x.y.z as four dotted numbers, or "[::1]". A pure function; nothing is resolved.
bool CheckUrl(const std::string& url);

// A server base address as a setting holds it ("http(s)://host[:port]" with an optional path
// prefix): the address with a final "/" added, or "" when CheckUrl refuses it (an empty text
// too, which means "not configured").
std::string NormalizeBaseAddress(const std::string& address);

enum class Failure {
  None,
  Address,     // refused by CheckUrl before any traffic
  Connection,  // connect, DNS, TLS, reset, stall or timeout
  Status,      // a status outside 200-299 (redirects included)
  NoLength,    // a download that needs a Content-Length got none
  TooLarge,    // a length over the limit or over the free space; a text over its limit
  Incomplete,  // the body ended before it was proven complete
  Write,       // the ".part" file could not be created or written
  Refused,     // the caller's OnHeaders refused the answer
  Cancelled,   // Cancel()
  TooSlow,     // the whole transfer outlasted its deadline (Limits::floorRate)
};

struct Limits {
  int64_t connectMs = 15'000;
  // No byte received (headers included) for this long since the request went out, or since
  // the last byte, ends the transfer.
  int64_t stallMs = 30'000;
  // A whole text fetch.
  int64_t textMs = 30'000;
  // A text body longer than this fails.
  int64_t maxText = 1'024;
  // Downloads: refuse an answer without Content-Length (chunked included).
  bool requireLength = false;
  // Downloads: refuse a Content-Length above this.
  int64_t maxLength = INT64_MAX;
  // Downloads: a deadline for the whole transfer, so a server that keeps the stall check quiet
  // with a byte now and then cannot hold it for ever. It ends floorGraceMs after the start plus
  // the time the announced length (the bytes received, while none is known) takes at floorRate
  // bytes a second. 0 leaves it out. Measured on sys::NowMicros, the clock tests replace.
  int64_t floorRate = 0;
  int64_t floorGraceMs = 60'000;
  // Tests only: a CA file to trust instead of the system store (verification stays on).
  std::string testCaFile;
};

struct Result {
  bool ok = false;
  Failure failure = Failure::None;
  long status = 0;
  int64_t contentLength = -1;  // -1 when the answer carried none
  int64_t received = 0;        // body bytes received
  std::string body;            // text fetches only
  std::string error;           // libcurl's or our own reason, for a diagnostic line
};

// One transfer at a time per object; the object can be reused once it has ended.
class Transfer {
 public:
  Transfer();
  ~Transfer();  // cancels a running transfer (its files removed, no callback)
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Raised only inside Poll. OnHeaders sees every final answer that passed the built-in checks
  // (2xx, the length rules of the limits, free space for downloads); returning false refuses it.
  // contentLength is -1 when unknown.
  std::function<bool(long status, int64_t contentLength)> OnHeaders;
  std::function<void(int64_t received, int64_t contentLength)> OnProgress;
  std::function<void(const Result& result)> OnEnd;

  // Fetch a text body of at most limits.maxText bytes into result().body. False (result()
  // failing with Address, no traffic) when CheckUrl refuses the URL.
  bool StartText(const std::string& url, const Limits& limits = {});
  // Download into `path` (an on-disk path) through "<path>.part", which is created only after
  // the answer was accepted and renamed over `path` only when the body is complete: the
  // Content-Length matched, or a chunked body ended with its final chunk. A body that ends
  // only when the connection closes is never complete. On failure no ".part" is left.
  bool StartDownload(const std::string& url, const std::string& path, const Limits& limits = {});

  // Waits up to waitMs for network activity, moves the transfer on and raises the callbacks.
  // True while the transfer runs; false once it has ended (OnEnd was raised in this call or
  // earlier) or when nothing was started.
  bool Poll(int waitMs);
  // Ends the transfer now and removes its ".part"; the next Poll raises OnEnd (Cancelled).
  void Cancel();
  bool Running() const;
  const Result& result() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Runs a text fetch to its end, polling every 10 ms and calling `idle` between polls (the
// caller's event pump). "" on any failure.
std::string FetchTextBlocking(const std::string& url, const Limits& limits,
                              const std::function<void()>& idle);

// Tests: libcurl easy handles created so far in this process.
int64_t HandlesCreatedForTests();

}  // namespace http
