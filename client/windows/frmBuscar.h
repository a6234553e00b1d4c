// The staff search window: finds objects or NPCs by name in the client's data tables and lists
// them as "name [number]"; a right click on a row offers to create that object or NPC, the
// amount box's number of times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TextBox.h"

class frmBuscar : public ui::Form {
 public:
  static constexpr const char* kNoObject = "No se ha encontrado ningun objeto!";
  static constexpr const char* kNoNpc = "No se ha encontrado ningun npc!";

  frmBuscar();

  ui::TextBox& Buscar() const { return Ctl<ui::TextBox>("Buscar"); }
  ui::TextBox& txtCantidad() const { return Ctl<ui::TextBox>("txtCantidad"); }
  ui::ListBox& ListNombres() const { return Ctl<ui::ListBox>("ListNombres"); }

  // Shown over the main window, or brought forward when it already shows.
  static void ShowOverMain();
  // Lets the chat line's search command open it.
  static void InstallOpener();

  // Lists every object (Objects) or NPC whose name holds Text, both compared upper-case without
  // the vowels' accents, in number order; a not-found row when none does.
  void SearchNames(const std::string& Text, bool Objects);
  // The number of a result row: the text after its last "[" up to the closing "]" at its end;
  // "" when the row has no such part.
  static std::string RowNumber(const std::string& Row);

  const std::string& ObjectNumber() const { return objectNumber_; }
  const std::string& NpcNumber() const { return npcNumber_; }

  void BuscarObj_Click();
  void BuscarNpc_Click();
  void ListNombres_MouseDown(int Button);
  void mnuCrearObj_Click();
  void mnuCrearNPC_Click();
  void txtCantidad_KeyPress(int& KeyAscii);
  void txtCantidad_Change();
  void Label_Click();

 private:
  // Both searches start with no remembered number, so a row of an older list never creates.
  void Search(bool Objects);
  // The amount box's value; nothing while it is empty.
  std::optional<int32_t> Amount() const;

  bool objects_ = true;  // the mode: the kind the last search listed
  std::string objectNumber_;
  std::string npcNumber_;
  clsFrmMovMan mover_;
};
