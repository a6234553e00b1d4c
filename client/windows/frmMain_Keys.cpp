// The main window's keyboard: the walk keys on key down, the world-map letter on key press,
// the two key tables on key up, the attack, and the two chat lines with their filter.
#include <string>

#include "client/core/CharacterTable.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/clsTeclas.h"
#include "client/core/clsTimer.h"
#include "client/core/mod_Screenshot.h"
#include "client/engine/AmbientSounds.h"
#include "client/engine/Movement.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kF3 = 114, kF5 = 116, kF6 = 117, kF7 = 118, kF10 = 121;
// Counted in bytes of the kept text; bytes that the filter drops do not use up the limit.
constexpr size_t kChatMaxLength = 160;

bool Bound(int KeyCode, int16_t Binding) {
  return KeyCode == KeyBindings().BindedKey(Binding);
}

// The dead message; true when the user is dead (the action is refused).
bool RefuseWhenDead() {
  return ProtocolCmdParse::detail::RefuseWhenDead();
}

// A step by hand ends the walking lock. The heading is stored before the poll so that the lock,
// when switched on later, has a direction to go on with.
void Walk(int32_t Heading) {
  Mod_General::Movement.AutoWalk = false;
  Mod_General::Movement.LastHeading = Heading;
  Mod_General::PollMovementKeys();
}

void PrintWhiteItalic(const std::string& Text) {
  ProtocolCmdParse::PrintToConsole(Text, 255, 255, 255, false, true);
}

// The chat lines keep what the server accepts: bytes 32..250, at most 160 of them.
std::string FilterChat(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    // Compared unsigned, because a signed char would make accented letters negative and drop them:
    // the byte 0xF1 is 241 and passes.
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b <= 250 && out.size() < kChatMaxLength) out.push_back(c);
  }
  return out;
}

}  // namespace

// The handlers take the key by reference, so setting it to 0 consumes it. The two chat lines share
// their code and differ in two things: only SendTxt is reset to its stored text on a key press,
// and only SendCMSTXT adds the clan command.
void frmMain::InstallKeyHandlers() {
  KeyDown.On([this](int& KeyCode, int) { Form_KeyDown(KeyCode); });
  KeyPress.On([this](int& KeyAscii) { Form_KeyPress(KeyAscii); });
  KeyUp.On([this](int& KeyCode, int Shift) { Form_KeyUp(KeyCode, Shift); });
  SendTxt().KeyPress.On(
      [this](int& KeyAscii) { ChatLine_KeyPress(SendTxt(), ChatText, KeyAscii, true); });
  SendTxt().Change.On([this] { ChatLine_Change(SendTxt(), ChatText); });
  SendTxt().KeyUp.On(
      [this](int& KeyCode, int) { ChatLine_KeyUp(SendTxt(), ChatText, std::string(), KeyCode); });
  SendCMSTXT().KeyPress.On(
      [this](int& KeyAscii) { ChatLine_KeyPress(SendCMSTXT(), ClanChatText, KeyAscii, false); });
  SendCMSTXT().Change.On([this] { ChatLine_Change(SendCMSTXT(), ClanChatText); });
  SendCMSTXT().KeyUp.On(
      [this](int& KeyCode, int) { ChatLine_KeyUp(SendCMSTXT(), ClanChatText, "/CMSG ", KeyCode); });
}

bool frmMain::ChatLineVisible() const {
  return SendTxt().Visible() || SendCMSTXT().Visible();
}

void frmMain::CloseChatLines() {
  // Box and stored text are emptied together, since ChatLine_KeyPress writes the stored text back
  // into SendTxt when the two differ.
  for (ui::TextBox* box : {&SendTxt(), &SendCMSTXT()}) {
    box->SetVisible(false);
    box->SetText("");
  }
  ChatText.clear();
  ClanChatText.clear();
}

