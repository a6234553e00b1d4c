// Mouse cursors: system ones, ones made from pictures and animated ones, described as model
// state for tests, and shown through SDL when a window can show them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Ani.h"
#include "platform/ui/Picture.h"

namespace ui {

enum class SystemCursor { Arrow, IBeam, Crosshair, Hourglass, Hand };

// What a cursor is, for tests and the toolkit's CurrentCursor().
struct CursorDescription {
  enum class Kind { None, System, Image, Animated };
  Kind kind = Kind::None;
  SystemCursor system = SystemCursor::Arrow;  // for System
  std::string source;                         // picture source or ".ani" file name
  int frame = 0;                              // for Animated: the frame showing
  int hotX = 0;                               // for Image and Animated (the frame's)
  int hotY = 0;
  friend bool operator==(const CursorDescription&, const CursorDescription&) = default;
};

// A cursor value; copies share the SDL cursors made for it. A default-constructed Cursor is
// "none" (the toolkit then uses its default).
class Cursor {
 public:
  Cursor() = default;

  static Cursor System(SystemCursor kind);
  // A colour cursor from an image (32 x 32 for the drag cursors); the hot spot is clamped into
  // the image. An empty image gives none.
  static Cursor FromImage(Rgba32Image image, int hotX, int hotY, std::string source = "");
  // An animated cursor; its animation starts now on the toolkit clock (sys::TickCount). A
  // cursor without frames or steps gives none.
  static Cursor FromAni(AniData ani, std::string source = "");
  // The system hand, one shared value ("the shared hand cursor").
  static Cursor SharedHand();

  bool Empty() const { return data_ == nullptr; }
  explicit operator bool() const { return !Empty(); }
  CursorDescription::Kind GetKind() const;
  // Same cursor object (copies of one value); the toolkit sets the SDL cursor only when this
  // changes, or when an animated cursor's frame changes.
  uint64_t Id() const;
  friend bool operator==(const Cursor& a, const Cursor& b) { return a.Id() == b.Id(); }

  // The frame showing now / `elapsedMs` after the start (0 for still cursors).
  int CurrentFrame() const;
  int FrameAt(int64_t elapsedMs) const;
  // The animation starts again from step 0 now.
  void Restart() const;
  // The description with the frame showing now.
  CursorDescription Describe() const;
  // The still image of a picture cursor, or frame `frame` of an animated one; empty for system
  // cursors and bad frame numbers.
  const Rgba32Image& FrameImage(int frame) const;

  // Shows the cursor (its current frame) in SDL: best effort, nothing when SDL video has no
  // cursor support (the dummy driver) or the cursor is none. Returns whether SDL took it.
  bool ApplyToSdl() const;

 private:
  struct Data;
  explicit Cursor(std::shared_ptr<Data> data) : data_(std::move(data)) {}
  std::shared_ptr<Data> data_;
};

}  // namespace ui
