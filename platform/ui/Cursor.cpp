// Cursor values and the SDL cursors made for them on demand.
#include "platform/ui/Cursor.h"

#include <SDL.h>
#include <SDL_mouse.h>
#include <SDL_video.h>

#include <algorithm>
#include <atomic>

#include "platform/sys/Sys.h"

namespace ui {

namespace {

// Builds cursor values as shared data blocks and turns them into SDL cursors the first time they
// are applied. The factories check their input and stamp each new block with a fresh id; copies of
// a value point to the same block, so they share its id, animation start and SDL cursors. The
// describing and frame methods read the block without making SDL cursors, while ApplyToSdl needs
// SDL video to be up. For animated cursors, both sides pick the frame from the toolkit clock less
// the stored start time.
uint64_t NextCursorId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

const Rgba32Image& EmptyImage() {
  static const Rgba32Image empty;
  return empty;
}

SDL_SystemCursor SdlKind(SystemCursor kind) {
  switch (kind) {
    case SystemCursor::IBeam:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Crosshair:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursor::Hourglass:
      return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::Hand:
      return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::Arrow:
      break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

struct SdlCursorDeleter {
  void operator()(SDL_Cursor* c) const {
    if (c != nullptr) SDL_FreeCursor(c);
  }
};
using SdlCursorPtr = std::unique_ptr<SDL_Cursor, SdlCursorDeleter>;

// The surface borrows the image's pixels rather than copying them, so the image must stay alive
// until the surface is freed. The const_cast is there because SDL takes a plain void pointer.
// Returns null for an empty image or when SDL fails; the caller owns the result.
SDL_Cursor* MakeColorCursor(const Rgba32Image& image, int hotX, int hotY) {
  if (image.Empty()) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.Pixels().data()), image.Width(), image.Height(), 32,
      image.PitchBytes(), SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
  SDL_FreeSurface(surface);
  return cursor;
}

}  // namespace

struct Cursor::Data {
  CursorDescription::Kind kind = CursorDescription::Kind::None;
  SystemCursor system = SystemCursor::Arrow;
  std::string source;
  Rgba32Image image;  // picture cursors
  int hotX = 0;
  int hotY = 0;
  AniData ani;  // animated cursors
  int64_t startMs = 0;
  uint64_t id = 0;
  // SDL cursors, made when first shown: one for still cursors, one per frame when animated.
  // SDL frees them with the cursor value; they must not outlive SDL video, so a program
  // releases its cursors before SDL_Quit.
  std::vector<SdlCursorPtr> sdl;
};

Cursor Cursor::System(SystemCursor kind) {
  auto data = std::make_shared<Data>();
  data->kind = CursorDescription::Kind::System;
  data->system = kind;
  data->id = NextCursorId();
  return Cursor(std::move(data));
}

Cursor Cursor::FromImage(Rgba32Image image, int hotX, int hotY, std::string source) {
  if (image.Empty()) return Cursor{};
  auto data = std::make_shared<Data>();
  data->kind = CursorDescription::Kind::Image;
  // Clamping has to come before the image is moved from. The empty check above keeps the upper
  // bound at 0 or more, as std::clamp requires. With a 32-pixel-wide image, hotX 40 becomes 31 and
  // -5 becomes 0.
  data->hotX = std::clamp(hotX, 0, image.Width() - 1);
  data->hotY = std::clamp(hotY, 0, image.Height() - 1);
  data->image = std::move(image);
  data->source = std::move(source);
  data->id = NextCursorId();
  return Cursor(std::move(data));
}

Cursor Cursor::FromAni(AniData ani, std::string source) {
  // Steps and durations are paired by index, so their counts must match.
  if (ani.frames.empty() || ani.steps.empty() || ani.steps.size() != ani.durationsMs.size())
    return Cursor{};
  // Each step must name an existing frame, because Describe indexes the frame list without a
  // check. With 3 frames, steps 0 to 2 pass and a step of 3 yields the none cursor.
  for (int frame : ani.steps)
    if (frame < 0 || frame >= static_cast<int>(ani.frames.size())) return Cursor{};
  auto data = std::make_shared<Data>();
  data->kind = CursorDescription::Kind::Animated;
  data->ani = std::move(ani);
  data->source = std::move(source);
  data->startMs = sys::TickCount();
  data->id = NextCursorId();
  return Cursor(std::move(data));
}

Cursor Cursor::SharedHand() {
  static const Cursor hand = System(SystemCursor::Hand);
  return hand;
}

CursorDescription::Kind Cursor::GetKind() const {
  return data_ ? data_->kind : CursorDescription::Kind::None;
}

uint64_t Cursor::Id() const {
  // Real ids start at 1, so 0 marks none and two none cursors compare equal.
  return data_ ? data_->id : 0;
}

int Cursor::FrameAt(int64_t elapsedMs) const {
  if (!data_ || data_->kind != CursorDescription::Kind::Animated) return 0;
  return data_->ani.FrameAt(elapsedMs);
}

int Cursor::CurrentFrame() const {
  if (!data_) return 0;
  return FrameAt(sys::TickCount() - data_->startMs);
}

void Cursor::Restart() const {
  // Const covers only the pointer: the start time lies in the shared block, so every copy of this
  // cursor restarts too.
  if (data_) data_->startMs = sys::TickCount();
}

CursorDescription Cursor::Describe() const {
  CursorDescription d;
  if (!data_) return d;
  d.kind = data_->kind;
  d.system = data_->system;
  d.source = data_->source;
  if (data_->kind == CursorDescription::Kind::Image) {
    d.hotX = data_->hotX;
    d.hotY = data_->hotY;
  } else if (data_->kind == CursorDescription::Kind::Animated) {
    // The frame is read once, so the hot spot reported belongs to the frame reported even if the
    // clock moves on.
    d.frame = CurrentFrame();
    d.hotX = data_->ani.frames[d.frame].hotX;
    d.hotY = data_->ani.frames[d.frame].hotY;
  }
  return d;
}

// The reference points into the shared block, or to a static empty image, so it is valid only
// while some copy of the cursor lives.
const Rgba32Image& Cursor::FrameImage(int frame) const {
  if (!data_) return EmptyImage();
  if (data_->kind == CursorDescription::Kind::Image)
    return frame == 0 ? data_->image : EmptyImage();
  if (data_->kind == CursorDescription::Kind::Animated && frame >= 0 &&
      frame < static_cast<int>(data_->ani.frames.size())) {
    return data_->ani.frames[frame].image;
  }
  return EmptyImage();
}

bool Cursor::ApplyToSdl() const {
  if (!data_ || SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  Data& d = *data_;
  // Filled once per block. Frames are added in order and a failed one leaves a null entry, which
  // keeps slot numbers equal to frame numbers.
  if (d.sdl.empty()) {
    switch (d.kind) {
      case CursorDescription::Kind::System:
        d.sdl.emplace_back(SDL_CreateSystemCursor(SdlKind(d.system)));
        break;
      case CursorDescription::Kind::Image:
        d.sdl.emplace_back(MakeColorCursor(d.image, d.hotX, d.hotY));
        break;
      case CursorDescription::Kind::Animated:
        for (const AniFrame& f : d.ani.frames)
          d.sdl.emplace_back(MakeColorCursor(f.image, f.hotX, f.hotY));
        break;
      case CursorDescription::Kind::None:
        return false;
    }
  }
  const size_t slot =
      d.kind == CursorDescription::Kind::Animated ? static_cast<size_t>(CurrentFrame()) : 0;
  // A null slot leaves SDL's present cursor in place and reports false.
  if (slot >= d.sdl.size() || d.sdl[slot] == nullptr) return false;
  SDL_SetCursor(d.sdl[slot].get());
  return true;
}

}  // namespace ui