// Walk keys act at once, also while a chat line is open, and are consumed.
void frmMain::Form_KeyDown(int& KeyCode) {
  static constexpr int32_t kHeadings[] = {1, 3, 4, 2};  // bindings 1..4: north, south, west, east
  // Recorded before a walk key is set to 0 below; otherwise its key up would be ignored.
  if (KeyCode >= 0 && KeyCode < static_cast<int>(keysDownHere_.size())) keysDownHere_.set(KeyCode);
  for (int16_t binding = 1; binding <= 4; ++binding) {
    if (!Bound(KeyCode, binding)) continue;
    // Binding 3 takes entry 2 of the table, heading 4. FirstKeyTable repeats the same pairs on key
    // up, so both places must change together.
    Walk(kHeadings[binding - 1]);
    KeyCode = 0;
    return;
  }
}

void frmMain::Form_KeyPress(int& KeyAscii) {
  const int map = KeyBindings().BindedKey(26);
  // The binding holds the key code, which for a letter is its capital's character code; adding 32
  // gives the small letter, as 77 for M and 109 for m. Any other key press turns the map off.
  MainWindow.WorldMapShown = !ChatLineVisible() && (KeyAscii == map || KeyAscii == map + 32);
}

// Runs the first table, then the second, unless a chat line is open or the first table ends the
// key. Each key up needs its own key down seen by this window.
void frmMain::Form_KeyUp(int& KeyCode, int Shift) {
  if (KeyCode < 0 || KeyCode >= static_cast<int>(keysDownHere_.size()) ||
      !keysDownHere_.test(KeyCode)) {
    return;
  }
  keysDownHere_.reset(KeyCode);
  if (SendTxt().Visible()) SendTxt().SetFocus();
  // The readable name is asked only with no chat line open, and once: for a staff character it
  // also sends the invisibility command of key I.
  if (!ChatLineVisible() && !KeyBindings().ReadableName(static_cast<int16_t>(KeyCode)).empty()) {
    if (FirstKeyTable(KeyCode)) return;
  }
  // Asked a second time because the first table can itself open the clan line, and the same key
  // must not go on to the second table then.
  if (ChatLineVisible()) return;
  SecondKeyTable(KeyCode, Shift);
}

