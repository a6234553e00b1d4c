// The position law: the angle from atan2 and the distance byte from the emitter's gain.
#include "platform/audio/Position.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {
namespace {

double Usable(double value, double fallback) {
  return std::isfinite(value) && value >= 0 ? value : fallback;
}

}  // namespace

Placement PlacementFor(double dx, double dy, const EmitterShape& shape) {
  const EmitterShape defaults;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return {};
  const double d = std::hypot(dx, dy);
  // atan2(0, -0) is 180 degrees: an emitter on the listener has no direction at all.
  if (d == 0) return {};

  const double ref = Usable(shape.reference, defaults.reference);
  const double rolloff = Usable(shape.rolloff, defaults.rolloff);
  const double far = std::max(Usable(shape.maxDistance, defaults.maxDistance), ref);
  const double denominator = ref + rolloff * (std::clamp(d, ref, far) - ref);
  const double gain = denominator > 0 ? ref / denominator : 1.0;

  long angle = std::lround(std::atan2(dx, -dy) * 180.0 / std::numbers::pi);
  angle %= 360;
  if (angle < 0) angle += 360;
  const long distance = std::clamp(std::lround(255.0 * (1.0 - gain)), 0L, 255L);
  return {static_cast<int16_t>(angle), static_cast<uint8_t>(distance)};
}

}  // namespace audio
