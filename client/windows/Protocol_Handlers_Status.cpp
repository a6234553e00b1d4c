// The user's status and statistics messages: every field is checked before anything is stored,
// then the state, the main window's labels and bars, and the timers follow.
#include "client/windows/Protocol_Handlers_Status.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "client/core/Mod_General.h"
#include "client/core/clsTimer.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "client/engine/WorldState.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/Form.h"

namespace Protocol {

namespace {

// Copies the server's figures into the shared records UserStats, UserStatus, Session and
// MainWindow, then redraws the main window from them. The Show helpers read those records and not
// the message, so a handler must store before it calls them. When the main window is not loaded
// the records are still updated and only the drawing is skipped. The handlers that bring an HP
// figure end in SetDeadFromHP, which derives life or death from it, and the strength and agility
// handlers share one countdown and its timer.
constexpr int32_t kBarWidth = 97;
constexpr int32_t kPotionSeconds = 90;

// Null while the main window is not loaded, so callers test the result before they draw.
frmMain* MainForm() {
  return ui::Forms::Find<frmMain>();
}

// The figures of the three value bars, written into labels and bars of a loaded main window.
void ShowHP(frmMain& form) {
  form.SetStatusLabels(form.lblVida, UserStats.MinHP, UserStats.MaxHP);
  form.SetBarWidth("Hpshp", UserStats.MinHP, UserStats.MaxHP, true);
}
void ShowMana(frmMain& form) {
  form.SetStatusLabels(form.lblMana, UserStats.MinMAN, UserStats.MaxMAN);
  // Mana passes false where HP and stamina pass true, in step with BarZero: the mana bar goes by
  // its maximum, the others by their current value.
  form.SetBarWidth("MANShp", UserStats.MinMAN, UserStats.MaxMAN, false);
}
void ShowStamina(frmMain& form) {
  form.SetStatusLabels(form.lblEnergia, UserStats.MinSTA, UserStats.MaxSTA);
  form.SetBarWidth("STAShp", UserStats.MinSTA, UserStats.MaxSTA, true);
}

// Life or death after a new HP figure (the full figures count only exactly 0 as death): death
// stops the work macro. The spell macro is never started by anything, so there is none to stop.
void SetDeadFromHP(bool ClearPoison, bool OnlyZeroIsDeath = false) {
  // The two tests differ only below zero: an HP of -3 is death after HandleUpdateHP or
  // HandleUpdateStatsNew, but life after HandleUpdateUserStats.
  UserStatus.UserDead = OnlyZeroIsDeath ? UserStats.MinHP == 0 : UserStats.MinHP <= 0;
  // A living user leaves here with poison and work macro untouched; the steps below belong to
  // death alone.
  if (!UserStatus.UserDead) return;
  if (ClearPoison) Session.UserPoisoned = 0;
  if (frmMain* form = MainForm()) form->StopWorkMacroIfRunning();
}

void ShowPotionLabels(frmMain& form) {
  // The value is a byte, a character type in C++, so it is widened to be turned into text as a
  // number.
  form.Label("lblStrg").SetCaption(vb::CStr(static_cast<int32_t>(MainWindow.UserStrength)));
  form.Label("lblDext").SetCaption(vb::CStr(static_cast<int32_t>(MainWindow.UserAgility)));
  form.Label("lblStrg").SetForeColor(
      static_cast<ui::ColorRef>(Mod_General::StrengthColor(MainWindow.UserStrength)));
  form.Label("lblDext").SetForeColor(
      static_cast<ui::ColorRef>(Mod_General::AgilityColor(MainWindow.UserAgility)));
}

// A potion raised strength or agility: 90 seconds, counted again from now.
void StartPotionCount() {
  // Set whether or not the window is loaded. A second potion with 40 seconds left puts the count
  // back to 90 rather than adding to it.
  MainWindow.PotionEffectSeconds = kPotionSeconds;
  if (frmMain* form = MainForm()) {
    form->Timer("TimerPociones").SetEnabled(true);
    ShowPotionLabels(*form);
  }
}

}  // namespace

int32_t StatusBarWidth(int32_t Current, int32_t Maximum, BarZero Rule) {
  // Also keeps the division below from meeting a zero maximum.
  if (Maximum <= 0) return 0;
  if (Rule == BarZero::CurrentNotAbove0 && Current <= 0) return 0;
  // The width is made a double first, so the product cannot overflow an int32. For 50 of 100 it is
  // 48.5, which rounds to the even 48.
  const double width = vb::RoundHalfEven(static_cast<double>(kBarWidth) * Current / Maximum);
  // A current value above the maximum would overrun the bar: 150 of 100 gives 145.5, rounds to 146
  // and is cut to 97.
  return static_cast<int32_t>(std::clamp(width, 0.0, static_cast<double>(kBarWidth)));
}

std::string LevelPercentText(int64_t Experience, int64_t ExperienceToLevel) {
  if (ExperienceToLevel <= 0) return "0%";
  // Multiplying as double avoids overflowing int64 with large experience. The result has no upper
  // limit: 300 of 200 gives "150%".
  const double percent = static_cast<double>(Experience) * 100 / ExperienceToLevel;
  // Scaling by 100 around the rounding keeps two decimals: 1 of 3 is 33.333, becomes 3333 and then
  // 33.33.
  const double rounded = vb::RoundHalfEven(percent * 100) / 100;
  return vb::CStr(rounded) + "%";
}

// ---- States.

void HandleCountdownStart(const ServerMsg::CountdownStart& message) {
  MainWindow.CountdownSeconds = message.seconds;
  MainWindow.CountdownKind = message.kind;
  // A new count starts its ticks from zero; a message with zero or fewer seconds leaves the ticks
  // as they are.
  if (message.seconds > 0) Session.CountdownTicks = 0;
}

void HandleBlind(const ServerMsg::Blind&) {
  UserStatus.UserBlind = true;
}
void HandleBlindNoMore(const ServerMsg::BlindNoMore&) {
  UserStatus.UserBlind = false;
}
void HandleDumb(const ServerMsg::Dumb&) {
  UserStatus.UserDumb = true;
}
void HandleDumbNoMore(const ServerMsg::DumbNoMore&) {
  UserStatus.UserDumb = false;
}
void HandleMeditateToggle(const ServerMsg::MeditateToggle&) {
  // This message and the four toggles after it carry no state, so each one flips what is stored.
  // Handling one twice would leave the client opposite to the server, unlike Blind and Dumb, which
  // set a fixed value.
  UserStatus.UserMeditating = !UserStatus.UserMeditating;
}
void HandleNavigateToggle(const ServerMsg::NavigateToggle&) {
  UserStatus.UserSailing = !UserStatus.UserSailing;
}
void HandleParalizeOK(const ServerMsg::ParalizeOK&) {
  UserStatus.UserParalyzed = !UserStatus.UserParalyzed;
}
void HandlePauseToggle(const ServerMsg::PauseToggle&) {
  UserStatus.GamePaused = !UserStatus.GamePaused;
}
void HandleRestOK(const ServerMsg::RestOK&) {
  UserStatus.UserResting = !UserStatus.UserResting;
}

void HandleUpdateEnvenenado(const ServerMsg::UpdateEnvenenado& message) {
  Session.UserPoisoned = AsByte(message.poisoned);
}

void HandleSetCombatMode(const ServerMsg::SetCombatMode& message) {
  UserStatus.UserCombatMode = message.combat;
  // Any change of combat mode, on or off, cancels a pending skill 1 and its mouse pointer. Other
  // skills stay pending.
  if (MainWindow.UsingSkill != 1) return;
  MainWindow.UsingSkill = 0;
  if (frmMain* form = MainForm()) form->SetMousePointer(ui::vbDefault);
}

void HandleWorkMacroState(const ServerMsg::WorkMacroState& message) {
  // Switched directly: no console line and no status toggle.
  if (message.on == 0) return frmMain::HaltWorkTimer();
  // Runs at the interval HandleIntervalos last gave this timer.
  if (frmMain* form = MainForm()) form->Timer("macrotrabajo").SetEnabled(true);
}

void HandleBonifStatus(const ServerMsg::BonifStatus&) {
  // The reminder appears only when a draw from 1 to 30 gives 1, and never while the bonus flag is
  // set; then no number is drawn at all.
  if (Session.ExpBonusFlag || Mod_General::RandomInRange(1, 30) != 1) return;
  ProtocolCmdParse::PrintUsage(
      "Recordatorio: Para activar/desactivar y ver el tiempo de exp bonus escribe /BONUS");
}

// ---- Intervals.

void HandleIntervalos(const ServerMsg::Intervalos& message) {
  // Called only for the range check, with the result dropped: one value that does not fit raises
  // before any interval changes.
  for (int32_t value : message.values) AsInteger(value);
  // The work timer takes slot 5's interval; a timer refuses a negative one.
  const int32_t sixth = message.values[5];
  // The test is on the value plus a rounded hundredth of it: 1000 gives 1010 and passes, 0 passes,
  // and -1 stays -1 and raises.
  if (sixth + static_cast<int32_t>(vb::RoundHalfEven(sixth / 100.0)) < 0) {
    // Raised before SetActionIntervals, so all the old intervals remain in force.
    throw VbError(380, "Invalid property value");
  }
  SetActionIntervals(ActionTimers(), message.values);
  if (frmMain* form = MainForm()) {
    // Must follow SetActionIntervals, since it reads slot 5 back from the stored timers.
    form->Timer("macrotrabajo").SetInterval(ActionTimers().GetInterval(5));
  }
  // A running work macro is stopped by new intervals and has to be started again.
  frmMain::HaltWorkTimer();
}

// ---- Figures.

void HandleLevelUp(const ServerMsg::LevelUp& message) {
  Session.FreeSkillPoints = AsInteger(message.freeSkillPoints);
  // This only lights the star; a message with no free points stores the zero and leaves the star
  // as it is.
  if (message.freeSkillPoints > 0) {
    if (frmMain* form = MainForm()) form->LightSkillStar(true);
  }
}

void HandleUpdateHP(const ServerMsg::UpdateHP& message) {
  UserStats.MinHP = AsInteger(message.hp);
  if (frmMain* form = MainForm()) ShowHP(*form);
  // Passes false, so death by this message leaves the poison flag for HandleUpdateEnvenenado to
  // change.
  SetDeadFromHP(false);
}

void HandleUpdateMana(const ServerMsg::UpdateMana& message) {
  UserStats.MinMAN = AsInteger(message.mana);
  if (frmMain* form = MainForm()) ShowMana(*form);
}

void HandleUpdateSta(const ServerMsg::UpdateSta& message) {
  UserStats.MinSTA = AsInteger(message.stamina);
  if (frmMain* form = MainForm()) ShowStamina(*form);
}

void HandleUpdateHungerAndThirst(const ServerMsg::UpdateHungerAndThirst& message) {
  // All four go through locals first: a hunger of 300 raises here, and the thirst that did fit is
  // not stored either.
  const uint8_t maxThirst = AsByte(message.maxThirst);
  const uint8_t thirst = AsByte(message.thirst);
  const uint8_t maxHunger = AsByte(message.maxHunger);
  const uint8_t hunger = AsByte(message.hunger);
  UserStats.MaxAGU = maxThirst;
  UserStats.MinAGU = thirst;
  UserStats.MaxHAM = maxHunger;
  UserStats.MinHAM = hunger;
  if (frmMain* form = MainForm()) {
    form->SetStatusLabels(form->lblHambre, hunger, maxHunger);
    form->SetStatusLabels(form->lblSed, thirst, maxThirst);
    form->SetBarWidth("COMIDAsp", hunger, maxHunger, true);
    form->SetBarWidth("AGUAsp", thirst, maxThirst, true);
  }
}

void HandleUpdateStatsNew(const ServerMsg::UpdateStatsNew& message) {
  const int16_t hp = AsInteger(message.hp);
  const int16_t mana = AsInteger(message.mana);
  const int16_t stamina = AsInteger(message.stamina);
  // Only current values arrive here; the bars are drawn against the maximums that
  // HandleUpdateUserStats stored last.
  UserStats.MinHP = hp;
  UserStats.MinMAN = mana;
  UserStats.MinSTA = stamina;
  if (frmMain* form = MainForm()) {
    ShowHP(*form);
    ShowMana(*form);
    ShowStamina(*form);
    form->SetGoldLabel();
  }
  SetDeadFromHP(true);
}

void HandleUpdateUserStats(const ServerMsg::UpdateUserStats& message) {
  // Seven figures are narrowed before the first is stored, so a bad level cannot leave new HP
  // beside old mana.
  const int16_t maxHp = AsInteger(message.maxHp);
  const int16_t hp = AsInteger(message.hp);
  const int16_t maxMana = AsInteger(message.maxMana);
  const int16_t mana = AsInteger(message.mana);
  const int16_t maxStamina = AsInteger(message.maxStamina);
  const int16_t stamina = AsInteger(message.stamina);
  const int16_t level = AsInteger(message.level);
  UserStats.MaxHP = maxHp;
  UserStats.MinHP = hp;
  UserStats.MaxMAN = maxMana;
  UserStats.MinMAN = mana;
  UserStats.MaxSTA = maxStamina;
  UserStats.MinSTA = stamina;
  UserStats.Gold = message.gold;
  MainWindow.UserLevel = level;
  MainWindow.UserExpToLevel = message.experienceToLevel;
  MainWindow.UserExp = message.experience;
  if (frmMain* form = MainForm()) {
    form->SetGoldLabel();
    // Experience, its target and the level are stored above because this call passes only a flag,
    // not the figures.
    form->SetLevelPercent(message.experienceToLevel <= 0 || level > 46);
    const std::string levelText = vb::CStr(static_cast<int32_t>(level));
    // The level label is a control array, and each of its labels gets the same text.
    form->lblLvl.ForEach([&](int, ui::Label& l) { l.SetCaption(levelText); });
    ShowMana(*form);
    ShowHP(*form);
    ShowStamina(*form);
  }
  // The second true makes only an HP of exactly 0 count as death; the first clears poison when it
  // does.
  SetDeadFromHP(true, true);
}

void HandleUpdateExp(const ServerMsg::UpdateExp& message) {
  MainWindow.UserExp = message.experience;
  if (frmMain* form = MainForm()) form->SetLevelPercent(MainWindow.UserLevel == 47);
}

void HandleUpdateGold(const ServerMsg::UpdateGold& message) {
  UserStats.Gold = message.gold;
  if (frmMain* form = MainForm()) form->SetGoldLabel();
}

void HandleUpdateStrenght(const ServerMsg::UpdateStrenght& message) {
  // The check comes before the count, so a strength above 255 raises without restarting the 90
  // seconds.
  MainWindow.UserStrength = AsByte(message.strength);
  StartPotionCount();
}

void HandleUpdateDexterity(const ServerMsg::UpdateDexterity& message) {
  MainWindow.UserAgility = AsByte(message.agility);
  StartPotionCount();
}

void HandleUpdateStrenghtAndDexterity(const ServerMsg::UpdateStrenghtAndDexterity& message) {
  const uint8_t strength = AsByte(message.strength);
  const uint8_t agility = AsByte(message.agility);
  MainWindow.UserStrength = strength;
  MainWindow.UserAgility = agility;
  // Unlike the two single messages, this one ends the potion effect: the count goes to 0 and its
  // timer stops, then the labels take the new values and colours.
  MainWindow.PotionEffectSeconds = 0;
  if (frmMain* form = MainForm()) {
    form->Timer("TimerPociones").SetEnabled(false);
    ShowPotionLabels(*form);
  }
}

// ---- Statistics.

void HandleSendSkills(const ServerMsg::SendSkills& message) {
  const int16_t userClass = AsInteger(message.classNumber);
  std::array<uint8_t, 21> values{};
  std::array<uint8_t, 21> progress{};
  // All 21 pairs are checked into local arrays first, so a bad last skill leaves the class and the
  // earlier skills unchanged.
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = AsByte(message.skills[i].value);
    progress[i] = AsByte(message.skills[i].second);
  }
  UserStats.UserClass = userClass;
  for (size_t i = 0; i < values.size(); ++i) Session.UserSkills[i] = values[i];
  UserStats.SkillProgress = progress;
  // Set last, so the flag is raised only once class, values and progress are all in place.
  UserStats.SkillsReceived = true;
}