// The first matching binding wins, so the order decides when two actions share a key. Only the
// clan console switch, the clan line refused for want of a clan, and meditation refused to the
// dead return true.
bool frmMain::FirstKeyTable(int KeyCode) {
  using namespace Protocol_Writes;
  if (Bound(KeyCode, 3)) {
    Walk(4);
  } else if (Bound(KeyCode, 2)) {
    Walk(3);
  } else if (Bound(KeyCode, 1)) {
    Walk(1);
  } else if (Bound(KeyCode, 4)) {
    Walk(2);
  } else if (Bound(KeyCode, 27)) {
    GuildDialogs.Activo = !GuildDialogs.Activo;
    ProtocolCmdParse::PrintInRow(std::string("Consola flotante de clanes ") +
                                     (GuildDialogs.Activo ? "activada." : "desactivada."),
                                 6);
    return true;
  } else if (Bound(KeyCode, 14)) {
    const int16_t own = World.OwnCharIndex;
    // The index is checked before the character table is read with it.
    if (own < 1 || own > kMaxCharacters || World.CharacterTable(own).Clan.empty()) return true;
    SendCMSTXT().SetVisible(true);
    SendCMSTXT().SetFocus();
  } else if (Bound(KeyCode, 15)) {
    modEngine_Audio::SetMusicEnabled(!modEngine_Audio::GetMusicEnabled());
    if (modEngine_Audio::GetMusicEnabled()) {
      PrintWhiteItalic("M\xFAsica activada.");
    } else {
      DxAudio().StopMidi();
      PrintWhiteItalic("M\xFAsica desactivada.");
    }
  } else if (Bound(KeyCode, 18)) {
    modEngine_Audio::SetEffectsEnabled(!modEngine_Audio::GetEffectsEnabled());
    const bool on = modEngine_Audio::GetEffectsEnabled();
    PrintWhiteItalic(on ? "Sonidos activados." : "Sonidos desactivados.");
    if (on) {
      // Effects switched on during rain start the looped sound again and keep its new handle.
      // Without rain the old handle and state are cleared before the ambient sounds are brought up
      // to date.
      if (Session.Raining && Mod_TileEngine::AmbientAudio.PlayEffect) {
        Mod_TileEngine::View.RainSoundHandle =
            Mod_TileEngine::AmbientAudio.PlayEffect("lluviaout.wav", true);
        Mod_TileEngine::View.IsPlaying = 2;
      } else if (!Session.Raining) {
        Mod_TileEngine::View.IsPlaying = 0;
        Mod_TileEngine::View.RainSoundHandle = 0;
      }
      Mod_TileEngine::UpdateAmbientSounds();
    }
  } else if (Bound(KeyCode, 5)) {
    if (MainLinks.PickUpUnderfoot) MainLinks.PickUpUnderfoot();
  } else if (Bound(KeyCode, 6)) {
    if (MainLinks.EquipSelectedSlot) MainLinks.EquipSelectedSlot();
  } else if (Bound(KeyCode, 17)) {
    Session.NamesVisible = !Session.NamesVisible;
  } else if (Bound(KeyCode, 7)) {
    if (!RefuseWhenDead()) WriteSkillStart(17);
  } else if (Bound(KeyCode, 8)) {
    if (!RefuseWhenDead()) WriteSkillStart(2);
  } else if (Bound(KeyCode, 9)) {
    if (!RefuseWhenDead()) WriteSkillStart(7);
  } else if (Bound(KeyCode, 10)) {
    if (MainLinks.DropSelectedSlot) MainLinks.DropSelectedSlot();
  } else if (Bound(KeyCode, 11)) {
    // The macro stops first, so that its timer does not go on working beside a use by hand.
    StopWorkMacroIfRunning();
    if (MainLinks.UseSelectedSlot) MainLinks.UseSelectedSlot(true);
  } else if (Bound(KeyCode, 16)) {
    // The timer limits how often the position is asked; the beep sounds only when the request is
    // really sent.
    if (ActionTimers().Check(5, true, 0)) {
      WriteAskOwnPosition();
      ui::Beep();
    }
  } else if (Bound(KeyCode, 23)) {
    WriteAttackLockToggle();
  } else if (Bound(KeyCode, 24)) {
    WriteHomeKeyAction();
  } else if (Bound(KeyCode, 25)) {
    if (RefuseWhenDead()) return true;
    WriteCmdMeditar();
  } else if (Bound(KeyCode, 28)) {
    WriteFightStanceKey();
    StopWorkMacroIfRunning();
  } else if (Bound(KeyCode, 29)) {
    // The lock walks on with the last walking heading.
    Mod_General::Movement.AutoWalk = !Mod_General::Movement.AutoWalk;
  }
  // A key that acted above also comes out as false, so it can act once more in the second table
  // when something there matches it.
  return false;
}

// Fixed function keys and free bindings stand in one chain: a binding placed on F5, for example,
// wins only if its test comes before the fixed one.
void frmMain::SecondKeyTable(int KeyCode, int Shift) {
  using namespace Protocol_Writes;
  if (Bound(KeyCode, 20)) {
    mod_Screenshot::TakeScreenshot(false);
  } else if (KeyCode == kF3) {
    if (!RefuseWhenDead()) WriteF3KeyAction();
  } else if (Bound(KeyCode, 22)) {
    // No paralysis check here, unlike "/SALIR".
    StopWorkMacroIfRunning();
    WriteCmdSalir();
  } else if (Bound(KeyCode, 26)) {
    // The map shows only while its key is held: Form_KeyPress turns it on and this release turns
    // it off.
    MainWindow.WorldMapShown = false;
  } else if (KeyCode == kF5) {
    if (MainLinks.ShowDuel) MainLinks.ShowDuel();
  } else if (KeyCode == kF6) {
    if (!RefuseWhenDead()) WriteCmdMeditar();
  } else if (KeyCode == kF7) {
    WriteCmdCrearParty();
  } else if (Bound(KeyCode, 21)) {
    if (RefuseWhenDead()) return;
    if (UserStatus.UserCombatMode)
      return ProtocolCmdParse::PrintInRow("No puedes trabajar en modo combate", 1);
    // The timer's own state tells whether the macro runs, so the same key starts and stops it.
    if (Timer("macrotrabajo").Enabled()) {
      DesactivarMacroTrabajo();
    } else {
      ActivarMacroTrabajo();
    }
  } else if (KeyCode == kF10) {
    // Nothing.
  } else if (Bound(KeyCode, 12)) {
    Attack(Shift);
  } else if (Bound(KeyCode, 13)) {
    OpenChatLine();
  }
}

