// Text fetches and downloads against the loopback server, its misbehaviours included.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/http/Http.h"
#include "platform/sys/Sys.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::HttpRoute;
using testsupport::HttpServer;
using Mode = HttpRoute::Mode;

// Runs real transfers against a local server and checks how each ends: its result, the number of
// end callbacks, the time taken and the files left behind. Text and Download start a transfer and
// hand it to RunTransfer, which polls it to its end and gathers an Outcome; a start that is
// refused becomes an Outcome without polling. Tests that must act in the middle of a transfer poll
// it themselves. Proxy variables are cleared first, since libcurl reads them from the environment
// and could send loopback requests elsewhere.
void ClearProxies() {
  for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                        "ALL_PROXY", "no_proxy", "NO_PROXY"})
    ::unsetenv(v);
}

// Limits in milliseconds, low enough that a server gone silent costs a test about a second. Fields
// not set here keep their defaults.
http::Limits Short() {
  http::Limits l;
  l.connectMs = 2000;
  l.stallMs = 1000;
  l.textMs = 1000;
  return l;
}

struct Outcome {
  http::Result result;
  // Pairs of bytes received and announced length, in the order the callback reported them.
  std::vector<std::pair<int64_t, int64_t>> progress;
  // Counts end callbacks; the tests expect exactly one for a transfer that started.
  int ends = 0;
  double seconds = 0;
};

// For a start that returned false: nothing was polled, so progress stays empty and ends stays 0.
Outcome Refused(const http::Result& result) {
  Outcome o;
  o.result = result;
  return o;
}

// Replaces OnProgress and OnEnd but leaves OnHeaders alone, so a test can set that one before
// calling.
Outcome RunTransfer(http::Transfer& t) {
  Outcome run;
  t.OnProgress = [&](int64_t received, int64_t length) { run.progress.emplace_back(received, length); };
  t.OnEnd = [&](const http::Result&) { ++run.ends; };
  const auto start = std::chrono::steady_clock::now();
  // Every transfer ends by its own limits; the bound only keeps a fault from hanging the test.
  for (int turns = 0; t.Poll(10) && turns < 2000; ++turns) {
  }
  // Real elapsed time from a steady clock, which the tests compare with their upper bounds.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.result = t.result();
  return run;
}

Outcome Text(const std::string& url, const http::Limits& limits = Short()) {
  http::Transfer t;
  if (!t.StartText(url, limits)) return Refused(t.result());
  return RunTransfer(t);
}

class HttpTransfer : public ::testing::Test {
 protected:
  void SetUp() override { ClearProxies(); }
  HttpServer server;
  testsupport::TempClientFolder folder;

