// Tests of the virtual-key layer: SDL keys to Windows virtual keys, and the key state.
#include "platform/ui/VirtualKeys.h"

#include <gtest/gtest.h>

#include <SDL_mouse.h>

#include <vector>

namespace {

// Builds the key part of an SDL event by hand, so the tests need neither a keyboard nor a window.
// Some tests pass it to VirtualKeyFromSdl, which only maps it; the others pass it to KeyDownEvent
// and KeyUpEvent, which also change the state that KeyState reads. The modifier field stays zero
// because the modifiers are passed as a separate argument.
SDL_Keysym Key(SDL_Scancode sc, SDL_Keycode sym) {
  SDL_Keysym k{};
  k.scancode = sc;
  k.sym = sym;
  return k;
}

constexpr SDL_Keymod kNone = KMOD_NONE;
// NumLock is the modifier that changes a result below: it decides whether the keypad gives digits
// or navigation keys.
constexpr SDL_Keymod kNum = KMOD_NUM;

// Expected codes are the Windows virtual-key values (VK_BACK 8, VK_CLEAR 12, VK_NUMPAD8 104,
// VK_OEM_1 186, VK_OEM_102 226 ...); punctuation keys always take the code of their US place.
TEST(VirtualKeyFromSdl, MapsKeysAsWindowsDoes) {
  struct Case {
    const char* what;
    SDL_Scancode sc;
    SDL_Keycode sym;
    SDL_Keymod mods;
    int expected;
  };
  // Latin letters go by their symbol, so 'a' on the Q place is still 65. Letters of other scripts
  // fall back to the place, as Cyrillic 'a' on the F place gives 70, and the digit row also goes
  // by place, so '&' on the 1 place is 49. With NumLock on, keypad digits are 96 plus the digit (8
  // gives 104); with it off they are navigation keys (8 gives 38, Up). Function keys are 111 plus
  // their number up to F16, which gives 127. Keys without a code give 0.
  const std::vector<Case> cases = {
      {"letter", SDL_SCANCODE_A, SDLK_a, kNone, 65},
      {"letter with shift held", SDL_SCANCODE_Z, SDLK_z, KMOD_LSHIFT, 90},
      {"AZERTY: 'a' on the Q place", SDL_SCANCODE_Q, SDLK_a, kNone, 65},
      {"AZERTY: 'q' on the A place", SDL_SCANCODE_A, SDLK_q, kNone, 81},
      {"AZERTY: 'm' on the ';' place", SDL_SCANCODE_SEMICOLON, SDLK_m, kNone, 77},
      {"Cyrillic 'a' on the F place", SDL_SCANCODE_F, 0x0430, kNone, 70},
      {"Greek 'omega' on the V place", SDL_SCANCODE_V, 0x03C9, kNone, 86},
      {"digit 1", SDL_SCANCODE_1, SDLK_1, kNone, 49},
      {"AZERTY '&' on the 1 place", SDL_SCANCODE_1, SDLK_AMPERSAND, kNone, 49},
      {"AZERTY 'a grave' on the 0 place", SDL_SCANCODE_0, 0xE0, kNone, 48},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, 8},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, 9},
      {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, 13},
      {"keypad Enter, NumLock on", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum, 13},
      {"keypad Enter, NumLock off", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone, 13},
      {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kNone, 16},
      {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, kNone, 16},
      {"left Control", SDL_SCANCODE_LCTRL, SDLK_LCTRL, kNone, 17},
      {"right Control", SDL_SCANCODE_RCTRL, SDLK_RCTRL, kNone, 17},
      {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, kNone, 18},
      {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, kNone, 18},
      {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kNone, 19},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, kNone, 20},
      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, 27},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, 32},
      {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNone, 33},
      {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, 34},
      {"End", SDL_SCANCODE_END, SDLK_END, kNone, 35},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNone, 36},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, 37},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, 38},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kNone, 39},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kNone, 40},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kNone, 44},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, 45},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, 46},
      {"left Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, kNone, 91},
      {"right Windows key", SDL_SCANCODE_RGUI, SDLK_RGUI, kNone, 92},
      {"Menu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, kNone, 93},
      {"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, 104},
      {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, 38},
      {"keypad 8, NumLock off, reported as Up", SDL_SCANCODE_KP_8, SDLK_UP, kNone, 38},
      {"keypad 0, NumLock on", SDL_SCANCODE_KP_0, SDLK_KP_0, kNum, 96},
      {"keypad 9, NumLock on", SDL_SCANCODE_KP_9, SDLK_KP_9, kNum, 105},
      {"keypad 0, NumLock off", SDL_SCANCODE_KP_0, SDLK_KP_0, kNone, 45},
      {"keypad 1, NumLock off", SDL_SCANCODE_KP_1, SDLK_KP_1, kNone, 35},
      {"keypad 2, NumLock off", SDL_SCANCODE_KP_2, SDLK_KP_2, kNone, 40},
      {"keypad 3, NumLock off", SDL_SCANCODE_KP_3, SDLK_KP_3, kNone, 34},
      {"keypad 4, NumLock off", SDL_SCANCODE_KP_4, SDLK_KP_4, kNone, 37},
      {"keypad 5, NumLock off", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, 12},
      {"keypad 6, NumLock off", SDL_SCANCODE_KP_6, SDLK_KP_6, kNone, 39},
      {"keypad 7, NumLock off", SDL_SCANCODE_KP_7, SDLK_KP_7, kNone, 36},
      {"keypad 9, NumLock off", SDL_SCANCODE_KP_9, SDLK_KP_9, kNone, 33},
      {"keypad '.', NumLock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, 110},
      {"keypad '.', NumLock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone, 46},
      {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, kNone, 106},
      {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kNum, 107},
      {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNone, 109},
      {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, kNum, 111},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, 112},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, 121},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, kNone, 123},
      {"F13", SDL_SCANCODE_F13, SDLK_F13, kNone, 124},
      {"F16", SDL_SCANCODE_F16, SDLK_F16, kNone, 127},
      {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, kNone, 144},
      {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, kNone, 145},
      {"';'", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, kNone, 186},
      {"'='", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kNone, 187},
      {"','", SDL_SCANCODE_COMMA, SDLK_COMMA, kNone, 188},
      {"'-'", SDL_SCANCODE_MINUS, SDLK_MINUS, kNone, 189},
      {"'.'", SDL_SCANCODE_PERIOD, SDLK_PERIOD, kNone, 190},
      {"'/'", SDL_SCANCODE_SLASH, SDLK_SLASH, kNone, 191},
      {"'`'", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, kNone, 192},
      {"'['", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, kNone, 219},
      {"'\\'", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, kNone, 220},
      {"']'", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, kNone, 221},
      {"'''", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, kNone, 222},
      {"Spanish 'n tilde' key: by its US place", SDL_SCANCODE_SEMICOLON, 0xF1, kNone, 186},
      {"ISO '<' key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, kNone, 226},
      {"volume key: none", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, kNone, 0},
      {"F17: none", SDL_SCANCODE_F17, SDLK_F17, kNone, 0},
      {"unknown key: none", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, kNone, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::VirtualKeyFromSdl(Key(c.sc, c.sym), c.mods), c.expected) << c.what;
  }
}

class KeyStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two states have to be cleared: the layer's own key table and SDL's modifier state, from
    // which the lock toggles are read.
    ui::ResetKeyStateForTests();
    SDL_SetModState(KMOD_NONE);
  }
  // Both states outlive a test, so they are cleared afterwards too and no held key leaks into a
  // test outside this fixture.
  void TearDown() override { SetUp(); }

  // As with the Windows call, the high bit means the key is down now and the low bit flips with
  // each new press.
  static bool Down(int16_t vk) { return (ui::KeyState(vk) & 0x8000) != 0; }
  static bool Toggled(int16_t vk) { return (ui::KeyState(vk) & 0x0001) != 0; }
};

