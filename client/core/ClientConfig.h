// The client's option record (ClientOptions) and its setup record (SetupData) with the
// setup record's 32-byte file image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Display and behaviour options, kept in "init/Configs.ini" (section "Init") except the two
// volumes, which live in section "Audio" of "Configuration.toml".
struct ClientConfig {
  bool Arboles = false;          // trees drawn
  bool UsarAlpha = false;        // alpha blending of roofs and characters
  bool EfectComb = false;        // combat swing effect
  bool Limitar = false;          // frame-rate limit
  bool NoRes = false;            // keep the desktop resolution
  bool UserMemvideo = false;     // stored only
  bool Rpassword = false;        // stored only
  bool Cursors = false;          // the game's own mouse cursors
  bool VSync = false;            // stored only
  bool ConsolaFlotante = false;  // stored only
  bool Noche = false;            // night tint; not stored
  uint8_t SetupSwitchC = 0;      // not stored; copied into the setup record
  uint8_t SetupSwitchB = 0;      // not stored; copied into the setup record
  uint8_t EffectVolume = 0;
  uint8_t SetupSwitchA = 0;  // not stored; copied into the setup record
  uint8_t MusicVolume = 0;
  uint8_t TerrainAnim = 0;        // non-zero: animated terrain
  uint8_t EfectoDopa = 0;         // stored only
  uint8_t EfectoCaida = 1;        // login-screen drop speed, 1 to 3 (x 10 pixels a step)
  uint8_t LockWindow = 0;         // main window fixed in place
  uint8_t NoMoverseAlHablar = 0;  // 1: no walking while a chat box is open
  uint8_t ScrollHechi = 0;        // spell list follows the wheel and the pointer

  void Reset() { *this = ClientConfig{}; }
};

extern ClientConfig ClientOptions;

// The setup record "init/vo.dat": a 32-byte little-endian image with no header. Booleans are
// 16-bit, -1 for True and 0 for False; the fields the client never reads are written back as
// held.
struct SetupRecord {
  int16_t Marker = 0;  // -1 when the file was missing
  uint8_t Reserved1 = 0;
  int16_t Reserved2 = 0;
  int16_t SwitchA = 0;
  int16_t SwitchB = 0;
  int16_t FullScreenShots = 0;  // non-zero: screenshots take the whole screen
  int16_t SwitchC = 0;
  std::array<uint8_t, 13> Reserved3{};
  int16_t NoGuildNews = 0;       // stored inverted: -1 hides the guild news window
  int16_t GuildDialogsOff = 0;   // stored inverted: -1 hides the guild lines
  uint8_t GuildDialogLines = 0;  // the guild line count at the last shutdown; never read back

  // In memory only: whether the guild news window is shown when news arrives.
  bool GuildNewsOn = false;

  void Reset() { *this = SetupRecord{}; }
};

extern SetupRecord SetupData;

inline constexpr size_t kSetupRecordSize = 32;

// The image fields of a setup record from the bytes of a "vo.dat": the first 32 bytes count,
// a shorter text reads as zeros beyond its end. GuildNewsOn stays at its default.
SetupRecord ParseSetupRecord(std::string_view bytes);
// The 32-byte image of a setup record (the last byte is always 0).
std::string SerializeSetupRecord(const SetupRecord& record);
