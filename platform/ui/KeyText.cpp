// Key events and text input to virtual keys, shift masks and key-press codes.
#include "platform/ui/KeyText.h"

#include <SDL_mouse.h>

#include <array>

#include "platform/runtime/Cp1252.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

namespace {

// Turns SDL key events into virtual keys, shift masks and key-press codes, and virtual keys back
// into SDL keys for injected input. TranslateKeyEvent picks the down or up path; each hands the
// key to the key-state table first and only then reads the shift mask from it. Typed characters
// arrive separately as text through KeyPressCodesFromText, while the key path yields control codes
// only, so one keystroke isn't reported twice. Mouse buttons and loss of focus update the same
// table.
bool Down(int16_t vk) {
  return (KeyState(vk) & 0x8000) != 0;
}

SDL_Keysym Keysym(SDL_Scancode sc, SDL_Keycode sym) {
  SDL_Keysym k{};
  k.scancode = sc;
  k.sym = sym;
  return k;
}

// One virtual key and the single SDL key chosen to stand for it: 16, 17 and 18 come back as the
// left Shift, Ctrl and Alt.
struct NamedKey {
  int16_t vk;
  SDL_Scancode scancode;
  SDL_Keycode sym;
};

// Keys with one fixed place, for turning an injected virtual key back into an SDL key.
constexpr std::array<NamedKey, 44> kNamedKeys = {{
    {8, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE},
    {9, SDL_SCANCODE_TAB, SDLK_TAB},
    {12, SDL_SCANCODE_KP_5, SDLK_KP_5},  // keypad 5 with NumLock off
    {13, SDL_SCANCODE_RETURN, SDLK_RETURN},
    {16, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
    {17, SDL_SCANCODE_LCTRL, SDLK_LCTRL},
    {18, SDL_SCANCODE_LALT, SDLK_LALT},
    {19, SDL_SCANCODE_PAUSE, SDLK_PAUSE},
    {20, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK},
    {27, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {32, SDL_SCANCODE_SPACE, SDLK_SPACE},
    {33, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
    {34, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
    {35, SDL_SCANCODE_END, SDLK_END},
    {36, SDL_SCANCODE_HOME, SDLK_HOME},
    {37, SDL_SCANCODE_LEFT, SDLK_LEFT},
    {38, SDL_SCANCODE_UP, SDLK_UP},
    {39, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {40, SDL_SCANCODE_DOWN, SDLK_DOWN},
    {44, SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN},
    {45, SDL_SCANCODE_INSERT, SDLK_INSERT},
    {46, SDL_SCANCODE_DELETE, SDLK_DELETE},
    {91, SDL_SCANCODE_LGUI, SDLK_LGUI},
    {92, SDL_SCANCODE_RGUI, SDLK_RGUI},
    {93, SDL_SCANCODE_APPLICATION, SDLK_APPLICATION},
    {106, SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY},
    {107, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS},
    {109, SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS},
    {111, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE},
    {144, SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR},
    {145, SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK},
    {186, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON},
    {187, SDL_SCANCODE_EQUALS, SDLK_EQUALS},
    {188, SDL_SCANCODE_COMMA, SDLK_COMMA},
    {189, SDL_SCANCODE_MINUS, SDLK_MINUS},
    {190, SDL_SCANCODE_PERIOD, SDLK_PERIOD},
    {191, SDL_SCANCODE_SLASH, SDLK_SLASH},
    {192, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE},
    {219, SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET},
    {220, SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH},
    {221, SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET},
    {222, SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE},
    {226, SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS},
    {110, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},  // with NumLock on
}};

}  // namespace

int CurrentShiftMask() {
  return (Down(16) ? kShiftMask : 0) | (Down(17) ? kCtrlMask : 0) | (Down(18) ? kAltMask : 0);
}

int KeyPressForKeyDown(int16_t vk, int shiftMask) {
  // Alt is tested before Ctrl, so Ctrl+Alt with a letter gives no control code.
  if ((shiftMask & kAltMask) != 0) return 0;
  // Ctrl+C: 67 - 65 + 1 = 3. Without Ctrl a letter falls through to 0, since its character comes
  // from text input.
  if ((shiftMask & kCtrlMask) != 0 && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
  switch (vk) {
    case 8:
    case 9:
    case 13:
    case 27:
      return vk;
    default:
      return 0;
  }
}

KeyEventCodes TranslateKeyDown(SDL_Keysym key, SDL_Keymod mods, bool repeat) {
  KeyEventCodes codes;
  codes.repeat = repeat;
  // This must run before CurrentShiftMask, which reads the table this call updates; swapped,
  // pressing Shift would report a mask without Shift.
  codes.keyCode = KeyDownEvent(key, mods, repeat);
  codes.shift = CurrentShiftMask();
  // A key with no virtual key code makes no key press either. Repeats are not filtered, so holding
  // Backspace keeps giving 8.
  codes.keyPress = codes.keyCode == 0 ? 0 : KeyPressForKeyDown(codes.keyCode, codes.shift);
  return codes;
}

// keyPress and repeat keep their defaults of 0 and false, as a release types nothing.
KeyEventCodes TranslateKeyUp(SDL_Keysym key, SDL_Keymod mods) {
  KeyEventCodes codes;
  codes.keyCode = KeyUpEvent(key, mods);
  codes.shift = CurrentShiftMask();
  return codes;
}

KeyEventCodes TranslateKeyEvent(const SDL_KeyboardEvent& event) {
  const auto mods = static_cast<SDL_Keymod>(event.keysym.mod);
  if (event.type == SDL_KEYDOWN) return TranslateKeyDown(event.keysym, mods, event.repeat != 0);
  if (event.type == SDL_KEYUP) return TranslateKeyUp(event.keysym, mods);
  return KeyEventCodes{};
}

std::vector<int> KeyPressCodesFromText(std::string_view utf8, SDL_Keymod mods) {
  std::vector<int> codes;
  // Left Alt makes shortcuts, not text; AltGr is how many layouts type characters.
  if ((mods & KMOD_LALT) != 0) return codes;
  for (const char c : cp1252::FromUtf8(utf8)) {
    // The cast matters where char is signed: byte 0xF1 would otherwise become -15, not 241, and be
    // dropped as a control code.
    const int code = static_cast<uint8_t>(c);
    // Control codes come from their keys' key-downs, never twice.
    if (code < 32 || code == 127) continue;
    codes.push_back(code);
  }
  return codes;
}

SDL_Keysym KeysymForVirtualKey(int16_t vk, SDL_Keymod* mods) {
  if (mods != nullptr) *mods = KMOD_NONE;
  if (vk >= 'A' && vk <= 'Z') {
    // SDL numbers the letter scancodes in alphabetical order and names letter keys by their
    // lower-case character, so 67 gives SDL_SCANCODE_C with SDLK_c.
    return Keysym(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A')), SDLK_a + (vk - 'A'));
  }
  if (vk >= '1' && vk <= '9') {
    return Keysym(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1')), SDLK_1 + (vk - '1'));
  }
  // Zero needs its own case because SDL places its scancode after 9, not before 1; the keypad zero
  // below is the same.
  if (vk == '0') return Keysym(SDL_SCANCODE_0, SDLK_0);
  if (vk >= 96 && vk <= 105) {
    // The keypad digits need NumLock in the modifiers to map back to 96..105. A caller that passes
    // null for mods doesn't learn this.
    if (mods != nullptr) *mods = KMOD_NUM;
    if (vk == 96) return Keysym(SDL_SCANCODE_KP_0, SDLK_KP_0);
    return Keysym(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - 97)), SDLK_KP_1 + (vk - 97));
  }
  if (vk >= 112 && vk <= 123) {
    return Keysym(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - 112)), SDLK_F1 + (vk - 112));
  }
  // F13 and up form a separate range because their SDL scancodes don't follow on from F12: 124
  // gives F13 and 127 gives F16.
  if (vk >= 124 && vk <= 127) {
    return Keysym(static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + (vk - 124)), SDLK_F13 + (vk - 124));
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.vk != vk) continue;
    if (vk == 110 && mods != nullptr) *mods = KMOD_NUM;
    return Keysym(k.scancode, k.sym);
  }
  return Keysym(SDL_SCANCODE_UNKNOWN, 0);
}

// Button numbers here are single bits, unlike SDL's, where middle is 2 and right is 3. One button
// per call: a combined value such as 3 matches no case and changes nothing.
void MouseButtonState(int button, bool down) {
  switch (button) {
    case 1:
      MouseButtonEvent(SDL_BUTTON_LEFT, down);
      break;
    case 2:
      MouseButtonEvent(SDL_BUTTON_RIGHT, down);
      break;
    case 4:
      MouseButtonEvent(SDL_BUTTON_MIDDLE, down);
      break;
    default:
      break;
  }
}

// Keys released while another window has the focus send no key-up here, so without this a held
// Shift or Ctrl would stay in later shift masks.
void KeyStateFocusLost() {
  ReleaseHeldKeys();
}

}  // namespace ui
