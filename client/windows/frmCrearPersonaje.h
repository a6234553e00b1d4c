// The character creation screen: the 800 x 600 view the pre-game renderer draws into, its
// invisible hit areas, the first page's choices and skills, the data page's submit and checks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/core/ScreenLayout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace Creation {

// The screen's own state. Race, gender, class, home and the skills text live in
// mod_Connect::State.Creation, which the new-character message is written from.
struct CreationState {
  std::array<uint8_t, 21> UserSkills{};  // skills 1..21 at [0..20], taken at submit
  bool CreationDataPage = false;
  uint8_t SkillPoints = 10;
  int16_t PreviewHeading = 3;

  void Reset() { *this = CreationState{}; }
};
extern CreationState State;

// The skills text: for each skill with points, in increasing order, "skill-points" joined by
// "|" ("2-5|9-5"). `skills` holds skills 1..21 at [0..20].
std::string SkillsText(const std::array<uint8_t, 21>& skills);

// Connects the creation screen to the rest of the client: the connection's purpose 3, the menu
// panel's links, and the pre-game renderer's view of this screen. Called once at start-up
// (after mod_Connect_Front::InstallFrontendHooks).
void InstallCreationHooks();

// Purpose 3: the start menu goes, the creation screen shows with "2.MID" on both players and
// the attributes at "18".
void OpenCreationScreen();

}  // namespace Creation

class frmCrearPersonaje : public ui::Form {
 public:
  frmCrearPersonaje();

  ui::PictureBox& MainViewPic() const { return Ctl<ui::PictureBox>("MainViewPic"); }
  // The pointer over the view, in view pixels.
  ScreenLayout::Point Pointer() const;

  // Validates the data page; the first failing check shows its message.
  bool CheckData();

  // The event handlers, public so the tests and forwarding windows can call them.
  void imgCambiaRaza_Click(int Index);
  void imgCambiaClase_Click(int Index);
  void imgCambiaSexo_Click(int Index);
  void command1_Click(int Index);
  void command1_DblClick(int Index);
  void imgTirarDados_Click();
  void imgCrear_Click();
  void imgVolver_Click();
  void MainViewPic_Click();
  void MainViewPic_DblClick();
  void MainViewPic_KeyDown(int& KeyCode);
  void Form_KeyDown(int& KeyCode);
  void Form_KeyPress(int& KeyAscii);
  void Timer1_Timer();

 private:
  void Form_Load();
  void SetFreePointsLabel();
  // The first page's way back: the start menu, its music, the connection closed.
  void BackToStartMenu();
  void PlayClick();
};
