// The statistics window: layout, the opening's wait for fresh data, the labels, the skill
// points' plus and minus, the close that sends them, and the hover looks.
#include "client/windows/frmEstadisticas.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "client/core/Application.h"
#include "client/core/Mod_General.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/frmMain.h"
#include "client/windows/mod_Gui.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/TextMetrics.h"

// Shows the character's figures and lets the player spread free skill points before anything is
// sent. OpenWithFreshData requests the data and pumps events until it arrives, then Iniciar_Labels
// copies Session and UserStats into the captions. From there command1_Click moves points between
// Session.StatsSavedSkillPoints, the counter still to spend, and added_, the points per skill.
// Session.FreeSkillPoints stays put as the ceiling until lblCerrar_Click sends added_ and settles
// the counters. The skill captions double as storage, since ShownSkill reads the current value
// back from them.
StatsOpeningState StatsOpening;

namespace {

constexpr int kMaxSkill = 100;
// Skill 21's name is the longest: its value sits this far left of the name's right edge, as far
// as the room after its text allows.
constexpr int kSkill21Shift = 23;      // 350 twips
// At 15 twips to the pixel, 350 comes to 23.3 and 100 to 6.7, hence 23 and 7.
constexpr int kSkill21HoverShift = 7;  // 100 twips
// Even indexes are plus, odd ones minus: skill k owns 2(k-1) and 2(k-1)+1, so skill 21 has 40 and
// 41.
constexpr int kButtons = 2 * frmEstadisticas::kSkills;

// `row` counts from 0, so callers with 1-based control indexes pass the index less one.
ui::Rect Row(const ScreenLayout::Rect& first, int row) {
  return {first.x, first.y + ScreenLayout::kStatsRowStep * row, first.w, first.h};
}

// Yields an empty picture when the path does not resolve, so callers can hand the result to
// SetPicture without a test.
ui::Picture ButtonPicture(const std::string& relative) {
  const auto path = paths::Resolve(App::Path() + relative, paths::Mode::Read);
  return path ? ui::Picture::FromFile(*path) : ui::Picture();
}

// An index outside the table gives an empty name; the label then shows just its punctuation and
// figure.
std::string NameOf(const VbArray<std::string>& table, int index) {
  return table.InBounds(index) ? table(index) : std::string();
}

// Ends the wait flag however the opening leaves.
struct WaitGuard {
  WaitGuard() { StatsOpening.Waiting = true; }
  ~WaitGuard() { StatsOpening.Waiting = false; }
  // A copy's destructor would clear Waiting while the original wait is still running.
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;
};

// The kill figures have no flag here: they are requested too, but the wait does not depend on
// them.
bool AnswersArrived() {
  return UserStats.SkillsReceived && Session.AttributesReceived && UserStats.FameReceived;
}

// Run before the requests, so that flags left from earlier answers cannot end the wait at once,
// and again when the opening is over.
void ClearAnswerFlags() {
  UserStats.SkillsReceived = false;
  Session.AttributesReceived = false;
  UserStats.FameReceived = false;
}

}  // namespace

