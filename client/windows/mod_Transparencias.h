// Colour-key transparent windows: pixels of the key colour are see-through and click-through.
#pragma once

#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/Geometry.h"

namespace mod_Transparencias {

// Makes the form's background pixels of `keyColour` (a colour number; a negative one is a
// system colour) invisible and click-through.
void MakeTransparentForm(ui::Form& form, ui::ColorRef keyColour);

// Whether the named function is available. The toolkit always has colour keys, so only
// ("SetLayeredWindowAttributes", "user32") is.
bool ApiExists(const std::string& functionName, const std::string& libraryName);

// Per row of the form's client area, the runs of background pixels (back colour, then the
// picture, icons blended over it) that are not the key colour.
ui::HitMask RegionFromPicture(const ui::Form& form, ui::ColorRef keyColour);

}  // namespace mod_Transparencias
