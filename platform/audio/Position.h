// Where a sound sounds: the angle and distance byte of an emitter seen from the listener.
#pragma once

#include "platform/audio/Mixer.h"

namespace audio {

// An emitter's three parameters, in tiles: full loudness up to the reference distance, then the
// gain falls as ref / (ref + rolloff x (d - ref)), and stops falling at the maximum distance.
struct EmitterShape {
  double reference = 2.0;
  double rolloff = 0.785;
  double maxDistance = 12.25;
};

// dx, dy: the emitter's offset from the listener in tiles (y grows southward). The angle is
// atan2(dx, -dy) in whole degrees 0..359 (north 0, east 90, south 180, west 270); the distance
// byte round(255 x (1 - gain)). An emitter on the listener gives {0, 0}: no effect. Parameters
// that are not finite or negative fall back to the defaults; a maximum below the reference is
// the reference.
Placement PlacementFor(double dx, double dy, const EmitterShape& shape = {});

}  // namespace audio
