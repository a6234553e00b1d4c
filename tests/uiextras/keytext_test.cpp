// Key events to virtual keys, shift masks and key-press codes; text input to Windows-1252
// codes; the key-state table fed by them.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/KeyText.h"
#include "platform/ui/VirtualKeys.h"

namespace {

// Value initialisation leaves the remaining fields zero, so k.mod holds no modifiers; they reach
// the translator through its separate mods argument or through keys pressed earlier.
SDL_Keysym Key(SDL_Scancode sc, SDL_Keycode sym) {
  SDL_Keysym k{};
  k.scancode = sc;
  k.sym = sym;
  return k;
}

const SDL_Keysym kLCtrl = Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
const SDL_Keysym kLShift = Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
const SDL_Keysym kLAlt = Key(SDL_SCANCODE_LALT, SDLK_LALT);
const SDL_Keysym kAltGr = Key(SDL_SCANCODE_RALT, SDLK_RALT);

class KeyText : public ::testing::Test {
 protected:
  // The key-state table and SDL's modifier state both outlive a single test, so they are cleared
  // before and after each one; a key left down would add its bit to the masks the next test reads.
  void SetUp() override {
    ui::ResetKeyStateForTests();
    SDL_SetModState(KMOD_NONE);
  }
  void TearDown() override {
    ui::ResetKeyStateForTests();
    SDL_SetModState(KMOD_NONE);
  }
};

TEST_F(KeyText, KeyDownsGiveVirtualKeyShiftMaskAndKeyPress) {
  struct Case {
    const char* name;
    // These go down with KMOD_NONE, so a non-zero mask in the expected result comes from the
    // remembered key presses and not from SDL's modifiers.
    std::vector<SDL_Keysym> held;  // pressed before, in order
    SDL_Keysym key;
    SDL_Keymod mods;
    // In order: virtual key, shift mask, key-press code, repeat flag.
    ui::KeyEventCodes expected;
  };
  const SDL_Keysym a = Key(SDL_SCANCODE_A, SDLK_a);
  // The mask adds 1 for Shift, 2 for Ctrl and 4 for Alt or AltGr, so Ctrl+Shift is 3 and Ctrl+Alt
  // is 6. Ctrl with a letter gives the letter's place in the alphabet as key press: Z is 90 - 64 =
  // 26. A plain letter gives 0 here, since its character arrives as text input, and Alt in the
  // mask turns the press of Backspace or Enter into 0.
  const std::vector<Case> cases = {
      {"letter", {}, a, KMOD_NONE, {65, 0, 0, false}},
      {"letter with shift", {kLShift}, a, KMOD_NONE, {65, 1, 0, false}},
      {"backspace", {}, Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), KMOD_NONE, {8, 0, 8, false}},
      {"tab", {}, Key(SDL_SCANCODE_TAB, SDLK_TAB), KMOD_NONE, {9, 0, 9, false}},
      {"enter", {}, Key(SDL_SCANCODE_RETURN, SDLK_RETURN), KMOD_NONE, {13, 0, 13, false}},
      {"keypad enter",
       {},
       Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
       KMOD_NONE,
       {13, 0, 13, false}},
      {"escape", {}, Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), KMOD_NONE, {27, 0, 27, false}},
      {"ctrl+a", {kLCtrl}, a, KMOD_NONE, {65, 2, 1, false}},
      {"ctrl+z", {kLCtrl}, Key(SDL_SCANCODE_Z, SDLK_z), KMOD_NONE, {90, 2, 26, false}},
      {"ctrl+shift+c",
       {kLCtrl, kLShift},
       Key(SDL_SCANCODE_C, SDLK_c),
       KMOD_NONE,
       {67, 3, 3, false}},
      {"ctrl+alt+a", {kLCtrl, kLAlt}, a, KMOD_NONE, {65, 6, 0, false}},
      {"alt+backspace",
       {kLAlt},
       Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
       KMOD_NONE,
       {8, 4, 0, false}},
      {"altgr+enter",
       {kAltGr},
       Key(SDL_SCANCODE_RETURN, SDLK_RETURN),
       KMOD_NONE,
       {13, 4, 0, false}},
      {"ctrl itself", {}, kLCtrl, KMOD_NONE, {17, 2, 0, false}},
      {"keypad 7, NumLock on", {}, Key(SDL_SCANCODE_KP_7, SDLK_KP_7), KMOD_NUM, {103, 0, 0, false}},
      {"keypad 7, NumLock off",
       {},
       Key(SDL_SCANCODE_KP_7, SDLK_HOME),
       KMOD_NONE,
       {36, 0, 0, false}},
      {"keypad 5, NumLock off",
       {},
       Key(SDL_SCANCODE_KP_5, SDLK_KP_5),
       KMOD_NONE,
       {12, 0, 0, false}},
      {"keypad ., NumLock on",
       {},
       Key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD),
       KMOD_NUM,
       {110, 0, 0, false}},
      {"keypad ., NumLock off",
       {},
       Key(SDL_SCANCODE_KP_PERIOD, SDLK_DELETE),
       KMOD_NONE,
       {46, 0, 0, false}},
      {"semicolon by US place",
       {},
       Key(SDL_SCANCODE_SEMICOLON, 0xF1 /* ñ on a Spanish board */),
       KMOD_NONE,
       {186, 0, 0, false}},
      {"ISO extra key",
       {},
       Key(SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS),
       KMOD_NONE,
       {226, 0, 0, false}},
      {"F16", {}, Key(SDL_SCANCODE_F16, SDLK_F16), KMOD_NONE, {127, 0, 0, false}},
      {"key without a code", {}, Key(SDL_SCANCODE_MUTE, SDLK_MUTE), KMOD_NONE, {0, 0, 0, false}},
  };
  for (const Case& c : cases) {
    // Without this the keys of one case stay held in the next: the Ctrl of "ctrl+a" would still
    // put 2 into a later mask.
    ui::ResetKeyStateForTests();
    for (const SDL_Keysym& h : c.held) ui::TranslateKeyDown(h, KMOD_NONE, false);
    EXPECT_EQ(ui::TranslateKeyDown(c.key, c.mods, false), c.expected) << c.name;
  }
}