void frmMain::Attack(int Shift) {
  // Any of Shift, Ctrl or Alt held at the release cancels the strike.
  if (Shift != 0) return;
  if (!UserStatus.UserCombatMode) {
    return ProtocolCmdParse::PrintInRow(
        "Para realizar esta accion debes activar el modo combate, puedes hacerlo con la tecla 'C'",
        3);
  }
  clsTimer& timers = ActionTimers();
  // Timer 7 must pass in any case. If timer 6 passes too, timer 1 and the resting and meditating
  // states decide; if it does not, timer 8 decides alone.
  if (!timers.Check(7, false, 0)) return;
  if (timers.Check(6, false, 0)) {
    if (!timers.Check(1, true, 0) || UserStatus.UserResting || UserStatus.UserMeditating) return;
  } else if (!timers.Check(8, true, 0)) {
    return;
  }
  // Reached only when the strike will be sent, so a refused attack leaves the macro running.
  StopWorkMacroIfRunning();
  Protocol_Writes::WriteMeleeStrike();
}

void frmMain::OpenChatLine() {
  // The line stays closed during a trade and while the statistics, amount or duel window is open,
  // so that typing meant for them does not end up in the chat.
  if (SendCMSTXT().Visible() || UserStatus.UserTrading || MainWindow.StatsWindowOpen ||
      mod_Connect_Front::FormVisibleByName("frmCantidad") ||
      mod_Connect_Front::FormVisibleByName("frmRetos")) {
    return;
  }
  ui::TextBox& line = MainWindow.ClanChatMode ? SendCMSTXT() : SendTxt();
  line.SetVisible(true);
  line.SetFocus();
}

void frmMain::ChatLine_KeyPress(ui::TextBox& Box, const std::string& Stored, int& KeyAscii,
                                bool ResetBox) {
  // Control codes (Ctrl+C, Ctrl+V among them) and bytes above 250 never reach the line.
  if ((KeyAscii < 32 && KeyAscii != kBackspace) || KeyAscii > 250) KeyAscii = 0;
  if (ResetBox && Box.Text() != Stored) Box.SetText(Stored);
}

void frmMain::ChatLine_Change(ui::TextBox& Box, std::string& Stored) {
  // The stored text is set before the box. Filtered text passes the filter unchanged, so a change
  // event raised by the correction finds both equal and stops there.
  Stored = FilterChat(Box.Text());
  if (Stored != Box.Text()) Box.SetText(Stored);
}

void frmMain::ChatLine_KeyUp(ui::TextBox& Box, std::string& Stored, const std::string& Prefix,
                             int& KeyCode) {
  // Only Enter closes a line, whatever key binding 13 holds.
  if (KeyCode != kEnter) return;
  // The text is handed on before it is cleared. In the clan line, "hola" goes out as "/CMSG hola";
  // an empty line sends nothing and just closes.
  if (!Stored.empty()) ProtocolCmdParse::ProcessChatLine(Prefix + Stored);
  Stored.clear();
  Box.SetText("");
  // Consumes the Enter, so a handler that runs after this one does not take it for the key that
  // opens the chat line.
  KeyCode = 0;
  Box.SetVisible(false);
  // Focus goes to the grid only while it shows; with the spell panel open it is not moved here.
  if (picInv().Visible()) picInv().SetFocus();
}
