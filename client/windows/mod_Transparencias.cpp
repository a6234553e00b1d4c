// Colour-key transparent windows and the hit region of a form's background.
#include "client/windows/mod_Transparencias.h"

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
  const uint32_t back = ui::ToArgb(ui::FromColorLong(form.BackColor()));
  const ui::Rgba32Image& picture = form.GetPicture().Image();
  // The picture over the back colour: bitmaps are opaque, icons blend.
  ui::Rgba32Image shown(std::max(0, form.ScaleWidth()), std::max(0, form.ScaleHeight()), back);
  for (int y = 0; y < std::min(shown.Height(), picture.Height()); ++y)
    for (int x = 0; x < std::min(shown.Width(), picture.Width()); ++x) {
      const uint32_t s = picture.Pixel(x, y);
      const uint32_t a = s >> 24;
      auto mix = [&](int shift) {
        return ((((s >> shift) & 255) * a + ((back >> shift) & 255) * (255 - a) + 127) / 255)
               << shift;
      };
      shown.SetPixel(x, y, 0xFF000000u | mix(16) | mix(8) | mix(0));
    }
  return ui::HitMask::FromImage(shown, ui::FromColorLong(keyColour));
}

}  // namespace mod_Transparencias
