// Installing an archive of 1,000 deflated files (64 MiB) with the unzip: checked, staged,
// renamed into place and made durable; beside the floor, libzip reading every entry into
// memory. Prints the ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "client/core/modUnzip.h"
#include "tests/support/ZipWriter.h"

namespace {

constexpr int kFiles = 1000;
constexpr size_t kFileSize = size_t{64} << 10;

struct Setup {
  Setup() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brannoch-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    folder = tmpl;
    std::filesystem::create_directory(folder + "/target");
    setenv("BRANNOCH_CLIENT_DIR", folder.c_str(), 1);
    testsupport::ZipWriter zip;
    std::mt19937 rng(1);
    for (int i = 0; i < kFiles; ++i) {
      std::string data(kFileSize, '\0');
      // Half random, half runs: deflate has work to do both ways.
      for (size_t j = 0; j < data.size(); ++j) data[j] = j % 2 ? static_cast<char>(rng()) : static_cast<char>(j >> 9);
      zip.File("Datos/" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".bin", std::move(data));
    }
    zip.WriteTo(folder + "/a.zip");
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
};

Setup& S() {
  static Setup setup;
  return setup;
}

void BM_Unzip(benchmark::State& state) {
  for (auto _ : state) {
    if (modUnzip::Unzip(S().folder + "/a.zip", S().folder + "/target") != 0) state.SkipWithError("unzip failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileSize));
}
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LibzipReadFloor(benchmark::State& state) {
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    int err = 0;
    zip_t* za = zip_open((S().folder + "/a.zip").c_str(), ZIP_RDONLY, &err);
    if (!za) state.SkipWithError("zip_open failed");
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
      while (zip_fread(f, buffer.data(), buffer.size()) > 0) {
      }
      zip_fclose(f);
    }
    zip_discard(za);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileSize));
}
BENCHMARK(BM_LibzipReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double unzip = reporter.RealTime("BM_Unzip");
  const double floor = reporter.RealTime("BM_LibzipReadFloor");
  if (unzip > 0 && floor > 0)
    std::printf("unzip with durability: %.0f ms (goal under 2000), libzip read floor: %.0f ms, ratio %.2f\n",
                unzip, floor, unzip / floor);
  benchmark::Shutdown();
}
