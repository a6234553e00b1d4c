// The frame the message window and the confirmation dialog share.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Form.h"

// A 297 x 147 dark box captioned "Mensaje", placed over its owner, out of the task bar and
// seeing keys first; on load it is cut to shape by its pure red key colour and can be dragged
// by any point of its body.
void FrameMessageWindow(ui::Form& Box, clsFrmMovMan& Mover);