TEST_F(KeyStateTest, DownWhileHeldAndToggledByEachNewPress) {
  const SDL_Keysym x = Key(SDL_SCANCODE_X, SDLK_x);
  // 88 is the code of the letter X, the same as its capital in ASCII.
  EXPECT_EQ(ui::KeyState(88), 0);

  EXPECT_EQ(ui::KeyDownEvent(x, kNone, false), 88);
  // The cast is needed because the result is signed: 0x8001 in 16 bits is -32767 and would not
  // equal the positive literal.
  EXPECT_EQ(static_cast<uint16_t>(ui::KeyState(88)), 0x8001);
  EXPECT_LT(ui::KeyState(88), 0);  // the sign bit, as callers test it
  // Auto-repeat keeps it down and does not toggle.
  EXPECT_EQ(ui::KeyDownEvent(x, kNone, true), 88);
  EXPECT_EQ(static_cast<uint16_t>(ui::KeyState(88)), 0x8001);

  EXPECT_EQ(ui::KeyUpEvent(x, kNone), 88);
  // Release clears the high bit only; the toggle from the press stays.
  EXPECT_EQ(ui::KeyState(88), 0x0001);

  // The second press flips the toggle back, so after this release both bits are clear.
  ui::KeyDownEvent(x, kNone, false);
  ui::KeyUpEvent(x, kNone);
  EXPECT_EQ(ui::KeyState(88), 0);
  EXPECT_EQ(ui::KeyState(89), 0);  // other keys untouched
}

