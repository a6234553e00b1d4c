// The values one login keeps: the handlers write them, the frame and the windows read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// What one login keeps until the disconnect reset, written by the login and character
// handlers and read by the frame and the windows.
struct SessionState {
  bool UserLogged = false;    // a character is in the world
  bool NamesVisible = false;  // names drawn under characters
  uint8_t RoofAlpha = 255;
  uint8_t LightLevel = 255;
  int16_t ItemUseInterval = 0;  // milliseconds between two item uses
  bool AttributesReceived = false;
  std::array<uint8_t, 5> UserAttributes{};
  uint8_t UserGender = 1;
  uint8_t UserRace = 1;
  int32_t YesNoPurpose = 0;
  bool NameIconsEnabled = false;
  bool Raining = false;
  int16_t FreeSkillPoints = 0;
  int16_t StatsSavedSkillPoints = 0;  // the statistics window's copy
  std::array<int32_t, 21> UserSkills{};
  // The per-login flags the status handlers set and the reset clears.
  bool UserPoisoned = false;
  bool NearCampfire = false;
  bool XRayView = false;
  int32_t CountdownTicks = 0;

  void Reset() { *this = SessionState{}; }
};
extern SessionState Session;
