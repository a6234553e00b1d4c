// Shared pieces of the item windows.
#include "client/windows/ItemWindows.h"

#include <cctype>
#include <vector>

#include "client/core/Application.h"
#include "client/core/GameIni.h"
#include "client/core/ScreenLayout.h"
#include "client/core/modCompression.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/modIconMouse.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace ItemWindows {

void PrintConsoleRow(const std::string& Text, int32_t Row) {
  // The windows' notices take the one road every console line of the game takes; a row the
  // font table lacks prints nothing rather than raising.
  if (GameIni::Fonts.ConsoleFonts.InBounds(Row)) ProtocolCmdParse::PrintInRow(Text, Row);
}

// The colours are set before Cls so that the cleared ground and the caption both use them. The
// caption is centred by halving the space left over: in a box 100 wide a 40-wide caption starts at
// 30, and one wider than the box starts at a negative place and loses both ends evenly.
void BoxFace(ui::PictureBox& Box, const std::string& Caption, bool Lit) {
  Box.SetBackColor(
      ui::FromArgb(Lit ? ScreenLayout::kBoxFaceColour : ScreenLayout::kBoxFaceDimColour));
  Box.SetForeColor(ui::FromArgb(Lit ? ScreenLayout::kBoxFaceInk : ScreenLayout::kBoxFaceDimInk));
  Box.Cls();
  Box.SetCurrentX((Box.Width() - Box.TextWidth(Caption)) / 2);
  Box.SetCurrentY((Box.Height() - Box.TextHeight()) / 2);
  Box.Print(Caption);
}

void PlayClick() {
  // The sound is a hook; with none installed the click is silent.
  if (modConectarCaida::Links.PlayEffect) modConectarCaida::Links.PlayEffect("Click.wav");
}

// The text is checked between two marks moved past the outer blanks. " -1.5 " passes and gives
// -1.5, while "1 2", "1.2.3" and an empty text give nothing.
std::optional<double> NumericValue(const std::string& Text) {
  size_t i = 0;
  size_t end = Text.size();
  while (i < end && Text[i] == ' ') ++i;
  while (end > i && Text[end - 1] == ' ') --end;
  if (i < end && (Text[i] == '+' || Text[i] == '-')) ++i;
  int digits = 0;
  int points = 0;
  for (size_t k = i; k < end; ++k) {
    // isdigit is undefined for negative values, which accented letters have where char is signed.
    const unsigned char c = static_cast<unsigned char>(Text[k]);
    if (std::isdigit(c)) {
      ++digits;
    } else if (c == '.' && points == 0) {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or point gets this far without one digit and is not a number.
  if (digits == 0) return std::nullopt;
  return vb::Val(Text);
}

// The key is changed in place: 0 is how a key press handler drops the key, so the box never
// receives it.
void DigitsAndBackspaceOnly(int& KeyAscii) {
  constexpr int kBackspace = 8;
  if (KeyAscii == kBackspace) return;
  if (KeyAscii < '0' || KeyAscii > '9') KeyAscii = 0;
}

std::string FormatGold(int64_t Gold) {
  if (Gold == 0) return "0";
  const bool negative = Gold < 0;
  // The lowest int64_t has no positive counterpart, so negating it directly would overflow. Adding
  // 1 first and giving it back as unsigned covers that value too: -5 becomes 4, then 5.
  const uint64_t magnitude =
      negative ? static_cast<uint64_t>(-(Gold + 1)) + 1 : static_cast<uint64_t>(Gold);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A point goes in where the digits still to come are a multiple of three: 1234567 gets one
    // with 6 left and one with 3 left. The test on i keeps 123456 from starting with a point.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

void SetDragPointer(ui::Form& Form, int16_t GrhIndex) {
  // Set before the checks, so each early return below still leaves the custom pointer on.
  Form.SetMousePointer(ui::vbCustom);
  using Mod_TileEngine::GrhEntry;
  using Mod_TileEngine::GrhTable;
  if (!GrhTable.InBounds(GrhIndex)) return;
  const GrhEntry& entry = GrhTable(GrhIndex);
  if (entry.FrameCount < 1 || !entry.FrameList.InBounds(1)) return;
  // The picture and its rectangle come from the entry of the first frame, not from GrhIndex's own,
  // so an animated graphic is dragged as its first frame.
  const int32_t first = entry.FrameList(1);
  if (!GrhTable.InBounds(first)) return;
  const GrhEntry& frame = GrhTable(first);
  std::vector<uint8_t> bytes;
  if (!modCompression::ReadArchiveEntry(modCompression::kGraphics, App::Path() + "\\GRAFICOS",
                                        std::to_string(frame.TextureNum) + ".bmp", bytes)) {
    return;
  }
  const ui::Picture picture = ui::Picture::FromBytes(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (picture.Empty()) return;
  // The graphic's own rectangle: a texture file may hold several items side by side.
  const auto cursor =
      modIconMouse::MakeDragCursorPicture(picture, frame.TexX, frame.TexY, 4, true, 0);
  if (cursor) Form.SetMouseIcon(*cursor);
}

void ClearDragPointer(ui::Form& Form) {
  Form.SetMousePointer(ui::vbDefault);
}

// A null Box matches nothing; without that test a grid bound to no box would count as bound to it.
bool BoundTo(const clsGraphInv& Grid, const void* Box) {
  return Box != nullptr && static_cast<const void*>(Grid.InventoryWindow()) == Box;
}

}  // namespace ItemWindows
