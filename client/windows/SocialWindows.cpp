// The social windows' shared click sound, own character and frame look.
#include "client/windows/SocialWindows.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "client/engine/WorldState.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"

namespace SocialWindows {

// Draws and dresses the social windows without keeping state of its own: the functions work from
// their arguments or from the World and WorldAudio globals. PlainFrame sets up a borderless form,
// and FrameSkinnedWindow builds on it before placing the window. LabelButton likewise extends
// WhiteText, while DesignButtonFace paints a button picture pixel by pixel. The click sound is
// skipped when no PlayEffect is set.
void PlayClick() {
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", 0, false);
}

const CharacterSlot* OwnCharacter() {
  // Character indices run from 1 to kMaxCharacters, so 0 gives nullptr and callers must test the
  // result.
  if (World.OwnCharIndex < 1 || World.OwnCharIndex > kMaxCharacters) return nullptr;
  return &World.CharacterTable(World.OwnCharIndex);
}

void PlainFrame(ui::Form& Form, int Width, int Height, const std::string& Caption, ui::Color Back) {
  Form.Move(0, 0, Width, Height);
  Form.SetBorderStyle(ui::vbBSNone);
  Form.SetCaption(Caption);
  Form.SetStartUpPosition(ui::vbStartUpOwner);
  Form.SetShowInTaskbar(false);
  Form.SetBackColor(Back);
}

void FrameSkinnedWindow(ui::Form& Window, const SocialLayout::Rect& Size) {
  PlainFrame(Window, Size.w, Size.h, Window.Caption(), ui::Rgb(64, 64, 64));
  // PlainFrame puts the form at 0, 0, so the layout's position has to be set after it.
  Window.Move(Size.x, Size.y, Size.w, Size.h);
  Window.SetForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
}

ui::Rect At(const SocialLayout::Rect& Place) {
  return {Place.x, Place.y, Place.w, Place.h};
}

ui::LayoutProps WhiteText(std::string Caption) {
  return ui::LayoutProps()
      .Caption(std::move(Caption))
      .Transparent()
      .ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
}

ui::LayoutProps LabelButton(std::string Caption) {
  ui::Font bold;
  bold.Bold = true;
  return WhiteText(std::move(Caption)).SetFont(bold).Alignment(ui::vbCenter);
}

ui::Picture DesignButtonFace(int Width, int Height, const std::string& Caption) {
  constexpr uint32_t kPlate = 0xFF5A4A78u;
  constexpr uint32_t kEdge = 0xFF8C7AB0u;
  ui::Rgba32Image face(Width, Height, kPlate);
  for (int x = 0; x < Width; ++x) {
    face.SetPixel(x, 0, kEdge);
    face.SetPixel(x, Height - 1, kEdge);
  }
  for (int y = 0; y < Height; ++y) {
    face.SetPixel(0, y, kEdge);
    face.SetPixel(Width - 1, y, kEdge);
  }
  ui::Font bold;
  bold.Bold = true;
  const ui::Picture text = ui::RenderText(bold, ui::Rgb(255, 255, 255), Caption);
  if (!text.Empty()) {
    // The caption's own alpha laid over the plate.
    const ui::Rgba32Image& ink = text.Image();
    // Negative when the caption is wider than the plate: 50 pixels of text on a width of 40 give
    // -5, and the loops below then draw only text columns 5 to 44.
    const int left = (Width - ink.Width()) / 2;
    const int top = (Height - ink.Height()) / 2;
    for (int y = std::max(0, -top); y < ink.Height() && top + y < Height; ++y) {
      for (int x = std::max(0, -left); x < ink.Width() && left + x < Width; ++x) {
        const uint32_t src = ink.Pixel(x, y);
        const uint32_t a = src >> 24;
        if (a == 0) continue;
        const uint32_t dst = face.Pixel(left + x, top + y);
        uint32_t out = 0xFF000000u;
        // Each 8-bit channel is mixed by the text's alpha, and the 127 rounds to nearest: white at
        // alpha 128 over 90 gives (32640 + 11430 + 127) / 255 = 173.
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
          out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
        }
        face.SetPixel(left + x, top + y, out);
      }
    }
  }
  return ui::Picture::FromImage(std::move(face), ui::Picture::Kind::Bitmap, "design:" + Caption);
}

}  // namespace SocialWindows
