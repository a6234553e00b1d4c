// A 256 MiB download from the loopback server through the updater's own Download loop (the
// transfer polled, the headless toolkit's events delivered between polls), beside the floor:
// the same answer read from a plain socket and thrown away. Prints the ratio.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "tests/support/HttpServer.h"
#include "updater/frmMain.h"

namespace {

constexpr size_t kSize = size_t{256} << 20;

// The server is declared before the folder, so it is already constructed when the constructor body
// writes its address into the settings file.
struct Setup {
  Setup() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brannoch-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    folder = tmpl;
    std::filesystem::create_directory(folder + "/INIT");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(folder + "/INIT/Configs.ini") << "[Updater]\r\nAddress=" << server.BaseUrl() << "\r\n";
    setenv("BRANNOCH_CLIENT_DIR", folder.c_str(), 1);
    std::string body(kSize, '\0');
    // Marks one byte in each 4096 with the block's number, modulo 256: offset 8192 gets 2.
    for (size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>(i >> 12);
    // Moved, to avoid a second copy of the 256 MiB body.
    server.SetRoute("/updater/big.zip", testsupport::HttpRoute::Ok(std::move(body)));
    ui::App::Get().InitHeadless(updater::kClientWidth, updater::kClientHeight);
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  testsupport::HttpServer server;
  std::string folder;
};

// Built on first use, so both benchmarks share one server and one body.
Setup& S() {
  static Setup setup;
  return setup;
}

void BM_UpdaterDownload(benchmark::State& state) {
  const std::string target = S().folder + "/INIT/big.zip";  // sets up the toolkit first
  updater::frmMain& form = ui::Forms::Get<updater::frmMain>();
  for (auto _ : state) {
    form.Download("updater/big.zip", target);
    if (form.Transfer.DownloadAborted) {
      state.SkipWithError("download aborted");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
// The fixed iteration count and real time become part of the run's name, which main looks up;
// changing either here means changing the name there.
BENCHMARK(BM_UpdaterDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

void BM_SocketFloor(benchmark::State& state) {
  std::vector<char> buffer(1 << 18);
  for (auto _ : state) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(S().server.port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      if (fd >= 0) close(fd);
      state.SkipWithError("connect");
      break;
    }
    // The request is sent anew on its own connection in each iteration, and the read loop below
    // ends only when the server closes it or recv fails.
    const std::string request = "GET /updater/big.zip HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    size_t total = 0;
    for (ssize_t n; (n = recv(fd, buffer.data(), buffer.size(), 0)) > 0;) total += static_cast<size_t>(n);
    close(fd);
    // The total includes the response headers, so a whole answer exceeds kSize.
    if (total < kSize) {
      state.SkipWithError("short read");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_SocketFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  // This report returns nothing, so the printed goal does not affect the exit code; only a run's
  // error does.
  return benchratio::Main(argc, argv, [](const benchratio::Reporter& r) {
    // Both read the same bytes, so the rates compare as the inverse of the times.
    const double download = r.Seconds("BM_UpdaterDownload/iterations:4/real_time");
    const double floor = r.Seconds("BM_SocketFloor/iterations:4/real_time");
    // Seconds is negative for a run that was filtered out or failed, so the line needs both. A
    // download of 2 s beside a floor of 0.5 s prints 128 and 512 MiB/s, ratio 0.25.
    if (download > 0 && floor > 0)
      std::printf("download: %.0f MiB/s (goal 100), socket floor: %.0f MiB/s, ratio %.2f\n",
                  kSize / double(1 << 20) / download, kSize / double(1 << 20) / floor,
                  floor / download);
  });
}
