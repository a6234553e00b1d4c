// The face-change dialog: the arrows walk the heads of the player's gender and race, a preview
// shows the own body walking south with the offered head, and the confirmation asks for it.
#pragma once

#include <cstdint>

#include "client/core/GrhTable.h"
#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Form.h"
#include "platform/ui/Picture.h"

class frmCambioRostro : public ui::Form {
 public:
  frmCambioRostro();

  // The next (forward) or previous head inside the range of (gender, race), wrapping at both
  // ends; a head outside the range jumps into it; 0 for a (gender, race) outside the table.
  static int16_t NextHead(uint8_t Gender, uint8_t Race, int16_t Head, bool Forward);
  int16_t NextHead(int16_t Head, bool Forward) const;

  // Shown over the main window with the own character's head offered.
  static void ShowOverMain();

  int16_t OfferedHead = 0;

  // The preview timer's interval from the own body's walk south: its cycle over its frame
  // count. A body without that walk graphic, one of no frames, or a cycle too long for a timer,
  // leaves the interval alone.
  void SetAnimationSpeed();
  // One preview step: the next walk frame, then picPJ repainted from the window picture with
  // the body frame and the offered head keyed over it (black is transparent).
  void tAnimacion_Timer();

  void DirPJ_Click(int Index);
  void ImgCambiarHead_Click();
  void imgCerrar_Click();

 private:
  void Form_Load();
  // The window picture under picPJ, painted into it.
  void PaintPreviewBack();
  // The own body's walk graphic for the preview heading; nullptr when there is none.
  const Mod_TileEngine::GrhEntry* WalkGraphic() const;

  clsFrmMovMan mover_;
  // The walk frame shown (1-based; 0 before the first tick).
  int frame_ = 0;
  // The drawing surface the graphics are painted on before the keyed copy (picTemp).
  ui::Rgba32Image picTemp_;
};
