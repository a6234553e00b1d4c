// Reading entries of a packed archive through modCompression, beside raw zlib uncompress of the
// same streams, and lookups in an archive of 10,000 entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "client/core/modCompression.h"
#include "platform/paths/Paths.h"
#include "tests/support/ArchiveWriter.h"

namespace {

// A 24-bit bitmap file like the game's sprite sheets: a flat backdrop (the colour key), shaded
// shapes and a little noise on them.
std::string SpriteSheet(int width, int height, uint32_t seed) {
  // BMP rows are padded to a multiple of four bytes; the widths used here, 256 and 128, give 768
  // and 384 bytes of pixels, which need no padding.
  const int stride = modCompression::BitmapStride(width, 24);
  std::string f(54, '\0');
  // BMP header fields are little-endian, so the value is written byte by byte, lowest first,
  // whatever the host's byte order.
  auto put32 = [&f](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<uint32_t>(54 + stride * height));
  // Pixels start after the 14-byte file header and the 40-byte info header, hence 54.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  // One colour plane and 24 bits per pixel; both are 16-bit fields whose high bytes stay zero from
  // the fill.
  f[26] = 1;
  f[28] = 24;
  uint32_t x = seed * 2654435761u + 7;
  for (int row = 0; row < height; ++row) {
    std::string line(static_cast<size_t>(stride), '\0');
    for (int col = 0; col < width; ++col) {
      // The generator steps for every pixel, backdrop included, so the noise at a position depends
      // only on the seed and the position. Unsigned wraparound is intended.
      x = x * 1103515245u + 12345u;
      const int cx = col % 32 - 16, cy = row % 32 - 16;
      // Each 32 x 32 cell holds one disc around its centre. The squared radius runs from 140 to
      // 220, below 16 squared, so a disc never reaches its cell's edge; seed 0 in the third column
      // gives 140 + 2 * 20 = 180.
      const bool inside = cx * cx + cy * cy < 140 + static_cast<int>((seed + col / 32) % 5) * 20;
      uint8_t b = 0, g = 0, r = 0;
      if (inside) {
        // Inside a disc cx + cy stays within -20 to 20, so shade is 20 to 147. With the offsets
        // below, red reaches at most 207 in a 256-pixel sheet, so no channel wraps and no shape
        // pixel turns into the black backdrop.
        const int shade = 80 + (cx + cy) * 3 + static_cast<int>((x >> 20) & 7);
        r = static_cast<uint8_t>(shade + (seed % 3) * 30);
        g = static_cast<uint8_t>(shade / 2 + (row / 32) * 9);
        b = static_cast<uint8_t>(shade / 3 + (col / 32) * 5);
      }
      line[static_cast<size_t>(col) * 3] = static_cast<char>(b);
      line[static_cast<size_t>(col) * 3 + 1] = static_cast<char>(g);
      line[static_cast<size_t>(col) * 3 + 2] = static_cast<char>(r);
    }
    f += line;
  }
  return f;
}

// An INI-style data file like the object and NPC tables.
std::string DataText(int sections, uint32_t seed) {
  std::string out;
  char buf[160];
  for (int s = 1; s <= sections; ++s) {
    // With 400 sections a record takes at most 111 characters, so it fits the buffer; a longer one
    // would be cut, not overrun.
    snprintf(buf, sizeof buf,
             "[OBJ%d]\r\nName=Espada de hierro %u\r\nGrhIndex=%u\r\nObjType=%u\r\nValor=%u\r\n"
             "MinHIT=%u\r\nMaxHIT=%u\r\nCrucial=0\r\n\r\n",
             s, seed + s, 500 + s * 3, s % 30, (s * 37 + seed) % 9000, s % 11, s % 17 + 3);
    out += buf;
  }
  return out;
}

// The client folder of the benchmark: a graphics archive of a few MB and one of 10,000 small
// entries, with the same entries' raw zlib streams kept in memory.
class BenchArchives {
 public:
  BenchArchives() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brannoch-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the template must be a writable string and holds the
    // real folder name afterwards.
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = tmpl;
    setenv(paths::kClientDirVariable, folder_.c_str(), 1);
    std::filesystem::create_directories(folder_ + "/GRAFICOS");
    // Both archives carry the same file name, so the big one needs a folder of its own.
    std::filesystem::create_directories(folder_ + "/big/GRAFICOS");

    testsupport::ArchiveWriter writer;
    // Names, streams and sizes grow together and share an index; inflated_ sums the plain sizes,
    // the byte count of one pass over the archive.
    auto add = [&](const std::string& name, const std::string& data) {
      writer.Add(name, data);
      names_.push_back(name);
      streams_.push_back(testsupport::ArchiveWriter::Deflate(data));
      sizes_.push_back(data.size());
      inflated_ += data.size();
    };
    for (uint32_t i = 0; i < 10; ++i)
      add(std::to_string(100 + i) + ".bmp", SpriteSheet(256, 256, i));
    for (uint32_t i = 0; i < 12; ++i)
      add(std::to_string(200 + i) + ".bmp", SpriteSheet(128, 128, i));
    for (uint32_t i = 0; i < 4; ++i) add("datos" + std::to_string(i) + ".dat", DataText(400, i));
    writer.WriteTo(folder_ + "/GRAFICOS/Graphics.WZKR");

