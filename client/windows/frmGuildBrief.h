// The guild sheet: a guild's details, codex and description as the server sends them, and the
// membership request or, for a leader, the diplomacy buttons.
#pragma once

#include <cstdint>
#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

// Which guild the next sheet is about and who asked for it; set by the window that asks, kept
// here so that setting it never loads the sheet (whose load reads it).
struct GuildBriefState {
  bool EsLeader = false;                // asked from the leader panel
  int32_t ClanSeleccionado = 0;         // the guild's position in that list + 1: its number
  std::string ClanSeleccionado_Nombre;  // the guild's name as listed

  void Reset() { *this = GuildBriefState{}; }
};
extern GuildBriefState GuildBrief;

class frmGuildBrief : public ui::Form {
 public:
  static constexpr int kCodexLines = 8;

  frmGuildBrief();

  ui::Label& Label(const std::string& name) const { return Ctl<ui::Label>(name); }
  ui::TextBox& Desc() const { return Ctl<ui::TextBox>("Desc"); }
  ui::Image& Image(const std::string& name) const { return Ctl<ui::Image>(name); }
  ui::ControlArray<ui::Label> Codex;

  // The event handlers.
  void imgSolicitarIngreso_Click();
  void imgDeclararGuerra_Click();
  void imgOfrecerAlianza_Click();
  void imgOfrecerPaz_Click();
  void imgCerrar_Click();

 private:
  void Form_Load();
  void OfferDiplomacy(int16_t T);
  clsFrmMovMan mover_;
};
