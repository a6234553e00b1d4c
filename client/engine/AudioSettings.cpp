// Reading "Configuration.toml" into the audio settings record and applying it in start-up's
// order.
#include "client/engine/AudioSettings.h"

#include <optional>
#include <string>

#include "client/core/Mod_General_Shared.h"
#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"

namespace modEngine_Properties {

// Keeps one shared settings record and moves it between "Configuration.toml" and the audio code.
// LoadConfiguration resets and fills the record, and the Apply functions hand its values on, so
// loading has to come first. SaveAudioSwitches goes the other way but takes the live engine
// switches, leaving the record as it was.
AudioSettings EngineSettings;

namespace {

constexpr uint64_t kMaxConfigurationFile = 1u << 20;

// The file's text, "" when it is missing or unreadable.
std::string ConfigurationText() {
  const std::optional<std::string> file =
      paths::Resolve(App::Path() + "/" + kConfigurationFile, paths::Mode::Read);
  std::string text;
  // Both failures end as empty text, which parses to a document without keys and so yields the
  // defaults.
  if (!file || !sys::ReadRegularFile(*file, kMaxConfigurationFile, &text)) return {};
  return text;
}

}  // namespace

void LoadConfiguration() {
  // Reset first, because the section readers may return early; otherwise values from a previous
  // load would survive.
  EngineSettings = AudioSettings{};
  const Aveloth::TomlSettingsDoc document = Aveloth::Kernel().CreateTomlSettingsDoc();
  // A syntax error leaves the document empty: every key then has its default.
  document.Parse(ConfigurationText());
  ReadAudioSection(document);
  ReadGraphicsSection(document);
}

void ReadAudioSection(const Aveloth::TomlSettingsDoc& Document) {
  const Aveloth::TomlSettingsTable table = Document.Table("Audio", true);
  // Fallbacks come from a fresh record, so the struct's initialisers are the one place that
  // defines the defaults.
  const AudioSettings defaults;
  if (table.IsNothing()) return;  // "Audio" holds something other than a table
  EngineSettings.MusicEnabled = table.GetBool("MusicEnabled", defaults.MusicEnabled);
  EngineSettings.MusicVolume = table.GetInt("MusicVolume", defaults.MusicVolume);
  EngineSettings.EffectEnabled = table.GetBool("EffectEnabled", defaults.EffectEnabled);
  EngineSettings.EffectVolume = table.GetInt("EffectVolume", defaults.EffectVolume);
  EngineSettings.InterfaceEnabled = table.GetBool("InterfaceEnabled", defaults.InterfaceEnabled);
  EngineSettings.InterfaceVolume = table.GetInt("InterfaceVolume", defaults.InterfaceVolume);
}

void ReadGraphicsSection(const Aveloth::TomlSettingsDoc& Document) {
  const Aveloth::TomlSettingsTable table = Document.Table("Graphics", true);
  if (table.IsNothing()) return;
  EngineSettings.Fullscreen = table.GetBool("Fullscreen", AudioSettings{}.Fullscreen);
}

void ApplyAudioSettings() {
  const AudioSettings& s = EngineSettings;
  // Each volume is set before its own switch. The music switch goes to two separate targets, the
  // DirectX audio object and the engine audio; the DirectX object's effects switch is left to
  // ApplySoundEffectsSwitchToDxAudio.
  modEngine_Audio::SetMusicVolume(s.MusicVolume);
  DxAudio().MusicActivated(s.MusicEnabled);
  modEngine_Audio::SetEffectsVolume(s.EffectVolume);
  modEngine_Audio::SetEffectsEnabled(s.EffectEnabled);
  modEngine_Audio::SetMusicEnabled(s.MusicEnabled);
  modEngine_Audio::SetEffectsEnabled(s.EffectEnabled);
  modEngine_Audio::SetInterfaceVolume(s.InterfaceVolume);
  modEngine_Audio::SetInterfaceEnabled(s.InterfaceEnabled);
}

void ApplyMusicSwitchToDxAudio() {
  DxAudio().MusicActivated(EngineSettings.MusicEnabled);
}

void ApplySoundEffectsSwitchToDxAudio() {
  DxAudio().SoundEffectsActivated(EngineSettings.EffectEnabled);
}

void SaveAudioSwitches() {
  const std::string file = App::Path() + "/" + kConfigurationFile;
  // Unquoted lower-case true and false are TOML booleans, so GetBool can read them at the next
  // load. Volumes are not written here.
  Mod_General::WriteIniKey(file, "Audio", "MusicEnabled",
                           modEngine_Audio::GetMusicEnabled() ? "true" : "false");
  Mod_General::WriteIniKey(file, "Audio", "EffectEnabled",
                           modEngine_Audio::GetEffectsEnabled() ? "true" : "false");
}

}  // namespace modEngine_Properties
