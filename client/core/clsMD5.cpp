// MD5 digests: the RFC 1321 block transform, padding, hex output and the file readers.
#include "client/core/clsMD5.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/runtime/VbError.h"

namespace {

// Computes MD5 digests of strings and files and returns them as 32 upper-case hex digits. A digest
// runs through MD5Init, any number of MD5Update calls, one MD5Final and then GetValues. MD5Update
// gathers bytes into 64-byte blocks for Transform, which folds them into the four state words,
// while the running byte count tells both how full the pending block is and what length the
// padding must record. The file functions return an empty string when the file cannot be opened or
// read.
constexpr size_t kBlockSize = 64;
constexpr size_t kFilePiece = 65536;  // GetFileMD5 feeds the file in pieces of this size

// The four round steps. The G function is written with "+" in place of "|" (the two terms never
// share a bit), which lets the compiler start the additions earlier.
inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t k) {
  // The expression picks c's bit where b has a 1 and d's bit where b has a 0: for b = 1 it is d ^
  // c ^ d = c, for b = 0 it is d. Sums wrap at 32 bits, as the algorithm requires.
  a = b + std::rotl(a + (d ^ (b & (c ^ d))) + x + k, s);
}
inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t k) {
  a = b + std::rotl(a + ((b & d) + (c & ~d)) + x + k, s);
}
inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t k) {
  a = b + std::rotl(a + (b ^ c ^ d) + x + k, s);
}
inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t k) {
  a = b + std::rotl(a + (c ^ (b | ~d)) + x + k, s);
}