TEST_F(KeyText, KeyUpsCarryTheMaskAfterTheirOwnRelease) {
  ui::TranslateKeyDown(kLCtrl, KMOD_NONE, false);
  // The release is entered in the table before the mask is read. Ctrl going down reports 2 for
  // itself, going up 0.
  EXPECT_EQ(ui::TranslateKeyUp(kLCtrl, KMOD_NONE), (ui::KeyEventCodes{17, 0, 0, false}));

  ui::TranslateKeyDown(kLShift, KMOD_NONE, false);
  ui::TranslateKeyDown(kLCtrl, KMOD_NONE, false);
  // With both held the mask is 3; letting go of Ctrl takes away 2 and leaves Shift's 1, and the
  // release of Shift then leaves 0.
  EXPECT_EQ(ui::TranslateKeyUp(kLCtrl, KMOD_NONE).shift, 1);
  EXPECT_EQ(ui::TranslateKeyUp(kLShift, KMOD_NONE).shift, 0);

  // A keypad key goes up as the key it went down as, though NumLock changed meanwhile.
  const SDL_Keysym kp8 = Key(SDL_SCANCODE_KP_8, SDLK_KP_8);
  // Keypad digits run from 96 to 105, so the 8 is 96 + 8 = 104.
  EXPECT_EQ(ui::TranslateKeyDown(kp8, KMOD_NUM, false).keyCode, 104);
  EXPECT_EQ(ui::TranslateKeyUp(kp8, KMOD_NONE).keyCode, 104);

  // The SDL event form.
  SDL_KeyboardEvent e{};
  e.type = SDL_KEYDOWN;
  // SDL's repeat count becomes the flag in the last field. The release further down has the same
  // virtual key but no key press, so the 8 in the third field turns into 0.
  e.repeat = 1;
  e.keysym = Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  EXPECT_EQ(ui::TranslateKeyEvent(e), (ui::KeyEventCodes{8, 0, 8, true}));
  e.type = SDL_KEYUP;
  e.repeat = 0;
  EXPECT_EQ(ui::TranslateKeyEvent(e), (ui::KeyEventCodes{8, 0, 0, false}));
}

TEST_F(KeyText, TextInputBecomesWindows1252Codes) {
  struct Case {
    const char* name;
    std::string utf8;
    SDL_Keymod mods;
    std::vector<int> codes;
  };
  // The euro sign is U+20AC but has code 128 in Windows-1252, while ñ keeps 241 (0xF1). A
  // character without a code is dropped and its neighbours stay, so the emoji leaves {241, 128}.
  // The left Alt key suppresses text; AltGr, reported as KMOD_RALT or KMOD_MODE, must not, because
  // it is how many layouts type characters such as € and @.
  const std::vector<Case> cases = {
      {"n tilde, euro, emoji", "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", KMOD_NONE, {241, 128}},
      {"ordinal", "\xC2\xBA", KMOD_NONE, {186}},
      {"plain", "aZ 9", KMOD_NONE, {97, 90, 32, 57}},
      {"outside Windows-1252", "\xD0\x96", KMOD_NONE, {}},
      {"malformed", "\xC3", KMOD_NONE, {}},
      {"left Alt held", "a", KMOD_LALT, {}},
      {"AltGr text", "\xE2\x82\xAC", KMOD_RALT, {128}},
      {"AltGr as mode", "@", KMOD_MODE, {64}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::KeyPressCodesFromText(c.utf8, c.mods), c.codes) << c.name;
  }
}

