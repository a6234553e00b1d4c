// Throughput of GetFileMD5 on a 16 MiB file, beside OpenSSL's MD5 reading the file the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "client/core/clsMD5.h"

namespace {

// 16 x 1,048,576 = 16,777,216 bytes, which is exactly 256 pieces of kPiece, so no read of the
// whole file ends in a short piece.
constexpr size_t kFileSize = size_t{16} << 20;
constexpr size_t kPiece = 65536;

// A temporary folder holding one 16 MiB file of random bytes, removed at exit.
class BenchFile {
 public:
  BenchFile() {
    // mkdtemp overwrites the six X's in place, so the template must be a writable string that ends
    // in them; afterwards tmpl holds the real folder name.
    std::string tmpl = (std::filesystem::temp_directory_path() / "brannoch-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = tmpl;
    path_ = folder_ + "/Client.bin";
    std::vector<char> bytes(kFileSize);
    // The fixed seed gives the same bytes on every run, so figures from different runs are for the
    // same input.
    std::mt19937 rng(1);
    for (char& b : bytes) b = static_cast<char>(rng());
    std::ofstream out(path_, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the benchmark file");
  }
  ~BenchFile() {
    // With an error code, a failed removal is ignored; an exception leaving the destructor would
    // end the program.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

// Built on the first call and then shared by both benchmarks. They call it before their timing
// loops, so writing the file is not measured.
const BenchFile& File() {
  static BenchFile file;
  return file;
}

void BM_GetFileMD5(benchmark::State& state) {
  const std::string& path = File().path();
  for (auto _ : state) {
    std::string digest = GetFileMD5(path);
    // An MD5 digest is 16 bytes, or 32 hexadecimal digits; any other length counts as a failure.
    if (digest.size() != 32) {
      state.SkipWithError("GetFileMD5 failed");
      break;
    }
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_GetFileMD5)->Unit(benchmark::kMillisecond);

// The same file through OpenSSL, read in pieces of 64 KiB like GetFileMD5.
void BM_OpenSSLMD5(benchmark::State& state) {
  const std::string& path = File().path();
  std::vector<uint8_t> piece(kPiece);
  // One context serves every iteration, as EVP_DigestInit_ex starts it afresh each time. A failed
  // open leaves the loop by break, not return, so the context is still freed.
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  for (auto _ : state) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("open failed");
      break;
    }
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    // For the 16 MiB file this makes 256 full reads, then one that returns 0 and ends the loop.
    for (;;) {
      ssize_t got = read(fd, piece.data(), piece.size());
      if (got <= 0) break;
      EVP_DigestUpdate(ctx, piece.data(), static_cast<size_t>(got));
    }
    close(fd);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx, md, &len);
    benchmark::DoNotOptimize(md);
  }
  EVP_MD_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_OpenSSLMD5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv);
}
