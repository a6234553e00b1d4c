// The MIDI file check: the header, the chunks and every track's events, walked once.
#include "platform/audio/MidiFile.h"

#include <algorithm>
#include <cstdint>

namespace audio {
namespace {

constexpr size_t kHeaderBytes = 14;  // "MThd", its length, format, tracks, division
constexpr size_t kChunkHead = 8;     // name and length
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kTempo = 0x51;
constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note, 120 a minute
constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kSysExContinued = 0xF7;

uint32_t Be(std::string_view bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

std::string At(size_t offset) {
  return " at byte " + std::to_string(offset);
}

// One track's events; offsets in messages are the file's.
class TrackWalk {
 public:
  TrackWalk(std::string_view track, size_t offset) : track_(track), offset_(offset) {}

  // "" when every event is complete; `ticks` is the track's length, `fastest` the shortest
  // quarter note (microseconds) of its tempo events, lowered only.
  std::string Walk(uint64_t* ticks, uint32_t* fastest) {
    uint8_t running = 0;
    while (pos_ < track_.size()) {
      const size_t start = pos_;
      uint32_t delta = 0;
      if (std::string fault = Number(&delta); !fault.empty()) return fault;
      *ticks += delta;
      if (pos_ >= track_.size()) return "an event cut short" + At(offset_ + start);
      uint8_t status = Byte(pos_);
      if ((status & 0x80) != 0) {
        ++pos_;
      } else if (running == 0) {
        return "a data byte with no status before it" + At(offset_ + pos_);
      } else {
        status = running;
      }
      if (status == kMeta) {
        if (pos_ >= track_.size()) return "a meta event cut short" + At(offset_ + start);
        const uint8_t type = Byte(pos_++);
        const size_t data = pos_;
        if (std::string fault = Skip(start); !fault.empty()) return fault;
        if (type == kEndOfTrack) return "";        // whatever follows in the chunk is not read
        if (type == kTempo && pos_ - data == 4) {  // its length byte, then three bytes
          const uint32_t tempo = Be(track_, data + 1, 3);
          if (tempo == 0) return "a tempo of 0" + At(offset_ + start);
          *fastest = std::min(*fastest, tempo);
        }
      } else if (status == kSysEx || status == kSysExContinued) {
        if (std::string fault = Skip(start); !fault.empty()) return fault;
      } else if (status >= 0xF0) {
        return "a status the file cannot hold" + At(offset_ + pos_ - 1);
      } else {
        running = status;
        // Program change and channel pressure take one data byte, the others two.
        const size_t data = (status & 0xE0) == 0xC0 ? 1 : 2;
        if (track_.size() - pos_ < data) return "an event cut short" + At(offset_ + start);
        pos_ += data;
      }
    }
    return "";
  }

 private:
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(track_[at]); }

  // A variable-length number of at most four bytes.
  std::string Number(uint32_t* value) {
    const size_t start = pos_;
    for (int i = 0; i < 4; ++i) {
      if (pos_ >= track_.size()) return "a number cut short" + At(offset_ + start);
      const uint8_t b = Byte(pos_++);
      *value = (*value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return "";
    }
    return "a number longer than four bytes" + At(offset_ + start);
  }

  // A length, then that many bytes, all within the track.
  std::string Skip(size_t start) {
    uint32_t length = 0;
    if (std::string fault = Number(&length); !fault.empty()) return fault;
    if (length > track_.size() - pos_) return "an event runs past its track" + At(offset_ + start);
    pos_ += length;
    return "";
  }

  std::string_view track_;
  size_t offset_;
  size_t pos_ = 0;
};

}  // namespace

std::string MidiFileFault(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || bytes.substr(0, 4) != "MThd") {
    return "no complete MIDI header";
  }
  const uint32_t headerLength = Be(bytes, 4, 4);
  if (headerLength != 6) return "a header of " + std::to_string(headerLength) + " bytes, not 6";
  const uint32_t format = Be(bytes, 8, 2);
  if (format > 2) return "format " + std::to_string(format) + ", not 0, 1 or 2";
  const uint32_t tracks = Be(bytes, 10, 2);
  if (tracks == 0) return "no tracks";
  const uint32_t division = Be(bytes, 12, 2);
  // Ticks a quarter note, or (top bit set) frames a second, negated, and ticks a frame.
  const bool timeCode = (division & 0x8000) != 0;
  const uint32_t framesPerSecond = 256 - (division >> 8);
  const uint32_t ticksPerFrame = division & 0xFF;
  if (timeCode ? ticksPerFrame == 0 : division == 0) return "a division of 0";

  size_t at = kHeaderBytes;
  uint32_t found = 0;
  uint64_t longest = 0;
  uint32_t fastest = kDefaultTempo;
  while (found < tracks) {
    const std::string which =
        "track " + std::to_string(found + 1) + " of " + std::to_string(tracks);
    if (bytes.size() - at < kChunkHead) return which + " missing" + At(at);
    const std::string_view name = bytes.substr(at, 4);
    if (std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) {
      return "a chunk with no name" + At(at);
    }
    const uint32_t length = Be(bytes, at + 4, 4);
    const size_t left = bytes.size() - at - kChunkHead;
    if (length > left) {
      return (name == "MTrk" ? which : "a chunk") + " of " + std::to_string(length) + " bytes" +
             At(at) + ", with " + std::to_string(left) + " left in the file";
    }
    if (name == "MTrk") {
      uint64_t ticks = 0;
      const std::string fault =
          TrackWalk(bytes.substr(at + kChunkHead, length), at + kChunkHead).Walk(&ticks, &fastest);
      if (!fault.empty()) return which + ": " + fault;
      longest = std::max(longest, ticks);
      ++found;
    }
    at += kChunkHead + length;
  }
  if (longest == 0) return "a tune with no length";
  // At its fastest the tune lasts at least this long.
  const double tickMs =
      timeCode ? 1000.0 / (framesPerSecond * ticksPerFrame) : fastest / 1000.0 / division;
  if (static_cast<double>(longest) * tickMs < kShortestTuneMs) {
    return "a tune of less than " + std::to_string(static_cast<int>(kShortestTuneMs)) + " ms";
  }
  return "";
}

}  // namespace audio
