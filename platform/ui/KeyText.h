// SDL keyboard and text events as the windows see them: virtual key, shift mask and the
// Windows-1252 key-press code, with the key-state table kept up to date (VirtualKeys).
#pragma once

#include <SDL_events.h>
#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace ui {

// Shift mask bits of key and mouse events.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// One key event for the toolkit's dispatch. keyCode 0: raise no KeyDown or KeyUp.
// keyPress 0: no KeyPress follows (character keys produce theirs through text input).
struct KeyEventCodes {
  int16_t keyCode = 0;
  int shift = 0;
  int keyPress = 0;
  bool repeat = false;
  friend bool operator==(const KeyEventCodes&, const KeyEventCodes&) = default;
};

// The shift mask from the key-state table: Shift 1, Ctrl 2, Alt 4 (AltGr counts as Alt).
int CurrentShiftMask();

// A key going down (auto-repeats included): the key-state table takes the press first, so the
// mask includes the key itself. The key press made from the key: Backspace 8, Tab 9, Enter
// and keypad Enter 13, Esc 27, Ctrl+A..Z 1..26 (Ctrl without Alt); none while Alt is held.
KeyEventCodes TranslateKeyDown(SDL_Keysym key, SDL_Keymod mods, bool repeat);
// A key going up: the table lets it go first, so the key-up of Ctrl carries mask 0.
KeyEventCodes TranslateKeyUp(SDL_Keysym key, SDL_Keymod mods);
// SDL_KEYDOWN / SDL_KEYUP events; any other event gives {}.
KeyEventCodes TranslateKeyEvent(const SDL_KeyboardEvent& event);

// The key-press codes of an SDL_TEXTINPUT text: one Windows-1252 code per character, the
// characters Windows-1252 lacks (and malformed UTF-8) dropped: "ñ€😀" gives 241, 128. While
// the left Alt is held nothing is typed; AltGr (right Alt, Mode) text is kept.
std::vector<int> KeyPressCodesFromText(std::string_view utf8, SDL_Keymod mods);

// The key press a key-down makes (see TranslateKeyDown), for the injector's PressKey.
int KeyPressForKeyDown(int16_t vk, int shiftMask);

// An SDL key (scancode, keycode) that VirtualKeyFromSdl maps back to `vk` under the
// modifiers *mods (set to KMOD_NUM for the keypad digits and keypad "."), so injected key
// events go through the same key-state table as real ones. {SDL_SCANCODE_UNKNOWN, 0} for a
// code no key gives.
SDL_Keysym KeysymForVirtualKey(int16_t vk, SDL_Keymod* mods);

// Mouse buttons and focus for the key-state table (VirtualKeys): toolkit buttons 1 left,
// 2 right, 4 middle.
void MouseButtonState(int button, bool down);
// The window lost the input focus: every key and button is up.
void KeyStateFocusLost();

}  // namespace ui