// Called only in Transform's big-endian branch, which is discarded on other machines; the
// attribute keeps the unused function from causing a warning there. 0x11223344 becomes 0x44332211.
[[maybe_unused]] inline uint32_t ByteSwap(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
 public:
  // Takes over the descriptor. A negative one is accepted and not closed, so the result of a
  // failed open can be passed straight in.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same number twice, and by then it might belong to another open file.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens a regular file for reading; -1 when it is missing, unreadable or anything but a regular
// file. O_NONBLOCK keeps a FIFO from waiting for a writer before fstat can refuse it.
int OpenRegularFile(const std::string& path) {
  std::optional<std::string> real;
  try {
    real = paths::Resolve(path, paths::Mode::Read);
  } catch (const VbError&) {
    // A raise while resolving the path counts as a file that cannot be opened, so callers have
    // just one failure value to test.
    return -1;
  }
  if (!real) return -1;
  int fd = ::open(real->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // Tested on the open descriptor and not on the path, so the file checked is the very one that is
  // read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until `out` is full or the file ends; the number of bytes read, or -1 on a read error.
ssize_t ReadFull(int fd, std::span<uint8_t> out) {
  // One read may return less than asked before the end of the file, so the loop goes on. A result
  // shorter than `out` therefore means the end was reached, which both file functions rely on.
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

std::string clsMD5::DigestStrToHexStr(const std::string& text) {
  MD5Init();
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // A count is a signed 32-bit number; longer texts go in several calls.
  constexpr size_t kMaxCount = size_t{1} << 30;
  while (!bytes.empty()) {
    // A text of 2.5 GiB goes in as two pieces of 1 GiB and one of 0.5 GiB; the digest does not
    // depend on how the bytes are split.
    size_t n = std::min(bytes.size(), kMaxCount);
    MD5Update(static_cast<int32_t>(n), bytes.first(n));
    bytes = bytes.subspan(n);
  }
  MD5Final();
  return GetValues();
}

std::string clsMD5::DigestFileToHexStr(const std::string& path) {
  FileDescriptor fd(OpenRegularFile(path));
  if (fd.get() < 0) return "";
  MD5Init();
  // Buffered reads, handed on one 64-byte block at a time.
  std::vector<uint8_t> buffer(kFilePiece);
  for (;;) {
    ssize_t got = ReadFull(fd.get(), buffer);
    // The digest is left half done; the next one begins with MD5Init and discards it.
    if (got < 0) return "";
    std::span<const uint8_t> rest(buffer.data(), static_cast<size_t>(got));
    while (!rest.empty()) {
      // The buffer holds exactly 1024 blocks, so only the last piece of the file can be shorter
      // than 64 bytes.
      size_t n = std::min(rest.size(), kBlockSize);
      MD5Update(static_cast<int32_t>(n), rest.first(n));
      rest = rest.subspan(n);
    }
    // A file of exactly 65536 bytes fills the first read; the second returns 0, skips the inner
    // loop and ends here.
    if (static_cast<size_t>(got) < buffer.size()) break;
  }
  MD5Final();
  return GetValues();
}

std::string clsMD5::GetValues() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(32);
  for (uint32_t word : state_) {
    for (int i = 0; i < 4; ++i) {
      // The low byte comes first, so the word 0x67452301 is written as "01234567".
      uint8_t byte = static_cast<uint8_t>(word >> (8 * i));
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

void clsMD5::MD5Init() {
  // The starting values set by the MD5 standard; with the count back at 0, an object can be used
  // for another digest.
  state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  byteCount_ = 0;
}

void clsMD5::MD5Final() {
  // Taken before the padding goes through MD5Update, which adds to byteCount_ and would falsify
  // the recorded length.
  const uint64_t bitLength = byteCount_ * 8;
  const size_t used = static_cast<size_t>(byteCount_ % kBlockSize);
  // One 0x80 byte, zeros up to 56 modulo 64, then the bit length little-endian.
  const size_t padLength = used < 56 ? 56 - used : 120 - used;
  std::array<uint8_t, 128> tail{};
  tail[0] = 0x80;
  for (int i = 0; i < 8; ++i) tail[padLength + i] = static_cast<uint8_t>(bitLength >> (8 * i));
  // This brings the total to a multiple of 64, so no pending bytes remain. A second call would
  // hash further padding and change the digest.
  MD5Update(static_cast<int32_t>(padLength + 8), tail);
}

void clsMD5::MD5Update(int32_t count, std::span<const uint8_t> bytes) {
  // Checked before the cast below, which would turn a negative count into a huge size.
  if (count < 0) vb::Raise(vb::kErrInvalidCall);
  if (static_cast<size_t>(count) > bytes.size()) vb::Raise(vb::kErrSubscript);
  const uint8_t* p = bytes.data();
  size_t n = static_cast<size_t>(count);
  // Read before the count grows, since it describes what buffer_ already holds.
  size_t used = static_cast<size_t>(byteCount_ % kBlockSize);
  byteCount_ += n;

  if (used > 0) {
    // With 60 bytes pending and 100 arriving, 4 complete the block; of the other 96, 64 are
    // transformed directly and 32 are kept.
    size_t take = std::min(kBlockSize - used, n);
    if (take > 0) std::memcpy(buffer_.data() + used, p, take);
    used += take;
    p += take;
    n -= take;
    // The block is still incomplete and all input is used up, so the bytes wait for the next call.
    if (used < kBlockSize) return;
    Transform(buffer_.data(), 1);
  }
  // Whole blocks straight from the caller's bytes.
  if (n >= kBlockSize) {
    Transform(p, n / kBlockSize);
    p += n / kBlockSize * kBlockSize;
    n %= kBlockSize;
  }
  // No bytes are pending at this point, so the remainder goes to the start of buffer_.
  if (n > 0) std::memcpy(buffer_.data(), p, n);
}

uint32_t clsMD5::LongLeftRotate(uint32_t& value, int32_t& bits) {
  // Brings any count into 0..31: 40 becomes 8, and -1 becomes 31. Both arguments are references,
  // so the caller sees the reduced count as well as the rotated value.
  bits %= 32;
  if (bits < 0) bits += 32;
  value = std::rotl(value, bits);
  return value;
}

void clsMD5::Transform(const uint8_t* blocks, size_t blockCount) {
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (; blockCount > 0; --blockCount, blocks += kBlockSize) {
    uint32_t x[16];
    // Copied, because the caller's bytes need not be aligned for 32-bit access.
    std::memcpy(x, blocks, kBlockSize);
    if constexpr (std::endian::native == std::endian::big) {
      for (uint32_t& w : x) w = ByteSwap(w);
    }
    const uint32_t aa = a, bb = b, cc = c, dd = d;

    // Each step changes its first argument and the next step reads the result, so the order is
    // fixed. The first round takes the words in order.
    StepF(a, b, c, d, x[0], 7, 0xD76AA478u);
    StepF(d, a, b, c, x[1], 12, 0xE8C7B756u);
    StepF(c, d, a, b, x[2], 17, 0x242070DBu);
    StepF(b, c, d, a, x[3], 22, 0xC1BDCEEEu);
    StepF(a, b, c, d, x[4], 7, 0xF57C0FAFu);
    StepF(d, a, b, c, x[5], 12, 0x4787C62Au);
    StepF(c, d, a, b, x[6], 17, 0xA8304613u);
    StepF(b, c, d, a, x[7], 22, 0xFD469501u);
    StepF(a, b, c, d, x[8], 7, 0x698098D8u);
    StepF(d, a, b, c, x[9], 12, 0x8B44F7AFu);
    StepF(c, d, a, b, x[10], 17, 0xFFFF5BB1u);
    StepF(b, c, d, a, x[11], 22, 0x895CD7BEu);
    StepF(a, b, c, d, x[12], 7, 0x6B901122u);
    StepF(d, a, b, c, x[13], 12, 0xFD987193u);
    StepF(c, d, a, b, x[14], 17, 0xA679438Eu);
    StepF(b, c, d, a, x[15], 22, 0x49B40821u);

    // The second round starts at word 1 and moves on by 5 modulo 16: 1, 6, 11, 0.
    StepG(a, b, c, d, x[1], 5, 0xF61E2562u);
    StepG(d, a, b, c, x[6], 9, 0xC040B340u);
    StepG(c, d, a, b, x[11], 14, 0x265E5A51u);
    StepG(b, c, d, a, x[0], 20, 0xE9B6C7AAu);
    StepG(a, b, c, d, x[5], 5, 0xD62F105Du);
    StepG(d, a, b, c, x[10], 9, 0x02441453u);
    StepG(c, d, a, b, x[15], 14, 0xD8A1E681u);
    StepG(b, c, d, a, x[4], 20, 0xE7D3FBC8u);
    StepG(a, b, c, d, x[9], 5, 0x21E1CDE6u);
    StepG(d, a, b, c, x[14], 9, 0xC33707D6u);
    StepG(c, d, a, b, x[3], 14, 0xF4D50D87u);
    StepG(b, c, d, a, x[8], 20, 0x455A14EDu);
    StepG(a, b, c, d, x[13], 5, 0xA9E3E905u);
    StepG(d, a, b, c, x[2], 9, 0xFCEFA3F8u);
    StepG(c, d, a, b, x[7], 14, 0x676F02D9u);
    StepG(b, c, d, a, x[12], 20, 0x8D2A4C8Au);

    // The third round starts at word 5 and moves on by 3 modulo 16: 5, 8, 11, 14, 1.
    StepH(a, b, c, d, x[5], 4, 0xFFFA3942u);
    StepH(d, a, b, c, x[8], 11, 0x8771F681u);
    StepH(c, d, a, b, x[11], 16, 0x6D9D6122u);
    StepH(b, c, d, a, x[14], 23, 0xFDE5380Cu);
    StepH(a, b, c, d, x[1], 4, 0xA4BEEA44u);
    StepH(d, a, b, c, x[4], 11, 0x4BDECFA9u);
    StepH(c, d, a, b, x[7], 16, 0xF6BB4B60u);
    StepH(b, c, d, a, x[10], 23, 0xBEBFBC70u);
    StepH(a, b, c, d, x[13], 4, 0x289B7EC6u);
    StepH(d, a, b, c, x[0], 11, 0xEAA127FAu);
    StepH(c, d, a, b, x[3], 16, 0xD4EF3085u);
    StepH(b, c, d, a, x[6], 23, 0x04881D05u);
    StepH(a, b, c, d, x[9], 4, 0xD9D4D039u);
    StepH(d, a, b, c, x[12], 11, 0xE6DB99E5u);
    StepH(c, d, a, b, x[15], 16, 0x1FA27CF8u);
    StepH(b, c, d, a, x[2], 23, 0xC4AC5665u);

    // The fourth round starts at word 0 and moves on by 7 modulo 16: 0, 7, 14, 5.
    StepI(a, b, c, d, x[0], 6, 0xF4292244u);
    StepI(d, a, b, c, x[7], 10, 0x432AFF97u);
    StepI(c, d, a, b, x[14], 15, 0xAB9423A7u);
    StepI(b, c, d, a, x[5], 21, 0xFC93A039u);
    StepI(a, b, c, d, x[12], 6, 0x655B59C3u);
    StepI(d, a, b, c, x[3], 10, 0x8F0CCC92u);
    StepI(c, d, a, b, x[10], 15, 0xFFEFF47Du);
    StepI(b, c, d, a, x[1], 21, 0x85845DD1u);
    StepI(a, b, c, d, x[8], 6, 0x6FA87E4Fu);
    StepI(d, a, b, c, x[15], 10, 0xFE2CE6E0u);
    StepI(c, d, a, b, x[6], 15, 0xA3014314u);
    StepI(b, c, d, a, x[13], 21, 0x4E0811A1u);
    StepI(a, b, c, d, x[4], 6, 0xF7537E82u);
    StepI(d, a, b, c, x[11], 10, 0xBD3AF235u);
    StepI(c, d, a, b, x[2], 15, 0x2AD7D2BBu);
    StepI(b, c, d, a, x[9], 21, 0xEB86D391u);

    // Adding the values from before the block chains it to those already hashed; the sums are the
    // next block's starting values.
    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state_ = {a, b, c, d};
}

std::string GetFileMD5(const std::string& path) {
  FileDescriptor fd(OpenRegularFile(path));
  if (fd.get() < 0) return "";
  clsMD5 md5;
  md5.MD5Init();
  std::vector<uint8_t> piece(kFilePiece);
  for (;;) {
    ssize_t got = ReadFull(fd.get(), piece);
    if (got < 0) return "";
    // An empty file ends here at once and still gets the digest of empty input, unlike a missing
    // one, which gives an empty string.
    if (got == 0) break;
    md5.MD5Update(static_cast<int32_t>(got), std::span<const uint8_t>(piece.data(), got));
    if (static_cast<size_t>(got) < piece.size()) break;
  }
  md5.MD5Final();
  return md5.GetValues();
}
