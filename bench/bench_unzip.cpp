// Installing an archive of 1,000 deflated files (64 MiB) with the unzip: checked, staged,
// renamed into place and made durable; beside the floor, libzip reading every entry into
// memory. Prints the ratio.
//
// Then the cost of many files in one folder: 20,000 small files installed into one new folder,
// beside the same files spread over 200 folders (the floor: no folder holds more than 100).
// The install looks each folder up once, so the two should cost about the same; the ratio is
// printed (goal: at most 1.5).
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

constexpr int kManyFiles = 20'000;
constexpr int kSpreadFolders = 200;

// One archive of kManyFiles small files, in one folder or over kSpreadFolders, and a target.
struct ManyFiles {
  explicit ManyFiles(bool spread) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brannoch-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    folder = tmpl;
    testsupport::ZipWriter zip;
    for (int i = 0; i < kManyFiles; ++i) {
      const std::string dir =
          spread ? "Datos/" + std::to_string(i % kSpreadFolders) + "/" : "Datos/";
      zip.File(dir + "f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
    }
    zip.WriteTo(folder + "/a.zip");
  }
  ~ManyFiles() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
};

// A fresh install each time: the target is emptied outside the timing.
void InstallMany(benchmark::State& state, bool spread) {
  static ManyFiles oneFolder(false), spreadFolders(true);
  const ManyFiles& m = spread ? spreadFolders : oneFolder;
  setenv("BRANNOCH_CLIENT_DIR", m.folder.c_str(), 1);
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(m.folder + "/target", ec);
    std::filesystem::create_directory(m.folder + "/target");
    state.ResumeTiming();
    if (modUnzip::Unzip(m.folder + "/a.zip", m.folder + "/target") != 0)
      state.SkipWithError("unzip failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kManyFiles));
}

void BM_UnzipManyFilesInOneFolder(benchmark::State& state) {
  InstallMany(state, false);
}
BENCHMARK(BM_UnzipManyFilesInOneFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_UnzipManyFilesOver200Folders(benchmark::State& state) {
  InstallMany(state, true);
}
BENCHMARK(BM_UnzipManyFilesOver200Folders)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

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
  const double one = reporter.RealTime("BM_UnzipManyFilesInOneFolder");
  const double spread = reporter.RealTime("BM_UnzipManyFilesOver200Folders");
  if (one > 0 && spread > 0)
    std::printf(
        "20,000 files in one folder: %.0f ms, over 200 folders: %.0f ms, ratio %.2f (goal at most "
        "1.5)\n",
        one, spread, one / spread);
  benchmark::Shutdown();
}
