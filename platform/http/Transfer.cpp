// One transfer on libcurl's multi interface, moved on only by Poll on the caller's thread.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/http/CurlLibrary.h"
#include "platform/http/Http.h"
#include "platform/sys/Sys.h"

namespace http {
namespace {

// Drives one HTTP fetch through libcurl's multi interface. The start methods check the URL, load
// the library and set the handles up, then Poll pumps libcurl, which calls back into the header
// and body handlers on the same thread. The blank line that ends the final headers decides whether
// the answer is accepted, and only then are body bytes stored. The first failure recorded is the
// one reported. Every ended transfer passes through End, which settles the result, the ".part"
// file and the handles together.
std::atomic<int64_t> g_handlesCreated{0};

// libcurl's timers run on the real clock, so the stall check does too.
int64_t NowMs() {
  // A steady clock does not jump when the wall time is changed, so differences between two
  // readings stay valid.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The text comes with a size and need not end in a zero byte, so the length test must come before
// the comparison.
bool StartsWithIgnoringCase(const char* text, size_t size, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (size < n) return false;
  return strncasecmp(text, prefix, n) == 0;
}

// "/data/a.bin" gives "/data", "/a.bin" gives "/" and a bare "a.bin" gives ".", so the free-space
// check has a folder to ask about in each case.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

struct Transfer::Impl {
  Transfer* owner = nullptr;
  const CurlCalls* curl = nullptr;  // set once a transfer starts
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  Limits limits;
  Result result;
  bool running = false;
  bool endPending = false;  // ended outside Poll (Cancel); OnEnd is raised by the next Poll
  bool text = false;
  std::string path;  // download target; "" for a text
  std::string part;
  int fd = -1;
  bool headersDone = false;
  bool accepted = false;
  bool chunked = false;
  int64_t lastByteMs = 0;
  int64_t startedMs = 0;  // on the replaceable clock, for the floor-rate deadline
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // With keep false the ".part" name is removed even when no descriptor was opened, which also
  // clears a leftover of an earlier run. For a text the name is empty and nothing is unlinked.
  void CloseFile(bool keep) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
    if (!keep && !part.empty()) ::unlink(part.c_str());
  }

  // libcurl wants the easy handle taken out of the multi handle before either is cleaned up. Both
  // pointers are nulled, so a repeated call does nothing, and with both null the call table is not
  // touched, which matters before the first start.
  void FreeHandles() {
    if (easy) {
      if (multi) curl->multi_remove_handle(multi, easy);
      curl->easy_cleanup(easy);
      easy = nullptr;
    }
    if (multi) {
      curl->multi_cleanup(multi);
      multi = nullptr;
    }
  }

  // Keeps the first reason. When a callback aborts the transfer, libcurl reports its own write
  // error afterwards, and that must not replace the real cause.
  void Fail(Failure failure, const std::string& why) {
    if (result.failure == Failure::None) {
      result.failure = failure;
      result.error = why;
    }
  }

  // Called at the blank line that ends a header block.
  bool HeadersEnded() {
    long status = 0;
    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {
      chunked = false;  // an interim answer; the final one follows
      return true;
    }
    headersDone = true;
    result.status = status;
    curl_off_t length = -1;
    curl->easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // A chunked body has no announced length, so it counts as -1 and Finish relies on the final
    // chunk instead.
    result.contentLength = chunked ? -1 : static_cast<int64_t>(length);
    if (status < 200 || status > 299) {
      Fail(Failure::Status, "status " + std::to_string(status));
      return false;
    }
    const int64_t known = result.contentLength;
    if (text) {
      if (known > limits.maxText) {
        Fail(Failure::TooLarge, "text longer than " + std::to_string(limits.maxText) + " bytes");
        return false;
      }
    } else {
      if (known < 0 && limits.requireLength) {
        Fail(Failure::NoLength, "no Content-Length");
        return false;
      }
      if (known > limits.maxLength) {
        Fail(Failure::TooLarge, "Content-Length " + std::to_string(known) + " over the limit");
        return false;
      }
      // The test for a positive length comes first because -1 cast to unsigned would be larger
      // than the free space of any disk.
      if (known > 0 && static_cast<uint64_t>(known) > sys::FreeDiskSpace(FolderOf(path))) {
        Fail(Failure::TooLarge, "Content-Length " + std::to_string(known) + " over the free space");
        return false;
      }
    }
    // The caller is asked before the file is created, so a refused answer writes nothing to disk.
    if (owner->OnHeaders && !owner->OnHeaders(status, known)) {
      Fail(Failure::Refused, "answer refused");
      return false;
    }
    if (!text) {
      ::unlink(part.c_str());
      // O_EXCL insists on a file made by this call: if something takes the name after the unlink,
      // a symbolic link included, the open fails instead of writing through it.
      fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd < 0) {
        Fail(Failure::Write, std::string("cannot create the file: ") + std::strerror(errno));
        return false;
      }
    }
    accepted = true;
    return true;
  }

