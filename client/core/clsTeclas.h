// The player's key bindings: the virtual key of each of the 29 bindable actions, their
// defaults, the readable names of bindable keys, and the file "\init\BindKeys.bin".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the key names ask of the network layer above: for staff the key I sends the invisibility
// command. The program installs it at start-up; empty, nothing is sent.
struct KeyCommandHooks {
  std::function<void()> SendInvisible;

  void Reset() { *this = KeyCommandHooks{}; }
};
extern KeyCommandHooks KeyCommands;

// Bindings are numbered 1..29; a code of 0 means no key.
class clsTeclas {
 public:
  static constexpr int16_t kCount = 29;

  // The key's Spanish name, "" for a key that cannot be bound. For a staff character in play,
  // asking for key 73 (I) sends the invisibility command instead and gives "".
  std::string ReadableName(int16_t KeyCode);
  // Defaults, then "\init\BindKeys.bin" when it can be read.
  void LoadTeclas();
  // Writes the 29 codes to "\init\BindKeys.bin" (58 bytes). A failure is not reported, and
  // the "init" folder is not created.
  void SaveTeclas() const;
  // The code of binding Index, 0 outside 1..29.
  int16_t BindedKey(int16_t Index) const;
  // Binds NewVal when Index is in 1..29, the key has a name and no other binding holds it;
  // otherwise nothing changes.
  void SetBindedKey(int16_t Index, int16_t NewVal);
  void LoadDefaults();
  // Whether a binding holds the code; bindings 19 and 24 may share keys and are not counted.
  bool KeyAssigned(int16_t KeyCode) const;
  int16_t Count() const { return kCount; }
  // Creation loads the bindings.
  clsTeclas();

  // The name table alone, with no side effect.
  static std::string KeyName(int16_t KeyCode);
  // The load over the file's bytes: defaults, then up to 29 little-endian 16-bit codes, each
  // kept when it has a name and otherwise leaving its slot's default; a trailing odd byte and
  // anything past 58 bytes are ignored.
  void LoadTeclasFromBytes(std::string_view Bytes);

 private:
  std::array<int16_t, kCount + 1> keys_{};  // element 0 unused
};

// The one instance, created (and loaded) on first use.
clsTeclas& KeyBindings();
// Whether it exists; never creates it.
bool KeyBindingsExists();
// Drops it without saving: the shutdown saves it first when it exists.
void ReleaseKeyBindings();