// Skill names are read here, once, so Names.SkillNames must be filled before the window is first
// built. Attribute names are read later, on each Iniciar_Labels.
frmEstadisticas::frmEstadisticas() : Form("frmEstadisticas") {
  const ScreenLayout::Rect& place = ScreenLayout::kStatsWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(0);
  SetCaption("Estadisticas");
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  const ui::LayoutProps text =
      ui::LayoutProps().Transparent().ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
  std::vector<ui::LayoutEntry> layout;
  for (int i = 1; i <= kAttributes; ++i) {
    layout.push_back(
        {"Atri", ui::ControlKind::Label, i, Row(ScreenLayout::kStatsAttribute, i - 1), text});
  }
  for (int k = 1; k <= kSkills; ++k) {
    // A copy, so that this skill's caption does not stay in the properties shared by the other
    // labels.
    ui::LayoutProps name = text;
    name.Caption(NameOf(Mod_General::Names.SkillNames, k) + ":");
    layout.push_back(
        {"Skills", ui::ControlKind::Label, k, Row(ScreenLayout::kStatsSkillName, k - 1), name});
    layout.push_back(
        {"Text1", ui::ControlKind::Label, k, Row(ScreenLayout::kStatsSkillValue, k - 1), text});
    // Skill 3 gets buttons 4 and 5; command1_Click turns either back into 3 with Index / 2 + 1.
    layout.push_back({"command1",
                      ui::ControlKind::Image,
                      2 * (k - 1),
                      Row(ScreenLayout::kStatsPlus, k - 1),
                      {}});
    layout.push_back({"command1",
                      ui::ControlKind::Image,
                      2 * (k - 1) + 1,
                      Row(ScreenLayout::kStatsMinus, k - 1),
                      {}});
  }
  for (int i = 1; i <= 7; ++i) {
    layout.push_back(
        {"Label4", ui::ControlKind::Label, i, Row(ScreenLayout::kStatsReputation, i - 1), text});
  }
  for (int i = 0; i <= 5; ++i) {
    layout.push_back(
        {"Label6", ui::ControlKind::Label, i, Row(ScreenLayout::kStatsKills, i), text});
  }
  const auto at = [](const ScreenLayout::Rect& r) { return ui::Rect{r.x, r.y, r.w, r.h}; };
  layout.push_back({"lblDATOS", ui::ControlKind::Label, -1, at(ScreenLayout::kStatsData), text});
  layout.push_back({"lblCerrar", ui::ControlKind::Image, -1, at(ScreenLayout::kStatsClose), {}});
  Build(layout);
  // The name's width follows its caption and font, and SkillLook places the value by that width.
  for (int k = 1; k <= kSkills; ++k) Skills(k).SetAutoSize(true);

  Load.On([this] { Form_Load(); });
  Unloading.On([this](int&) { Form_Unload(); });
  MouseMove.On([this](int, int, float, float) { Form_MouseMove(); });
  for (int i = 0; i < kButtons; ++i) {
    command1(i).Click.On([this, i] { command1_Click(i); });
    command1(i).MouseMove.On([this, i](int, int, float, float) { command1_MouseMove(i); });
  }
  lblCerrar().Click.On([this] { lblCerrar_Click(); });
  lblCerrar().MouseMove.On([this](int, int, float, float) { lblCerrar_MouseMove(); });
}

// ---- The opening.

void frmEstadisticas::OpenWithFreshData(ui::Form& Owner) {
  // DoEvents below delivers clicks during the wait, so the button that led here can call this
  // again before the first call returns.
  if (StatsOpening.Waiting) return;
  ItemWindows::PlayClick();
  ClearAnswerFlags();
  Protocol_Writes::WriteStatsRequest22();
  Protocol_Writes::WriteStatsRequest24();
  Protocol_Writes::WriteStatsRequest25();
  Protocol_Writes::WriteStatsRequest23();
  bool fresh = false;
  {
    WaitGuard waiting;
    const int64_t deadline = sys::TickCount() + kFreshDataWaitMs;
    for (;;) {
      ui::DoEvents();
      if (MainWindowCalls.PollKernel) MainWindowCalls.PollKernel();
      // A closed connection ends the wait first: answers that came in the same poll as the
      // disconnect must not open the window over the start screen.
      if (!modNetwork::State.Connected) break;
      // Tested before the deadline, so answers that come in with the last poll still open the
      // window.
      if (AnswersArrived()) {
        fresh = true;
        break;
      }
      if (sys::TickCount() >= deadline) break;
      // Sleeps only when no window event is queued: the loop neither spins at full speed nor
      // delays input.
      if (ui::App::Get().Pending() == 0) sys::SleepMs(1);
    }
  }
  if (fresh) {
    // The wait guard's block has ended, so Waiting is already false here. The captions are filled
    // before Show, which keeps figures from an earlier opening off the screen.
    frmEstadisticas& form = ui::Forms::Get<frmEstadisticas>();
    form.Iniciar_Labels();
    form.Show(&Owner);
  }
  ClearAnswerFlags();
}

// ---- Load and unload.

