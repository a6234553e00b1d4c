// The key-binding editor: layout, the key handling of the boxes, defaults, save and close.
#include "client/windows/frmCambiarTeclas.h"

#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MsgBox.h"

namespace {

using modConectarCaida::Links;

// Lets the player rebind keys by pressing them in a box, one box per action that has one. Each
// accepted key goes straight into the shared KeyBindings(), and the boxes only display what is
// stored there. A key that clashes is refused and marked in refused_, which blocks saving until
// that box accepts a key or the defaults are loaded. SaveTeclas is called only by the save button.
constexpr int kTab = 9;

ui::Rect R(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

frmCambiarTeclas::frmCambiarTeclas() : Form("frmCambiarTeclas") {
  const ScreenLayout::Rect& place = ScreenLayout::kKeyEditor;
  Move(place.x, place.y, place.w, place.h);
  SetShowInTaskbar(false);
  SetCaption("ConfigTeclas");
  ui::Font bold;
  bold.Name = "MS Sans Serif";
  bold.Size = 8.25;
  bold.Bold = true;
  std::vector<ui::LayoutEntry> layout;
  layout.push_back({"Text1", ui::ControlKind::TextBox, 0, {0, 0, 10, 10},
                    ui::LayoutProps().Visible(false)});
  // A text box is created for every action, hidden where HasBox says there is none, so a control's
  // index equals its action number. Index 0 is only a hidden filler, as actions start at 1.
  for (int i = 1; i <= clsTeclas::kCount; ++i) {
    layout.push_back({"Text1", ui::ControlKind::TextBox, i,
                      HasBox(i) ? R(ScreenLayout::kKeyBoxes.at(i)) : ui::Rect{0, 0, 10, 10},
                      ui::LayoutProps().Visible(HasBox(i)).TabStop(HasBox(i))});
  }
  layout.push_back({"Label1", ui::ControlKind::Label, -1, R(ScreenLayout::kKeyLockCaption),
                    ui::LayoutProps()
                        .Caption("Trabar caminata:")
                        .Transparent()
                        .ForeColor(ui::ToColorLong(ui::Rgb(224, 224, 224)))
                        .SetFont(bold)});
  layout.push_back({"imgSave", ui::ControlKind::Image, -1, R(ScreenLayout::kKeySave), {}});
  layout.push_back({"imgDefault", ui::ControlKind::Image, -1, R(ScreenLayout::kKeyDefault), {}});
  layout.push_back({"imgClose", ui::ControlKind::Image, -1, R(ScreenLayout::kKeyClose), {}});
  Build(layout);

  for (int i = 1; i <= clsTeclas::kCount; ++i) {
    if (!HasBox(i)) continue;
    ui::TextBox& box = Text1(i);
    // Every key ends here, so the box never edits, pastes or moves its caret by itself; Tab
    // still moves the focus.
    auto key = [this, i](int& KeyCode, int) {
      // Leaving before KeyCode is zeroed lets Tab through to move the focus, which also means Tab
      // cannot be bound here.
      if (KeyCode == kTab) return;
      KeyInBox(i, KeyCode);
      KeyCode = 0;
    };
    box.KeyDown.On(key);
    box.KeyUp.On(key);
    // Zeroing the character keeps it out of the text; the name on show comes from KeyInBox.
    box.KeyPress.On([](int& KeyAscii) { KeyAscii = 0; });
  }
  Ctl("imgSave").Click.On([this] { imgSave_Click(); });
  Ctl("imgDefault").Click.On([this] { imgDefault_Click(); });
  Ctl("imgClose").Click.On([this] { imgClose_Click(); });
  Load.On([this] { Form_Load(); });
}

void frmCambiarTeclas::Form_Load() {
  mover_.Initialize(*this, 0);
  mod_Gui::LoadGuiPicture(*this, "963.bmp", false);
  Refill();
}

void frmCambiarTeclas::Refill() {
  // Reads the bindings afresh, so anything that changes them outside KeyInBox must call this for
  // the boxes to follow.
  clsTeclas& keys = KeyBindings();
  for (int i = 1; i <= clsTeclas::kCount; ++i) {
    if (HasBox(i)) Text1(i).SetText(keys.ReadableName(keys.BindedKey(static_cast<int16_t>(i))));
  }
}

void frmCambiarTeclas::KeyInBox(int Index, int KeyCode) {
  clsTeclas& keys = KeyBindings();
  const int16_t code = static_cast<int16_t>(KeyCode);
  // The key's name as the bindings give it: for a staff character key I has none (asking
  // toggles invisibility), so it is never bound here.
  if (keys.ReadableName(code).empty()) return;
  // The clash test runs on the bindings themselves, never on what the boxes show.
  for (int j = 1; j <= clsTeclas::kCount; ++j) {
    // The box's own action is skipped, so pressing its current key again is no clash. Actions
    // without a box are skipped too, and a key they use is not refused.
    if (j == Index || !HasBox(j)) continue;
    if (keys.BindedKey(static_cast<int16_t>(j)) == code) {
      // If action 3 holds code 65 and 65 is pressed in box 5, box 5 goes blank and is marked, but
      // action 5 keeps its earlier binding.
      Text1(Index).SetText("");
      ui::Beep();
      refused_.at(Index) = true;
      return;
    }
  }
  if (keys.BindedKey(static_cast<int16_t>(Index)) != code) {
    keys.SetBindedKey(static_cast<int16_t>(Index), code);
  }
  ui::TextBox& box = Text1(Index);
  box.SetText(keys.ReadableName(keys.BindedKey(static_cast<int16_t>(Index))));
  box.SetSelStart(static_cast<int>(box.Text().size()));
  // An accepted key lifts the mark left by an earlier refusal in this box.
  refused_.at(Index) = false;
}

void frmCambiarTeclas::imgDefault_Click() {
  Links.PlayEffect("Click.wav");
  KeyBindings().LoadDefaults();
  // Has to follow LoadDefaults, since it shows whatever the bindings hold at that moment. Boxes
  // blanked by a refusal show a key again, so their marks are cleared next.
  Refill();
  refused_.fill(false);
}

void frmCambiarTeclas::imgSave_Click() {
  Links.PlayEffect("Click.wav");
  for (int i = 1; i <= clsTeclas::kCount; ++i) {
    // One marked box is enough to stop: nothing is saved and the window stays open for another key
    // to be pressed.
    if (refused_.at(i)) {
      ui::MsgBox("Hay una o m\xE1s teclas no v\xE1lidas, por favor verifique.", ui::vbCritical,
                 "Morvane");
      return;
    }
  }
  KeyBindings().SaveTeclas();
  Unload();
}

// Closes without calling SaveTeclas. Keys accepted by KeyInBox are already in KeyBindings() and
// are not put back here.
void frmCambiarTeclas::imgClose_Click() {
  Unload();
  Links.PlayEffect("Click.wav");
}
