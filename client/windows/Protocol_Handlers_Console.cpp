// The console and notice messages: every line goes to the main console; without one nothing is
// printed.
#include "client/windows/Protocol_Handlers_Console.h"

#include <array>
#include <exception>
#include <string>

#include "client/core/Application.h"
#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/m_GameInfo.h"
#include "client/core/mod_Strings.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/frmMain.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"

namespace Protocol {

namespace {

// Turns the server's console messages into text on the main console and, for some of them, into
// changes of the main window or of shared state. Fixed notices pass through small print helpers
// with a set colour, while texts with their own "~" colour fields go through ParseColouredText
// first. The combat and spell notices share one handler that picks the wording by sub-code and
// checks the index it depends on before it prints. Several spell notices find their spell through
// MainWindow.LastCastSpellRow and Items.UserSpells, so both must be up to date when the notice
// arrives. The main window may be missing, and null is tested wherever it is used here.
frmMain* MainForm() {
  return ui::Forms::Find<frmMain>();
}

// The two flags at the end are bold and italic, in the order HandleMensajeshort passes them from a
// parsed text.
void PrintRedBold(const std::string& Text) {
  ProtocolCmdParse::PrintToConsole(Text, 255, 0, 0, true, false);
}

void PrintRed(const std::string& Text) {
  ProtocolCmdParse::PrintToConsole(Text, 255, 0, 0, false, false);
}

// The name of a character the server names; outside the table raises 9 before anything shows.
const std::string& CharacterName(int32_t Index) {
  // The reference points into the character table. Callers build their whole text from it before
  // printing, so a raise here leaves no half-written notice.
  RequireCharIndex(Index);
  return World.CharacterTable(Index).DisplayName;
}

// The prompt of a target request; empty for a skill without one.
std::string TargetPrompt(int32_t Skill) {
  switch (Skill) {
    case 1:
      return "Haz click sobre el objetivo...";
    case 2:
      // The literal is split because a hex escape takes in every hex digit that follows it, and
      // the "c" of the next part would become part of the number.
      return "Haz click sobre la v\xED"
             "ctima...";
    case 9:
      return "Haz click sobre el \xE1rbol...";
    case 12:
      return "Haz click sobre el sitio donde quieres pescar...";
    case 13:
      return "Haz click sobre el yacimiento...";
    case 18:
      return "Haz click sobre la victima...";
    case 88:
      return "Haz click sobre la fragua...";
    default:
      return "";
  }
}

// A skill waits for its target: the cross pointer over the whole main window.
void AwaitTarget(int32_t Skill) {
  // The skill is recorded even when there is no main window to take the pointer.
  MainWindow.UsingSkill = Skill;
  if (frmMain* form = MainForm()) form->SetMousePointer(ui::vbCrosshair);
}

void PrintTargetPrompt(int32_t Skill) {
  const std::string prompt = TargetPrompt(Skill);
  // A skill without a prompt, such as 5, prints nothing rather than an empty line.
  if (!prompt.empty()) ProtocolCmdParse::PrintToConsole(prompt, 100, 100, 120, false, false);
}

// The body part texts of sub-codes 12, 15 and 16, parts 1 to 6; empty for another part.
std::string PartText(const std::array<const char*, 6>& Texts, int32_t Part) {
  // Parts are 1-based and the array 0-based: part 3 reads Texts[2], while 0 or 7 gives the empty
  // text that callers take as "print nothing".
  return Part >= 1 && Part <= 6 ? Texts[static_cast<size_t>(Part - 1)] : "";
}

// The spell cast from the spell list's row (1-based); a row outside the list is the failure
// the handler logs.
int16_t SpellAtRow(int16_t Row) {
  // The test must come first: row 0 would turn into a huge unsigned index in the next line.
  if (Row < 1 || Row > ItemsState::kSpellRows) vb::Raise(9);
  return Items.UserSpells[static_cast<size_t>(Row - 1)];
}

// 0 and numbers above SpellCount are refused. The spell notices run this test before they call
// Spell, which has no check of its own.
bool IsKnownSpell(int32_t Spell) {
  return Spell >= 1 && Spell <= m_GameInfo::Tables.SpellCount;
}

const m_GameInfo::SpellDef& Spell(int32_t Index) {
  return m_GameInfo::Tables.SpellTable(Index);
}

}  // namespace

void CheckResetUpdate(const std::string& Text) {
  // The empty test guards substr(1), which throws on an empty string. The first character is
  // dropped and the rest must match as a whole: "|resetupd" passes, "|resetupd2" does not.
  if (Text.empty() || vb::UCase(Text.substr(1)) != "RESETUPD") return;
  try {
    sys::StartProgram(App::Path() + "/Morvane", {App::EXEName()}, App::Path());
  } catch (const std::exception& e) {
    Application::LogTrap(e, "String)", 0);
  }
  // ShutdownClient is a callback that may be unset, hence the test. It has to run before
  // Terminate, which follows whether or not it was set.
  if (MainWindowCalls.ShutdownClient) MainWindowCalls.ShutdownClient();
  sys::Terminate(0);
}

void HandleConsoleMessage(const ServerMsg::ConsoleMessage& message) {
  // A text that starts with "|" is taken as a command and is not printed, even when
  // CheckResetUpdate finds nothing to do with it.
  if (!message.text.empty() && message.text[0] == '|') {
    CheckResetUpdate(message.text);
    return;
  }
  // The row is read only for a text without "~" colour fields; a row outside the table fails
  // there, while a coloured text shows whatever row came with it.
  const ColouredText text = ParseColouredText(message.text, message.fontRow);
  // The text is parsed before this test, so a bad row fails even without a console.
  // AppendConsoleText is called directly here to hand on the message's own newLine choice.
  if (ui::RichTextBox* console = Mod_General::MainConsole()) {
    Mod_General::AppendConsoleText(
        *console, text.text, static_cast<int16_t>(text.red), static_cast<int16_t>(text.green),
        static_cast<int16_t>(text.blue), text.bold, text.italic, message.newLine != 0);
  }
}

void HandleMensajeshort(const ServerMsg::Mensajeshort& message) {
  // Numbers below 1 raise. A number above the table's upper bound is still shown, as its fallback
  // text: with a bound of 500, number 600 prints "!! Mensaje_ID: 600".
  if (message.number < 1) vb::Raise(9);
  std::string text = "!! Mensaje_ID: " + vb::CStr(message.number);
  const auto& table = mod_Strings::Tables.ShortMessageTable;
  if (message.number <= table.UBound()) text = table(message.number);
  // Texts without "~", the fallback among them, are printed in font row 3. The others bring their
  // own colours and take the longer way below, which drops them while the main window is missing
  // or hidden.
  if (text.find('~') == std::string::npos) return ProtocolCmdParse::PrintInRow(text, 3);
  const frmMain* form = MainForm();
  if (form == nullptr || !form->IsVisible()) return;
  const ColouredText coloured = ParseColouredText(text, 3);
  ProtocolCmdParse::PrintToConsole(
      coloured.text, static_cast<int16_t>(coloured.red), static_cast<int16_t>(coloured.green),
      static_cast<int16_t>(coloured.blue), coloured.bold, coloured.italic);
}

void HandlePong(const ServerMsg::Pong&) {
  // PingSentAt must hold a reading of the same tick counter: sent at 4920 and answered at 5000
  // gives 80 ms.
  const int64_t elapsed = Mod_General::TickCountMasked() - Protocol_Writes::State.PingSentAt;
  PrintRedBold("El ping es " + vb::CStr(elapsed) + " ms.");
}

void HandleShowSOSForm(const ServerMsg::ShowSOSForm& message) {
  for (const std::string& item : SplitNulList(message.list)) ProtocolCmdParse::PrintUsage(item);
}

void HandleStopWorking(const ServerMsg::StopWorking&) {
  ProtocolCmdParse::PrintInRow("\xA1Has terminado de trabajar!", 3);
  if (frmMain* form = MainForm()) form->StopWorkMacroIfRunning();
}

void HandleWorkRequestTarget(const ServerMsg::WorkRequestTarget& message) {
  // The pointer and the skill are set before the click sound and the prompt. Unlike sub-code 17 of
  // HandleMultiMessage, this message prints its prompt even while the work macro runs.
  AwaitTarget(message.skill);
  // Both the own character and the sound callback may still be unset; the sound is then left out
  // and the prompt is printed all the same.
  if (World.OwnCharIndex >= 1 && WorldAudio.PlayEffect) {
    WorldAudio.PlayEffect("Click.wav", World.CharacterTable(World.OwnCharIndex).Emitter, false);
  }
  PrintTargetPrompt(message.skill);
}

void HandleBorrarMensajeConsola(const ServerMsg::BorrarMensajeConsola& message) {
  ui::RichTextBox* console = Mod_General::MainConsole();
  if (console == nullptr) return;
  // Mode 1 swaps the text for the replacement; with any other mode the text is removed and the
  // replacement is ignored.
  if (message.mode == 1) {
    mod_Strings::ReemplazarMensajeConsola(*console, message.text, message.replacement);
  } else {
    mod_Strings::BorrarMensajeConsola(*console, message.text);
  }
  console->SetLocked(true);
}

void HandleMultiMessage(const ServerMsg::MultiMessage& m) {
  // The order is fixed by the server's body part number: 1 head, 2 left leg, 3 right leg, 4 right
  // arm, 5 left arm, 6 torso. The three tables must keep it in step.
  static constexpr std::array<const char*, 6> kCreatureHit = {
      "\xA1\xA1La criatura te ha pegado en la cabeza por ",
      "\xA1\xA1La criatura te ha pegado la pierna izquierda por ",
      "\xA1\xA1La criatura te ha pegado la pierna derecha por ",
      "\xA1\xA1La criatura te ha pegado el brazo derecho por ",
      "\xA1\xA1La criatura te ha pegado el brazo izquierdo por ",
      "\xA1\xA1La criatura te ha pegado en el torso por "};
  // These texts start and end with a space because a name goes before them and the damage after:
  // part 4 with damage 12 reads "<name> te ha pegado el brazo derecho por 12!!".
  static constexpr std::array<const char*, 6> kHitYou = {
      " te ha pegado en la cabeza por ",       " te ha pegado la pierna izquierda por ",
      " te ha pegado la pierna derecha por ",  " te ha pegado el brazo derecho por ",
      " te ha pegado el brazo izquierdo por ", " te ha pegado en el torso por "};
  static constexpr std::array<const char*, 6> kYouHit = {
      " en la cabeza por ",        " en la pierna izquierda por ", " en la pierna derecha por ",
      " en el brazo derecho por ", " en el brazo izquierdo por ",  " en el torso por "};
  frmMain* form = MainForm();
  switch (m.subCode) {
    case 0:
      return ProtocolCmdParse::PrintUsage("No ves nada interesante.");
    case 1:
      return PrintRedBold("\xA1\xA1\xA1La criatura fall\xF3 el golpe!!!");
    case 2:
      return PrintRedBold("\xA1\xA1\xA1La criatura te ha matado!!!");
    case 3:
      return PrintRedBold("\xA1\xA1\xA1Has rechazado el ataque con el escudo!!!");
    case 4:
      // Split for the same reason as the prompt of skill 2: the "E" that follows is a hex digit.
      // Sub-code 11 needs it too.
      return PrintRedBold(
          "\xA1\xA1\xA1"
          "El usuario rechaz\xF3 el ataque con su escudo!!!");
    case 5:
      return PrintRedBold("\xA1\xA1\xA1Has fallado el golpe!!!");
    case 6:
    case 7:
      // Sub-code 6 switches control 1 on and 7 switches it off.
      if (form) form->ControlSM(1, m.subCode == 6);
      return;
    case 8:
    case 9:
      // The order is the reverse of the pair above: here the higher number, 9, is the one that
      // passes true.
      if (form) form->ControlSM(0, m.subCode == 9);
      return;
    case 10:
      return PrintRed(
          "\xA1\xA1Has perdido puntaje de nobleza y ganado puntaje de criminalidad!! Si sigues "
          "ayudando a criminales te convertir\xE1s en uno de ellos y ser\xE1s perseguido por las "
          "tropas de las ciudades.");
    case 11:
      return PrintRed(
          "\xA1"
          "Est\xE1s meditando! Debes dejar de meditar para usar objetos.");
    case 12: {
      const std::string part = PartText(kCreatureHit, m.bodyPart);
      if (!part.empty()) PrintRedBold(part + vb::CStr(m.damage) + "!!");
      return;
    }
    case 13:
      return PrintRedBold("\xA1\xA1Le has pegado a la criatura por " + vb::CStr(m.damage) + "!!");
    case 14:
      return PrintRedBold("\xA1\xA1" + CharacterName(m.charIndex) + " te atac\xF3 y fall\xF3!!");
    case 15: {
      // The name is looked up before the part, so a bad character index raises even when the part
      // would print nothing. TextBeforeTag shortens the name here and in sub-code 16; sub-codes
      // 14, 18 and 19 print it in full.
      const std::string name = Mod_General::TextBeforeTag(CharacterName(m.charIndex));
      const std::string part = PartText(kHitYou, m.bodyPart);
      if (!part.empty()) PrintRedBold("\xA1\xA1" + name + part + vb::CStr(m.damage) + "!!");
      return;
    }
    case 16: {
      const std::string name = Mod_General::TextBeforeTag(CharacterName(m.charIndex));
      const std::string part = PartText(kYouHit, m.bodyPart);
      if (!part.empty()) {
        PrintRedBold("\xA1\xA1Le has pegado a " + name + part + vb::CStr(m.damage) + "!!");
      }
      return;
    }
    case 17:
      AwaitTarget(m.skill);
      // While the work macro's timer runs, the skill and pointer are still set and just the prompt
      // is left out, so a repeating macro does not fill the console.
      if (form && form->Timer("macrotrabajo").Enabled()) return;
      return PrintTargetPrompt(m.skill);
    case 18: {
      PrintRedBold("Has matado a " + CharacterName(m.charIndex) + "!");
      // A kill worth 0 experience prints one line; sub-code 20 prints its line for 0 as well.
      if (m.experience != 0) {
        PrintRedBold("Has ganado " + vb::CStr(m.experience) + " puntos de experiencia.");
      }
      return;
    }
    case 19:
      return PrintRedBold(CharacterName(m.charIndex) + " te ha matado!");
    case 20:
      return PrintRedBold("Has ganado " + vb::CStr(m.experience) + " puntos de experiencia.");
    case 21:
    case 22:
      if (form) form->ControlSM(4, m.subCode == 21);
      return;
    case 23:
      if (!IsKnownSpell(m.spell)) return;
      // Spell 1 ends the poisoned state, here when another casts it and in sub-code 24 when the
      // player does.
      if (m.spell == 1) Session.UserPoisoned = 0;
      return PrintRedBold(m.name + " " + Spell(m.spell).TargetMsg);
    case 24: {
      // A row outside the list raises 9 here, also when it is 0, whereas sub-codes 25 and 27 treat
      // a row below 1 as no spell and stay silent.
      const int16_t s = SpellAtRow(MainWindow.LastCastSpellRow);
      if (!IsKnownSpell(s)) return;
      if (s == 1) Session.UserPoisoned = 0;
      return PrintRedBold(Spell(s).PropioMsg);
    }
    case 25: {
      // Row 0 becomes spell 0, which IsKnownSpell refuses. A row above kSpellRows still raises in
      // SpellAtRow.
      const int16_t s =
          MainWindow.LastCastSpellRow < 1 ? 0 : SpellAtRow(MainWindow.LastCastSpellRow);
      if (!IsKnownSpell(s)) return;
      // Trimming first leaves exactly one space before the name, whether or not the stored text
      // ends with one.
      return PrintRedBold(vb::Trim(Spell(s).HechizeroMsg) + " " + m.name + ".");
    }
    case 26: {
      const int16_t s = SpellAtRow(MainWindow.LastCastSpellRow);
      if (!IsKnownSpell(s)) return;
      return PrintRedBold(Spell(s).HechizeroMsg + " alguien.");
    }
    case 27: {
      if (MainWindow.LastCastSpellRow < 1) return;
      const int16_t s = SpellAtRow(MainWindow.LastCastSpellRow);
      if (!IsKnownSpell(s)) return;
      // Spells 26 to 28 print their text as it stands, without " la criatura." after it.
      if (s >= 26 && s <= 28) return PrintRedBold(Spell(s).HechizeroMsg);
      return PrintRedBold(vb::Trim(Spell(s).HechizeroMsg) + " la criatura.");
    }
    default:
      return;
  }
}

}  // namespace Protocol
