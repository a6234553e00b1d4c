// Builds ".ani" and ICO/CUR file images byte by byte for the cursor tests of the toolkit and
// the client.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline void Le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
inline void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

// One opaque square of `argb` as a single-image ICO (type 1) or CUR (type 2) file: a 32-bit
// DIB (height doubled for the AND mask, rows bottom-up, BGRA) and an all-clear AND mask.
inline std::string IconFile(int type, int size, uint32_t argb, int hotX, int hotY) {
  std::string dib;
  Le32(dib, 40);
  Le32(dib, static_cast<uint32_t>(size));
  Le32(dib, static_cast<uint32_t>(size * 2));
  Le16(dib, 1);
  Le16(dib, 32);
  for (int i = 0; i < 6; ++i) Le32(dib, 0);
  for (int i = 0; i < size * size; ++i) {
    dib += static_cast<char>(argb & 255);
    dib += static_cast<char>((argb >> 8) & 255);
    dib += static_cast<char>((argb >> 16) & 255);
    dib += static_cast<char>(0xFF);
  }
  const int maskRow = ((size + 31) / 32) * 4;
  dib.append(static_cast<size_t>(maskRow) * size, '\0');
  std::string file;
  Le16(file, 0);
  Le16(file, static_cast<uint32_t>(type));
  Le16(file, 1);
  file += static_cast<char>(size == 256 ? 0 : size);
  file += static_cast<char>(size == 256 ? 0 : size);
  file += '\0';
  file += '\0';
  Le16(file, static_cast<uint32_t>(type == 2 ? hotX : 1));
  Le16(file, static_cast<uint32_t>(type == 2 ? hotY : 32));
  Le32(file, static_cast<uint32_t>(dib.size()));
  Le32(file, 6 + 16);
  return file + dib;
}

inline std::string Chunk(const std::string& id, const std::string& data) {
  std::string c = id;
  Le32(c, static_cast<uint32_t>(data.size()));
  c += data;
  if (data.size() % 2 != 0) c += '\0';
  return c;
}

struct AniParts {
  uint32_t cbSize = 36;
  uint32_t frames = 0;
  uint32_t steps = 0;
  uint32_t defaultRate = 6;
  uint32_t flags = 1;
  std::vector<uint32_t> rate;      // written when not empty
  std::vector<uint32_t> sequence;  // written when not empty
  std::vector<std::string> icons;
  bool frameList = true;
  bool infoList = true;  // an unrelated "LIST" "INFO" chunk that must be skipped
};

inline std::string AniFile(const AniParts& p) {
  std::string anih;
  for (uint32_t v : {p.cbSize, p.frames, p.steps, 32u, 32u, 32u, 1u, p.defaultRate, p.flags})
    Le32(anih, v);
  std::string body = "ACON";
  if (p.infoList) body += Chunk("LIST", std::string("INFO") + Chunk("INAM", "cursor"));
  body += Chunk("anih", anih);
  if (!p.rate.empty()) {
    std::string r;
    for (uint32_t v : p.rate) Le32(r, v);
    body += Chunk("rate", r);
  }
  if (!p.sequence.empty()) {
    std::string s;
    for (uint32_t v : p.sequence) Le32(s, v);
    body += Chunk("seq ", s);
  }
  if (p.frameList) {
    std::string list = "fram";
    for (const std::string& icon : p.icons) list += Chunk("icon", icon);
    body += Chunk("LIST", list);
  }
  return Chunk("RIFF", body);
}

}  // namespace testsupport
