// The ".ani" reader: RIFF chunks, the header, rates, sequence and ICO/CUR frames, all
// bounds-checked against the file image.
#include "platform/ui/Ani.h"

#include <SDL_image.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace ui {

namespace {

// Turns the bytes of an animated cursor into decoded frames plus a table of steps with their
// durations, then answers which step or frame is showing at a given time. ParseAni splits the
// container into chunks, checks the header against the chunks it found, fills the step table and
// decodes the frames last, stopping at the first error. The little-endian readers do no bounds
// checks themselves, so the size tests before each call have to stay in front of it. Playback uses
// only the step and duration tables, and CycleMs and StepAt must treat short durations alike.
uint32_t U32At(std::string_view bytes, size_t at) {
  // Callers check at + 4 <= size.
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint16_t U16At(std::string_view bytes, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Both members are views into the file image, so a chunk is usable only while those bytes live.
struct Chunk {
  std::string_view id;
  std::string_view data;
};

// The chunks of a RIFF body, each padded to an even length. A chunk whose size runs past the
// body is an error; a missing pad byte after the last chunk is tolerated.
std::optional<std::vector<Chunk>> SplitChunks(std::string_view body, std::string* error) {
  std::vector<Chunk> chunks;
  size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < 8) {
      *error = "truncated chunk header";
      return std::nullopt;
    }
    const uint32_t size = U32At(body, at + 4);
    // The size is compared with what is left after the 8-byte header, which the test above made
    // certain exists, so the subtraction cannot wrap.
    if (size > body.size() - at - 8) {
      *error = "chunk size past the end";
      return std::nullopt;
    }
    chunks.push_back(Chunk{body.substr(at, 4), body.substr(at + 8, size)});
    // Odd sizes skip one pad byte: a size of 5 advances by 8 + 5 + 1 = 14. If the last pad byte is
    // missing, the position passes the end and the loop simply stops.
    at += 8 + static_cast<size_t>(size) + (size & 1u);
  }
  return chunks;
}

// An icon directory entry whose image lies inside the file and is a DIB of at most
// 256 x 256 pixels (the height counts the mask too) with a bit count the format has.
bool EntryIsSane(std::string_view file, size_t entry) {
  const uint32_t size = U32At(file, entry + 8);
  const uint32_t offset = U32At(file, entry + 12);
  // The offset is tested first so that file.size() - offset cannot wrap. The 40 bytes are the
  // header that is read next.
  if (offset > file.size() || size > file.size() - offset || size < 40) return false;
  const std::string_view image = file.substr(offset, size);
  // A PNG-compressed image is refused here too, as its signature does not read as 40.
  if (U32At(image, 0) != 40) return false;
  const auto width = static_cast<int32_t>(U32At(image, 4));
  const auto height = static_cast<int32_t>(U32At(image, 8));
  const uint16_t bits = U16At(image, 14);
  if (width < 1 || width > 256 || height < 1 || height > 512) return false;
  return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// One frame: a complete ICO or CUR file image.
std::optional<AniFrame> DecodeFrame(std::string_view file, std::string* error) {
  if (file.size() < 6 || U16At(file, 0) != 0) {
    *error = "frame is not an icon file";
    return std::nullopt;
  }
  const uint16_t type = U16At(file, 2);
  const uint16_t count = U16At(file, 4);
  if ((type != 1 && type != 2) || count == 0) {
    *error = "frame is not an icon file";
    return std::nullopt;
  }
  // Three entries, for example, need 6 + 3 * 16 = 54 bytes; EntryIsSane reads entries without
  // testing this itself.
  if (file.size() < 6 + static_cast<size_t>(count) * 16) {
    *error = "frame directory past the end";
    return std::nullopt;
  }
  // The decoder sizes its surface from each image's own header, so every entry must point
  // inside the frame at a small image before any of it reaches the decoder.
  for (uint16_t i = 0; i < count; ++i) {
    if (!EntryIsSane(file, 6 + static_cast<size_t>(i) * 16)) {
      *error = "frame image out of bounds";
      return std::nullopt;
    }
  }
  // The stream reads straight from the frame's bytes without copying them. The cast to int fits
  // because ParseAni has already capped the whole file at 1 MiB.
  SDL_RWops* ops = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (ops == nullptr) {
    *error = "frame stream";
    return std::nullopt;
  }
  SDL_Surface* decoded = type == 2 ? IMG_LoadCUR_RW(ops) : IMG_LoadICO_RW(ops);
  // These loaders leave the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(ops);
  if (decoded == nullptr) {
    *error = "frame does not decode";
    return std::nullopt;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  // The limit is applied again to the surface that was really produced, before its size is used to
  // allocate the image.
  if (argb == nullptr || argb->w <= 0 || argb->h <= 0 || argb->w > 256 || argb->h > 256) {
    if (argb != nullptr) SDL_FreeSurface(argb);
    *error = "frame does not decode";
    return std::nullopt;
  }
  AniFrame frame;
  frame.image = Rgba32Image(argb->w, argb->h);
  if (SDL_LockSurface(argb) == 0) {
    // Rows are copied one at a time because the surface's pitch may be larger than its width times
    // four.
    for (int y = 0; y < argb->h; ++y) {
      std::memcpy(frame.image.MutablePixels().data() + static_cast<size_t>(y) * argb->w,
                  static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                  static_cast<size_t>(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
  }
  SDL_FreeSurface(argb);
  const int w = frame.image.Width();
  const int h = frame.image.Height();
  // An icon has no hot spot of its own, so its centre is used: 32 x 32 gives (16, 16).
  if (type == 1) {
    frame.hotX = w / 2;
    frame.hotY = h / 2;
    return frame;
  }
  // The hot spot of the directory entry the decoder chose: the one of the decoded size.
  size_t chosen = 6;
  // With a single entry the loop is skipped and the first entry, at offset 6, serves. It also
  // serves when no entry has the decoded size.
  for (uint16_t i = 0; i < count && count > 1; ++i) {
    const size_t entry = 6 + static_cast<size_t>(i) * 16;
    // The directory stores a side in one byte, where 0 means 256.
    const int ew = static_cast<uint8_t>(file[entry]) == 0 ? 256 : static_cast<uint8_t>(file[entry]);
    const int eh =
        static_cast<uint8_t>(file[entry + 1]) == 0 ? 256 : static_cast<uint8_t>(file[entry + 1]);
    if (ew == w && eh == h) {
      chosen = entry;
      break;
    }
  }
  // Clamped so that the hot spot lies inside the image, whatever the directory says.
  frame.hotX = std::min<int>(U16At(file, chosen + 4), w - 1);
  frame.hotY = std::min<int>(U16At(file, chosen + 6), h - 1);
  return frame;
}

}  // namespace

int AniJiffiesToMs(uint32_t jiffies) {
  // Worked in 64 bits so that j * 1000 cannot overflow. One jiffy gives 1030 / 60 = 17 ms and ten
  // give 10030 / 60 = 167 ms.
  const uint64_t j = jiffies == 0 ? 1 : jiffies;
  // j * 1000 / 60 never ends in exactly one half, so rounding to nearest is plain.
  const uint64_t ms = (j * 1000 + 30) / 60;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// A duration below 1 counts as 1, exactly as in StepAt; with different floors the remainder there
// could run past the last step.
int64_t AniData::CycleMs() const {
  int64_t total = 0;
  for (int d : durationsMs) total += std::max(d, 1);
  return total;
}

// Reduces the time to one cycle, then subtracts durations until the rest fits. With durations 100
// and 50, 270 ms becomes 270 % 150 = 120, and 120 - 100 = 20 falls in step 1.
int AniData::StepAt(int64_t elapsedMs) const {
  const int64_t cycle = CycleMs();
  if (cycle <= 0 || steps.empty()) return 0;
  int64_t t = std::max<int64_t>(elapsedMs, 0) % cycle;
  for (size_t i = 0; i < durationsMs.size(); ++i) {
    const int64_t d = std::max(durationsMs[i], 1);
    if (t < d) return static_cast<int>(i);
    t -= d;
  }
  return static_cast<int>(durationsMs.size()) - 1;
}

int AniData::FrameAt(int64_t elapsedMs) const {
  if (steps.empty()) return 0;
  const int step = StepAt(elapsedMs);
  return step < static_cast<int>(steps.size()) ? steps[step] : 0;
}

std::variant<AniData, AniError> ParseAni(std::string_view bytes) {
  if (bytes.size() > kAniMaxFileBytes) return AniError{"file too large"};
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "ACON")
    return AniError{"not a RIFF ACON file"};
  const uint32_t riffSize = U32At(bytes, 4);
  // The RIFF size counts from byte 8 and so includes the four bytes of "ACON"; the chunks begin at
  // 12 and take riffSize - 4 bytes. Bytes after the declared end are ignored.
  if (riffSize < 4 || riffSize > bytes.size() - 8) return AniError{"RIFF size past the end"};
  std::string error;
  const auto chunks = SplitChunks(bytes.substr(12, riffSize - 4), &error);
  if (!chunks) return AniError{error};

  // A repeated header, rate or sequence chunk replaces the earlier one, while icons from several
  // frame lists are gathered in file order.
  std::optional<std::string_view> header, rate, seq;
  std::vector<std::string_view> icons;
  bool sawFrameList = false;
  for (const Chunk& c : *chunks) {
    if (c.id == "anih") {
      header = c.data;
    } else if (c.id == "rate") {
      rate = c.data;
    } else if (c.id == "seq ") {
      seq = c.data;
    } else if (c.id == "LIST" && c.data.size() >= 4 && c.data.substr(0, 4) == "fram") {
      sawFrameList = true;
      const auto inner = SplitChunks(c.data.substr(4), &error);
      if (!inner) return AniError{error};
      for (const Chunk& f : *inner)
        if (f.id == "icon") icons.push_back(f.data);
    }
  }
  if (!header) return AniError{"missing anih"};
  if (header->size() < 36 || U32At(*header, 0) != 36) return AniError{"bad anih size"};
  const uint32_t frames = U32At(*header, 4);
  const uint32_t steps = U32At(*header, 8);
  const uint32_t defaultRate = U32At(*header, 28);
  const uint32_t flags = U32At(*header, 32);
  if ((flags & 1u) == 0) return AniError{"frames are not icon files"};
  if (frames == 0 || frames > kAniMaxFrames) return AniError{"frame count out of range"};
  if (steps == 0 || steps > kAniMaxSteps) return AniError{"step count out of range"};
  if (!sawFrameList) return AniError{"missing fram list"};
  // Surplus icons are accepted and left undecoded; only the first `frames` of them are used.
  if (icons.size() < frames) return AniError{"fewer frames than the header says"};
  if ((flags & 2u) != 0 && !seq) return AniError{"missing seq"};
  if (rate && rate->size() < static_cast<size_t>(steps) * 4) return AniError{"short rate"};

  AniData ani;
  ani.steps.resize(steps);
  ani.durationsMs.resize(steps);
  const bool useSequence = (flags & 2u) != 0;
  if (useSequence && seq->size() < static_cast<size_t>(steps) * 4) return AniError{"short seq"};
  // Without a sequence, step i shows frame i, so a file with more steps than frames fails the
  // index check: 5 steps over 4 frames stop at i = 4. A rate chunk gives each step its own
  // duration, otherwise the header's rate serves for all.
  for (uint32_t i = 0; i < steps; ++i) {
    const uint32_t frame = useSequence ? U32At(*seq, i * 4) : i;
    if (frame >= frames) return AniError{"frame index out of range"};
    ani.steps[i] = static_cast<int>(frame);
    ani.durationsMs[i] = AniJiffiesToMs(rate ? U32At(*rate, i * 4) : defaultRate);
  }
  ani.frames.reserve(frames);
  // Decoding comes last, so a file with a bad table is refused before any image work. One bad
  // frame fails the whole cursor.
  for (uint32_t i = 0; i < frames; ++i) {
    auto frame = DecodeFrame(icons[i], &error);
    if (!frame) return AniError{error};
    ani.frames.push_back(std::move(*frame));
  }
  return ani;
}

}  // namespace ui