void frmEstadisticas::Form_Load() {
  // \xF3 and \xE1 are the single Latin-1 bytes for the accented o and a in the file names. The
  // pictures are kept in members because the hover handlers swap them on mouse moves.
  plus_ = ButtonPicture("\\Graficos\\Button\\NonSelected\\Bot\xF3nM\xE1s.jpg");
  minus_ = ButtonPicture("\\Graficos\\Button\\NonSelected\\Bot\xF3nMenos.jpg");
  plusHover_ = ButtonPicture("\\Graficos\\Button\\Selected\\Bot\xF3nM\xE1s.jpg");
  minusHover_ = ButtonPicture("\\Graficos\\Button\\Selected\\Bot\xF3nMenos.jpg");
  mod_Gui::LoadGuiPicture(*this, "988.bmp", false);
  MainWindow.StatsWindowOpen = true;
  mover_.Initialize(*this, 0);
  SetMouseIcon(ui::Cursor::SharedHand());
  SetMousePointer(ui::vbCustom);
  added_.fill(0);
  for (int i = 0; i < kButtons; ++i) {
    command1(i).SetPicture(i % 2 == 0 ? plus_ : minus_);
    command1(i).SetVisible(true);
  }
  // Puts each value at its name's right edge from the start, before the first mouse move would do
  // it.
  for (int k = 1; k <= kSkills; ++k) SkillLook(k, false, kSkill21Shift);
  lblCerrar().SetPicture(ui::Picture());
}

// Unloading by itself sends nothing; the points go out in lblCerrar_Click.
void frmEstadisticas::Form_Unload() {
  MainWindow.StatsWindowOpen = false;
}

// ---- The labels.

void frmEstadisticas::Iniciar_Labels() {
  // Controls count from 1 and the session arrays from 0: Atri(1) shows UserAttributes[0],
  // Text1(21) shows UserSkills[20].
  for (int i = 1; i <= kAttributes; ++i) {
    Atri(i).SetCaption(NameOf(Mod_General::Names.AttributeNames, i) + ": " +
                       std::to_string(Session.UserAttributes[static_cast<size_t>(i - 1)]));
  }
  for (int k = 1; k <= kSkills; ++k) {
    Text1(k).SetCaption(std::to_string(Session.UserSkills[static_cast<size_t>(k - 1)]));
  }
  // Shown values are the server's again: points added before (never sent) are forgotten, or
  // minus could take away points that came from the server.
  added_.fill(0);
  const UserStatsState::ReputationRecord& r = UserStats.OwnReputation;
  const std::pair<const char*, int32_t> reputation[] = {
      {"Asesino: ", r.Asesino},  {"Bandido: ", r.Bandido}, {"Burgues: ", r.Burgues},
      {"Ladr\xF3n: ", r.Ladron}, {"Noble: ", r.Noble},     {"Plebe: ", r.Plebe}};
  for (int i = 1; i <= 6; ++i) {
    const auto& [label, value] = reputation[i - 1];
    Label4(i).SetCaption(label + std::to_string(value));
  }
  // An average of 0 still counts as Ciudadano; -1 is already CRIMINAL.
  const bool criminal = r.Promedio < 0;
  Label4(7).SetCaption(std::string(criminal ? "Status: CRIMINAL" : "Status: Ciudadano") + " (" +
                       std::to_string(r.Promedio) + ")");
  Label4(7).SetForeColor(criminal ? ui::Rgb(255, 128, 128) : ui::Rgb(0, 192, 192));
  const UserStatsState::MiniStatsData& s = UserStats.OwnMiniStats;
  Label6(0).SetCaption("Criminales matados: " + std::to_string(s.CriminalesMatados));
  Label6(1).SetCaption("Ciudadanos matados: " + std::to_string(s.CiudadanosMatados));
  Label6(2).SetCaption("Usuarios matados: " + std::to_string(s.UsuariosMatados));
  Label6(3).SetCaption("NPCs matados: " + std::to_string(s.NpcsMatados));
  Label6(4).SetCaption("Clase: " + s.Clase);
  Label6(5).SetCaption("Tiempo restante en carcel: " + std::to_string(s.TiempoCarcel));
  // Clicks change this working copy, while FreeSkillPoints keeps the starting amount that minus
  // may not go beyond.
  Session.StatsSavedSkillPoints = Session.FreeSkillPoints;
  WriteSummary();
}

void frmEstadisticas::WriteSummary() {
  lblDATOS().SetCaption("Nivel: " + std::to_string(MainWindow.UserLevel) +
                        " Experiencia: " + std::to_string(MainWindow.UserExp) + "/" +
                        std::to_string(MainWindow.UserExpToLevel) +
                        " Skills Libres: " + std::to_string(Session.StatsSavedSkillPoints));
}

// Val turns a caption without a leading number into 0.
int32_t frmEstadisticas::ShownSkill(int Skill) const {
  return vb::CLng(vb::Val(Text1(Skill).Caption()));
}

