// DemoServer: serves the sample world on loopback, so a newcomer's client has somewhere to play.
// Passwords are never printed.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/core/modCompression.h"
#include "tests/support/SampleWorld.h"
#include "tools/ToolArgs.h"
#include "tools/demoserver/DemoServer.h"

namespace {

// The signal handler writes this flag and main's loop reads it. `volatile std::sig_atomic_t` is
// the type the language lets a handler store to, so the handler does nothing else.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) {
  stopRequested = 1;
}

int Usage() {
  std::fprintf(stderr, "usage: DemoServer [--port N] [--client-dir DIR] [--seed N]\n");
  return 2;
}

// A seed written as 1 to 10 decimal digits with a value that fits 32 bits.
std::optional<uint32_t> ParseSeed(const std::string& text) {
  // The length limit keeps the conversion below from overflowing: the largest text let through,
  // 9999999999, fits `unsigned long long`. The range check then does the rest: 4294967295 passes
  // and 4294967296 gives nullopt.
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// Map `number` of the client folder's maps archive, so the server walls what the client draws;
// nullopt when the archive has no whole map of that number.
std::optional<testsupport::SampleWorld> MapOf(const std::string& clientDir, int number) {
  std::vector<uint8_t> bytes;
  if (!modCompression::ReadArchiveEntry(modCompression::kMaps, clientDir + "/Mapas",
                                        "mapa" + std::to_string(number) + ".map", bytes)) {
    return std::nullopt;
  }
  // The view borrows `bytes`, which lives until this function returns.
  return testsupport::SampleWorld::FromMapFile(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t port = 7666;
  std::string clientDir;
  std::optional<uint32_t> seed;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    // A known flag given last, with no value after it, matches none of the branches and ends in
    // the usage text.
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--port" && hasValue) {
      const std::optional<uint16_t> parsed = tools::ParsePort(args[++i]);
      if (!parsed) {
        std::fprintf(stderr, "DemoServer: the port must be a number 1..65535\n");
        return 2;
      }
      port = *parsed;
    } else if (args[i] == "--client-dir" && hasValue) {
      clientDir = args[++i];
    } else if (args[i] == "--seed" && hasValue) {
      seed = ParseSeed(args[++i]);
      if (!seed) {
        std::fprintf(stderr, "DemoServer: the seed must be a number 0..4294967295\n");
        return 2;
      }
    } else {
      return Usage();
    }
  }

  testsupport::SampleWorld map1;
  std::optional<testsupport::SampleWorld> map2;
  if (!clientDir.empty()) {
    std::error_code ec;
    // The error_code overload reports a failure through `ec` instead of throwing. Normalising
    // keeps a final slash, so "client/" would give "//Mapas" once MapOf adds its part; the next
    // line drops it.
    clientDir = std::filesystem::absolute(clientDir, ec).lexically_normal().string();
    if (!clientDir.empty() && clientDir.back() == '/') clientDir.pop_back();
    // Failing to load map 1 is not fatal: `map1` keeps its default-constructed sample map. The
    // second map stays nullopt when it can't be read, and it is tried whichever way map 1 went.
    if (std::optional<testsupport::SampleWorld> loaded = MapOf(clientDir, 1)) {
      map1 = std::move(*loaded);
    } else {
      std::fprintf(stderr, "DemoServer: no readable map 1 in %s; using the sample map\n",
                   clientDir.c_str());
    }
    map2 = MapOf(clientDir, samplegen::kSecondMap);
  }

  demoserver::DemoServer server(demoserver::World(std::move(map1), std::move(map2)), seed);
  std::string error;
  // Exit code 1 means the server could not start listening; bad arguments give 2.
  if (!server.Listen(port, &error)) {
    std::fprintf(stderr, "DemoServer: cannot listen on 127.0.0.1:%u: %s\n",
                 static_cast<unsigned>(port), error.c_str());
    return 1;
  }
  // Both signals only raise the flag, so the loop below ends after the current Poll returns and
  // main leaves normally, destroying the server.
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::printf("DemoServer listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.port()));
  // Output to a pipe or file is buffered, so without the flush a program waiting for this line
  // might not see it while the server runs.
  std::fflush(stdout);
  while (stopRequested == 0) server.Poll(50);
  return 0;
}
