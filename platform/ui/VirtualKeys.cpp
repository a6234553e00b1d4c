// SDL keys to Windows virtual keys, and the key state kept from the toolkit's events.
#include "platform/ui/VirtualKeys.h"

#include <SDL_mouse.h>

#include <array>

namespace ui {

namespace {

// Keypad keys by position: with NumLock on the digits and ".", otherwise the navigation keys
// printed on them (keypad 5 is Clear). Enter and the operators do not depend on NumLock.
int16_t KeypadKey(SDL_Scancode sc, bool numLock) {
  // Keypad 0..9 with NumLock off: Insert, End, Down, Page Down, Left, Clear, Right, Home, Up,
  // Page Up.
  static constexpr std::array<int16_t, 10> kNavigation = {45, 35, 40, 34, 37, 12, 39, 36, 38, 33};
  int digit = -1;
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) digit = sc - SDL_SCANCODE_KP_1 + 1;
  if (sc == SDL_SCANCODE_KP_0) digit = 0;
  if (digit >= 0) return numLock ? static_cast<int16_t>(96 + digit) : kNavigation[digit];
  switch (sc) {
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? 110 : 46;
    case SDL_SCANCODE_KP_ENTER:
      return 13;  // as Enter, so 108 never occurs
    case SDL_SCANCODE_KP_MULTIPLY:
      return 106;
    case SDL_SCANCODE_KP_PLUS:
      return 107;
    case SDL_SCANCODE_KP_MINUS:
      return 109;
    case SDL_SCANCODE_KP_DIVIDE:
      return 111;
    default:
      return 0;
  }
}

// Keys named by what the layout makes of them.
int16_t KeycodeKey(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int16_t>('A' + (sym - SDLK_a));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<int16_t>(112 + (sym - SDLK_F1));
  if (sym >= SDLK_F13 && sym <= SDLK_F16) return static_cast<int16_t>(124 + (sym - SDLK_F13));
  switch (sym) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 17;
    case SDLK_LALT:
    case SDLK_RALT:
      return 18;
    case SDLK_PAUSE:
      return 19;
    case SDLK_CAPSLOCK:
      return 20;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    case SDLK_PRINTSCREEN:
      return 44;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_LGUI:
      return 91;
    case SDLK_RGUI:
      return 92;
    case SDLK_APPLICATION:
      return 93;
    case SDLK_NUMLOCKCLEAR:
      return 144;
    case SDLK_SCROLLLOCK:
      return 145;
    default:
      return 0;
  }
}

// Keys named by their position: the digit row on any layout, letters a layout does not
// produce (Cyrillic, Greek ...), and the punctuation keys at their US places.
int16_t ScancodeKey(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<int16_t>('1' + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<int16_t>('A' + (sc - SDL_SCANCODE_A));
  switch (sc) {
    case SDL_SCANCODE_SEMICOLON:
      return 186;
    case SDL_SCANCODE_EQUALS:
      return 187;
    case SDL_SCANCODE_COMMA:
      return 188;
    case SDL_SCANCODE_MINUS:
      return 189;
    case SDL_SCANCODE_PERIOD:
      return 190;
    case SDL_SCANCODE_SLASH:
      return 191;
    case SDL_SCANCODE_GRAVE:
      return 192;
    case SDL_SCANCODE_LEFTBRACKET:
      return 219;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH:
      return 220;  // the same key place on ANSI and ISO boards
    case SDL_SCANCODE_RIGHTBRACKET:
      return 221;
    case SDL_SCANCODE_APOSTROPHE:
      return 222;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 226;
    default:
      return 0;
  }
}

constexpr int kVirtualKeys = 256;

struct KeyStateTable {
  // The virtual key each held physical key went down as; 0 when it is up.
  std::array<int16_t, SDL_NUM_SCANCODES> heldAs{};
  std::array<bool, 3> mouseDown{};  // left, right, middle
  std::array<bool, kVirtualKeys> toggled{};
};

KeyStateTable& Table() {
  static KeyStateTable table;
  return table;
}

bool ValidScancode(SDL_Scancode sc) {
  return sc >= 0 && sc < SDL_NUM_SCANCODES;
}

// SDL's button number to our slot (0 left, 1 right, 2 middle), -1 for others.
int MouseSlot(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// The virtual key of a mouse slot: 1, 2, 4.
constexpr std::array<int16_t, 3> kMouseKeys = {1, 2, 4};

void Toggle(int16_t vk) {
  if (vk > 0 && vk < kVirtualKeys) Table().toggled[vk] = !Table().toggled[vk];
}

}  // namespace

int16_t VirtualKeyFromSdl(SDL_Keysym key, SDL_Keymod mods) {
  if (const int16_t vk = KeypadKey(key.scancode, (mods & KMOD_NUM) != 0)) return vk;
  if (const int16_t vk = KeycodeKey(key.sym)) return vk;
  return ScancodeKey(key.scancode);
}

int16_t KeyState(int16_t vk) {
  if (vk <= 0 || vk >= kVirtualKeys) return 0;
  const KeyStateTable& table = Table();
  bool down = false;
  for (int slot = 0; slot < 3; ++slot)
    down = down || (kMouseKeys[slot] == vk && table.mouseDown[slot]);
  for (int16_t held : table.heldAs) down = down || held == vk;
  bool toggled = table.toggled[vk];
  const SDL_Keymod mods = SDL_GetModState();
  if (vk == 20) toggled = (mods & KMOD_CAPS) != 0;
  if (vk == 144) toggled = (mods & KMOD_NUM) != 0;
  if (vk == 145) toggled = (mods & KMOD_SCROLL) != 0;
  return static_cast<int16_t>((down ? 0x8000 : 0) | (toggled ? 0x0001 : 0));
}

int16_t KeyDownEvent(SDL_Keysym key, SDL_Keymod mods, bool repeat) {
  const int16_t vk = VirtualKeyFromSdl(key, mods);
  if (vk == 0) return 0;
  if (ValidScancode(key.scancode)) {
    int16_t& held = Table().heldAs[key.scancode];
    if (held == 0) held = vk;
  }
  if (!repeat) Toggle(vk);
  return vk;
}

int16_t KeyUpEvent(SDL_Keysym key, SDL_Keymod mods) {
  if (ValidScancode(key.scancode)) {
    int16_t& held = Table().heldAs[key.scancode];
    if (held != 0) {
      const int16_t vk = held;
      held = 0;
      return vk;
    }
  }
  return VirtualKeyFromSdl(key, mods);
}

void MouseButtonEvent(uint8_t sdlButton, bool down) {
  const int slot = MouseSlot(sdlButton);
  if (slot < 0) return;
  bool& state = Table().mouseDown[slot];
  if (down && !state) Toggle(kMouseKeys[slot]);
  state = down;
}

void ReleaseHeldKeys() {
  KeyStateTable& table = Table();
  table.heldAs.fill(0);
  table.mouseDown.fill(false);
}

void ResetKeyStateForTests() {
  Table() = KeyStateTable{};
}

}  // namespace ui
