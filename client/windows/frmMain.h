// The main window: its layout, load, form events, buttons, status toggles, hover swaps and
// timers; the shared main-window flags; and the session values the login handlers keep.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "client/engine/MainWindowState.h"
#include "client/engine/SessionState.h"
#include "client/windows/clsGraphicalList.h"
#include "platform/ui/Form.h"

// What the main window asks of the program's start-up and loop. Each empty hook is skipped
// (a query answers false).
struct MainWindowHooks {
  std::function<bool()> MainLoopRunning;  // the loop still turns
  std::function<void()> StopMainLoop;     // clears the loop flag
  std::function<void()> ShutdownClient;   // the orderly end of the process
  std::function<void()> SetConnected;     // the switch to the game after a login
  std::function<void()> PollKernel;       // one kernel poll, for waits inside a click

  void Reset() { *this = MainWindowHooks{}; }
};
extern MainWindowHooks MainWindowCalls;

// What the main window asks of windows and panels that other parts build. Each empty hook does
// nothing (the amount answers 0).
struct MainWindowLinks {
  std::function<void()> ShowDuel;          // the duel window, modeless, owned by the main window
  std::function<int32_t()> AskDropAmount;  // the amount dialog in drop mode, modal: the amount
  // The inventory panel's item actions.
  std::function<void(bool UseKey)> UseSelectedSlot;
  std::function<void()> EquipSelectedSlot;
  std::function<void()> DropSelectedSlot;
  std::function<void()> PickUpUnderfoot;

  void Reset() { *this = MainWindowLinks{}; }
};
extern MainWindowLinks MainLinks;

class frmMain : public ui::Form {
 public:
  frmMain();
  ~frmMain() override;

  // Installs the labels the world and character handlers fill (MainWindowLabels): each shows
  // on the main window while it is loaded.
  static void InstallLabelHooks();
  // Fills the item links of MainLinks: the keys and the work macro reach the inventory panel's
  // use, equipment, drop and pick-up, and a Shift-drop on the map asks the amount dialog.
  static void InstallItemLinks();

  // ---- Public interface of the window.
  // Applies the lock-window option: only the top 120 pixels drag the window, windowed only.
  void setLockedWindow();
  // The free-skill-points star.
  void LightSkillStar(bool bTurnOn);
  // Status toggle 0..4 (resurrection lock, attack lock, spell macro, work macro, drag lock).
  void ControlSM(int32_t Index, bool Mostrar);
  // The party chat switch: turning it on needs a first party member, turning it off does not.
  void SetPMSG();
  // Party chat off and its picture cleared (on a loaded main window), as leaving a party does.
  static void EndPartyChat();
  // Clan chat off and its picture cleared, as losing the clan or the connection does.
  static void EndClanChat();
  // ---- The inventory and spell panels.
  // The tabs: each plays the click; a real change plays it again and tells the server.
  void Label4_Click();
  void Label7_Click();
  // The inventory panel shown without a sound or a message (the login's last step).
  void SetInventory();
  // The selected slot's use (the use key with true, the double click with false), equipment,
  // drop, and the pick-up of what lies underfoot.
  void UseSelectedSlot(bool FromUseKey);
  void EquipSelectedSlot();
  void DropSelectedSlot();
  void PickUpUnderfoot();
  void lblDropGold_Click();
  void picInv_MouseDown(int Button);
  void picInv_MouseUp();
  void picInv_MouseMove(int Button, float X, float Y);
  void picInv_DblClick();
  void CmdLanzar_Click();
  void cmdInfo_Click();
  void cmdMoverHechi_Click(int Index);
  void picHechiz_MouseDown(float X, float Y);
  void picHechiz_MouseMove(int Button, int Shift, float X, float Y);
  void picHechiz_MouseUp();
  void ActivarMacroTrabajo();
  void DesactivarMacroTrabajo();
  // Every "stop the work macro when it runs" goes here: the stop only while its timer runs.
  void StopWorkMacroIfRunning();
  // The work timer stops without the stop line or the toggle (the disconnect, the server's
  // intervals and work switch), and the repeated craft ends with it.
  static void HaltWorkTimer();
  // ---- The status display the server's figures fill.
  // All nine copies of a label array show "current/maximum".
  void SetStatusLabels(ui::ControlArray<ui::Label>& Labels, int32_t Current, int32_t Maximum);
  // Only the bar's width changes; ZeroWhenCurrentNotAbove0 is the rule of every bar but mana's.
  void SetBarWidth(const std::string& Name, int32_t Current, int32_t Maximum,
                   bool ZeroWhenCurrentNotAbove0);
  // GldLbl: the gold, yellow below 100000, red from it.
  void SetGoldLabel();
  // The nine level-percentage labels: "0%" when Zero, else the percentage of the experience.
  void SetLevelPercent(bool Zero);
  // The map label and, in its place on hover, the position text.
  void SetMapCaption(const std::string& Name);
  void SetCoordCaption(const std::string& Text);
  // The nine name labels at once.
  void SetNameCaptions(const std::string& Text);
  // Appends a line to the console and runs the console's change rule.
  void PrintToConsole(const std::string& Text, int16_t Red, int16_t Green, int16_t Blue, bool Bold,
                      bool Italic);

