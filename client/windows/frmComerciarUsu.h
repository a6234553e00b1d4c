// The trade between two players: a copy of the own inventory (TradeUserInventory), the own offer
// (OfferInventories[0]) and the other's (OfferInventories[1]), the gold, add and remove, confirm,
// accept, reject, cancel, the trade chat and its console. Opened and closed by the server.
#pragma once

#include <cstdint>
#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"

class clsGraphInv;

class frmComerciarUsu : public ui::Form {
 public:
  frmComerciarUsu();

  // The gold at the trade's start minus what is offered.
  int32_t OroActual = 0;

  void HabilitarConfirmar(bool Enabled) { ConfirmEnabled_ = Enabled; }
  void HabilitarAceptarRechazar(bool Enabled) { AcceptRejectEnabled_ = Enabled; }
  // A line on the trade console in the look of console font row Row.
  void PrintCommerceMsg(const std::string& Text, int32_t Row);
  // Whether a slot of the offer grid holds an amount.
  static bool HasAnyItem(const clsGraphInv& Grid);
  // Gives Amount of Object back to the copy of the own inventory, first slot first, each up to
  // what the real inventory holds.
  static void UpdateInvCom(int16_t Object, int32_t Amount);

  int64_t GoldOffered() const { return GoldOffered_; }
  bool ConfirmEnabled() const { return ConfirmEnabled_; }
  bool AcceptRejectEnabled() const { return AcceptRejectEnabled_; }

  ui::PictureBox& picInvComercio() const { return Ctl<ui::PictureBox>("picInvComercio"); }
  ui::PictureBox& picInvOfertaProp() const { return Ctl<ui::PictureBox>("picInvOfertaProp"); }
  ui::PictureBox& picInvOfertaOtro() const { return Ctl<ui::PictureBox>("picInvOfertaOtro"); }
  ui::Label& lblOroCurrent() const { return Ctl<ui::Label>("lblOroCurrent"); }
  ui::Label& lblOroOffered() const { return Ctl<ui::Label>("lblOroOffered"); }
  ui::Label& lblOroOtro() const { return Ctl<ui::Label>("lblOroOtro"); }
  ui::Label& Label2() const { return Ctl<ui::Label>("Label2"); }
  ui::TextBox& txtAgregar() const { return Ctl<ui::TextBox>("txtAgregar"); }
  ui::TextBox& SendTxt() const { return Ctl<ui::TextBox>("SendTxt"); }
  ui::RichTextBox& CommerceConsole() const { return Ctl<ui::RichTextBox>("CommerceConsole"); }
  ui::Image& Img(const std::string& Name) const { return Ctl<ui::Image>(Name); }

  // The event handlers.
  void imgAgregar_Click();
  void imgQuitar_Click();
  void imgConfirmar_Click();
  void imgAceptar_Click();
  void imgRechazar_Click();
  void imgCancelar_Click();
  void txtAgregar_Change();
  void txtAgregar_KeyDown(int& KeyCode);
  void txtAgregar_KeyPress(int& KeyAscii);
  void SendTxt_KeyPress(int& KeyAscii);
  void SendTxt_Change();
  void SendTxt_KeyUp(int& KeyCode);
  void Form_Unload();

 private:
  // The first offer slot that can take Amount of the copy slot's object, else the first empty
  // one, else 0.
  int32_t FindOfferSlot(int32_t Slot, int32_t Amount) const;
  void WriteGoldLabels();

  int64_t GoldOffered_ = 0;
  bool ConfirmEnabled_ = false;
  bool AcceptRejectEnabled_ = false;
  std::string ChatText_;
  clsFrmMovMan mover_;
};