  std::string Url(const std::string& path) const { return server.BaseUrl() + path; }
  // The target is always target.bin, so tests that download twice remove the first file before
  // checking what the second left.
  Outcome Download(const std::string& path, http::Limits limits = Short()) {
    http::Transfer t;
    if (!t.StartDownload(Url(path), folder.Abs("target.bin"), limits)) return Refused(t.result());
    return RunTransfer(t);
  }
  // Nothing but the given names in the folder.
  std::vector<std::string> Entries() const {
    // Directory order is unspecified, which does not matter while the tests expect no name or just
    // one.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(HttpTransfer, TextFetchTable) {
  HttpRoute redirect;
  redirect.status = 301;
  redirect.body = "moved";
  // Points at a route that works, so following the redirect would show twice: as the body "ABC"
  // and as a second request.
  redirect.headers.emplace_back("Location", server.BaseUrl() + "t/ok");
  HttpRoute noContent;
  noContent.status = 204;
  HttpRoute error;
  error.status = 500;
  error.body = "boom";
  server.SetRoute("/t/ok", HttpRoute::Ok("ABC"));
  server.SetRoute("/t/204", noContent);
  server.SetRoute("/t/500", error);
  server.SetRoute("/t/301", redirect);
  server.SetRoute("/t/big", HttpRoute::Ok(std::string(2048, '7')));
  server.SetRoute("/t/1024", HttpRoute::Ok(std::string(1024, '7')));
  // A chunked response announces no length, so this body can only be found too large while it
  // arrives.
  server.SetRoute("/t/chunked-big", HttpRoute::WithMode(std::string(2048, '7'), Mode::Chunked));
  const struct {
    const char* path;
    bool ok;
    const char* body;
    http::Failure failure;
  } cases[] = {
      {"t/ok", true, "ABC", http::Failure::None},
      {"t/204", true, "", http::Failure::None},
      {"t/missing", false, "", http::Failure::Status},
      {"t/500", false, "", http::Failure::Status},
      {"t/301", false, "", http::Failure::Status},
      {"t/big", false, "", http::Failure::TooLarge},
      {"t/chunked-big", false, "", http::Failure::TooLarge},
  };
  for (const auto& c : cases) {
    const size_t before = server.RequestCount();
    const Outcome run = Text(Url(c.path));
    EXPECT_EQ(run.result.ok, c.ok) << c.path;
    EXPECT_EQ(run.result.body, c.body) << c.path;
    EXPECT_EQ(run.result.failure, c.failure) << c.path << ": " << run.result.error;
    EXPECT_EQ(run.ends, 1) << c.path;
    EXPECT_EQ(server.RequestCount(), before + 1) << c.path << ": exactly one request, no redirect";
  }
  // 1,024 bytes still pass while the 2,048 above are refused, so the cap on text lies in between.
  EXPECT_EQ(Text(Url("t/1024")).result.body.size(), 1024u);
  EXPECT_EQ(http::FetchTextBlocking(Url("t/ok"), Short(), nullptr), "ABC");
  // The blocking form reports failure as an empty string, which looks the same as a successful
  // empty body.
  EXPECT_EQ(http::FetchTextBlocking(Url("t/missing"), Short(), nullptr), "");
}

TEST_F(HttpTransfer, TextFromAClosedPortOrASilentServerEndsWithinItsBound) {
  const Outcome closed = Text("http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/x");
  EXPECT_EQ(closed.result.failure, http::Failure::Connection);
  // Below the 2,000 ms connect limit, so the failure has to come from the refused connection and
  // not from a timeout.
  EXPECT_LT(closed.seconds, 1.0);

  server.SetRoute("/silent", HttpRoute::WithMode("", Mode::NeverAnswer));
  const Outcome silent = Text(Url("silent"));
  EXPECT_EQ(silent.result.failure, http::Failure::Connection);
  EXPECT_EQ(silent.result.body, "");
  // The text limit is 1,000 ms; the rest is slack for a slow machine.
  EXPECT_LT(silent.seconds, 3.0);
}

TEST_F(HttpTransfer, DownloadWithMatchingLengthIsRenamedIntoPlace) {
  std::string body;
  // The low byte of i * 7 runs through all 256 values before repeating, zero bytes and line ends
  // included, so text handling or a shifted block would change the file.
  for (int i = 0; i < 300000; ++i) body += static_cast<char>(i * 7);
  server.SetRoute("/f", HttpRoute::Ok(body));
  http::Limits limits = Short();
  limits.requireLength = true;
  const Outcome run = Download("f", limits);
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_EQ(run.result.contentLength, 300000);
  EXPECT_EQ(folder.ReadFile("target.bin"), body);
  EXPECT_EQ(Entries(), std::vector<std::string>{"target.bin"});
  ASSERT_FALSE(run.progress.empty());
  // Strictly greater: a callback that repeats the same byte count fails the test.
  for (size_t i = 1; i < run.progress.size(); ++i)
    EXPECT_GT(run.progress[i].first, run.progress[i - 1].first);
  EXPECT_EQ(run.progress.back(), (std::pair<int64_t, int64_t>(300000, 300000)));
  struct stat st{};
  ASSERT_EQ(::stat(folder.Abs("target.bin").c_str(), &st), 0);
  // Works out to 0644, as that mode has no group or other write bits to remove. A file left at
  // 0600, as mkstemp creates them, would fail.
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~0022u);
}

