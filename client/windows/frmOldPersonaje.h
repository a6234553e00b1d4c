// The login panel over the start menu: account name and password boxes, the remember mark,
// "Aguarde..." and the accept and back buttons. See-through: only its controls are drawn.
#pragma once

#include <string>

#include "client/windows/clsGraphicalButton.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class frmOldPersonaje : public ui::Form, public GraphicalButtonHost {
 public:
  frmOldPersonaje();

  ui::TextBox& NameTxt() const { return Ctl<ui::TextBox>("NameTxt"); }
  ui::TextBox& PasswordTxt() const { return Ctl<ui::TextBox>("PasswordTxt"); }
  ui::Label& Label1() const { return Ctl<ui::Label>("Label1"); }  // "Aguarde..."
  ui::Label& Gpassword() const { return Ctl<ui::Label>("Gpassword"); }
  ui::Label& Label2() const { return Ctl<ui::Label>("Label2"); }

  // Shows the panel modeless over the start menu (loading both as needed), the name box
  // focused.
  static void ShowOverStartMenu();

  // The panel showing over the start menu while no game window is up (a login is being typed
  // or waited for); null otherwise. Such a panel outlives a refusal and a closed connection.
  static frmOldPersonaje* ShowingBeforeLogin();
  // A refused login: the panel stays for another try with the name kept, "Aguarde..." hidden
  // and the refused password gone, so what the player types next lands, masked, in the box
  // the player sees.
  void KeepForAnotherTry();
  // Gives the password box the focus (nothing when the panel cannot take it).
  void FocusPasswordBox();

  // The event handlers.
  void NameTxt_Change();
  void NameTxt_KeyUp(int& KeyCode);
  void PasswordTxt_KeyUp(int& KeyCode);
  void Form_KeyDown(int& KeyCode);
  void imgAceptar_Click();
  void imgVolver_Click();
  void Gpassword_Click();
  void Label2_Click();

 private:
  void Form_Load();
  void SetPassword(const std::string& Text, bool AutoFilled);
  void ToggleRemember();
  void Leave();

  clsGraphicalButton aceptar_;
  clsGraphicalButton volver_;
  // The password box holds a remembered password that the player did not type.
  bool autoFilled_ = false;
  bool filling_ = false;
};
