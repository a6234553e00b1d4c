// Key codes as the program knows them (Windows virtual keys, which "BindKeys.bin" stores):
// the mapping from SDL's keys and the key state the toolkit keeps from its events.
#pragma once

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <cstdint>

namespace ui {

// The virtual key of an SDL key with the modifier state `mods` (only KMOD_NUM matters: it
// turns the keypad's digits on). 0 when the key has none: such a key raises no KeyDown or
// KeyUp, because 0 is "no key" for a binding; its characters still arrive as text.
int16_t VirtualKeyFromSdl(SDL_Keysym key, SDL_Keymod mods);

// The state of a virtual key, as the program's key-state query gives it: bit 0x8000 (the sign
// bit) while the key is down, either side for Shift, Control and Alt; bit 0x0001 toggled by
// every press that is not a repeat, and for Caps, Num and Scroll Lock taken from SDL's
// modifier state. 1, 2 and 4 are the left, right and middle mouse buttons.
int16_t KeyState(int16_t vk);

// The toolkit feeds its key events through these; each gives the event's virtual key. A key
// goes up as the virtual key it went down as, even when NumLock changed while it was held.
int16_t KeyDownEvent(SDL_Keysym key, SDL_Keymod mods, bool repeat);
int16_t KeyUpEvent(SDL_Keysym key, SDL_Keymod mods);
// `sdlButton` is SDL's button number (SDL_BUTTON_LEFT, ...); other buttons are ignored.
void MouseButtonEvent(uint8_t sdlButton, bool down);
// The window lost the focus: every held key and button is up; toggles stay.
void ReleaseHeldKeys();
// Everything up and every toggle off (tests start clean).
void ResetKeyStateForTests();

// The key codes the controls' default processing looks at.
enum KeyCodeValue : int {
  vbKeyBack = 8,
  vbKeyTab = 9,
  vbKeyReturn = 13,
  vbKeyEscape = 27,
  vbKeySpace = 32,
  vbKeyPageUp = 33,
  vbKeyPageDown = 34,
  vbKeyEnd = 35,
  vbKeyHome = 36,
  vbKeyLeft = 37,
  vbKeyUp = 38,
  vbKeyRight = 39,
  vbKeyDown = 40,
  vbKeyDelete = 46,
  vbKeyF4 = 0x73,
};

}  // namespace ui