  static size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const size_t n = size * count;
    self->lastByteMs = NowMs();
    // Each header block opens with a status line, so a chunked mark from an earlier block is
    // dropped here.
    if (StartsWithIgnoringCase(data, n, "HTTP/")) self->chunked = false;
    if (StartsWithIgnoringCase(data, n, "transfer-encoding:")) {
      // 18 is the length of "transfer-encoding:", so the value is what follows the colon, with its
      // leading blank and line end.
      const std::string value(data + 18, n - 18);
      if (value.find("chunked") != std::string::npos || value.find("CHUNKED") != std::string::npos)
        self->chunked = true;
    }
    if ((n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n')) {
      // Returning fewer bytes than were handed over makes libcurl abort the transfer; the reason
      // is already stored by Fail.
      if (!self->HeadersEnded()) return 0;
    }
    return n;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const size_t n = size * count;
    self->lastByteMs = NowMs();
    if (!self->accepted) return 0;
    // The new total is checked before anything is stored: with a limit of 1024, 1000 bytes held
    // and 50 arriving, 1050 fails and none of the 50 are kept.
    const int64_t after = self->result.received + static_cast<int64_t>(n);
    if (self->text) {
      if (after > self->limits.maxText) {
        self->Fail(Failure::TooLarge,
                   "text longer than " + std::to_string(self->limits.maxText) + " bytes");
        return 0;
      }
      self->result.body.append(data, n);
    } else {
      // Never more than announced, whatever the server sends.
      if (self->result.contentLength >= 0 && after > self->result.contentLength) {
        self->Fail(Failure::Incomplete, "body longer than its Content-Length");
        return 0;
      }
      size_t done = 0;
      // A write may take only part of the data, so the loop goes on from where it stopped, and a
      // call interrupted by a signal is repeated.
      while (done < n) {
        const ssize_t w = ::write(self->fd, data + done, n - done);
        if (w < 0) {
          if (errno == EINTR) continue;
          self->Fail(Failure::Write, std::string("cannot write the file: ") + std::strerror(errno));
          return 0;
        }
        done += static_cast<size_t>(w);
      }
    }
    self->result.received = after;
    if (self->owner->OnProgress) self->owner->OnProgress(after, self->result.contentLength);
    return n;
  }

  // A false return never raises OnEnd: the reason is in the result, except when a transfer is
  // already running, whose state is left untouched. Starting anew also drops a Cancelled end that
  // no Poll has delivered yet.
  bool Start(const std::string& url, const Limits& l, bool isText, const std::string& target) {
    if (running) return false;
    FreeHandles();
    limits = l;
    result = Result{};
    text = isText;
    path = target;
    part = isText ? "" : target + ".part";
    headersDone = accepted = chunked = false;
    endPending = false;
    errorBuffer[0] = 0;
    if (!CheckUrl(url)) {
      result.failure = Failure::Address;
      result.error = "address refused";
      return false;
    }
    curl = CurlLibrary();
    if (curl == nullptr) {
      result.failure = Failure::Connection;
      result.error = "libcurl cannot be loaded";
      return false;
    }
    multi = curl->multi_init();
    easy = curl->easy_init();
    ++g_handlesCreated;
    if (!multi || !easy) {
      FreeHandles();
      result.failure = Failure::Connection;
      result.error = "out of memory";
      return false;
    }
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.testCaFile.empty())
      curl->easy_setopt(easy, CURLOPT_CAINFO, limits.testCaFile.c_str());
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMs));
    // Only a text gets a fixed total time. A download may run long and is bounded by the stall
    // check and, if a floor rate is set, by PastDeadline.
    if (text) curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.textMs));
    curl->easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    // libcurl writes into this buffer during the transfer, so it is a member that outlives the
    // easy handle.
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeaderLine);
    curl->easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (curl->multi_add_handle(multi, easy) != CURLM_OK) {
      FreeHandles();
      result.failure = Failure::Connection;
      result.error = "cannot start the transfer";
      return false;
    }
    // The stall clock starts here, so a server that never answers is caught as well.
    lastByteMs = NowMs();
    startedMs = sys::NowMicros() / 1000;
    running = true;
    return true;
  }

  // Whether the whole transfer has outlasted the time its size allows at the floor rate.
  bool PastDeadline() const {
    if (text || limits.floorRate <= 0) return false;
    const int64_t bytes = result.contentLength >= 0 ? result.contentLength : result.received;
    // Whole seconds and the remainder are converted separately, so a huge length is not multiplied
    // by 1000 first. With 1,500,000 bytes at 1,000,000 a second and 60,000 ms of grace: 60,000 +
    // 1,000 + 500 = 61,500 ms.
    const int64_t allowedMs = limits.floorGraceMs + bytes / limits.floorRate * 1000 +
                              bytes % limits.floorRate * 1000 / limits.floorRate;
    return sys::NowMicros() / 1000 - startedMs > allowedMs;
  }

  // Settles the result after libcurl ended the transfer with `code`.
  void Finish(CURLcode code) {
    // A clean end from libcurl is not enough: without chunks or a matching length, a closed
    // connection looks the same as a finished body. This holds for texts too.
    const bool complete =
        code == CURLE_OK && result.failure == Failure::None && headersDone && accepted &&
        (chunked || (result.contentLength >= 0 && result.received == result.contentLength));
    if (complete) {
      if (!text) {
        bool synced = true;
        // Closing can report a write error that was delayed until now, so it is checked before the
        // rename. The descriptor is then set to -1 to keep End from closing it again.
        if (fd >= 0 && ::close(fd) != 0) synced = false;
        fd = -1;
        if (!synced || ::rename(part.c_str(), path.c_str()) != 0) {
          Fail(Failure::Write, std::string("cannot finish the file: ") + std::strerror(errno));
        }
      }
    } else if (result.failure == Failure::None) {
      if (code == CURLE_OK || code == CURLE_PARTIAL_FILE) {
        Fail(Failure::Incomplete, code == CURLE_OK ? "body not proven complete (no length)"
                                                   : "body shorter than its Content-Length");
      } else {
        Fail(Failure::Connection, errorBuffer[0] ? errorBuffer : curl->easy_strerror(code));
      }
    }
    End();
  }

  // ok is derived from the failure, so Fail must come before this call. A failed text loses its
  // partial body, and a failed download its ".part".
  void End() {
    result.ok = result.failure == Failure::None;
    if (!result.ok) result.body.clear();
    CloseFile(result.ok);
    FreeHandles();
    running = false;
  }
};

