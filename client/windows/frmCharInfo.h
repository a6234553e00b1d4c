// The member sheet: a guild member's or an applicant's figures, with the leader's actions on
// that person (read the request, accept, reject with a reason, expel). The character
// information message fills and shows it.
#pragma once

#include <cstdint>
#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

// Set by the leader panel before it asks for a sheet, read by the sheet; kept here so that
// setting it never loads the sheet.
struct CharInfoState {
  int16_t frmType = 0;  // 0 a member (expel), otherwise an applicant (request, accept, reject)

  void Reset() { *this = CharInfoState{}; }
};
extern CharInfoState CharInfo;

class frmCharInfo : public ui::Form {
 public:
  frmCharInfo();

  // The label's design caption (its prefix), "" for a name that is not one of the labels.
  static std::string DesignCaption(const std::string& Label);
  // The label's text becomes its design caption, a blank and Value.
  void SetValue(const std::string& Label, const std::string& Value);
  // The member's or the applicant's actions, by CharInfo.frmType.
  void ShowActions();
  // The person the sheet is about: Nombre's caption without "Nombre: ".
  std::string PersonName() const;

  ui::Label& Label(const std::string& Name) const { return Ctl<ui::Label>(Name); }
  ui::Image& Button(const std::string& Name) const { return Ctl<ui::Image>(Name); }

  // The event handlers.
  void imgPeticion_Click();
  void imgAceptar_Click();
  void imgRechazar_Click();
  void imgEchar_Click();
  void imgCerrar_Click();

 private:
  void Form_Load();
  // After accepting or expelling: the leader panel closes and the server sends the guild
  // windows again.
  void CloseAndReopenClanWindow();

  clsFrmMovMan mover_;
};