TEST_F(KeyText, KeyStateTable) {
  const SDL_Keysym x = Key(SDL_SCANCODE_X, SDLK_x);
  // For X (88) the low bit is a toggle that flips on each fresh press, and 0x8000 says the key is
  // down. The values run 0, 0x8001 while held, 1 after release, 0x8000 in the second press and 0
  // at the end.
  EXPECT_EQ(ui::KeyState(88), 0);
  ui::TranslateKeyDown(x, KMOD_NONE, false);
  // A 16-bit value with its top bit set is negative and widens to a negative int; the mask keeps
  // the low 16 bits so that it compares equal to 0x8001.
  EXPECT_EQ(ui::KeyState(88) & 0xFFFF, 0x8001);
  ui::TranslateKeyDown(x, KMOD_NONE, true);  // a repeat does not flip the toggle
  EXPECT_EQ(ui::KeyState(88) & 0xFFFF, 0x8001);
  ui::TranslateKeyUp(x, KMOD_NONE);
  EXPECT_EQ(ui::KeyState(88), 1);
  ui::TranslateKeyDown(x, KMOD_NONE, false);
  ui::TranslateKeyUp(x, KMOD_NONE);
  EXPECT_EQ(ui::KeyState(88), 0);

  // Mouse buttons 1, 2, 4.
  for (int button : {1, 2, 4}) {
    // Mouse buttons share the table with the keys, under their own numbers as virtual keys.
    ui::MouseButtonState(button, true);
    EXPECT_NE(ui::KeyState(static_cast<int16_t>(button)) & 0x8000, 0) << button;
  }
  ui::TranslateKeyDown(kLShift, KMOD_NONE, false);
  // Focus loss: everything up; toggles stay.
  ui::KeyStateFocusLost();
  for (int16_t vk : {1, 2, 4, 16}) EXPECT_EQ(ui::KeyState(vk) & 0x8000, 0) << vk;
  // Button 1 went down once, which set its toggle; focus loss clears the down bit alone.
  EXPECT_EQ(ui::KeyState(1) & 1, 1);
  EXPECT_EQ(ui::CurrentShiftMask(), 0);

  // The lock keys' toggles are SDL's modifier state.
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_NUM));
  // 20 is Caps Lock, 144 Num Lock and 145 Scroll Lock. No key event is sent here, so the two set
  // toggles can come only from SDL_SetModState, and Scroll Lock stays 0.
  EXPECT_EQ(ui::KeyState(20) & 1, 1);
  EXPECT_EQ(ui::KeyState(144) & 1, 1);
  EXPECT_EQ(ui::KeyState(145) & 1, 0);
}

TEST_F(KeyText, InjectedKeysMapBackToTheSameVirtualKeys) {
  // Every code of the key table, which an injected key must be able to reach.
  std::set<int16_t> table = {8,   9,   12,  13,  16,  17,  18,  19,  20,  27,  32,
                             33,  34,  35,  36,  37,  38,  39,  40,  44,  45,  46,
                             91,  92,  93,  106, 107, 109, 110, 111, 144, 145, 186,
                             187, 188, 189, 190, 191, 192, 219, 220, 221, 222, 226};
  for (int16_t vk = 'A'; vk <= 'Z'; ++vk) table.insert(vk);
  for (int16_t vk = '0'; vk <= '9'; ++vk) table.insert(vk);
  for (int16_t vk = 96; vk <= 105; ++vk) table.insert(vk);
  for (int16_t vk = 112; vk <= 127; ++vk) table.insert(vk);
  for (int16_t vk = 1; vk < 256; ++vk) {
    // The lookup may fill in modifiers that the key needs, and they are passed on to the way back.
    // Keypad codes depend on this: the same key is 103 with NumLock and 36 without.
    SDL_Keymod mods = KMOD_NONE;
    const SDL_Keysym k = ui::KeysymForVirtualKey(vk, &mods);
    // Codes outside the table, the mouse buttons 1, 2 and 4 among them, must yield no key at all.
    if (table.count(vk) == 0) {
      EXPECT_EQ(k.scancode, SDL_SCANCODE_UNKNOWN) << vk;
      continue;
    }
    ASSERT_NE(k.scancode, SDL_SCANCODE_UNKNOWN) << vk;
    // The comparison is by virtual key and not by scancode, since several physical keys can share
    // a code: Enter and keypad Enter are both 13.
    EXPECT_EQ(ui::VirtualKeyFromSdl(k, mods), vk);
  }
  // 'A' is 65, and 65 - 64 = 1, the same result as for a real Ctrl+A.
  EXPECT_EQ(ui::KeyPressForKeyDown('A', ui::kCtrlMask), 1);
  EXPECT_EQ(ui::KeyPressForKeyDown(13, 0), 13);
  EXPECT_EQ(ui::KeyPressForKeyDown(13, ui::kAltMask), 0);
}

}  // namespace
