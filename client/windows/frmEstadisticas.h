// The statistics window: the character's attributes, its 21 skills with plus and minus buttons
// for the free skill points, its reputation and its kill and jail figures. Opened by the main
// window's statistics button (and the "+" star) once the server has answered with fresh data;
// closing it sends the points spent.
#pragma once

#include <array>
#include <cstdint>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

// The opening's wait for the server's answers.
struct StatsOpeningState {
  bool Waiting = false;  // a wait runs: a second click does nothing

  void Reset() { *this = StatsOpeningState{}; }
};
extern StatsOpeningState StatsOpening;

class frmEstadisticas : public ui::Form {
 public:
  static constexpr int kSkills = 21;
  static constexpr int kAttributes = 5;
  // The longest the opening waits for the three answers.
  static constexpr int64_t kFreshDataWaitMs = 5000;

  frmEstadisticas();

  // The opening: clears the three answer flags, asks for skills, attributes, reputation and the
  // kill figures, and waits (delivering window events and polling the kernel) until the skills,
  // attributes and reputation have arrived; then fills the window and shows it modeless over
  // Owner. The wait ends without a window when the connection closes or after
  // kFreshDataWaitMs. Does nothing while another opening waits.
  static void OpenWithFreshData(ui::Form& Owner);

  ui::Label& Atri(int Index) const { return Ctl<ui::Label>("Atri", Index); }
  ui::Label& Skills(int Index) const { return Ctl<ui::Label>("Skills", Index); }
  ui::Label& Text1(int Index) const { return Ctl<ui::Label>("Text1", Index); }
  ui::Image& command1(int Index) const { return Ctl<ui::Image>("command1", Index); }
  ui::Label& Label4(int Index) const { return Ctl<ui::Label>("Label4", Index); }
  ui::Label& Label6(int Index) const { return Ctl<ui::Label>("Label6", Index); }
  ui::Label& lblDATOS() const { return Ctl<ui::Label>("lblDATOS"); }
  ui::Image& lblCerrar() const { return Ctl<ui::Image>("lblCerrar"); }

  // Fills every label from the user's figures; the points to spend start at FreeSkillPoints.
  void Iniciar_Labels();
  // Points added to skill Skill (1..21) in this window, not yet sent.
  int32_t SkillPointsAdded(int Skill) const { return added_[static_cast<size_t>(Skill - 1)]; }

  // The event handlers.
  void Form_Load();
  void Form_Unload();
  void Form_MouseMove();
  void command1_Click(int Index);
  void command1_MouseMove(int Index);
  void lblCerrar_Click();
  void lblCerrar_MouseMove();

 private:
  // Normal or hovered look of skill k's name and value: bold or not, the value at the name's
  // right edge, skill 21's value Skill21Shift pixels further left.
  void SkillLook(int Skill, bool Bold, int Skill21Shift);
  void WriteSummary();
  int32_t ShownSkill(int Skill) const;

  std::array<int32_t, kSkills> added_{};
  // Plus and minus pictures, normal and hovered; empty when their file is missing.
  ui::Picture plus_, minus_, plusHover_, minusHover_;
  clsFrmMovMan mover_;
};
