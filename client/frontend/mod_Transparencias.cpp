// Colour-key transparent windows and the hit region of a form's background.
#include "client/frontend/mod_Transparencias.h"

#include <algorithm>

#include "platform/runtime/Vb.h"
#include "platform/ui/Colors.h"

namespace mod_Transparencias {

void MakeTransparentForm(ui::Form& form, ui::ColorRef keyColour) {
  const ui::Color key = ui::FromColorLong(keyColour);  // system colours from the palette
  if (ApiExists("SetLayeredWindowAttributes", "user32")) {
    form.SetTransparentKey(key);
  } else {
    form.SetHitMask(RegionFromPicture(form, keyColour));
  }
}

bool ApiExists(const std::string& functionName, const std::string& libraryName) {
  // Function names match exactly; library names ignore case and an optional ".dll".
  std::string library = vb::LCase(libraryName);
  if (library.size() > 4 && library.compare(library.size() - 4, 4, ".dll") == 0)
    library.resize(library.size() - 4);
  return functionName == "SetLayeredWindowAttributes" && library == "user32";
}

ui::HitMask RegionFromPicture(const ui::Form& form, ui::ColorRef keyColour) {
  const uint32_t key = ui::ToArgb(ui::FromColorLong(keyColour)) & 0xFFFFFFu;
  const uint32_t back = ui::ToArgb(ui::FromColorLong(form.BackColor())) & 0xFFFFFFu;
  const ui::Rgba32Image& picture = form.GetPicture().Image();
  ui::HitMask mask;
  mask.width = std::max(0, form.ScaleWidth());
  mask.height = std::max(0, form.ScaleHeight());
  mask.rows.resize(mask.height);
  for (int y = 0; y < mask.height; ++y) {
    int start = -1;
    for (int x = 0; x <= mask.width; ++x) {
      bool keyed = true;  // the end of the row closes the last run
      if (x < mask.width) {
        uint32_t pixel = back;
        if (picture.Contains(x, y)) {
          // The picture over the back colour; bitmaps are opaque, icons blend.
          const uint32_t s = picture.Pixel(x, y);
          const uint32_t a = s >> 24;
          auto mix = [&](int shift) {
            return ((((s >> shift) & 255) * a + ((back >> shift) & 255) * (255 - a) + 127) / 255)
                   << shift;
          };
          pixel = mix(16) | mix(8) | mix(0);
        }
        keyed = pixel == key;
      }
      if (!keyed && start < 0) start = x;
      if (keyed && start >= 0) {
        mask.rows[y].push_back({start, x});
        start = -1;
      }
    }
  }
  return mask;
}

}  // namespace mod_Transparencias