Transfer::Transfer() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
}

Transfer::~Transfer() {
  if (impl_->running) {
    impl_->Fail(Failure::Cancelled, "cancelled");
    impl_->End();
  }
  impl_->FreeHandles();
}

bool Transfer::StartText(const std::string& url, const Limits& limits) {
  return impl_->Start(url, limits, true, "");
}

bool Transfer::StartDownload(const std::string& url, const std::string& path,
                             const Limits& limits) {
  return impl_->Start(url, limits, false, path);
}

bool Transfer::Poll(int waitMs) {
  Impl& s = *impl_;
  if (s.endPending) {
    s.endPending = false;
    if (OnEnd) OnEnd(s.result);
    return false;
  }
  if (!s.running) return false;
  int active = 0;
  // Callbacks for headers and body run inside these calls. If nothing is active after the first
  // one, the wait is skipped and the end is reported at once.
  s.curl->multi_perform(s.multi, &active);
  if (active > 0) {
    s.curl->multi_poll(s.multi, nullptr, 0, waitMs, nullptr);
    s.curl->multi_perform(s.multi, &active);
  }
  int left = 0;
  while (CURLMsg* msg = s.curl->multi_info_read(s.multi, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == s.easy) {
      // Finish frees the multi handle that owns the message, so neither may be used afterwards and
      // the method returns without reading further messages.
      s.Finish(msg->data.result);
      if (OnEnd) OnEnd(s.result);
      return false;
    }
  }
  // Checked after the finished messages, so a transfer that completed during a late Poll is not
  // reported as stalled.
  if (NowMs() - s.lastByteMs > s.limits.stallMs) {
    s.Fail(Failure::Connection, "no data received for " + std::to_string(s.limits.stallMs) + " ms");
    s.End();
    if (OnEnd) OnEnd(s.result);
    return false;
  }
  if (s.PastDeadline()) {
    s.Fail(Failure::TooSlow,
           "slower than " + std::to_string(s.limits.floorRate) + " bytes a second");
    s.End();
    if (OnEnd) OnEnd(s.result);
    return false;
  }
  return true;
}

// Does nothing once the transfer has ended, so a settled result is not overwritten. Files and
// handles are gone on return; only the callback waits.
void Transfer::Cancel() {
  if (!impl_->running) return;
  impl_->Fail(Failure::Cancelled, "cancelled");
  impl_->End();
  impl_->endPending = true;
}

bool Transfer::Running() const {
  return impl_->running;
}

// The reference stays valid for the life of the object, but the next start resets what it shows.
const Result& Transfer::result() const {
  return impl_->result;
}

// No OnEnd is set, so the outcome is read from the result once Poll returns false. An empty body
// and a failure both give "".
std::string FetchTextBlocking(const std::string& url, const Limits& limits,
                              const std::function<void()>& idle) {
  Transfer transfer;
  if (!transfer.StartText(url, limits)) return "";
  while (transfer.Poll(10)) {
    if (idle) idle();
  }
  return transfer.result().ok ? transfer.result().body : "";
}

int64_t HandlesCreatedForTests() {
  return g_handlesCreated.load();
}

}  // namespace http
