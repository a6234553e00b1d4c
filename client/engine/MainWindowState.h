// The main window's flags that the server handlers, the frame and the other windows share. They
// live below the windows so the world handlers and the frame read and write them whether or not
// the form is loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct MainWindowState {
  bool MainFormLoaded = false;
  int32_t MainPanelTab = 1;  // 1 inventory, 2 spells
  bool ShowChatInConsole = false;
  bool PartyChatMode = false;
  bool ClanChatMode = false;
  bool DragSafeOn = false;
  bool StatsWindowOpen = false;
  bool WorldMapShown = false;
  int32_t CountdownSeconds = 0;
  int32_t CountdownKind = 0;  // 1 home, else challenge
  int32_t PotionEffectSeconds = 0;
  uint8_t UserStrength = 0;
  uint8_t UserAgility = 0;
  int32_t UserLevel = 0;
  int64_t UserExp = 0;
  int64_t UserExpToLevel = 0;
  int32_t UsingSkill = 0;  // the skill waiting for a target click, 0 none
  // The item the work macro crafts again at each crafting window the server opens, 0 none.
  int16_t PendingCraftItem = 0;
  // The last inventory slot used; lives for the process (no reset clears it).
  uint8_t LastUsedSlot = 0;
  // The main window's remembered state: 0 normal, 1 minimised (start-up minimised).
  int32_t WindowMode = 1;
  // The tile under the pointer at the last click on the view (or the work macro's tick).
  uint8_t PointerTileX = 0;
  uint8_t PointerTileY = 0;
  // The spell-list row of the last cast, handed over by the view's click.
  int16_t LastCastSpellRow = 0;

  void Reset() { *this = MainWindowState{}; }
};
extern MainWindowState MainWindow;

// What the world and character handlers show on the main window. The windows install these at
// start-up; each shows only while the main window is loaded, and an empty one is skipped.
struct MainWindowLabelHooks {
  std::function<void(const std::string& Caption)> SetMapCaption;  // the map name label
  std::function<void(const std::string& Text)> SetCoordCaption;   // the position label
  std::function<void(const std::string& Text)> SetNameCaptions;   // the own name labels
  std::function<void(bool Visible)> ShowChatToggle;               // the staff's chat switch
  std::function<void()> ClanChatEnded;  // clan chat was turned off: its button's picture goes

  void Reset() { *this = MainWindowLabelHooks{}; }
};
extern MainWindowLabelHooks MainWindowLabels;