// ---- Plus, minus and close.

void frmEstadisticas::command1_Click(int Index) {
  ItemWindows::PlayClick();
  // Index 7 is odd and gives 7 / 2 + 1 = 4: the minus of skill 4.
  const int skill = Index / 2 + 1;
  if (skill < 1 || skill > kSkills) return;
  const size_t k = static_cast<size_t>(skill - 1);
  // A reference, so the changes below land in the session and WriteSummary shows them.
  int16_t& left = Session.StatsSavedSkillPoints;
  const int32_t shown = ShownSkill(skill);
  if (Index % 2 == 0) {
    // Each plus takes one point from `left` and adds one to added_, so their total stays constant.
    // With 5 free points and a skill at 98, two clicks show 100 and leave 3; a third is refused by
    // kMaxSkill.
    if (left > 0 && shown < kMaxSkill) {
      Text1(skill).SetCaption(std::to_string(shown + 1));
      ++added_[k];
      --left;
    }
  } else if (left < Session.FreeSkillPoints && shown > 0 && added_[k] > 0) {
    // Minus just undoes this window's own additions: a skill at 40 with added_ at 0 stays at 40.
    Text1(skill).SetCaption(std::to_string(shown - 1));
    --added_[k];
    ++left;
  }
  WriteSummary();
}

void frmEstadisticas::lblCerrar_Click() {
  ItemWindows::PlayClick();
  // The points added here, not "shown value minus the server's": an answer that changed the
  // server's skills while the window was open would make that difference wrong or negative.
  std::array<int32_t, kSkills> points{};
  for (size_t k = 0; k < points.size(); ++k) {
    points[k] = added_[k];
    // The local skills take the points at once, without waiting for the server's answer.
    Session.UserSkills[k] += added_[k];
  }
  try {
    Protocol_Writes::WriteSkillPointsAssigned(points);
  } catch (const std::exception& e) {
    Application::LogTrap(e, "frmEstadisticas.lblCerrar_Click", 0);
  }
  added_.fill(0);
  // What was not spent becomes the new free amount: 5 points with 2 added leave 3.
  Session.FreeSkillPoints = Session.StatsSavedSkillPoints;
  Unload();
}

// ---- Hover.

void frmEstadisticas::SkillLook(int Skill, bool Bold, int Skill21Shift) {
  // The font is set first because the room measured below depends on it.
  for (ui::Label* label : {&Skills(Skill), &Text1(Skill)}) {
    ui::Font font = label->Font();
    font.Bold = Bold;
    label->SetFont(font);
  }
  const ui::Label& name = Skills(Skill);
  // Skill 21's value is pulled left into the room its caption leaves after its text; never
  // onto the text itself, where "Resistencia Mágica:" and its figure would overprint.
  const int room = name.Width() - ui::TextMetrics::TextWidth(name.Font(), name.Caption());
  // With 10 pixels of room, a shift of 23 becomes 10. The inner max keeps the upper bound from
  // dropping below 0, which std::clamp does not allow.
  const int shift = Skill == kSkills ? std::clamp(Skill21Shift, 0, std::max(0, room)) : 0;
  ui::Label& value = Text1(Skill);
  value.Move(name.Left() + name.Width() - shift, value.Top(), value.Width(), value.Height());
}

// Sets just the hovered look; going back to normal is left to Form_MouseMove.
void frmEstadisticas::command1_MouseMove(int Index) {
  command1(Index).SetPicture(Index % 2 == 0 ? plusHover_ : minusHover_);
  SkillLook(Index / 2 + 1, true, kSkill21HoverShift);
}

// Does not track which control was hovered, so it resets the whole window: both button pictures,
// the bold of the 21 skills and the close picture.
void frmEstadisticas::Form_MouseMove() {
  for (int i = 0; i < kButtons; ++i) command1(i).SetPicture(i % 2 == 0 ? plus_ : minus_);
  for (int k = 1; k <= kSkills; ++k) SkillLook(k, false, kSkill21Shift);
  lblCerrar().SetPicture(ui::Picture());
}

void frmEstadisticas::lblCerrar_MouseMove() {
  lblCerrar().SetPicture(ButtonPicture("\\Graficos\\Button\\Selected\\bExitEstadisticas.jpg"));
}
