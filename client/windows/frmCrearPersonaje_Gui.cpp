// The drawn controls of the creation screen: tables, hit test, focus, typing and drawing.
#include "client/windows/frmCrearPersonaje_Gui.h"

#include <cstdlib>

#include "client/core/AccountState.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje.h"
#include "client/windows/modConectarCaida.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"

namespace mod_Gui {

// The arrays get their bounds only in InitGui, so that has to run before the other functions index
// them.
DrawnGuiState Drawn;

namespace {

constexpr uint32_t kFieldColor = 0xFFE0E0E0;  // RGB(224, 224, 224)
constexpr int64_t kCaretPeriodMs = 700;

// Halves go to the even neighbour: 25 gives 12.5 and so 12, while 27 gives 13.5 and so 14.
int16_t Half(int32_t width) {
  return static_cast<int16_t>(vb::RoundHalfEven(width / 2.0));
}

// An absent font measures as 0 instead of failing; a label set at that moment has no width and its
// Left and Right both equal its centre.
int32_t TextWidth(int16_t font, const std::string& text) {
  if (!Mod_TileEngine::BitmapFonts.InBounds(font)) return 0;
  return Mod_TileEngine::BitmapTextWidth(Mod_TileEngine::BitmapFonts(font), text);
}

bool IsTextBox(const GuiControl& c) {
  return c.Kind == kGuiTextBox;
}

}  // namespace

// The test also covers negative counts, which the cast to size_t would turn into an enormous
// length.
std::string PasswordMask(int64_t N) {
  return N > 0 ? std::string(static_cast<size_t>(N), '*') : std::string();
}

// For a centred box, Left is its middle: 400 with a width of 200 gives 300 to 500. Otherwise it is
// the left edge, and the same numbers give 400 to 600. The height is fixed at 22.
void SetGuiTextBox(GuiControl& Control, uint8_t Id, int16_t Width, int16_t Left, int16_t Top,
                   bool Masked, uint8_t MaxLength, bool Focused, bool HasAction,
                   const std::string& Text, bool Centred) {
  Control.Id = Id;
  Control.Kind = kGuiTextBox;
  Control.Width = Width;
  Control.Top = Top;
  Control.Bottom = static_cast<int16_t>(Top + 22);
  if (Centred) {
    Control.Left = static_cast<int16_t>(Left - Half(Width));
    Control.Right = static_cast<int16_t>(Left + Half(Width));
  } else {
    Control.Left = Left;
    Control.Right = static_cast<int16_t>(Left + Width);
  }
  Control.Masked = Masked;
  Control.MaxLength = MaxLength;
  Control.Focused = Focused;
  Control.HasAction = HasAction;
  Control.Text = Text;
  Control.MaskedText = PasswordMask(static_cast<int64_t>(Text.size()));
  Control.Centred = Centred;
  Control.Shadow = true;
}

// X is the centre. A text 21 pixels wide at X = 400 gets Left 390 and Right 410, since Half(21) is
// 10. The width comes from the text, so the edges fit only the text given here.
void SetGuiLabel(const std::string& Text, GuiControl& Control, int16_t X, int16_t Top,
                 uint8_t LinkedBox, bool Shadow) {
  Control.Kind = kGuiLabel;
  Control.Text = Text;
  Control.Width = static_cast<int16_t>(TextWidth(1, Text));
  Control.Top = Top;
  Control.Bottom = static_cast<int16_t>(Top + 25);
  Control.Left = static_cast<int16_t>(X - Half(Control.Width));
  Control.Right = static_cast<int16_t>(X + Half(Control.Width));
  Control.LinkedBox = LinkedBox;
  Control.Shadow = Shadow;
  Control.Centred = true;
}

// Both arrays are sized from 1, matching the control and label constants. Calling this again puts
// all fields and labels back to their starting content.
void InitGui() {
  using namespace ScreenLayout;
  Drawn.GuiControls.ReDim(1, kGuiControlCount);
  Drawn.GuiLabels.ReDim(1, kGuiLabelCount);
  struct Box {
    bool masked, hasAction, focused;
  };
  // In the order of the field constants from kNameBox on: the first starts with the focus and has
  // no Enter action, and the last three are masked.
  const Box boxes[5] = {{false, false, true},
                        {false, true, false},
                        {true, true, false},
                        {true, true, false},
                        {true, true, false}};
  for (int i = 0; i < 5; ++i) {
    SetGuiTextBox(Drawn.GuiControls(kNameBox + i), static_cast<uint8_t>(kNameBox + i),
                  kDataFieldWidth, kDataFieldLeft, static_cast<int16_t>(kDataFieldTops[i]),
                  boxes[i].masked, kDataFieldMaxLength, boxes[i].focused, boxes[i].hasAction, "",
                  false);
  }
  for (int i = 1; i <= 5; ++i) SetAttributeLabel(i, "18");
  for (int skill = 1; skill <= kSkillCount; ++skill) {
    const Point at = SkillLabel(skill);
    // The zeros here and the 10 free points below match the defaults of CreationState.
    SetGuiLabel("0", Drawn.GuiLabels(SkillLabelIndex(skill)), static_cast<int16_t>(at.x),
                static_cast<int16_t>(at.y), 0, false);
  }
  SetGuiLabel("Skills disponibles: 10", Drawn.GuiLabels(kFreePointsLabel),
              static_cast<int16_t>(kPuntosLabel.x), static_cast<int16_t>(kPuntosLabel.y), 0, false);
  SetGuiLabel("Atenci\xF3n! Ten cuidado, est\xE1s con las may\xFAsculas activadas!!",
              Drawn.GuiLabels(kCapsLockLabel), static_cast<int16_t>(kPuntosLabel.x),
              static_cast<int16_t>(kPuntosLabel.y), 0, false);
}

// Text of a box should be changed through here, because the drawn stars come from MaskedText and
// would otherwise show the old length.
void SetBoxText(int Index, const std::string& Text) {
  GuiControl& c = Drawn.GuiControls(Index);
  c.Text = Text;
  c.MaskedText = PasswordMask(static_cast<int64_t>(Text.size()));
}

void SetAttributeLabel(int Index, const std::string& Text) {
  // Rebuilt from the column, so a one-digit value stays centred like "18".
  SetGuiLabel(Text, Drawn.GuiLabels(Index), ScreenLayout::kAttributeLabelX,
              static_cast<int16_t>(ScreenLayout::AttributeLabelTop(Index)), 0, false);
}

// The area is wider than the box: it reaches 300 pixels to the left and 3 to the right, edges
// excluded. A box from 350 to 500 reacts to X from 51 to 502.
bool GuiHitTest(int Index, int X, int Y) {
  const GuiControl& c = Drawn.GuiControls(Index);
  if (!(c.Left - 300 < X && X < c.Right + 3)) return false;
  // The first and the last field have a neighbour on one side only, so the name reaches 20 pixels
  // up and the PIN 20 pixels down.
  if (Index == kNameBox) return c.Top - 20 < Y && Y < c.Bottom;
  if (Index == kPinBox) return c.Top - 9 < Y && Y < c.Bottom + 20;
  if (!(c.Top - 9 < Y && Y < c.Bottom + 3)) return false;
  // The last control has no successor, and reading Index + 1 would leave the array.
  if (Index >= kGuiControlCount) return true;
  // Between two fields the nearer one takes the click.
  const int nextTop = Drawn.GuiControls(Index + 1).Top;
  // With Bottom 100 and the next top at 103, Y = 102 is 2 away from this field and 1 from the
  // next, so it is refused here. A tie also goes to the next field.
  return std::abs(c.Bottom - Y) < std::abs(nextTop - Y);
}

// Gives the focus to the field under the pointer, emptying it first when ClearText is set. Outside
// the data page it does nothing.
void GuiClick(bool ClearText) {
  if (!Creation::State.CreationDataPage) return;
  ScreenLayout::Point p;
  // Controls 1 and 2 are the ones tested when the creation screen is not showing; a visible
  // creation screen replaces the range with its own fields.
  int first = 1;
  int last = 2;
  if (frmCrearPersonaje* screen = ui::Forms::Find<frmCrearPersonaje>();
      screen && screen->IsVisible()) {
    p = screen->Pointer();
    first = kNameBox;
    last = kGuiControlCount;
  } else if (const frmConnect* menu = ui::Forms::Find<frmConnect>()) {
    // The menu has no live pointer query here, so the point of its last mouse move is used.
    p = {menu->Mx, menu->mY};
  }
  int previous = 0;
  bool newlyFocused = false;
  int linked = -1;
  // The loop goes on after a hit, because fields further down may still hold the focus and have to
  // lose it.
  for (int i = first; i <= last; ++i) {
    GuiControl& c = Drawn.GuiControls(i);
    if (GuiHitTest(i, p.x, p.y)) {
      if (c.Kind == kGuiButton) {
        if (c.Action) c.Action();
      } else if (IsTextBox(c)) {
        if (ClearText) SetBoxText(i, "");
        c.Focused = true;
        newlyFocused = true;
      } else if (c.Kind == kGuiLabel) {
        // A label only passes the click on: the loop stops, and the box whose Id matches gets the
        // focus below while the others lose it.
        linked = c.LinkedBox;
        break;
      }
    } else if (IsTextBox(c) && c.Focused) {
      previous = i;
      c.Focused = false;
    }
  }
  if (linked >= 0) {
    for (int i = first; i <= last; ++i) {
      GuiControl& c = Drawn.GuiControls(i);
      if (IsTextBox(c)) c.Focused = c.Id == linked;
    }
  } else if (!newlyFocused && previous != 0) {
    // A click beside every field keeps the caret where it was.
    Drawn.GuiControls(previous).Focused = true;
  }
}

// Keys go to the focused text box; with none focused they are dropped.
void GuiKeyPress(int KeyAscii) {
  for (int i = 1; i <= kGuiControlCount; ++i) {
    GuiControl& c = Drawn.GuiControls(i);
    if (!IsTextBox(c) || !c.Focused) continue;
    // Backspace in an empty field falls through, and as 8 is neither Enter nor in the printable
    // range, nothing happens.
    if (KeyAscii == 8 && !c.Text.empty()) {
      SetBoxText(i, c.Text.substr(0, c.Text.size() - 1));
      return;
    }
    if (KeyAscii == 13) {
      if (c.HasAction && c.Action) c.Action();
      return;
    }
    // A full field ignores further characters, though Backspace and Enter still work there.
    if (KeyAscii >= 32 && KeyAscii <= 250 && c.Text.size() < c.MaxLength) {
      std::string ch(1, static_cast<char>(KeyAscii));
      // Names are kept in capitals as they are typed, so what the player sees is what is checked
      // and sent.
      if (i == kNameBox) ch = vb::UCase(ch);
      SetBoxText(i, c.Text + ch);
    }
  }
}

// Returns true only if the focus moved, which tells Form_KeyDown whether to swallow the key. After
// the PIN it goes round to the name.
bool GuiTab() {
  for (int i = kNameBox; i <= kPinBox; ++i) {
    GuiControl& c = Drawn.GuiControls(i);
    if (IsTextBox(c) && c.Focused) {
      c.Focused = false;
      Drawn.GuiControls(i == kPinBox ? kNameBox : i + 1).Focused = true;
      return true;
    }
  }
  return false;
}

void ClearGuiFocus() {
  for (GuiControl& c : Drawn.GuiControls.storage()) c.Focused = false;
  for (GuiControl& c : Drawn.GuiLabels.storage()) c.Focused = false;
}

// Leaves every field empty and unfocused, and clears the PIN and password held in Account too, so
// nothing secret from an earlier visit remains there.
void ResetGuiTexts() {
  ClearGuiFocus();
  for (int i = kNameBox; i <= kPinBox; ++i) SetBoxText(i, "");
  Account.AccountPin.clear();
  Account.AccountPassword.clear();
  for (int skill = 1; skill <= ScreenLayout::kSkillCount; ++skill) {
    Drawn.GuiLabels(SkillLabelIndex(skill)).Text = "0";
  }
}

// The caret has no timer: each draw checks the clock and flips it once more than 700 ms have
// passed. After a long gap between draws it flips once, not once for each missed period.
void DrawCrearPersonajeGui() {
  const int64_t now = sys::TickCount();
  if (now - Drawn.CaretToggledAt > kCaretPeriodMs) {
    Drawn.CaretOn = !Drawn.CaretOn;
    Drawn.CaretToggledAt = now;
  }
  const int16_t dropY = modConectarCaida::View().PanelDropY;
  // Without the font or its texture the fields are skipped, but the mouse pointer below is still
  // kept up to date.
  const bool fontReady =
      Mod_TileEngine::BitmapFonts.InBounds(2) && Mod_TileEngine::BitmapFonts(2).Texture;
  for (int i = kNameBox; i <= kGuiControlCount; ++i) {
    const GuiControl& c = Drawn.GuiControls(i);
    if (!IsTextBox(c) || !fontReady) continue;
    // A masked box never draws its text, only one "*" per character.
    const std::string& shown = c.Masked ? c.MaskedText : c.Text;
    const int32_t width = TextWidth(2, shown);
    int32_t x = c.Left;
    // The fields ride on the panel: fully down they stand at Top, and with the panel 50 pixels
    // higher they are drawn 50 pixels higher.
    int32_t y = c.Top + dropY - ScreenLayout::kPanelDownY;
    if (c.Centred) {
      x = c.Left + c.Width / 2 - Half(width);
      y = c.Top;
    }
    Mod_TileEngine::DrawBitmapText(Mod_TileEngine::BitmapFonts(2), shown, x, y, kFieldColor, false);
    if (c.Focused && Drawn.CaretOn) {
      // There is no cursor position inside the text: typing and Backspace work at the end, so the
      // caret is drawn after the last character.
      Mod_TileEngine::DrawBitmapText(Mod_TileEngine::BitmapFonts(2), "|", x + width,
                                     c.Centred ? y : y - 2, kFieldColor, false);
    }
  }

  // The hand over a field or the create button, the arrow elsewhere; set only on a change.
  frmCrearPersonaje* screen = ui::Forms::Find<frmCrearPersonaje>();
  if (!screen || !screen->IsVisible()) return;
  ui::PictureBox& view = screen->MainViewPic();
  // An hourglass set elsewhere is left in place until whoever set it takes it away.
  if (view.MousePointer() == ui::vbHourglass) return;
  const ScreenLayout::Point p = screen->Pointer();
  bool over = false;
  for (int i = 1; i <= kGuiControlCount && !over; ++i) {
    const GuiControl& c = Drawn.GuiControls(i);
    // Uses the same hit test as GuiClick, so the hand and the clicks agree on each field's area.
    over = (c.Kind == kGuiButton || IsTextBox(c)) && GuiHitTest(i, p.x, p.y);
  }
  const ScreenLayout::Rect& crear = ScreenLayout::kCrear;
  // Here the left and top edges count as inside and the right and bottom ones do not, unlike the
  // strict test in frmConnect::Inside.
  over = over ||
         (p.x >= crear.x && p.x < crear.x + crear.w && p.y >= crear.y && p.y < crear.y + crear.h);
  const int wanted = over ? ui::vbCustom : ui::vbDefault;
  if (view.MousePointer() != wanted) {
    // The icon is set before the custom pointer that shows it, so no earlier icon appears in
    // between.
    if (over) view.SetMouseIcon(ui::Cursor::SharedHand());
    view.SetMousePointer(wanted);
  }
}

}  // namespace mod_Gui
