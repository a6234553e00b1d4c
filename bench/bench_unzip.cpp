// Installing an archive of 1,000 deflated files (64 MiB) with the unzip into a fresh folder:
// checked, staged, renamed into place and made durable; beside the floor, libzip reading every
// entry into memory. Prints the ratio.
//
// Then the cost of many files in one folder: 20,000 small files installed into one new folder,
// beside the same files spread over 200 folders (the floor: no folder holds more than 100).
// The install looks each folder up once, so the two should cost about the same; the ratio is
// printed (goal: at most 1.5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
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

// An empty target folder where the last install was, outside the timing. The removal is made
// durable first, so that the install's own syncfs does not wait for it.
void FreshTarget(benchmark::State& state, const std::string& folder) {
  state.PauseTiming();
  std::error_code ec;
  std::filesystem::remove_all(folder + "/target", ec);
  std::filesystem::create_directory(folder + "/target");
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
  state.ResumeTiming();
}

// Each iteration a first install: the target holds none of the archive's files.
void BM_Unzip(benchmark::State& state) {
  setenv("BRANNOCH_CLIENT_DIR", S().folder.c_str(), 1);
  for (auto _ : state) {
    FreshTarget(state, S().folder);
    if (modUnzip::Unzip(S().folder + "/a.zip", S().folder + "/target") != 0) {
      state.SkipWithError("unzip failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileSize));
}
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LibzipReadFloor(benchmark::State& state) {
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    int err = 0;
    zip_t* za = zip_open((S().folder + "/a.zip").c_str(), ZIP_RDONLY, &err);
    if (za == nullptr) {
      state.SkipWithError("zip_open failed");
      break;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    bool read = n == kFiles;
    for (zip_int64_t i = 0; i < n && read; ++i) {
      zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
      if (f == nullptr) {
        read = false;
        break;
      }
      zip_int64_t got = 0;
      while ((got = zip_fread(f, buffer.data(), buffer.size())) > 0) {
      }
      read = got == 0;
      zip_fclose(f);
    }
    zip_discard(za);
    if (!read) {
      state.SkipWithError("an entry could not be read");
      break;
    }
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
    FreshTarget(state, m.folder);
    if (modUnzip::Unzip(m.folder + "/a.zip", m.folder + "/target") != 0) {
      state.SkipWithError("unzip failed");
      break;
    }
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
  return benchratio::Main(argc, argv, [](const benchratio::Reporter& r) {
    const double unzip = r.Seconds("BM_Unzip/iterations:3/real_time") * 1000;
    const double floor = r.Seconds("BM_LibzipReadFloor/iterations:3/real_time") * 1000;
    if (unzip > 0 && floor > 0)
      std::printf(
          "unzip with durability: %.0f ms (goal under 2000), libzip read floor: %.0f ms, ratio "
          "%.2f\n",
          unzip, floor, unzip / floor);
    const double one = r.Seconds("BM_UnzipManyFilesInOneFolder/iterations:3/real_time") * 1000;
    const double spread =
        r.Seconds("BM_UnzipManyFilesOver200Folders/iterations:3/real_time") * 1000;
    if (one > 0 && spread > 0)
      std::printf(
          "20,000 files in one folder: %.0f ms, over 200 folders: %.0f ms, ratio %.2f (goal at "
          "most 1.5)\n",
          one, spread, one / spread);
  });
}
