// The audio settings record read from "Configuration.toml" in the client folder, and the order
// in which start-up hands it to the engine audio and the DirectX audio object.
#pragma once

#include <cstdint>

#include "platform/kernel/client/AvelothClient.h"

// A fresh install plays everything at full volume: nothing here defaults to 0.
struct AudioSettings {
  bool MusicEnabled = true;
  int32_t MusicVolume = 100;
  bool EffectEnabled = true;
  int32_t EffectVolume = 100;
  bool InterfaceEnabled = true;
  int32_t InterfaceVolume = 100;
  bool Fullscreen = false;  // read and kept; nothing else uses it
};

namespace modEngine_Properties {

inline constexpr const char* kConfigurationFile = "Configuration.toml";

extern AudioSettings EngineSettings;

// Reads "Configuration.toml" from the client folder (any letter case; not the current folder)
// through the kernel's TOML document. A missing or unreadable file, a syntax error, a missing
// table or a key of another type gives that key's default.
void LoadConfiguration();
// The six keys of table "Audio" (created in the document when missing).
void ReadAudioSection(const Aveloth::TomlSettingsDoc& Document);
// "Fullscreen" of table "Graphics".
void ReadGraphicsSection(const Aveloth::TomlSettingsDoc& Document);

// Start-up, after the setup record: music volume, music on or off to the DirectX audio object,
// effects volume, effects on or off, music on or off, effects on or off again, interface volume,
// interface on or off.
void ApplyAudioSettings();
// Start-up, once the game data is loaded: the music switch, then the sound effects switch, to
// the DirectX audio object.
void ApplyMusicSwitchToDxAudio();
void ApplySoundEffectsSwitchToDxAudio();

// Writes the engine's music and effects switches as "MusicEnabled" and "EffectEnabled" (true or
// false) into table "Audio" of "Configuration.toml", through the option file's key writer; the
// other lines stay as they were. A failing write is not reported.
void SaveAudioSwitches();

}  // namespace modEngine_Properties