  // ---- Keyboard and chat lines.
  // Hides both chat lines and forgets what was typed in them (the switch to the game).
  void CloseChatLines();
  // The last accepted content of each chat line.
  std::string ChatText;
  std::string ClanChatText;

  // ---- Timers' ticks (also run by tests).
  void tmr_Timer();
  void PasaSegundo_Timer();
  void TimerPociones_Timer();
  void timerAntiCuelgue_Timer();
  void macrotrabajo_Timer();

  // ---- Public members read by other windows and the loop.
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  int32_t MouseBoton = 0;
  int32_t MouseShift = 0;
  int16_t SpellCasteado = 0;
  bool CoordPinned = false;
  bool LevelPercentPinned = false;
  bool PotionBlink = false;
  // The item drag the inventory panel starts: onto another slot or onto the map.
  bool DraggingItem = false;
  int32_t DragSourceSlot = 0;
  int64_t LastItemUseTick = 0;
  bool InvPressed = false;
  // The grab offset inside the spell list's thumb, 0 none.
  int16_t DownBarrita = 0;
  // The spell panel's list: one row per spell row the server sent.
  clsGraphicalList SpellList;

  ui::ControlArray<ui::Label> lblName;
  ui::ControlArray<ui::Label> lblLvl;
  ui::ControlArray<ui::Label> lblPorcLvl;
  ui::ControlArray<ui::Label> lblEnergia;
  ui::ControlArray<ui::Label> lblMana;
  ui::ControlArray<ui::Label> lblVida;
  ui::ControlArray<ui::Label> lblHambre;
  ui::ControlArray<ui::Label> lblSed;

  ui::PictureBox& MainViewPic() const { return Ctl<ui::PictureBox>("MainViewPic"); }
  ui::PictureBox& picInv() const { return Ctl<ui::PictureBox>("picInv"); }
  ui::PictureBox& picMiniMap() const { return Ctl<ui::PictureBox>("picMiniMap"); }
  ui::RichTextBox& RecTxt() const { return Ctl<ui::RichTextBox>("RecTxt"); }
  ui::TextBox& SendTxt() const { return Ctl<ui::TextBox>("SendTxt"); }
  ui::TextBox& SendCMSTXT() const { return Ctl<ui::TextBox>("SendCMSTXT"); }
  ui::Label& Label(const std::string& name, int index = -1) const {
    return Ctl<ui::Label>(name, index);
  }
  ui::Image& Image(const std::string& name, int index = -1) const {
    return Ctl<ui::Image>(name, index);
  }
  ui::Timer& Timer(const std::string& name) const { return Ctl<ui::Timer>(name); }

 public:
  // ---- The map view's mouse (also run by tests).
  void Form_Click();
  void Form_DblClick();

 private:
  void InstallMouseHandlers();
  void RecordButton(int Button, int Shift);
  void View_MouseMove(int Button, int X, int Y);
  // The drag released over the view: the item drops on the tile under (X, Y).
  void DropDraggedItem(int32_t X, int32_t Y);
  // A move over a control that ends a drag without a drop.
  void CancelDrag(int Button, bool ClearSkill);
  void InstallKeyHandlers();
  void Form_KeyDown(int& KeyCode);
  void Form_KeyPress(int& KeyAscii);
  void Form_KeyUp(int& KeyCode, int Shift);
  // The first key table; true when the key up ends there.
  bool FirstKeyTable(int KeyCode);
  void SecondKeyTable(int KeyCode, int Shift);
  void Attack(int Shift);
  void OpenChatLine();
  void ChatLine_KeyPress(ui::TextBox& Box, const std::string& Stored, int& KeyAscii,
                         bool ResetBox);
  void ChatLine_Change(ui::TextBox& Box, std::string& Stored);
  void ChatLine_KeyUp(ui::TextBox& Box, std::string& Stored, const std::string& Prefix,
                      int& KeyCode);
  bool ChatLineVisible() const;
  void OnLoad();
  void ConnectInventoryPanel();
  void ShowInventoryControls(bool Inventory);
  void EndItemDrag();
  void OnFormMouseMove(int Button, float X, float Y);
  void RecTxt_Change();
  void PlayClick();

  // The keys whose key down this window saw. A key up without one belongs to a window that
  // closed on the key down (a dialog's Alt+letter, the login panel's Enter) and acts here on
  // nothing.
  std::bitset<256> keysDownHere_;
};

// The status-toggle tooltips by index and state, and the console lines (empty: none).
struct StatusToggleText {
  const char* consoleOn;
  const char* consoleOff;
  const char* toolTipOn;
  const char* toolTipOff;
};
const StatusToggleText& StatusToggleTexts(int32_t Index);
