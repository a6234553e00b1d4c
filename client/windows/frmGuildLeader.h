// The leader's panel: the guilds, the members and the requests to join with their detail
// requests, the news, and the leader's other tools.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TextBox.h"

class frmGuildLeader : public ui::Form {
 public:
  static constexpr int kMaxNews = 512;
  static constexpr const char* kElectionsQuestion =
      "\xBF\xA1"
      "Est\xE1s seguro que deseas abrir las elecciones!?";

  frmGuildLeader();

  ui::ListBox& guildslist() const { return Ctl<ui::ListBox>("guildslist"); }
  ui::ListBox& members() const { return Ctl<ui::ListBox>("members"); }
  ui::ListBox& solicitudes() const { return Ctl<ui::ListBox>("solicitudes"); }
  ui::TextBox& txtguildnews() const { return Ctl<ui::TextBox>("txtguildnews"); }
  ui::Label& Miembros() const { return Ctl<ui::Label>("Miembros"); }

  // The event handlers.
  void txtguildnews_Change();
  void imgActualizar_Click();
  void imgDetallesClan_Click();
  void imgDetallesMiembros_Click();
  void imgDetallesSolicitudes_Click();
  void imgEditarCodex_Click();
  void imgEditarURL_Click();
  void imgPropuestasPaz_Click();
  void imgAbrirElecciones_Click();
  void imgCerrar_Click();

 private:
  void PersonDetails(const ui::ListBox& List, int16_t FrmType);
  clsFrmMovMan mover_;
};
