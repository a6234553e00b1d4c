// The address policy: which URLs a transfer may reach, decided before libcurl sees them.
#include <gtest/gtest.h>

#include "platform/http/Http.h"

namespace {

// Runs tables of addresses through the URL check and the base address normaliser, and shows that a
// refused address stops a transfer at its start. Plain HTTP passes only for loopback hosts, while
// HTTPS may name any host.
TEST(CheckUrl, AllowsLoopbackHttpAndAnyHttps) {
  for (const char* url : {"http://127.0.0.1:8080/", "http://localhost/", "http://[::1]:9/",
                          "https://a.b/", "HTTP://127.0.0.1/updater/x.zip", "http://127.255.0.1",
                          "https://a.b:443/prefix/updater/1.zip", "https://[2001:db8::1]/"}) {
    EXPECT_TRUE(http::CheckUrl(url)) << url;
  }
}

// Several entries only resemble loopback: 127.0.0.1.a.b and localhost.a.b are ordinary host names,
// and 127.1 and 0177.0.0.1 are spellings that some parsers read as 127.0.0.1. Queries, fragments,
// user names, control characters and bad ports are refused as well.
TEST(CheckUrl, RefusesEverythingElse) {
  for (const char* url : {"http://a.b/", "http://127.1/", "http://user@127.0.0.1/", "ftp://x/",
                          "file:///etc/passwd", "https://a.b/?q", "https://a.b/#f", "",
                          "http://127.0.0.1/a\tb", "http://127.0.0.1/\x01", "http://127.0.0.1/a b",
                          "http://128.0.0.1/", "http://0177.0.0.1/", "http://127.0.0.1.a.b/",
                          "http://[::2]/", "http://127.0.0.1:/", "http://127.0.0.1:99999/",
                          "http://127.0.0.1:8x/", "https://a.b\\@c/", "https:///x",
                          "https://a.b/\xe9", "http://localhost.a.b/", "https://-a/"}) {
    EXPECT_FALSE(http::CheckUrl(url)) << url;
  }
}

TEST(CheckUrl, RefusedUrlNeverReachesLibcurl) {
  // The counter covers the whole process, so only its change is compared.
  const int64_t before = http::HandlesCreatedForTests();
  http::Transfer transfer;
  bool ended = false;
  transfer.OnEnd = [&](const http::Result&) { ended = true; };
  EXPECT_FALSE(transfer.StartText("http://a.b/updater/verexe.txt"));
  EXPECT_FALSE(transfer.StartDownload("http://a.b/updater/1.zip", "/nonexistent/1.zip"));
  // The refusal shows in the start's return value and in the result; OnEnd stays silent.
  EXPECT_EQ(transfer.result().failure, http::Failure::Address);
  EXPECT_FALSE(transfer.Poll(0));
  EXPECT_FALSE(ended);
  EXPECT_EQ(http::HandlesCreatedForTests(), before);
}

// An empty string means refused. The final slash lets callers append a relative path directly, and
// an address that already has one is not given a second.
TEST(NormalizeBaseAddress, AddsTheFinalSlashAndRefusesWhatCheckUrlRefuses) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
      {"https://patches.example.org/brannoch", "https://patches.example.org/brannoch/"},
      {"", ""},
      {"http://patches.example.org/", ""},
      {"https://u:p@patches.example.org/", ""},
      {"https://patches.example.org/?x=1", ""},
      {"https://patches.example.org/#top", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(http::NormalizeBaseAddress(c.in), c.out) << c.in;
}

}  // namespace
