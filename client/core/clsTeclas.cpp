// The player's key bindings and their file "\init\BindKeys.bin".
#include "client/core/clsTeclas.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "client/core/CharacterTable.h"
#include "client/core/Mod_General.h"
#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"

namespace {

constexpr const char* kBindingsFile = "\\init\\BindKeys.bin";
constexpr size_t kFileSize = 2 * clsTeclas::kCount;
constexpr int16_t kKeyI = 73;

// Defaults of bindings 1..29 (element 0 unused); binding 27 has no key.
constexpr std::array<int16_t, clsTeclas::kCount + 1> kDefaults = {
    0,  38, 40, 37, 39, 65,  69,  68,  82,  79, 84, 85, 17, 13, 46,
    77, 76, 78, 83, 70, 123, 119, 115, 106, 36, 35, 81, 0,  67, 120};

// Bindings 19 and 24 are left out of the clash test.
bool SharesKeys(int index) {
  return index == 19 || index == 24;
}

}  // namespace

KeyCommandHooks KeyCommands;

namespace {
bool StaffOwnCharacter() {
  return World.OwnCharIndex > 0 && Mod_General::IsStaffCharacter(-1);
}
}  // namespace

std::string clsTeclas::ReadableName(int16_t KeyCode) {
  if (KeyCode == kKeyI && StaffOwnCharacter()) {
    // For staff the key I toggles invisibility wherever its name is asked.
    if (KeyCommands.SendInvisible) KeyCommands.SendInvisible();
    return "";
  }
  return KeyName(KeyCode);
}

void clsTeclas::LoadTeclas() {
  LoadDefaults();
  const std::optional<std::string> path = paths::Resolve(kBindingsFile, paths::Mode::Read);
  if (!path) return;
  FILE* file = std::fopen(path->c_str(), "rb");
  if (file == nullptr) return;
  std::string bytes(kFileSize, '\0');
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // An unreadable file ends the load silently with the defaults.
  if (failed) return;
  bytes.resize(got);
  LoadTeclasFromBytes(bytes);
}

void clsTeclas::SaveTeclas() const {
  const std::optional<std::string> path = paths::Resolve(kBindingsFile, paths::Mode::Write);
  if (!path) return;
  std::string bytes;
  bytes.reserve(kFileSize);
  for (int i = 1; i <= kCount; ++i) {
    const auto code = static_cast<uint16_t>(keys_[i]);
    bytes.push_back(static_cast<char>(code & 0xFF));
    bytes.push_back(static_cast<char>(code >> 8));
  }
  // A failed save is silent; the old file stays whole.
  (void)sys::ReplaceFile(*path, bytes);
}

int16_t clsTeclas::BindedKey(int16_t Index) const {
  if (Index < 1 || Index > kCount) return 0;
  return keys_[Index];
}

void clsTeclas::SetBindedKey(int16_t Index, int16_t NewVal) {
  if (Index < 1 || Index > kCount) return;
  if (KeyName(NewVal).empty() || KeyAssigned(NewVal)) return;
  // For staff the key I has no name (it toggles invisibility), so it cannot be bound; the
  // editor that asked for its name has already sent that command once.
  if (NewVal == kKeyI && StaffOwnCharacter()) return;
  keys_[Index] = NewVal;
}

void clsTeclas::LoadDefaults() {
  keys_ = kDefaults;
}

bool clsTeclas::KeyAssigned(int16_t KeyCode) const {
  for (int i = 1; i <= kCount; ++i) {
    if (!SharesKeys(i) && keys_[i] == KeyCode) return true;
  }
  return false;
}

clsTeclas::clsTeclas() {
  LoadTeclas();
}

std::string clsTeclas::KeyName(int16_t KeyCode) {
  if (KeyCode >= 'A' && KeyCode <= 'Z') return std::string(1, static_cast<char>(KeyCode));
  if (KeyCode >= 96 && KeyCode <= 105) return std::to_string(KeyCode - 96) + " (NumPad)";
  switch (KeyCode) {
    // F3, F5, F6, F7 and F10 are not bindable.
    case 112:
    case 113:
    case 115:
    case 119:
    case 120:
    case 122:
    case 123:
    case 124:
    case 125:
    case 126:
    case 127:
      return "F" + std::to_string(KeyCode - 111);
    case 8:
      return "Borrar";
    case 13:
      return "Enter";
    case 16:
      return "Shift";
    case 17:
      return "Control";
    case 18:
      return "Alt";
    case 19:
      return "Pausa";
    case 20:
      return "Blq Mayus";
    case 27:
      return "Esc";
    case 32:
      return "Espacio";
    case 33:
      return "Ret Pag";
    case 34:
      return "Av Pag";
    case 35:
      return "Fin";
    case 36:
      return "Inicio";
    case 37:
      return "Izquierda";
    case 38:
      return "Arriba";
    case 39:
      return "Derecha";
    case 40:
      return "Abajo";
    case 45:
      return "Insertar";
    case 46:
      return "Suprimir";
    case 106:
      return "* (NumPad)";
    case 107:
      return "+ (NumPad)";
    case 108:
      return "Enter (NumPad)";
    case 109:
      return "- (NumPad)";
    case 110:
      return ". (NumPad)";
    case 111:
      return "/ (NumPad)";
    case 144:
      return "Blq Num";
    case 145:
      return "Blq Despl";
    default:
      return "";
  }
}

void clsTeclas::LoadTeclasFromBytes(std::string_view Bytes) {
  LoadDefaults();
  const size_t codes = std::min<size_t>(Bytes.size() / 2, kCount);
  for (size_t i = 0; i < codes; ++i) {
    const auto low = static_cast<uint8_t>(Bytes[2 * i]);
    const auto high = static_cast<uint8_t>(Bytes[2 * i + 1]);
    const auto code = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
    // A code without a name (0 included) keeps the default, so an unbound binding 27 does
    // not stop 28 and 29 from coming back.
    if (!KeyName(code).empty()) keys_[i + 1] = code;
  }
}

namespace {
std::optional<clsTeclas>& Instance() {
  static std::optional<clsTeclas> instance;
  return instance;
}
}  // namespace

clsTeclas& KeyBindings() {
  std::optional<clsTeclas>& instance = Instance();
  if (!instance) instance.emplace();
  return *instance;
}

bool KeyBindingsExists() {
  return Instance().has_value();
}

void ReleaseKeyBindings() {
  Instance().reset();
}