TEST_F(KeyStateTest, EitherSideHoldsShiftControlAndAlt) {
  const SDL_Keysym left = Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
  const SDL_Keysym right = Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
  ui::KeyDownEvent(left, kNone, false);
  ui::KeyDownEvent(right, kNone, false);
  // Both Shift keys share code 16. Letting go of one must not report Shift as up while the other
  // is still held, so the two sides have to be tracked apart.
  ui::KeyUpEvent(left, kNone);
  EXPECT_TRUE(Down(16));
  ui::KeyUpEvent(right, kNone);
  EXPECT_FALSE(Down(16));

  // The right-hand key alone is enough to hold Control and Alt.
  ui::KeyDownEvent(Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL), kNone, false);
  ui::KeyDownEvent(Key(SDL_SCANCODE_RALT, SDLK_RALT), kNone, false);
  EXPECT_TRUE(Down(17));
  EXPECT_TRUE(Down(18));
}

TEST_F(KeyStateTest, AKeyGoesUpAsTheKeyItWentDownAs) {
  const SDL_Keysym kp8 = Key(SDL_SCANCODE_KP_8, SDLK_KP_8);
  // With NumLock on this key goes down as 104, and that code is remembered until the key comes up.
  EXPECT_EQ(ui::KeyDownEvent(kp8, kNum, false), 104);
  // NumLock went off while the key was held.
  EXPECT_EQ(ui::KeyUpEvent(kp8, kNone), 104);
  EXPECT_FALSE(Down(104));
  EXPECT_FALSE(Down(38));
  // An up without its down is mapped as it stands.
  EXPECT_EQ(ui::KeyUpEvent(kp8, kNone), 38);
}

TEST_F(KeyStateTest, KeysWithoutAVirtualKeyAreNotKept) {
  const SDL_Keysym volume = Key(SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP);
  // 0 means no virtual key. The event must not be stored under it, or every unmapped key would
  // appear as one key held down.
  EXPECT_EQ(ui::KeyDownEvent(volume, kNone, false), 0);
  EXPECT_EQ(ui::KeyState(0), 0);
  EXPECT_EQ(ui::KeyUpEvent(volume, kNone), 0);
  // Codes below zero or beyond the table read as a key that is up and not toggled.
  EXPECT_EQ(ui::KeyState(-1), 0);
  EXPECT_EQ(ui::KeyState(300), 0);
}

TEST_F(KeyStateTest, LockTogglesComeFromTheModifierState) {
  // Caps Lock and Scroll Lock are on without any key event, and Num Lock is off.
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_SCROLL));
  EXPECT_TRUE(Toggled(20));
  EXPECT_FALSE(Toggled(144));
  EXPECT_TRUE(Toggled(145));
  // Pressing Caps Lock does not flip it on its own: SDL's state decides.
  const SDL_Keysym caps = Key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK);
  ui::KeyDownEvent(caps, KMOD_CAPS, false);
  // The high bit comes from the key event, the low bit from SDL's state, where Caps Lock is still
  // on.
  EXPECT_EQ(static_cast<uint16_t>(ui::KeyState(20)), 0x8001);
  // The modifier state now holds Num Lock alone, so 20 and 145 lose their toggle and 144 gains one
  // though its key was never pressed.
  SDL_SetModState(KMOD_NUM);
  ui::KeyUpEvent(caps, KMOD_NUM);
  EXPECT_EQ(ui::KeyState(20), 0);
  EXPECT_EQ(ui::KeyState(144), 1);
  EXPECT_EQ(ui::KeyState(145), 0);
}

TEST_F(KeyStateTest, MouseButtonsAreKeysOneTwoAndFour) {
  // The codes are not SDL's button numbers: SDL counts left 1, middle 2, right 3, while the
  // virtual keys are left 1, right 2, middle 4.
  ui::MouseButtonEvent(SDL_BUTTON_LEFT, true);
  ui::MouseButtonEvent(SDL_BUTTON_RIGHT, true);
  ui::MouseButtonEvent(SDL_BUTTON_MIDDLE, true);
  ui::MouseButtonEvent(SDL_BUTTON_X1, true);  // no virtual key of its own here
  EXPECT_TRUE(Down(1));
  EXPECT_TRUE(Down(2));
  EXPECT_TRUE(Down(4));
  EXPECT_FALSE(Down(3));
  // 5 is the Windows code of the first extra button, and this layer leaves it unset.
  EXPECT_FALSE(Down(5));
  ui::MouseButtonEvent(SDL_BUTTON_RIGHT, false);
  // Mouse buttons toggle like keys: the press set the low bit and the release leaves it. The left
  // button is not affected.
  EXPECT_EQ(ui::KeyState(2), 0x0001);
  EXPECT_TRUE(Down(1));
}

TEST_F(KeyStateTest, FocusLossReleasesHeldKeysButKeepsToggles) {
  ui::KeyDownEvent(Key(SDL_SCANCODE_UP, SDLK_UP), kNone, false);
  ui::MouseButtonEvent(SDL_BUTTON_LEFT, true);
  // A key let go while another window has the focus sends its release there, so without this call
  // it would stay down here.
  ui::ReleaseHeldKeys();
  // Both were pressed once, so the toggle bit is set and only the high bit has been cleared.
  EXPECT_EQ(ui::KeyState(38), 0x0001);
  EXPECT_EQ(ui::KeyState(1), 0x0001);
}

}  // namespace
