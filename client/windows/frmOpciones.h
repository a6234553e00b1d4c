// The options screen: audio, video and general tabs over the option and setup records and the
// engine audio switches, with the two volume knobs; accept saves.
#pragma once

#include <cstdint>
#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class frmOpciones : public ui::Form {
 public:
  frmOpciones();

  // Sets every box and knob from the current settings, with the filling flag set.
  void FillFromSettings();
  void ShowAudioTab(bool Visible, bool HideCurrent);
  void ShowVideoTab(bool Visible, bool HideCurrent);
  void ShowGeneralTab(bool Visible, bool HideCurrent);
  void HideCurrentTab();
  int CurrentTab() const { return currentTab_; }

  // NoRes as it was when the screen opened.
  bool CambioRes = false;

  // The knob law: the top of the knob for a volume, and the volume and top for a dragged top.
  static int KnobTopForVolume(int Volume);
  struct KnobPlace {
    int Top;
    int Value;
  };
  static KnobPlace KnobForTop(int Top);

  // Accept: save, unload, hand the focus back, and the restart notice.
  void OAceptar_MouseDown();
  // Opens the screen over its opener.
  static void ShowOver(ui::Form* Owner);

 private:
  void Form_Load();
  void TabClick(int Tab);
  void ShowTab(int Tab, bool Visible);
  void BoxClick(const std::string& Box);
  void PlaceKnob(int Knob, int Volume);
  void Knob_MouseDown(int Knob, int Button, float Y);
  void Knob_MouseMove(int Knob, int Buttons, float Y);
  void ApplyKnob(int Knob, int Value);
  void EquipStatsChanged(bool On);
  ui::CheckBox& Box(const std::string& Name) const { return Ctl<ui::CheckBox>(Name); }

  clsFrmMovMan mover_;
  bool filling_ = false;
  int currentTab_ = 1;
  float knobDownY_ = 0;
};