void HandleFame(const ServerMsg::Fame& message) {
  UserStatsState::ReputationRecord& r = UserStats.OwnReputation;
  r.Asesino = message.asesino;
  r.Bandido = message.bandido;
  r.Burgues = message.burgues;
  r.Ladron = message.ladron;
  r.Noble = message.noble;
  r.Plebe = message.plebe;
  r.Promedio = message.promedio;
  UserStats.FameReceived = true;
}

void HandleUpdateFaccion(const ServerMsg::UpdateFaccion& message) {
  // At most one of the two marks is set: 2 gives 0 and 1, and any number other than 1 or 2 clears
  // both.
  UserStats.OwnReputation.FirstFaction = message.faction == 1 ? 1 : 0;
  UserStats.OwnReputation.SecondFaction = message.faction == 2 ? 1 : 0;
}

void HandleMiniStats(const ServerMsg::MiniStats& message) {
  const int16_t npcs = AsInteger(message.npcsKilled);
  // Tested before the name is looked up and before any figure is stored. Classes run from 1 to 15,
  // so 0 and 16 both raise 9.
  if (message.classNumber < 1 || message.classNumber > 15) vb::Raise(9);
  const std::string className = Mod_General::Names.ClassNames(message.classNumber);
  UserStatsState::MiniStatsData& s = UserStats.OwnMiniStats;
  s.CiudadanosMatados = message.citizensKilled;
  s.CriminalesMatados = message.criminalsKilled;
  s.UsuariosMatados = message.usersKilled;
  s.NpcsMatados = npcs;
  s.Clase = className;
  s.TiempoCarcel = message.jailTime;
}

}  // namespace Protocol
