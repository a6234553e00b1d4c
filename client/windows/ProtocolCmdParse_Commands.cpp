// The slash commands that send a client message: one table looked up by the exact word. A row
// is either data (its check, its usage text and its writer) or a function of its own for the
// commands whose arguments need more than one check.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

namespace ProtocolCmdParse {

namespace {

using namespace Protocol_Writes;

// ---- The data rows.

enum class Check : uint8_t {
  None,     // sent at once
  Dead,     // refused while dead
  HasArgs,  // the usage text when nothing follows the word
};

// One row whose whole behaviour is data. Word must be written in upper case, because it is
// compared byte for byte with the upper-cased CommandWord. Checks holds a single value, so a row
// cannot ask for both the dead check and the argument check. Usage is read only for
// Check::HasArgs, which is why the other rows leave it empty.
struct SimpleCommand {
  const char* Word;
  Check Checks;
  const char* Usage;
  void (*Send)(const ChatLine& Line);
};

// Adapts a writer without parameters to the Send signature. The writer is a template argument, so
// each use is an ordinary function whose address fits in the table. Whatever follows the word is
// dropped: "/EST abc" sends the same message as "/EST".
template <void (*Writer)()>
void Plain(const ChatLine&) {
  Writer();
}

// Passes Args on exactly as typed, outer blanks included, so "/DONDE" followed by two blanks and
// "Pepe" sends " Pepe". A row with Check::HasArgs never gets here with blank text, but the
// Check::Dead rows such as "/DESC" and "/RETAR" do, and then send the empty or blank text.
template <void (*Writer)(const std::string&)>
void WithArgs(const ChatLine& Line) {
  Writer(Line.Args);
}

// The Args when something follows the word, else an empty text: "/PENAS   " sends "".
template <void (*Writer)(const std::string&)>
void ArgsIfAny(const ChatLine& Line) {
  Writer(Line.HasArgs ? Line.Args : std::string());
}

// Words are compared whole, so "/BAL" does not catch "/BALANCE" and neither needs to come first.
// The first match wins, so a word repeated further down would not be reached. Accented letters are
// Windows-1252 bytes, and a literal is broken after such an escape because a hex escape swallows
// every hex digit that follows: "\xD1" joined to "AR" would be read as \xD1A and then "R".
const SimpleCommand kSimpleCommands[] = {
    {"/ABANDONAR", Check::None, "", Plain<WriteAbandonar>},
    {"/ACEPTCONSE", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /aceptconse NICKNAME.",
     WithArgs<WriteCmdAceptConse>},
    {"/ACEPTCONSECAOS", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /aceptconsecaos NICKNAME.",
     WithArgs<WriteCmdAceptConseCaos>},
    {"/ACOMPA\xD1"
     "AR",
     Check::Dead, "", Plain<WriteCmdAcompanar>},
    {"/ACTIVAR", Check::None, "", Plain<WriteActivar>},
    {"/AYUDA", Check::None, "", Plain<WriteCmdAyuda>},
    {"/BAL", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /bal NICKNAME.",
     WithArgs<WriteCmdBal>},
    {"/BALANCE", Check::Dead, "", Plain<WriteCmdBalance>},
    {"/BANCLAN", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /banclan GUILDNAME.",
     WithArgs<WriteCmdBanClan>},
    {"/BANIPLIST", Check::None, "", Plain<WriteCmdBanIpList>},
    {"/BANIPRELOAD", Check::None, "", Plain<WriteCmdBanIpReload>},
    {"/BLOQ", Check::None, "", Plain<WriteCmdBloq>},
    {"/BMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdBmsg>},
    {"/BOV", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /bov NICKNAME.",
     WithArgs<WriteCmdBov>},
    {"/BOVEDA", Check::Dead, "", Plain<WriteCmdBoveda>},
    {"/CANCELARTORNEO", Check::None, "", Plain<WriteCancelEvent>},
    {"/CAOSMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdCaosMsg>},
    {"/CC", Check::None, "", Plain<WriteCmdCc>},
    {"/CENTINELA", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /centinela X, siendo X el c\xF3"
     "digo de verificaci\xF3"
     "n.",
     WithArgs<WriteCmdCentinela>},
    {"/CENTINELAACTIVADO", Check::None, "", Plain<WriteCmdCentinelaActivado>},
    {"/CHEQUE", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /CHEQUE X, siendo X el c\xF3"
     "digo .",
     WithArgs<WriteCheque>},
    {"/CIUMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdCiuMsg>},
    {"/COMPARTIRNPC", Check::Dead, "", Plain<WriteCmdCompartirNpc>},
    {"/CONDEN", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /conden NICKNAME.",
     WithArgs<WriteCmdConden>},
    {"/CONSULTA", Check::None, "", Plain<WriteCmdConsulta>},
    {"/CREARPARTY", Check::Dead, "", Plain<WriteCmdCrearParty>},
    {"/CRIMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdCriMsg>},
    {"/CURAR", Check::None, "", Plain<WriteCmdCurar>},
    {"/DENUNCIAR", Check::HasArgs, "Formule su denuncia.", WithArgs<WriteCmdDenunciar>},
    {"/DEPOSITARTODO", Check::Dead, "", Plain<WriteCmdDepositarTodo>},
    {"/DESC", Check::Dead, "", WithArgs<WriteCmdDesc>},
    {"/DESCANSAR", Check::Dead, "", Plain<WriteCmdDescansar>},
    {"/DEST", Check::None, "", Plain<WriteCmdDest>},
    {"/DISOLVERCLAN", Check::None, "", Plain<WriteCmdDisolverClan>},
    {"/DOBACKUP", Check::None, "", Plain<WriteCmdDoBackup>},
    {"/DONDE", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /donde NICKNAME.",
     WithArgs<WriteCmdDonde>},
    {"/DT", Check::None, "", Plain<WriteCmdDt>},
    {"/ECHAR", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /echar NICKNAME.",
     WithArgs<WriteCmdEchar>},
    {"/ECHARTODOSPJS", Check::None, "", Plain<WriteCmdEcharTodosPjs>},
    {"/ENLISTAR", Check::None, "", Plain<WriteCmdEnlistar>},
    {"/ENTRENAR", Check::Dead, "", Plain<WriteCmdEntrenar>},
    {"/EST", Check::None, "", Plain<WriteCmdEst>},
    {"/ESTUPIDO", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /estupido NICKNAME.",
     WithArgs<WriteCmdEstupido>},
    {"/GM", Check::None, "", Plain<WriteCmdGm>},
    {"/GMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdGmsg>},
    {"/GRABAR", Check::None, "", Plain<WriteCmdGrabar>},
    {"/GUARDAMAPA", Check::None, "", Plain<WriteCmdGuardaMapa>},
    {"/HABILITAR", Check::None, "", Plain<WriteCmdHabilitar>},
    {"/HORA", Check::None, "", Plain<WriteCmdHora>},
    {"/IGNORADO", Check::None, "", Plain<WriteCmdIgnorado>},
    {"/INFO", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /info NICKNAME.",
     WithArgs<WriteCmdInfo>},
    {"/INFOQUEST", Check::None, "", Plain<WriteCmdInfoQuest>},
    {"/INFORMACION", Check::None, "", Plain<WriteCmdInformacion>},
    {"/INV", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /inv NICKNAME.",
     WithArgs<WriteCmdInv>},
    {"/INVISIBLE", Check::None, "", Plain<WriteCmdInvisible>},
    {"/IRA", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /ira NICKNAME.",
     WithArgs<WriteCmdIra>},
    {"/IRCERCA", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /ircerca NICKNAME.",
     WithArgs<WriteCmdIrCerca>},
    {"/KICKCONSE", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /kickconse NICKNAME.",
     WithArgs<WriteCmdKickConse>},
    {"/LASTEMAIL", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /lastemail NICKNAME.",
     WithArgs<WriteCmdLastEmail>},
    {"/LASTIP", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /lastip NICKNAME.",
     WithArgs<WriteCmdLastIp>},
    {"/LIBERAR", Check::Dead, "", Plain<WriteCmdLiberar>},
    {"/LLUVIA", Check::None, "", Plain<WriteCmdLluvia>},
    {"/MASSDEST", Check::None, "", Plain<WriteCmdMassDest>},
    {"/MASSKILL", Check::None, "", Plain<WriteCmdMassKill>},
    {"/MATA", Check::None, "", Plain<WriteCmdMata>},
    {"/MIEMBROSCLAN", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /miembrosclan GUILDNAME.",
     WithArgs<WriteCmdMiembrosClan>},
    {"/NICK2IP", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /nick2ip NICKNAME.",
     WithArgs<WriteCmdNick2Ip>},
    {"/NIVEL", Check::None, "", Plain<WriteNivel>},
    {"/NIVELGM", Check::None, "", Plain<WriteNivelGM>},
    {"/NOCAOS", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /nocaos NICKNAME.",
     WithArgs<WriteCmdNoCaos>},
    {"/NOCOMPARTIRNPC", Check::Dead, "", Plain<WriteCmdNoCompartirNpc>},
    {"/NOESTUPIDO", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /noestupido NICKNAME.",
     WithArgs<WriteCmdNoEstupido>},
    {"/NOREAL", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /noreal NICKNAME.",
     WithArgs<WriteCmdNoReal>},
    {"/ONCLAN", Check::HasArgs, "Utilice /onclan nombre del clan.", WithArgs<WriteCmdOnClan>},
    {"/ONLINE", Check::None, "", Plain<WriteCmdOnline>},
    {"/ONLINECAOS", Check::None, "", Plain<WriteCmdOnlineCaos>},
    {"/ONLINECLAN", Check::None, "", Plain<WriteCmdOnlineClan>},
    {"/ONLINEGM", Check::None, "", Plain<WriteCmdOnlineGm>},
    {"/ONLINEREAL", Check::None, "", Plain<WriteCmdOnlineReal>},
    {"/PANELGM", Check::None, "", Plain<WriteCmdPanelGm>},
    {"/PARTICIPAR", Check::None, "", Plain<WriteJoinEvent>},
    {"/PERDON", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /perdon NICKNAME.",
     WithArgs<WriteCmdPerdon>},
    {"/PISO", Check::None, "", Plain<WriteCmdPiso>},
    {"/QUEST", Check::None, "", Plain<WriteCmdQuest>},
    {"/QUIETO", Check::Dead, "", Plain<WriteCmdQuieto>},
    {"/RAJAR", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /rajar NICKNAME.",
     WithArgs<WriteCmdRajar>},
    {"/RAJARCLAN", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /rajarclan NICKNAME.",
     WithArgs<WriteCmdRajarClan>},
    {"/REALMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdRealMsg>},
    {"/RECHAZAR", Check::Dead, "", WithArgs<WriteRechazarReto>},
    {"/RECOMPENSA", Check::None, "", Plain<WriteCmdRecompensa>},
    {"/RELOADHECHIZOS", Check::None, "", Plain<WriteCmdReloadHechizos>},
    {"/RELOADNPCS", Check::None, "", Plain<WriteCmdReloadNpcs>},
    {"/RELOADOBJ", Check::None, "", Plain<WriteCmdReloadObj>},
    {"/RELOADSINI", Check::None, "", Plain<WriteCmdReloadSini>},
    {"/RESETINV", Check::None, "", Plain<WriteCmdResetInv>},
    {"/RESUCITAR", Check::None, "", Plain<WriteCmdResucitar>},
    {"/RETAR", Check::Dead, "", WithArgs<WriteRetar>},
    {"/RETIRARFACCION", Check::Dead, "", Plain<WriteCmdRetirarFaccion>},
    {"/RETIRARTODO", Check::Dead, "", Plain<WriteCmdRetirarTodo>},
    {"/REVIVIR", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /revivir NICKNAME.",
     WithArgs<WriteCmdRevivir>},
    {"/RMATA", Check::None, "", Plain<WriteRMata>},
    {"/RMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdRmsg>},
    {"/ROL", Check::HasArgs, "Escriba una pregunta.", WithArgs<WriteCmdRol>},
    {"/SALIRCLAN", Check::None, "", Plain<WriteCmdSalirClan>},
    {"/SALIRPARTY", Check::None, "", Plain<WriteCmdSalirParty>},
    {"/SALIRTORNEO", Check::None, "", Plain<WriteLeaveEvent>},
    {"/SEG", Check::None, "", Plain<WriteAttackLockToggle>},
    {"/SEGUIR", Check::None, "", Plain<WriteCmdSeguir>},
    {"/SHOWCMSG", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /showcmsg GUILDNAME.",
     WithArgs<WriteCmdShowCmsg>},
    {"/SHOWNAME", Check::None, "", Plain<WriteCmdShowName>},
    {"/SILENCIAR", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /silenciar NICKNAME.",
     WithArgs<WriteCmdSilenciar>},
    {"/SKILLS", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /skills NICKNAME.",
     WithArgs<WriteCmdSkills>},
    {"/SMSG", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdSmsg>},
    {"/STAT", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /stat NICKNAME.",
     WithArgs<WriteCmdStat>},
    {"/SUM", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /sum NICKNAME.",
     WithArgs<WriteCmdSum>},
    {"/TALKAS", Check::HasArgs, "Escriba un mensaje.", WithArgs<WriteCmdTalkAs>},
    {"/TELEPLOC", Check::None, "", Plain<WriteCmdTelepLoc>},
    {"/TRABAJANDO", Check::None, "", Plain<WriteCmdTrabajando>},
    {"/UNBAN", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /unban NICKNAME.",
     WithArgs<WriteCmdUnban>},
    {"/UPTIME", Check::None, "", Plain<WriteCmdUptime>},
    {"/VOTO", Check::HasArgs,
     "Faltan par\xE1"
     "metros. Utilice /voto NICKNAME.",
     WithArgs<WriteCmdVoto>},
    {"/FUNDARCLANGM", Check::None, "", [](const ChatLine&) { WriteClanAlignmentChoice(3); }},
    {"/PING", Check::None, "", Plain<WriteCmdPing>},
    {"/BORRARMENSAJE", Check::None, "",
     [](const ChatLine& Line) { WriteBorrarMensaje(0, Line.Args); }},
    {"/PENAS", Check::None, "", ArgsIfAny<WriteCmdPenas>},
    {"/REANUDARCLAN", Check::None, "", ArgsIfAny<WriteCmdReanudarClan>},
    {"/SETDESC", Check::None, "", [](const ChatLine& Line) { WriteCmdSetDesc(Line.Args, false); }},
    {"/SETDESCRIPTION", Check::None, "",
     [](const ChatLine& Line) { WriteCmdSetDesc(Line.Args, true); }},
};

// ---- Helpers of the special rows.

const std::string kMissingWords =
    "Faltan par\xE1"
    "metros.";
// Built from kMissingWords when the program starts, so it has to stay below it: objects in one
// source file are initialised in the order of their definitions. It ends in a blank, ready for the
// command's example to be appended.
const std::string kMissing = kMissingWords + " Utilice ";

// Word n (from 1); empty past the last.
const std::string& Word(const ChatLine& Line, int32_t N) {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  // The other answers point into Line.Words and stay valid only as long as Line does.
  static const std::string kNone;
  // The test relies on WordCount being the size of Words. Thanks to it a caller may ask for a word
  // that was not typed: it gets an empty text, which is not numeric, so Byte, Short and Long then
  // refuse it without a separate count check.
  return N >= 1 && N <= Line.WordCount ? Line.Words[static_cast<size_t>(N - 1)] : kNone;
}

// The value of a text of kind 0 (byte), 1 (16-bit) or 2 (32-bit); nullopt out of kind.
std::optional<int32_t> Byte(std::string_view Text) {
  // The range is tested on the 64-bit value before it is narrowed, so "256" gives nullopt and not
  // 0. The cast on the next line therefore loses nothing.
  const auto v = NumberInRange(Text, 0, 255);
  return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt;
}
// Negative numbers pass here, so "-1" is a valid map or NPC number as far as the parser is
// concerned, while "32768" is refused.
std::optional<int32_t> Short(std::string_view Text) {
  const auto v = NumberInRange(Text, -32768, 32767);
  return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt;
}
// "2147483648" is one above the highest value and gives nullopt; it does not wrap to a negative
// amount.
std::optional<int32_t> Long(std::string_view Text) {
  const auto v = NumberInRange(Text, INT32_MIN, INT32_MAX);
  return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt;
}

// Text split at the first Separator: both parts, or nullopt without one.
std::optional<std::array<std::string, 2>> SplitAtFirst(const std::string& Text, char Separator) {
  // The separator belongs to neither part. "a@b@c" gives "a" and "b@c", and "a@" gives "a" and an
  // empty text. Empty parts are not refused here, so a caller that minds them has to test for
  // them.
  const size_t at = Text.find(Separator);
  if (at == std::string::npos) return std::nullopt;
  return std::array<std::string, 2>{Text.substr(0, at), Text.substr(at + 1)};
}

// ---- The special rows.

void Acc(const ChatLine& Line, const char* Usage, void (*Writer)(int32_t)) {
  // Usage comes without its final dot, which is added here; AtPair, ByteWord and Address expect
  // the dot inside Usage. PrintUsage returns void, so "return PrintUsage(...)" is just a print
  // followed by leaving the function.
  if (!Line.HasArgs) return PrintUsage(kMissing + Usage + ".");
  // Only the first word is read and later ones are ignored. Because two blanks in a row make an
  // empty word, "/ACC" with two blanks before the 5 has an empty word 1 and gets the "Npc
  // incorrecto" answer.
  if (const auto npc = Short(Word(Line, 1))) return Writer(*npc);
  PrintUsage(std::string("Npc incorrecto. Utilice ") + Usage + ".");
}

// "NAME@TEXT" commands: both parts sent, the second keeping any further "@".
void AtPair(const ChatLine& Line, const std::string& Usage,
            void (*Writer)(const std::string&, const std::string&)) {
  if (!Line.HasArgs) return PrintUsage(kMissing + Usage);
  // Works on Args and not on the words, so both parts may contain blanks: "/BAN Juan Perez@insulta
  // a otros" sends "Juan Perez" and "insulta a otros".
  if (const auto parts = SplitAtFirst(Line.Args, '@')) return Writer((*parts)[0], (*parts)[1]);
  PrintUsage("Formato incorrecto. Utilice " + Usage);
}

// A byte-sized number word, with its two usage texts.
void ByteWord(const ChatLine& Line, const char* Usage, const char* Wrong, void (*Writer)(int32_t)) {
  if (!Line.HasArgs) return PrintUsage(kMissing + Usage);
  // Wrong is the noun that opens the error text: with "Midi", the line "/FORCEMIDI 300" prints
  // "Midi incorrecto. Utilice /forcemidi MIDI.".
  if (const auto value = Byte(Word(Line, 1))) return Writer(*value);
  PrintUsage(std::string(Wrong) + " incorrecto. Utilice " + Usage);
}

void Address(const ChatLine& Line, const char* Usage, void (*Writer)(const std::vector<uint8_t>&)) {
  if (!Line.HasArgs) return PrintUsage(kMissing + Usage);
  if (IsDottedIPv4(Line.Args)) return Writer(IPToBytes(Line.Args));
  PrintUsage(std::string("IP incorrecta. Utilice ") + Usage);
}

// The number of words selects the form: four or more are name, map, x, y; three are either map, x,
// y or name, x, y; two are x, y. A missing name is sent as "YO" and a missing map as the current
// one. A form whose numbers do not fit falls through to the last line, which prints the usage
// text.
void Telep(const ChatLine& Line) {
  const std::string usage = "Utilice /telep NICKNAME MAPA X Y.";
  // Only blanks after the word: no case applies, so the words are missing.
  if (!Line.HasArgs || Line.WordCount < 2) return PrintUsage(kMissingWords + " " + usage);
  const std::string& w1 = Word(Line, 1);
  const std::string& w2 = Word(Line, 2);
  const std::string& w3 = Word(Line, 3);
  // Read at the moment of the command, so the short forms refer to the map the user is on now.
  const int32_t map = UserStatus.CurrentMap;
  // Words beyond the fourth are ignored. All three numbers must be valid; a bad one is not
  // replaced by a default.
  if (Line.WordCount >= 4) {
    const auto m = Short(w2);
    const auto x = Byte(w3);
    const auto y = Byte(Word(Line, 4));
    if (m && x && y) return WriteCmdTelep(w1, *m, *x, *y);
  } else if (Line.WordCount == 3) {
    // Three words can be read in two ways, and the map reading is tried first. "12 50 60" goes to
    // map 12. "Pepe 50 60" has no valid map, so Pepe is sent to 50, 60 on the current map. A
    // character whose name is a number from -32768 to 32767 can therefore be named only in the
    // four-word form.
    const auto m = Short(w1);
    const auto x = Byte(w2);
    const auto y = Byte(w3);
    if (m && x && y) return WriteCmdTelep("YO", *m, *x, *y);
    if (x && y) return WriteCmdTelep(w1, map, *x, *y);
  } else {
    const auto x = Byte(w1);
    const auto y = Byte(w2);
    if (x && y) return WriteCmdTelep("YO", map, *x, *y);
  }
  PrintUsage("Valor incorrecto. " + usage);
}

// A truth value of "/MODMAPINFO": a number (not 0 is true) or TRUE/FALSE in any letter case.
std::optional<bool> Truth(const std::string& Text) {
  // The text is known to be an optional sign and digits, so one digit other than 0 settles it
  // without converting the number. Its length does not matter: "000" is false, while "-10" and a
  // number of fifty digits starting with 1 are true.
  if (detail::IsNumeric(Text)) return Text.find_first_of("123456789") != std::string::npos;
  const std::string upper = vb::UCase(vb::Trim(Text));
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  return std::nullopt;
}

void ModMapInfo(const ChatLine& Line) {
  // Also covers a bare "/MODMAPINFO", whose word count is 0. An option without a value gets the
  // same list of options.
  if (Line.WordCount < 2) {
    return PrintUsage(
        "Faltan parametros. Opciones: PK, BACKUP, RESTRINGIR, MAGIASINEFECTO, INVISINEFECTO, "
        "RESUSINEFECTO, TERRENO, ZONA");
  }
  const std::string option = vb::UCase(Word(Line, 1));
  // A single word, so for RESTRINGIR, TERRENO and ZONA whatever stands after the next blank is not
  // sent. Only the option is upper-cased; the value keeps its letter case.
  const std::string& value = Word(Line, 2);
  struct TruthOption {
    const char* Word;
    void (*Writer)(bool);
  };
  // The options whose value goes through Truth. Each pairs its word with a writer taking a bool,
  // so another option of this sort needs only a row.
  static constexpr TruthOption kTruthOptions[] = {
      {"MAGIASINEFECTO", WriteCmdModMapInfoMagiaSinEfecto},
      {"INVISINEFECTO", WriteCmdModMapInfoInvisSinEfecto},
      {"RESUSINEFECTO", WriteCmdModMapInfoResusSinEfecto},
      {"INVOCARSINEFECTO", WriteCmdModMapInfoInvocarSinEfecto},
  };
  // PK and BACKUP do not use Truth: exactly "1" is true and anything else, "TRUE" and "01"
  // included, is sent as false.
  if (option == "PK") return WriteCmdModMapInfoPk(value == "1");
  if (option == "BACKUP") return WriteCmdModMapInfoBackup(value == "1");
  if (option == "RESTRINGIR") return WriteCmdModMapInfoRestringir(value);
  if (option == "TERRENO") return WriteCmdModMapInfoTerreno(value);
  if (option == "ZONA") return WriteCmdModMapInfoZona(value);
  if (option == "MUSICA") {
    // A value that is not a 16-bit number sends nothing and prints nothing; the return below ends
    // the command in both cases.
    if (const auto music = Short(value)) WriteCmdModMapInfoMusica(*music);
    return;
  }
  for (const TruthOption& truth : kTruthOptions) {
    if (option == truth.Word) {
      // As with MUSICA, a value Truth cannot read ends the command silently. An option that
      // matches no row simply runs off the end of the function, again without any text.
      if (const auto flag = Truth(value)) truth.Writer(*flag);
      return;
    }
  }
}

void Mod(const ChatLine& Line) {
  // Name, field and value are required. The fourth word is optional and is sent as an empty text
  // when absent.
  if (!Line.HasArgs || Line.WordCount < 3) return PrintUsage(kMissingWords);
  // The position in this list, counted from 1, is the code sent to the server, so entries must not
  // be reordered or inserted in the middle. ORO is 1, LEVEL is 7 and AGREGAR is 15.
  static constexpr const char* kFields[] = {"ORO", "EXP",   "BODY",  "HEAD",   "CIU",
                                            "CRI", "LEVEL", "CLASE", "SKILLS", "SKILLSLIBRES",
                                            "NOB", "ASE",   "SEX",   "RAZA",   "AGREGAR"};
  const std::string field = vb::UCase(Word(Line, 2));
  // The bound must equal the number of entries in kFields. "/MOD Pepe level 30" matches at code 7
  // and sends "Pepe", 7, "30" and an empty text.
  for (int32_t code = 1; code <= 15; ++code) {
    if (field == kFields[code - 1]) {
      return WriteCmdMod(Word(Line, 1), code, Word(Line, 3), Word(Line, 4));
    }
  }
  PrintUsage("Comando incorrecto.");
}

void Ejecutar(const ChatLine& Line) {
  const std::string usage =
      kMissing + "/ejecutar NICKNAME o sino /ejecutar NICKNAME@1 para que dropee los items";
  if (!Line.HasArgs) return PrintUsage(usage);
  const auto parts = SplitAtFirst(Line.Args, '@');
  // Without an "@" the whole of Args is the name, blanks included, and the drop value is 0.
  if (!parts) return WriteCmdEjecutar(Line.Args, 0);
  // The leading digits of the second part; none is 0, and nothing is sent cut to a byte.
  const std::string& tail = (*parts)[1];
  // Leading blanks are skipped by hand because the number may be followed by other text, which
  // NumberInRange would refuse. For "Pepe@ 1x" the second part is " 1x", start is 1, end is 2 and
  // digits becomes "1".
  const size_t start = tail.find_first_not_of(' ');
  const size_t end =
      start == std::string::npos ? start : tail.find_first_not_of("0123456789", start);
  // When the digits run to the end of the text, end is npos; end - start is then still larger than
  // what remains, and substr stops at the end of the text. The test on start is needed because
  // substr would throw for a position of npos, the case of an empty or blank second part.
  const std::string digits =
      start == std::string::npos ? std::string() : tail.substr(start, end - start);
  // The empty case has to be settled first, since NumberInRange refuses an empty text. "Pepe@si"
  // thus sends 0, while "Pepe@300" gets the usage text.
  const auto drop = digits.empty() ? std::optional<int64_t>(0) : NumberInRange(digits, 0, 255);
  if (!drop) return PrintUsage(usage);
  WriteCmdEjecutar((*parts)[0], static_cast<int32_t>(*drop));
}

void BorrarPena(const ChatLine& Line) {
  const std::string usage = "Utilice /borrarpena NICK@PENA@NuevaPena.";
  if (!Line.HasArgs) return PrintUsage(kMissingWords + " " + usage);
  const auto first = SplitAtFirst(Line.Args, '@');
  // Splits the remainder of the first split, so the new text may itself contain "@". "Pepe@3@a@b"
  // gives "Pepe" and "3@a@b", then "3" and "a@b". Each step passes nullopt on when the one before
  // it failed.
  const auto second = first ? SplitAtFirst((*first)[1], '@') : std::nullopt;
  const auto penalty = second ? Byte((*second)[0]) : std::nullopt;
  // A penalty exists only if both splits succeeded, so this one test also covers the dereferences
  // of first and second below.
  if (!penalty) return PrintUsage("Formato incorrecto. " + usage);
  WriteCmdBorrarPena((*first)[0], *penalty, (*second)[1]);
}

void ChatColor(const ChatLine& Line) {
  const std::string usage = "Utilice /chatcolor R G B.";
  // The bare command is a valid form of its own: it sends the colour 0, 255, 0. With arguments, at
  // least three words are needed and words after the third are ignored.
  if (!Line.HasArgs) return WriteCmdChatColor(0, 255, 0);
  if (Line.WordCount < 3) return PrintUsage(kMissingWords + " " + usage);
  const auto r = Byte(Word(Line, 1));
  const auto g = Byte(Word(Line, 2));
  const auto b = Byte(Word(Line, 3));
  if (r && g && b) return WriteCmdChatColor(*r, *g, *b);
  PrintUsage("Valor incorrecto. " + usage);
}

void Ci(const ChatLine& Line) {
  // Comes before the argument checks, so a character that fails it does not even see the usage
  // text.
  if (!Mod_General::IsStaffCharacter(-1)) return;
  const std::string usage = "Utilice /CI OBJETO [CANTIDAD=1].";
  if (!Line.HasArgs) return PrintUsage(kMissingWords + " " + usage);
  const auto object = Short(Word(Line, 1));
  // The amount is 1 only when there is no second word at all. A trailing blank already counts as
  // one: "12 " splits into "12" and an empty word, and the empty word is refused as a wrong value.
  const auto amount = Line.WordCount > 1 ? Short(Word(Line, 2)) : std::optional<int32_t>(1);
  if (object && amount) return WriteCmdCi(*object, *amount);
  PrintUsage("Valor incorrecto. " + usage);
}

void Ct(const ChatLine& Line) {
  const std::string usage = "Utilice /ct MAPA X Y RADIO(Opcional).";
  if (!Line.HasArgs || Line.WordCount < 3) return PrintUsage(kMissingWords + " " + usage);
  const auto map = Short(Word(Line, 1));
  const auto x = Byte(Word(Line, 2));
  const auto y = Byte(Word(Line, 3));
  // The optional radius becomes 0 when left out. If it is typed it must be valid; "/CT 1 50 50 x"
  // sends nothing.
  const auto radius = Line.WordCount >= 4 ? Byte(Word(Line, 4)) : std::optional<int32_t>(0);
  if (map && x && y && radius) return WriteCmdCt(*map, *x, *y, *radius);
  PrintUsage("Valor incorrecto. " + usage);
}

void ForceMidiMap(const ChatLine& Line) {
  const std::string usage = "Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.";
  if (!Line.HasArgs) return PrintUsage(usage);
  // Read before the word count is looked at because both forms need it; a bad number is reported
  // differently in each.
  const auto music = Byte(Word(Line, 1));
  if (Line.WordCount == 1) {
    // Map 0 is what goes out when no map was typed.
    if (music) return WriteCmdForceMidiMap(*music, 0);
    return PrintUsage("Midi incorrecto. " + usage);
  }
  const auto map = Short(Word(Line, 2));
  if (music && map) return WriteCmdForceMidiMap(*music, *map);
  PrintUsage("Valor incorrecto. " + usage);
}

void ForceWavMap(const ChatLine& Line) {
  // Reading word 1 before HasArgs is tested does no harm, as Word gives an empty text when there
  // is none.
  const auto sound = Byte(Word(Line, 1));
  // Exactly one or exactly four words are accepted. The three optional values go together, so two,
  // three or five words lead to the usage text. The short form sends 0 for map, x and y.
  if (Line.HasArgs && Line.WordCount == 1 && sound) return WriteCmdForceWavMap(*sound, 0, 0, 0);
  if (Line.HasArgs && Line.WordCount == 4) {
    const auto map = Short(Word(Line, 2));
    const auto x = Byte(Word(Line, 3));
    const auto y = Byte(Word(Line, 4));
    if (sound && map && x && y) return WriteCmdForceWavMap(*sound, *map, *x, *y);
  }
  PrintUsage("Utilice /forcewavmap WAV MAP X Y, siendo los \xFAltimos 3 opcionales.");
}

void Fianza(const ChatLine& Line) {
  // The absolute value of the lowest Long does not fit a Long: refused like any bad amount.
  const auto amount = Line.HasArgs ? NumberInRange(Line.Args, -INT32_MAX, INT32_MAX) : std::nullopt;
  if (!amount) return PrintUsage("Parametro incorrecto. Utilice /FIANZA monto");
  // The sign is dropped: "-500" sends 500. The range above is symmetric, so the absolute value
  // fits in 32 bits and the cast keeps it.
  WriteBail(static_cast<int32_t>(std::llabs(*amount)));
}

void Apostar(const ChatLine& Line) {
  // RefuseWhenDead prints its own line when it answers true, so the caller only has to leave.
  // Standing first, it makes a dead user see that line whatever the arguments are.
  if (detail::RefuseWhenDead()) return;
  const std::string usage = "Utilice /apostar CANTIDAD.";
  if (!Line.HasArgs) return PrintUsage(kMissingWords + " " + usage);
  // Takes all of Args and not word 1: blanks around the number are accepted, but "10 20" is
  // refused. The stake is limited to 16 bits, unlike the 32-bit amounts of Depositar and Retirar.
  if (const auto amount = Short(Line.Args)) return WriteCmdApostar(*amount);
  PrintUsage("Cantidad incorrecta. " + usage);
}

void Depositar(const ChatLine& Line) {
  if (detail::RefuseWhenDead()) return;
  if (!Line.HasArgs) return PrintUsage("Faltan paramtetros. Utilice /depositar CANTIDAD.");
  if (const auto amount = Long(Line.Args)) return WriteCmdDepositar(*amount);
  PrintUsage("Cantidad incorecta. Utilice /depositar CANTIDAD.");
}

void Retirar(const ChatLine& Line) {
  // The dead check is on the left of the "||" so that it runs, and prints, even when no amount was
  // typed. A living user who gives no amount gets no answer at all.
  if (detail::RefuseWhenDead() || !Line.HasArgs) return;
  if (const auto amount = Long(Line.Args)) return WriteCmdRetirar(*amount);
  PrintUsage("Cantidad incorrecta. Utilice /retirar CANTIDAD.");
}

void Comerciar(const ChatLine&) {
  if (detail::RefuseWhenDead()) return;
  // Stops a second trade request on the client while one is under way; the answer goes out in font
  // row 3 and no message is sent.
  if (UserStatus.UserTrading) {
    return PrintInRow("Ya est\xE1s comerciando", 3);
  }
  WriteCmdComerciar();
}

void Salir(const ChatLine&) {
  // Refused here without a message to the server, and the work macro is left as it was, since it
  // is stopped only further down.
  if (UserStatus.UserParalyzed) {
    return PrintInRow("No puedes salir estando paralizado.", 2);
  }
  // The macro is stopped before the leave message is sent. Without an open main window there is
  // nothing to stop, and the message still goes out.
  if (frmMain* form = ui::Forms::Find<frmMain>()) form->StopWorkMacroIfRunning();
  WriteCmdSalir();
}

void ReemplazarMensaje(const ChatLine&) {
  const std::string find = ui::InputBox("Ingrese la palabra/frase a buscar");
  // Cancel gives "": replacing "" would ask every client to replace nothing.
  if (find.empty()) return;
  // Asked only once there is something to search for. Unlike the search text, the replacement is
  // not tested, so an empty one is sent as it is.
  const std::string replacement = ui::InputBox("Texto de reemplazo:");
  // The first argument tells the two commands that share this writer apart: 1 here with both
  // texts, 0 in the "/BORRARMENSAJE" row with only the text typed after the word.
  WriteBorrarMensaje(1, find, replacement);
}

// A row that does all its own work. RunTableCommand makes no checks for it, so Run itself must
// handle missing arguments and call RefuseWhenDead where that is wanted. The lambdas used as Run
// must not capture anything, or they would not convert to a function pointer.
struct SpecialCommand {
  const char* Word;
  void (*Run)(const ChatLine& Line);
};

// Searched only after kSimpleCommands has no match, so a word placed in both tables would run its
// simple row and this one would stay unreached.
const SpecialCommand kSpecialCommands[] = {
    {"/ACC", [](const ChatLine& Line) { Acc(Line, "/acc NPC", WriteCmdAcc); }},
    {"/RACC", [](const ChatLine& Line) { Acc(Line, "/racc NPC", WriteCmdRacc); }},
    {"/AEMAIL",
     [](const ChatLine& Line) {
       const std::string usage = "Utilice /aemail NICKNAME-NUEVOMAIL.";
       if (!Line.HasArgs) return PrintUsage(kMissingWords + " " + usage);
       const auto parts = SplitAtDash(Line.Args);
       // One test covers two mistakes: without a "-" SplitAtDash leaves element 0 empty, and so
       // does a text that starts with "-". Only the first "-" splits, so an address containing one
       // arrives whole, but a name containing one does not.
       if (parts[0].empty()) return PrintUsage("Formato incorrecto. " + usage);
       WriteCmdAemail(parts[0], parts[1]);
     }},
    {"/ANAME", [](const ChatLine& Line) { AtPair(Line, "/aname ORIGEN@DESTINO.", WriteCmdAname); }},
    {"/APASS",
     [](const ChatLine& Line) { AtPair(Line, "/apass PJSINPASS@PJCONPASS.", WriteCmdApass); }},
    {"/BAN", [](const ChatLine& Line) { AtPair(Line, "/ban NICKNAME@MOTIVO.", WriteCmdBan); }},
    {"/PENAR",
     [](const ChatLine& Line) {
       AtPair(Line, "/penar o /carcel NICKNAME@MOTIVO.", WriteCmdPenar);
     }},
    {"/CARCEL",
     [](const ChatLine& Line) {
       AtPair(Line, "/penar o /carcel NICKNAME@MOTIVO.", WriteCmdPenar);
     }},
    {"/APOSTAR", Apostar},
    {"/BANIP",
     [](const ChatLine& Line) {
       // The first word may be an address or a name, so it is passed on without an address check.
       // The count must be exactly two: a reason of several words gets the usage text.
       if (Line.WordCount == 2) return WriteCmdBanIp(Word(Line, 1), Word(Line, 2));
       PrintUsage(kMissing + "/banip IP motivo o /banip nick motivo.");
     }},
    {"/BORRAR",
     [](const ChatLine& Line) {
       // "SOS" in any letter case is the one argument that does something; other input, or none,
       // is ignored silently.
       if (Line.HasArgs && vb::UCase(Word(Line, 1)) == "SOS") WriteCmdBorrarSos();
     }},
    {"/BORRARPENA", BorrarPena},
    {"/CHATCOLOR", ChatColor},
    {"/CI", Ci},
    {"/CMSG",
     [](const ChatLine& Line) {
       // Counts words where other rows look at HasArgs, so a text made only of blanks is sent.
       // Only empty Args, which have no words, lead to the usage text.
       if (Line.WordCount >= 1) return WriteClanChatLine(Line.Args);
       PrintUsage("Escriba un mensaje.");
     }},
    {"/COMERCIAR", Comerciar},
    {"/CONTEO",
     [](const ChatLine& Line) {
       const auto seconds = Line.HasArgs ? Byte(Line.Args) : std::nullopt;
       if (seconds) return WriteCmdConteo(*seconds);
       PrintUsage("Parametro incorrecto. Utilice /CONTEO Segundos");
     }},
    {"/CT", Ct},
    {"/DEPOSITAR", Depositar},
    {"/EJECUTAR", Ejecutar},
    {"/FIANZA", Fianza},
    {"/FORCEMIDI",
     [](const ChatLine& Line) { ByteWord(Line, "/forcemidi MIDI.", "Midi", WriteCmdForceMidi); }},
    {"/FORCEWAV",
     [](const ChatLine& Line) { ByteWord(Line, "/forcewav WAV.", "Wav", WriteCmdForceWav); }},
    {"/FORCEMIDIMAP", ForceMidiMap},
    {"/FORCEWAVMAP", ForceWavMap},
    {"/FUNDARCLAN",
     [](const ChatLine&) {
       // Level 25 itself is enough. Only the level is tested at this point, not the skills that
       // the text mentions.
       if (MainWindow.UserLevel >= 25) return WriteCmdFundarClan();
       PrintUsage("Para fundar un clan ten\xE9s que ser nivel 25 y tener 90 skills en liderazgo.");
     }},
    {"/GO",
     [](const ChatLine& Line) {
       // Exactly one word from 0 to 255 is accepted, and the user is sent to position 50, 50 of
       // that map. Anything else does nothing and prints nothing.
       const auto map = Line.HasArgs && Line.WordCount == 1 ? Byte(Word(Line, 1)) : std::nullopt;
       if (map) WriteCmdTelep("YO", *map, 50, 50);
     }},
    {"/IP2NICK", [](const ChatLine& Line) { Address(Line, "/ip2nick IP.", WriteCmdIp2Nick); }},
    {"/UNBANIP", [](const ChatLine& Line) { Address(Line, "/unbanip IP.", WriteCmdUnbanIp); }},
    {"/LIMPIAR",
     [](const ChatLine& Line) {
       // No argument and more than one word both send 0, so "/LIMPIAR 5 6" sends 0 and not 5. A
       // single word is sent as its value, or silently ignored when it is not a 16-bit number.
       if (!Line.HasArgs || Line.WordCount != 1) return WriteCmdLimpiar(0);
       if (const auto value = Short(Word(Line, 1))) WriteCmdLimpiar(*value);
     }},
    {"/MEDITAR",
     [](const ChatLine&) {
       // Full mana is tested first and leaves silently, so the dead line appears only when mana is
       // below the maximum.
       if (UserStats.MinMAN == UserStats.MaxMAN || detail::RefuseWhenDead()) return;
       WriteCmdMeditar();
     }},
    {"/MOD", Mod},
    {"/MODMAPINFO", ModMapInfo},
    {"/NENE",
     [](const ChatLine& Line) {
       if (!Line.HasArgs) return WriteCmdNene(UserStatus.CurrentMap);
       // Reads all of Args, so "/NENE 5 x" is refused, whereas "/ONLINEMAP 5 x" takes its first
       // word and asks about map 5.
       if (const auto map = Short(Line.Args)) return WriteCmdNene(*map);
       PrintUsage("Mapa incorrecto. Utilice /nene MAPA.");
     }},
    {"/ONLINEMAP",
     [](const ChatLine& Line) {
       if (!Line.HasArgs) return WriteCmdOnlineMap(UserStatus.CurrentMap);
       if (const auto map = Short(Word(Line, 1))) return WriteCmdOnlineMap(*map);
       PrintUsage("Mapa incorrecto.");
     }},
    {"/REEMPLAZARMENSAJE", ReemplazarMensaje},
    {"/RETIRAR", Retirar},
    {"/SALIR", Salir},
    {"/SHOW",
     [](const ChatLine& Line) {
       // Stays empty without arguments and then matches neither word, so the command ends without
       // a message or a text.
       const std::string what = Line.HasArgs ? vb::UCase(Word(Line, 1)) : std::string();
       if (what == "SOS") return WriteCmdShowSos();
       if (what == "INT") WriteCmdShowInt();
     }},
    {"/TELEP", Telep},
    {"/TRIGGER",
     [](const ChatLine& Line) {
       if (!Line.HasArgs) return WriteCmdTriggerAsk();
       // The bare command only asks for the trigger; with an argument the whole of Args must be
       // one number from 0 to 6, and 0 is a value to set like the others.
       if (const auto trigger = NumberInRange(Line.Args, 0, 6)) {
         return WriteCmdTriggerSet(static_cast<int32_t>(*trigger));
       }
       PrintUsage("Numero incorrecto. Utilice /trigger NUMERO.");
     }},
};

}  // namespace

namespace detail {

// True means that the word belongs to a table, not that a message was sent: a refusal, a usage
// text and a silent exit count as handled too. False is kept for an unknown word, so the caller
// can go on to look elsewhere.
bool RunTableCommand(const ChatLine& Line) {
  for (const SimpleCommand& command : kSimpleCommands) {
    if (Line.CommandWord != command.Word) continue;
    // RefuseWhenDead prints, so it must be called only for rows that ask for it; the left side of
    // the "&&" sees to that.
    if (command.Checks == Check::Dead && RefuseWhenDead()) return true;
    if (command.Checks == Check::HasArgs && !Line.HasArgs) {
      PrintUsage(command.Usage);
      return true;
    }
    command.Send(Line);
    return true;
  }
  for (const SpecialCommand& command : kSpecialCommands) {
    if (Line.CommandWord == command.Word) {
      command.Run(Line);
      return true;
    }
  }
  return false;
}

// Lists the words in the order in which RunTableCommand searches them, the simple rows before the
// special ones.
std::vector<std::string> TableCommandWords() {
  std::vector<std::string> words;
  for (const SimpleCommand& command : kSimpleCommands) words.emplace_back(command.Word);
  for (const SpecialCommand& command : kSpecialCommands) words.emplace_back(command.Word);
  return words;
}

}  // namespace detail

}  // namespace ProtocolCmdParse
