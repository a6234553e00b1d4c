// Loading and saving the client's options through the profile routines.
#include "client/core/mod_GameLoad.h"

#include <cstdint>
#include <string>

#include "client/core/ClientConfig.h"
#include "client/core/Mod_General_Shared.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"

namespace mod_GameLoad {
namespace {

constexpr const char* kInitSection = "Init";
constexpr const char* kAudioSection = "Audio";
// What the audio settings file itself assumes for a missing volume, so that confirming the
// options screen on a fresh install does not silence the game.
constexpr const char* kVolumeWhenAbsent = "100";

std::string ConfigsPath() {
  return App::Path() + "/init/Configs.ini";
}

std::string AudioSettingsPath() {
  return App::Path() + "/Configuration.toml";
}

struct BoolKey {
  const char* key;
  bool ClientConfig::*field;
};

struct ByteKey {
  const char* key;
  uint8_t ClientConfig::*field;
};

// The stored Booleans, in the order they are read and written.
constexpr BoolKey kBoolKeys[] = {
    {"UsarAlpha", &ClientConfig::UsarAlpha}, {"Arboles", &ClientConfig::Arboles},
    {"EfectComb", &ClientConfig::EfectComb}, {"Limitar", &ClientConfig::Limitar},
    {"NoRes", &ClientConfig::NoRes},         {"UserMemvideo", &ClientConfig::UserMemvideo},
    {"Rpassword", &ClientConfig::Rpassword}, {"Cursors", &ClientConfig::Cursors},
    {"VSync", &ClientConfig::VSync},         {"ConsolaFlotante", &ClientConfig::ConsolaFlotante},
};

// The stored bytes read as they are; EfectoCaida has its own range check.
constexpr ByteKey kPlainByteKeys[] = {
    {"TerrainAnim", &ClientConfig::TerrainAnim},
    {"EfectoDopa", &ClientConfig::EfectoDopa},
    {"LockWindow", &ClientConfig::LockWindow},
    {"NoMoverseAlHablar", &ClientConfig::NoMoverseAlHablar},
    {"ScrollHechi", &ClientConfig::ScrollHechi},
};

// The stored bytes in the order they are written.
constexpr ByteKey kSavedByteKeys[] = {
    {"TerrainAnim", &ClientConfig::TerrainAnim},
    {"EfectoDopa", &ClientConfig::EfectoDopa},
    {"EfectoCaida", &ClientConfig::EfectoCaida},
    {"LockWindow", &ClientConfig::LockWindow},
    {"NoMoverseAlHablar", &ClientConfig::NoMoverseAlHablar},
    {"ScrollHechi", &ClientConfig::ScrollHechi},
};

constexpr ByteKey kVolumeKeys[] = {
    {"EffectVolume", &ClientConfig::EffectVolume},
    {"MusicVolume", &ClientConfig::MusicVolume},
};

// The leading number of the text (0 for none) as a byte; a number that does not fit leaves
// the field as it was.
void ReadByte(const std::string& text, uint8_t& field) {
  try {
    field = vb::CByte(vb::Val(text));
  } catch (const VbError&) {
  }
}

}  // namespace

void LoadClientConfig() {
  ClientConfig& options = ClientOptions;
  const std::string file = ConfigsPath();
  options.EfectoCaida = 1;

  if (Mod_General::PathExists(file, 0)) {
    for (const BoolKey& k : kBoolKeys) {
      options.*k.field = Mod_General::ReadIniKey(file, kInitSection, k.key) == "1";
    }
    for (const ByteKey& k : kPlainByteKeys) {
      ReadByte(Mod_General::ReadIniKey(file, kInitSection, k.key), options.*k.field);
    }
    uint8_t drop = options.EfectoCaida;
    ReadByte(Mod_General::ReadIniKey(file, kInitSection, "EfectoCaida"), drop);
    options.EfectoCaida = (drop >= 1 && drop <= 3) ? drop : 1;
  }

  // The volumes come from the audio settings file whether or not the option file exists.
  const std::string audio = AudioSettingsPath();
  for (const ByteKey& k : kVolumeKeys) {
    ReadByte(Mod_General::ReadIniKeyWithDefault(kAudioSection, k.key, kVolumeWhenAbsent, audio),
             options.*k.field);
  }
}

void SaveClientConfig() {
  const ClientConfig& options = ClientOptions;
  const std::string file = ConfigsPath();
  for (const BoolKey& k : kBoolKeys) {
    Mod_General::WriteIniKey(file, kInitSection, k.key, options.*k.field ? "1" : "0");
  }
  for (const ByteKey& k : kSavedByteKeys) {
    Mod_General::WriteIniKey(file, kInitSection, k.key, std::to_string(options.*k.field));
  }
  const std::string audio = AudioSettingsPath();
  for (const ByteKey& k : kVolumeKeys) {
    Mod_General::WriteIniKey(audio, kAudioSection, k.key, std::to_string(options.*k.field));
  }
}

}  // namespace mod_GameLoad
