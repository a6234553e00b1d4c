// The picture boxes the engine draws into: before every compose each box takes the engine's
// last complete frame for it, so what the window shows is what the engine drew.
#pragma once

#include <functional>

#include "platform/gfx/Device.h"

namespace ui {
class PictureBox;
}

namespace EngineBoxes {

// `engineTarget` gives the engine's target for the box (id 0 while it has none); `box` gives
// the picture box, or null while its window is not loaded (it is never loaded for this).
void Bind(std::function<gfx::Target()> engineTarget, std::function<ui::PictureBox*()> box);
void Clear();

// Fills every bound box from its engine target, opaquely, for the compose that follows: a
// target that covers the whole box is shown by the box as it is (until the compose's end),
// a smaller one is copied into the box's texture. Nothing happens unless the engine draws with
// the SDL renderer the window composes with.
void CopyIntoBoxes();

// Installs the window's compose hooks: the engine's queued quads go out to their target, the
// boxes are filled, and the engine's own target is bound again afterwards.
void InstallComposeHooks();

}  // namespace EngineBoxes