// A length of zero counts as known and complete, unlike the -1 reported when no length was
// announced.
TEST_F(HttpTransfer, EmptyBodyWithLengthZeroGivesAnEmptyFile) {
  server.SetRoute("/empty", HttpRoute::Ok(""));
  const Outcome run = Download("empty");
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_TRUE(folder.Exists("target.bin"));
  EXPECT_EQ(folder.ReadFile("target.bin"), "");
}

TEST_F(HttpTransfer, ChunkedIsCompleteUnlessALengthIsRequired) {
  const std::string body(10000, 'c');
  server.SetRoute("/c", HttpRoute::WithMode(body, Mode::Chunked));
  const Outcome loose = Download("c");
  ASSERT_TRUE(loose.result.ok) << loose.result.error;
  EXPECT_EQ(loose.result.contentLength, -1);
  EXPECT_EQ(folder.ReadFile("target.bin"), body);
  // Clears the first result so that the empty folder below speaks for the strict download alone.
  ASSERT_TRUE(std::filesystem::remove(folder.Abs("target.bin")));

  http::Limits strict = Short();
  strict.requireLength = true;
  const Outcome refused = Download("c", strict);
  EXPECT_EQ(refused.result.failure, http::Failure::NoLength);
  EXPECT_TRUE(Entries().empty());
}

// Every failure leaves no ".part" and no target, and never the server's bytes in a file.
TEST_F(HttpTransfer, FailedDownloadsLeaveNoFile) {
  const std::string body(100000, 'z');
  HttpRoute huge = HttpRoute::WithMode("", Mode::AnnounceLength);
  // Above the 2,147,483,647 cap set below, and too big for a signed 32-bit integer, so a length
  // narrowed on the way would be misjudged.
  huge.announcedLength = 3'000'000'000;
  HttpRoute shortBody = HttpRoute::WithMode("abc", Mode::AnnounceLength);
  shortBody.announcedLength = 100;
  HttpRoute longBody = HttpRoute::WithMode(std::string(200, 'L'), Mode::AnnounceLength);
  longBody.announcedLength = 100;
  HttpRoute redirect;
  redirect.status = 302;
  // Leads to a route that would succeed, so following it would leave a file and fail the case.
  redirect.headers.emplace_back("Location", server.BaseUrl() + "normal");
  server.SetRoute("/normal", HttpRoute::Ok(body));
  server.SetRoute("/truncated", HttpRoute::WithMode(body, Mode::Truncate, 5000));
  server.SetRoute("/reset", HttpRoute::WithMode(body, Mode::Reset, 5000));
  server.SetRoute("/stall", HttpRoute::WithMode(body, Mode::Stall, 5000));
  server.SetRoute("/close", HttpRoute::WithMode(body, Mode::CloseDelimited));
  server.SetRoute("/silent", HttpRoute::WithMode("", Mode::NeverAnswer));
  server.SetRoute("/huge", huge);
  server.SetRoute("/short", shortBody);
  server.SetRoute("/long", longBody);
  server.SetRoute("/redirect", redirect);
  server.SetRoute("/html", HttpRoute::Ok(testsupport::NotFoundPage()));  // accepted: 2xx

  http::Limits capped = Short();
  capped.requireLength = true;
  capped.maxLength = 2'147'483'647;
  const struct {
    const char* path;
    http::Failure failure;
  } cases[] = {
      {"missing", http::Failure::Status},      {"truncated", http::Failure::Incomplete},
      {"reset", http::Failure::Connection},    {"stall", http::Failure::Connection},
      {"close", http::Failure::NoLength},      {"silent", http::Failure::Connection},
      {"huge", http::Failure::TooLarge},       {"short", http::Failure::Incomplete},
      {"redirect", http::Failure::Status},
  };
  // All cases share one folder and one target name, so each must clean up fully before the next
  // starts.
  for (const auto& c : cases) {
    const Outcome run = Download(c.path, capped);
    EXPECT_FALSE(run.result.ok) << c.path;
    EXPECT_EQ(run.result.failure, c.failure) << c.path << ": " << run.result.error;
    EXPECT_EQ(run.ends, 1) << c.path;
    EXPECT_TRUE(Entries().empty()) << c.path;
    EXPECT_LT(run.seconds, 5.0) << c.path;
  }
  // Bytes past the announced length are never written.
  const Outcome longer = Download("long", capped);
  // The server sends 200 bytes after announcing 100. The transfer counts as complete at 100, and
  // the file holds just those.
  EXPECT_TRUE(longer.result.ok) << longer.result.error;
  EXPECT_EQ(folder.ReadFile("target.bin"), std::string(100, 'L'));
  ASSERT_TRUE(std::filesystem::remove(folder.Abs("target.bin")));
  // Close-delimited bodies are refused even when no length is required.
  const Outcome close = Download("close");
  EXPECT_EQ(close.result.failure, http::Failure::Incomplete);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(HttpTransfer, DownloadAboveTheFreeSpaceIsRefusedBeforeAnyFile) {
  server.SetRoute("/f", HttpRoute::Ok(std::string(4096, 'f')));
  // One byte less than the 4,096-byte body, so the comparison is tested right at its edge.
  sys::SetFreeDiskSpaceForTests([](const std::string&) { return uint64_t{4095}; });
  const Outcome run = Download("f");
  // Puts the real lookup back before the checks, so later tests do not run with the fake one.
  sys::SetFreeDiskSpaceForTests(nullptr);
  EXPECT_EQ(run.result.failure, http::Failure::TooLarge);
  EXPECT_TRUE(Entries().empty());
}

// Root ignores permission bits, so the download runs under an unprivileged user; otherwise mode
// 0555 would not stop the write.
TEST_F(HttpTransfer, UnwritableFolderIsAWriteFailure) {
  server.SetRoute("/f", HttpRoute::Ok("data"));
  folder.MakeDir("ro");
  ASSERT_EQ(::chmod(folder.Abs("ro").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);  // reachable for the unprivileged user
  // Declared outside the scope so that the checks run after the privileges have been restored.
  Outcome run;
  {
    testsupport::UnprivilegedScope unprivileged;
    ASSERT_TRUE(unprivileged.ok());
    http::Transfer t;
    // The start itself succeeds; the write failure only comes out while polling.
    ASSERT_TRUE(t.StartDownload(Url("f"), folder.Abs("ro/target.bin"), Short()));
    run = RunTransfer(t);
  }
  EXPECT_EQ(run.result.failure, http::Failure::Write);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Abs("ro")));
}