    testsupport::ArchiveWriter big;
    for (int i = 0; i < 10000; ++i) {
      char name[32];
      // Names run from 00000.bmp to 29997.bmp; the zero padding makes their text order match their
      // numeric order.
      snprintf(name, sizeof name, "%05d.bmp", i * 3);
      // Entries are 40 to 89 bytes long, never empty, so a lookup can take a zero StoredSize as a
      // miss.
      big.Add(name, std::string(40 + i % 50, static_cast<char>(i)));
      bigNames_.push_back(name);
    }
    big.WriteTo(folder_ + "/big/GRAFICOS/Graphics.WZKR");
  }
  ~BenchArchives() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string graphics() const { return folder_ + "/GRAFICOS"; }
  std::string bigArchive() const { return folder_ + "/big/GRAFICOS/Graphics.WZKR"; }
  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::string>& streams() const { return streams_; }
  const std::vector<size_t>& sizes() const { return sizes_; }
  const std::vector<std::string>& bigNames() const { return bigNames_; }
  int64_t inflated() const { return static_cast<int64_t>(inflated_); }

 private:
  std::string folder_;
  std::vector<std::string> names_;
  std::vector<std::string> streams_;
  std::vector<size_t> sizes_;
  std::vector<std::string> bigNames_;
  size_t inflated_ = 0;
};

// Built on the first call and shared by the benchmarks, which call it before their timed loops so
// that packing is not measured.
const BenchArchives& Archives() {
  static BenchArchives archives;
  return archives;
}

// Every entry of the archive, read into memory as the texture cache does.
void BM_ReadArchiveEntry(benchmark::State& state) {
  const BenchArchives& a = Archives();
  const std::string folder = a.graphics();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (const std::string& name : a.names()) {
      if (!modCompression::ReadArchiveEntry(modCompression::kGraphics, folder, name, bytes)) {
        // The error reaches the reporter, which makes the program exit with code 1.
        state.SkipWithError("ReadArchiveEntry failed");
        return;
      }
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  // One iteration reads the whole archive, so the rate counts inflated bytes, as in the zlib case,
  // and the two compare directly.
  state.SetBytesProcessed(state.iterations() * a.inflated());
}
BENCHMARK(BM_ReadArchiveEntry)->Unit(benchmark::kMillisecond);

// The same streams inflated straight from memory into a buffer of the right size.
void BM_ZlibUncompress(benchmark::State& state) {
  const BenchArchives& a = Archives();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (size_t i = 0; i < a.streams().size(); ++i) {
      const std::string& z = a.streams()[i];
      // The vector keeps its capacity, so after the first pass this no longer allocates; growing
      // back from a smaller entry still zero-fills the added bytes within the timed loop.
      bytes.resize(a.sizes()[i]);
      // In and out: the room available going in, the bytes written coming back, so it is set again
      // for each stream.
      uLongf length = static_cast<uLongf>(bytes.size());
      if (uncompress(bytes.data(), &length, reinterpret_cast<const Bytef*>(z.data()),
                     static_cast<uLong>(z.size())) != Z_OK) {
        state.SkipWithError("uncompress failed");
        return;
      }
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * a.inflated());
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

// Lookups spread over an archive of 10,000 entries.
void BM_FindFileEntry10000(benchmark::State& state) {
  const BenchArchives& a = Archives();
  const std::string path = a.bigArchive();
  size_t i = 0;
  for (auto _ : state) {
    const modCompression::PackedFileEntry e = modCompression::FindFileEntry(path, a.bigNames()[i]);
    if (e.StoredSize == 0) {
      state.SkipWithError("FindFileEntry failed");
      return;
    }
    benchmark::DoNotOptimize(e.DataOffset);
    // 7919 shares no factor with 10,000, so the walk (0, 7919, 5838, ...) visits every name once
    // before repeating, and neighbouring lookups land far apart.
    i = (i + 7919) % a.bigNames().size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindFileEntry10000);

// Lookup and read of small entries of the same archive.
void BM_ReadArchiveEntry10000(benchmark::State& state) {
  const BenchArchives& a = Archives();
  // ReadArchiveEntry takes the folder, where FindFileEntry takes the archive's path.
  const std::string folder = std::filesystem::path(a.bigArchive()).parent_path().string();
  std::vector<uint8_t> bytes;
  size_t i = 0;
  for (auto _ : state) {
    if (!modCompression::ReadArchiveEntry(modCompression::kGraphics, folder, a.bigNames()[i],
                                          bytes)) {
      state.SkipWithError("ReadArchiveEntry failed");
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
    i = (i + 7919) % a.bigNames().size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadArchiveEntry10000);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv);
}