TEST_F(HttpTransfer, RefusalByTheCallerWritesNothing) {
  server.SetRoute("/f", HttpRoute::Ok("data"));
  http::Transfer t;
  // Returning false refuses the transfer. The status is 200, so it is the length of "data", 4,
  // that makes this false.
  t.OnHeaders = [](long status, int64_t length) { return status == 200 && length != 4; };
  ASSERT_TRUE(t.StartDownload(Url("f"), folder.Abs("target.bin"), Short()));
  EXPECT_EQ(RunTransfer(t).result.failure, http::Failure::Refused);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(HttpTransfer, CancelMidBodyLeavesNoFile) {
  // The body arrives slowly, which leaves time to cancel after the first bytes but well before the
  // last.
  server.SetRoute("/drip", [] {
    HttpRoute r = HttpRoute::WithMode(std::string(64 * 1024, 'd'), Mode::Drip, 1024);
    r.dripMs = 20;
    return r;
  }());
  http::Transfer t;
  int ends = 0;
  t.OnEnd = [&](const http::Result& r) {
    ++ends;
    EXPECT_EQ(r.failure, http::Failure::Cancelled);
  };
  ASSERT_TRUE(t.StartDownload(Url("drip"), folder.Abs("target.bin"), Short()));
  for (int turns = 0; t.result().received == 0 && turns < 500; ++turns) t.Poll(10);
  ASSERT_GT(t.result().received, 0);
  // Proves a part file existed, so the empty folder after Cancel means it was removed and not that
  // it was never made.
  ASSERT_TRUE(folder.Exists("target.bin.part"));
  t.Cancel();
  EXPECT_FALSE(t.Running());
  EXPECT_TRUE(Entries().empty());
  // Polling after the end returns false and does not call OnEnd a second time.
  EXPECT_FALSE(t.Poll(0));
  EXPECT_EQ(ends, 1);
}

// A server that keeps the stall check quiet cannot hold a download past the time its size
// allows at the floor rate: the grace plus the announced length at that rate, to the millisecond
// on the replaceable clock.
TEST_F(HttpTransfer, ADownloadEndsAtItsFloorRateDeadline) {
  testsupport::ScopedFakeClock clock;
  const struct {
    const char* what;
    HttpRoute route;
    int64_t deadlineMs;  // grace + bytes / rate, worked out by hand
  } cases[] = {
      // 3,000 bytes announced at 1,000 bytes a second: 5,000 + 3,000 ms.
      {"announced length", HttpRoute::WithMode(std::string(3000, 's'), Mode::Stall, 100), 8000},
      // No length while the headers are awaited: the grace alone.
      {"no answer yet", HttpRoute::WithMode("", Mode::NeverAnswer), 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset before each start, because the deadline is measured from the clock's value at that
    // moment.
    clock.clock().micros = 0;
    server.SetRoute("/slow", c.route);
    http::Limits limits = Short();
    limits.stallMs = 60'000;  // the real-time stall check stays out of the way
    limits.floorRate = 1000;
    limits.floorGraceMs = 5000;
    http::Transfer t;
    http::Result ended;
    int ends = 0;
    t.OnEnd = [&](const http::Result& r) {
      ++ends;
      ended = r;
    };
    ASSERT_TRUE(t.StartDownload(Url("slow"), folder.Abs("target.bin"), limits));
    // Waits for the headers and the first 100 bytes, so that the announced 3,000 counts towards
    // the deadline. The fake clock stands at 0 meanwhile, however long this really takes.
    if (c.route.mode == Mode::Stall) {
      for (int turns = 0; t.result().received < 100 && turns < 500; ++turns) t.Poll(10);
      ASSERT_EQ(t.result().received, 100);
      ASSERT_TRUE(folder.Exists("target.bin.part"));
    }
    // Exactly at the deadline the transfer still runs; one millisecond later, at 8,001 or 5,001,
    // it ends as TooSlow.
    clock.clock().micros = c.deadlineMs * 1000;
    EXPECT_TRUE(t.Poll(0));
    EXPECT_EQ(ends, 0);
    clock.clock().micros = (c.deadlineMs + 1) * 1000;
    EXPECT_FALSE(t.Poll(0));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ended.failure, http::Failure::TooSlow);
    EXPECT_FALSE(ended.ok);
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(HttpTransfer, AnOldPartFileIsReplacedNotFollowed) {
  server.SetRoute("/f", HttpRoute::Ok("fresh"));
  folder.WriteFile("outside.txt", "keep");
  // Opening the old part file for writing would follow this link and overwrite outside.txt, so the
  // link itself has to be replaced.
  std::filesystem::create_symlink(folder.Abs("outside.txt"), folder.Abs("target.bin.part"));
  const Outcome run = Download("f");
  ASSERT_TRUE(run.result.ok) << run.result.error;
  EXPECT_EQ(folder.ReadFile("outside.txt"), "keep");
  EXPECT_EQ(folder.ReadFile("target.bin"), "fresh");
  EXPECT_FALSE(folder.Exists("target.bin.part"));
}

TEST(HttpTls, VerifiesAgainstTheGivenCaAndRefusesAnUntrustedOne) {
  ClearProxies();
  HttpServer server(/*tls=*/true);
  server.SetRoute("/t", HttpRoute::Ok("secret-free body"));
  http::Limits trusted = Short();
  trusted.testCaFile = server.CaFile();
  EXPECT_EQ(http::FetchTextBlocking(server.BaseUrl() + "t", trusted, nullptr), "secret-free body");
  // Default limits name no CA file, so the test server's certificate has no known issuer and the
  // handshake fails.
  const Outcome untrusted = Text(server.BaseUrl() + "t");
  EXPECT_EQ(untrusted.result.failure, http::Failure::Connection);
  EXPECT_EQ(untrusted.result.body, "");
  // The refused handshake never got as far as a request.
  EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
