// The slash commands against the recording writer: the four simple families and the special
// commands, with their ids, field kinds and usage texts transcribed from the command table of
// the design, never read back from the table under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Form.h"
#include "tests/windows/ChatLineFixture.h"

namespace chatline_test {
namespace {

// A command word and the id its message must carry. What else the message holds depends on the
// table the row stands in, so moving a row changes what is expected of it.
struct IdRow {
  // Written in capitals; the tests lower-case it where they want to show that case does not
  // matter. Accented letters are single bytes, and a literal is split after \xD1 when an A
  // follows, because A would otherwise be taken as a further hex digit.
  const char* word;
  int32_t id;
};
// Like IdRow, for words that refuse to run bare: usage is the complaint expected when nothing but
// spaces follows.
struct UsageRow {
  const char* word;
  int32_t id;
  const char* usage;
};

// No checks, id only (with "/FUNDARCLANGM" and "/PING" in their own rows below).
const IdRow kPlain[] = {{"/ABANDONAR", 136},
                        {"/ACTIVAR", 134},
                        {"/AYUDA", 89},
                        {"/BANIPLIST", 203},
                        {"/BANIPRELOAD", 204},
                        {"/BLOQ", 216},
                        {"/CANCELARTORNEO", 257},
                        {"/CC", 175},
                        {"/CENTINELAACTIVADO", 231},
                        {"/CONSULTA", 119},
                        {"/CURAR", 88},
                        {"/DEST", 210},
                        {"/DISOLVERCLAN", 6},
                        {"/DOBACKUP", 232},
                        {"/DT", 184},
                        {"/ECHARTODOSPJS", 246},
                        {"/ENLISTAR", 93},
                        {"/EST", 90},
                        {"/GM", 102},
                        {"/GRABAR", 243},
                        {"/GUARDAMAPA", 234},
                        {"/HABILITAR", 223},
                        {"/HORA", 143},
                        {"/IGNORADO", 252},
                        {"/INFOQUEST", 283},
                        {"/INFORMACION", 94},
                        {"/INVISIBLE", 152},
                        {"/LLUVIA", 185},
                        {"/MASSDEST", 194},
                        {"/MASSKILL", 218},
                        {"/MATA", 217},
                        {"/NIVEL", 263},
                        {"/NIVELGM", 264},
                        {"/ONLINE", 77},
                        {"/ONLINECAOS", 141},
                        {"/ONLINECLAN", 99},
                        {"/ONLINEGM", 166},
                        {"/ONLINEREAL", 140},
                        {"/PANELGM", 153},
                        {"/PARTICIPAR", 256},
                        {"/PISO", 197},
                        {"/QUEST", 281},
                        {"/RECOMPENSA", 95},
                        {"/RELOADHECHIZOS", 249},
                        {"/RELOADNPCS", 247},
                        {"/RELOADOBJ", 250},
                        {"/RELOADSINI", 248},
                        {"/RESETINV", 177},
                        {"/RESUCITAR", 87},
                        {"/RMATA", 156},
                        {"/SALIRCLAN", 79},
                        {"/SALIRPARTY", 122},
                        {"/SALIRTORNEO", 255},
                        {"/SEG", 18},
                        {"/SEGUIR", 173},
                        {"/SHOWNAME", 139},
                        {"/TELEPLOC", 146},
                        {"/TRABAJANDO", 155},
                        {"/UPTIME", 96}};

// The dead check, then the id alone.
const IdRow kDeadOnly[] = {{"/ACOMPA\xD1"
                            "AR",
                            82},
                           {"/BALANCE", 80},
                           {"/BOVEDA", 92},
                           {"/COMPARTIRNPC", 117},
                           {"/CREARPARTY", 129},
                           {"/DEPOSITARTODO", 4},
                           {"/DESCANSAR", 85},
                           {"/ENTRENAR", 84},
                           {"/LIBERAR", 83},
                           {"/NOCOMPARTIRNPC", 118},
                           {"/QUIETO", 81},
                           {"/RETIRARFACCION", 108},
                           {"/RETIRARTODO", 5}};

// The dead check, then the Args as typed, possibly empty.
const IdRow kDeadArgs[] = {{"/DESC", 103}, {"/RECHAZAR", 130}, {"/RETAR", 131}};

// Something must follow the word; the Args are sent as typed.
const UsageRow kHasArgs[] = {
    {"/ACEPTCONSE", 195, "Faltan par\xE1metros. Utilice /aceptconse NICKNAME."},
    {"/ACEPTCONSECAOS", 196, "Faltan par\xE1metros. Utilice /aceptconsecaos NICKNAME."},
    {"/BAL", 161, "Faltan par\xE1metros. Utilice /bal NICKNAME."},
    {"/BANCLAN", 206, "Faltan par\xE1metros. Utilice /banclan GUILDNAME."},
    {"/BMSG", 100, "Escriba un mensaje."},
    {"/BOV", 163, "Faltan par\xE1metros. Utilice /bov NICKNAME."},
    {"/CAOSMSG", 190, "Escriba un mensaje."},
    {"/CENTINELA", 98,
     "Faltan par\xE1metros. Utilice /centinela X, siendo X el c\xF3"
     "digo de verificaci\xF3n."},
    {"/CHEQUE", 277,
     "Faltan par\xE1metros. Utilice /CHEQUE X, siendo X el c\xF3"
     "digo ."},
    {"/CIUMSG", 191, "Escriba un mensaje."},
    {"/CONDEN", 224, "Faltan par\xE1metros. Utilice /conden NICKNAME."},
    {"/CRIMSG", 192, "Escriba un mensaje."},
    {"/DENUNCIAR", 111, "Formule su denuncia."},
    {"/DONDE", 144, "Faltan par\xE1metros. Utilice /donde NICKNAME."},
    {"/ECHAR", 169, "Faltan par\xE1metros. Utilice /echar NICKNAME."},
    {"/ESTUPIDO", 198, "Faltan par\xE1metros. Utilice /estupido NICKNAME."},
    {"/GMSG", 138, "Escriba un mensaje."},
    {"/INFO", 159, "Faltan par\xE1metros. Utilice /info NICKNAME."},
    {"/INV", 162, "Faltan par\xE1metros. Utilice /inv NICKNAME."},
    {"/IRA", 151, "Faltan par\xE1metros. Utilice /ira NICKNAME."},
    {"/IRCERCA", 142, "Faltan par\xE1metros. Utilice /ircerca NICKNAME."},
    {"/KICKCONSE", 200, "Faltan par\xE1metros. Utilice /kickconse NICKNAME."},
    {"/LASTEMAIL", 227, "Faltan par\xE1metros. Utilice /lastemail NICKNAME."},
    {"/LASTIP", 219, "Faltan par\xE1metros. Utilice /lastip NICKNAME."},
    {"/MIEMBROSCLAN", 205, "Faltan par\xE1metros. Utilice /miembrosclan GUILDNAME."},
    {"/NICK2IP", 180, "Faltan par\xE1metros. Utilice /nick2ip NICKNAME."},
    {"/NOCAOS", 211, "Faltan par\xE1metros. Utilice /nocaos NICKNAME."},
    {"/NOESTUPIDO", 199, "Faltan par\xE1metros. Utilice /noestupido NICKNAME."},
    {"/NOREAL", 212, "Faltan par\xE1metros. Utilice /noreal NICKNAME."},
    {"/ONCLAN", 182, "Utilice /onclan nombre del clan."},
    {"/PERDON", 168, "Faltan par\xE1metros. Utilice /perdon NICKNAME."},
    {"/RAJAR", 225, "Faltan par\xE1metros. Utilice /rajar NICKNAME."},
    {"/RAJARCLAN", 226, "Faltan par\xE1metros. Utilice /rajarclan NICKNAME."},
    {"/REALMSG", 189, "Escriba un mensaje."},
    {"/REVIVIR", 165, "Faltan par\xE1metros. Utilice /revivir NICKNAME."},
    {"/RMSG", 179, "Escriba un mensaje."},
    {"/ROL", 101, "Escriba una pregunta."},
    {"/SHOWCMSG", 233, "Faltan par\xE1metros. Utilice /showcmsg GUILDNAME."},
    {"/SILENCIAR", 148, "Faltan par\xE1metros. Utilice /silenciar NICKNAME."},
    {"/SKILLS", 164, "Faltan par\xE1metros. Utilice /skills NICKNAME."},
    {"/SMSG", 220, "Escriba un mensaje."},
    {"/STAT", 160, "Faltan par\xE1metros. Utilice /stat NICKNAME."},
    {"/SUM", 174, "Faltan par\xE1metros. Utilice /sum NICKNAME."},
    {"/TALKAS", 193, "Escriba un mensaje."},
    {"/UNBAN", 172, "Faltan par\xE1metros. Utilice /unban NICKNAME."},
    {"/VOTO", 104, "Faltan par\xE1metros. Utilice /voto NICKNAME."}};

// Every command word: the table's 169 and the ten that act on the client only.
const char* const kAllWords[] = {"/ABANDONAR",
                                 "/ACC",
                                 "/ACEPTCONSE",
                                 "/ACEPTCONSECAOS",
                                 "/ACOMPA\xD1"
                                 "AR",
                                 "/ACTIVAR",
                                 "/AEMAIL",
                                 "/ANAME",
                                 "/APASS",
                                 "/APOSTAR",
                                 "/AYUDA",
                                 "/BAL",
                                 "/BALANCE",
                                 "/BAN",
                                 "/BANCLAN",
                                 "/BANIP",
                                 "/BANIPLIST",
                                 "/BANIPRELOAD",
                                 "/BLOQ",
                                 "/BMSG",
                                 "/BORRAR",
                                 "/BORRARMENSAJE",
                                 "/BORRARPENA",
                                 "/BOV",
                                 "/BOVEDA",
                                 "/CANCELARTORNEO",
                                 "/CAOSMSG",
                                 "/CARCEL",
                                 "/CC",
                                 "/CENTINELA",
                                 "/CENTINELAACTIVADO",
                                 "/CHATCOLOR",
                                 "/CHEQUE",
                                 "/CI",
                                 "/CIUMSG",
                                 "/CMSG",
                                 "/COMERCIAR",
                                 "/COMPARTIRNPC",
                                 "/CONDEN",
                                 "/CONSULTA",
                                 "/CONTEO",
                                 "/CREARPARTY",
                                 "/CRIMSG",
                                 "/CT",
                                 "/CURAR",
                                 "/DENUNCIAR",
                                 "/DEPOSITAR",
                                 "/DEPOSITARTODO",
                                 "/DESC",
                                 "/DESCANSAR",
                                 "/DEST",
                                 "/DISOLVERCLAN",
                                 "/DOBACKUP",
                                 "/DONDE",
                                 "/DT",
                                 "/ECHAR",
                                 "/ECHARTODOSPJS",
                                 "/EJECUTAR",
                                 "/ENLISTAR",
                                 "/ENTRENAR",
                                 "/EST",
                                 "/ESTUPIDO",
                                 "/FIANZA",
                                 "/FORCEMIDI",
                                 "/FORCEMIDIMAP",
                                 "/FORCEWAV",
                                 "/FORCEWAVMAP",
                                 "/FUNDARCLAN",
                                 "/FUNDARCLANGM",
                                 "/GM",
                                 "/GMSG",
                                 "/GO",
                                 "/GRABAR",
                                 "/GUARDAMAPA",
                                 "/HABILITAR",
                                 "/HORA",
                                 "/IGNORADO",
                                 "/INFO",
                                 "/INFOQUEST",
                                 "/INFORMACION",
                                 "/INV",
                                 "/INVISIBLE",
                                 "/IP2NICK",
                                 "/IRA",
                                 "/IRCERCA",
                                 "/KICKCONSE",
                                 "/LASTEMAIL",
                                 "/LASTIP",
                                 "/LIBERAR",
                                 "/LIMPIAR",
                                 "/LLUVIA",
                                 "/MASSDEST",
                                 "/MASSKILL",
                                 "/MATA",
                                 "/MEDITAR",
                                 "/MIEMBROSCLAN",
                                 "/MOD",
                                 "/MODMAPINFO",
                                 "/NENE",
                                 "/NICK2IP",
                                 "/NIVEL",
                                 "/NIVELGM",
                                 "/NOCAOS",
                                 "/NOCOMPARTIRNPC",
                                 "/NOESTUPIDO",
                                 "/NOREAL",
                                 "/ONCLAN",
                                 "/ONLINE",
                                 "/ONLINECAOS",
                                 "/ONLINECLAN",
                                 "/ONLINEGM",
                                 "/ONLINEMAP",
                                 "/ONLINEREAL",
                                 "/PANELGM",
                                 "/PARTICIPAR",
                                 "/PENAR",
                                 "/PENAS",
                                 "/PERDON",
                                 "/PING",
                                 "/PISO",
                                 "/QUEST",
                                 "/QUIETO",
                                 "/RACC",
                                 "/RAJAR",
                                 "/RAJARCLAN",
                                 "/REALMSG",
                                 "/REANUDARCLAN",
                                 "/RECHAZAR",
                                 "/RECOMPENSA",
                                 "/REEMPLAZARMENSAJE",
                                 "/RELOADHECHIZOS",
                                 "/RELOADNPCS",
                                 "/RELOADOBJ",
                                 "/RELOADSINI",
                                 "/RESETINV",
                                 "/RESUCITAR",
                                 "/RETAR",
                                 "/RETIRAR",
                                 "/RETIRARFACCION",
                                 "/RETIRARTODO",
                                 "/REVIVIR",
                                 "/RMATA",
                                 "/RMSG",
                                 "/ROL",
                                 "/SALIR",
                                 "/SALIRCLAN",
                                 "/SALIRPARTY",
                                 "/SALIRTORNEO",
                                 "/SEG",
                                 "/SEGUIR",
                                 "/SETDESC",
                                 "/SETDESCRIPTION",
                                 "/SHOW",
                                 "/SHOWCMSG",
                                 "/SHOWNAME",
                                 "/SILENCIAR",
                                 "/SKILLS",
                                 "/SMSG",
                                 "/STAT",
                                 "/SUM",
                                 "/TALKAS",
                                 "/TELEP",
                                 "/TELEPLOC",
                                 "/TRABAJANDO",
                                 "/TRIGGER",
                                 "/UNBAN",
                                 "/UNBANIP",
                                 "/UPTIME",
                                 "/VOTO",
                                 "/BONUS",
                                 "/BUSCADOR",
                                 "/CONTRASE\xD1"
                                 "A",
                                 "/CREARTORNEO",
                                 "/FPS",
                                 "/HOGAR",
                                 "/PASSWD",
                                 "/PASSWORD",
                                 "/RAYOSX",
                                 "/SENS"};

// The line expected from each command that refuses a dead player. It is compared as a whole, so
// the three numbers and both flags must match as well as the text.
const ConsoleLine kDeadLine{kDead, 65, 190, 156, false, false};

using SlashCommandTest = ChatLineTest;

// Checks the command tables against lists written out by hand in this file. It needs no fixture,
// since no command is run.
TEST(SlashCommandWords, TheTablesHoldExactlyTheCommandWords) {
  std::vector<std::string> words = ProtocolCmdParse::detail::TableCommandWords();
  // Counted before the words go into a set, where a repeated word would vanish unnoticed.
  EXPECT_EQ(words.size(), 169u);
  const std::vector<std::string> local = ProtocolCmdParse::detail::LocalCommandWords();
  EXPECT_EQ(local.size(), 10u);
  words.insert(words.end(), local.begin(), local.end());
  // Holding both groups together also catches a word that stands in the main table and in the
  // client-only one: the set would then be smaller than the vector.
  const std::set<std::string> unique(words.begin(), words.end());
  EXPECT_EQ(unique.size(), words.size()) << "a word is listed twice";
  const std::set<std::string> expected(std::begin(kAllWords), std::end(kAllWords));
  // The same guard for kAllWords itself, 169 + 10 = 179: a word repeated or dropped there shows up
  // here and not as a puzzling difference below.
  EXPECT_EQ(expected.size(), 179u);
  // Sets ignore order, so the tables may be rearranged freely; a missing and a surplus word both
  // fail.
  EXPECT_EQ(unique, expected);
  // The families add up as 59 + 2 + 5 + 13 + 3 + 46 = 128. The 2 are /FUNDARCLANGM and /PING; the
  // 5 are the text commands /BORRARMENSAJE, /PENAS, /REANUDARCLAN, /SETDESC and /SETDESCRIPTION.
  // The other 41 of the 169 words are run by the tests from SpecialCommands on, so a command added
  // to one of these families changes this sum as well as the total.
  EXPECT_EQ(
      std::size(kPlain) + 2 + 5 + std::size(kDeadOnly) + std::size(kDeadArgs) + std::size(kHasArgs),
      128u);
}

// Drives four of the tables through Run and compares complete lists: exactly one message when a
// command goes through, none when it is refused. Each comparison covers the latest line alone, so
// anything left over from the Run before it would fail the next check.
TEST_F(SlashCommandTest, SimpleFamiliesSendTheirMessageOrTheirText) {
  for (const IdRow& row : kPlain) {
    SCOPED_TRACE(row.word);
    // The tables are in capitals and the line is typed in small letters, so this also proves that
    // words match in either case.
    Run(vb::LCase(row.word));
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(row.id)}));
    EXPECT_TRUE(Console().empty());
  }
  for (const IdRow& row : kDeadOnly) {
    SCOPED_TRACE(row.word);
    // Set on each turn, because the second half of the turn before leaves the player dead.
    UserStatus.UserDead = false;
    Run(vb::LCase(row.word));
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(row.id)}));
    UserStatus.UserDead = true;
    // The dead player gets the line in place of the message, not in addition to it.
    Run(row.word);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Console(), (std::vector<ConsoleLine>{kDeadLine}));
  }
  for (const IdRow& row : kDeadArgs) {
    SCOPED_TRACE(row.word);
    UserStatus.UserDead = false;
    // The first space ends the word and the rest is the argument: two spaces before Pepe send "
    // Pepe dos ", with the second space and the trailing one kept.
    Run(vb::LCase(row.word) + "  Pepe dos ");
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(row.id, {S(" Pepe dos ")})}));
    // A bare word is accepted here and still sends its text field, empty; leaving the field out
    // would be a different message.
    Run(row.word);
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(row.id, {S("")})}));
    UserStatus.UserDead = true;
    Run(std::string(row.word) + " Pepe");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Console(), (std::vector<ConsoleLine>{kDeadLine}));
  }
  // The loop above ends with the player dead, and the rows below expect their messages to go out.
  UserStatus.UserDead = false;
  for (const UsageRow& row : kHasArgs) {
    SCOPED_TRACE(row.word);
    Run(vb::LCase(row.word) + "  Pepe dos ");
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(row.id, {S(" Pepe dos ")})}));
    EXPECT_TRUE(Console().empty());
    // Nothing at all and nothing but spaces count as the same: with three spaces the argument
    // would be two spaces, and the usage line is still expected. /cmsg, among the special
    // commands, sends such spaces instead.
    for (const std::string& bare : {std::string(row.word), std::string(row.word) + "   "}) {
      Run(bare);
      EXPECT_TRUE(Sent().empty());
      EXPECT_EQ(Console(), (std::vector<ConsoleLine>{Usage(row.usage)}));
    }
  }
}

// Commands whose fields are mostly text, each checked for its exact fields; console output is not
// compared here. /ping stands apart as the row expected with its flushed mark set.
TEST_F(SlashCommandTest, TextCommandsAndTheFlushedPing) {
  struct Case {
    std::string line;
    WrittenMessage sent;
  };
  WrittenMessage ping = Msg(114);
  ping.flushed = true;
  // The rows differ in how they treat spaces: /reanudarclan keeps the second of two spaces before
  // its text, /borrarmensaje keeps a double space inside it, and /penas followed by three spaces
  // sends an empty text. /setdesc and /setdescription share id 186 and the same text, and the
  // closing false or true is what tells them apart.
  const Case cases[] = {
      {"/fundarclangm", Msg(113, {I(3)})},
      {"/ping", ping},
      {"/borrarmensaje hola  mundo", Msg(268, {B(0), S("hola  mundo")})},
      {"/borrarmensaje", Msg(268, {B(0), S("")})},
      {"/penas pepe", Msg(105, {S("pepe")})},
      {"/penas   ", Msg(105, {S("")})},
      {"/reanudarclan  Los Osos", Msg(7, {S(" Los Osos")})},
      {"/reanudarclan", Msg(7, {S("")})},
      {"/setdesc un guerrero", Msg(186, {S("un guerrero"), T(false)})},
      {"/setdescription un guerrero", Msg(186, {S("un guerrero"), T(true)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Run(c.line);
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{c.sent}));
  }
  // Moving the clock makes the stamp tell: the /ping in the table ran 500 ms earlier, so a stamp
  // not renewed by this one would be behind the current tick.
  clock_.AdvanceMs(500);
  Run("/PING");
  EXPECT_EQ(Protocol_Writes::State.PingSentAt, Mod_General::TickCountMasked());
}

// ---- The special commands.

struct SpecialCase {
  // The whole line as typed, since spacing is part of what is tested: /acc 5 sends 5, while /acc
  // with two spaces before the 5 is refused with the wrong-NPC text.
  std::string line;
  // An empty function means the row runs in the defaults that the test restores before it.
  std::function<void()> state;  // set before the line; the fixture's state otherwise
  // In order and complete; an empty list means that nothing may be sent.
  std::vector<WrittenMessage> sent;
  // Empty here and in sent together means the line is ignored without a word, as with /go 300 or
  // /show x.
  std::vector<ConsoleLine> console;
};

// The common start of the missing-argument texts, ending in a space so that the usage can be
// joined on. Commands that word it otherwise spell their text out themselves.
const std::string kMissing =
    "Faltan par\xE1"
    "metros. ";

// Feeds each row's line to Run in a freshly reset state and compares both what was sent and what
// was printed. Where a line leaves them out, the player expected in the fields is YO and the map
// is 7. Rows come in groups per command, covering accepted forms, limits of the numbers and
// refusals with their exact wording.
TEST_F(SlashCommandTest, SpecialCommands) {
  // Raises the status of character 1 to 2. /ci 5 sends its message then, with the amount filled in
  // as 1; at status 0 the same line is dropped without a text.
  const auto staff = [] { World.CharacterTable(1).StatusLevel = 2; };
  // Used with otherwise valid amounts, so the dead line can come from nothing but the dead check.
  const auto dead = [] { UserStatus.UserDead = true; };
  // For arguments that are present but unusable. In /telep pepe 300 50 the 300 is too large for a
  // byte coordinate, and 40000 is refused as a map number, although -300 is accepted as one.
  const std::string telepBad = "Valor incorrecto. Utilice /telep NICKNAME MAPA X Y.";
  // For one argument or none, spaces alone counting as none. /telep x 50 has two, so it gets the
  // other text.
  const std::string telepMissing = kMissing + "Utilice /telep NICKNAME MAPA X Y.";
  // One text for a missing and for a wrong amount. The sign is dropped before sending, so -500
  // goes out as 500; -2147483648 is refused because its positive counterpart, 2147483648, does not
  // fit in 32 signed bits.
  const std::string fianza = "Parametro incorrecto. Utilice /FIANZA monto";
  // What follows the @ is read as a number from its leading digits: 1x gives 1, an empty part or
  // no @ at all gives 0, and 255 is the largest that fits the byte field. 300 and a far longer
  // number both get this text, as does the bare word.
  const std::string ejecutar =
      kMissing + "Utilice /ejecutar NICKNAME o sino /ejecutar NICKNAME@1 para que dropee los items";
  // The line is cut at its first two @ signs and the rest stays whole: pepe@2@nueva@pena gives
  // pepe, 2 and nueva@pena. The middle part must be a number that fits a byte, so x and 300 are
  // refused. /ban likewise cuts at the first @ alone, giving pepe and spam@x, and /aemail at the
  // first dash, so later dashes stay in the second field.
  const std::string borrarpena = "Formato incorrecto. Utilice /borrarpena NICK@PENA@NuevaPena.";
  // Printed when an option comes without its value. An unknown option, or a value such as si for a
  // yes-or-no option, is ignored in silence. Flags are read in two ways: pk is true for 1 and
  // false for 2, while magiasinefecto takes 5 as true and the word false as false.
  const std::string modmapinfo =
      "Faltan parametros. Opciones: PK, BACKUP, RESTRINGIR, MAGIASINEFECTO, INVISINEFECTO, "
      "RESUSINEFECTO, TERRENO, ZONA";
  // /telep goes by the number of arguments and by whether the first is numeric. Four are name,
  // map, X and Y, with a fifth ignored; three are map, X and Y for the player when the first is a
  // number, otherwise name, X and Y on the current map; two are X and Y alone. So 1 50 50 gives
  // YO, 1, 50, 50, and pepe 50 50 gives pepe, 7, 50, 50.
  const SpecialCase cases[] = {
      {"/telep pepe 1 50 50 x", {}, {Msg(147, {S("pepe"), I(1), B(50), B(50)})}, {}},
      {"/telep 1 50 50", {}, {Msg(147, {S("YO"), I(1), B(50), B(50)})}, {}},
      {"/telep pepe 50 50", {}, {Msg(147, {S("pepe"), I(7), B(50), B(50)})}, {}},
      {"/telep 50 50", {}, {Msg(147, {S("YO"), I(7), B(50), B(50)})}, {}},
      {"/telep -300 50 50", {}, {Msg(147, {S("YO"), I(-300), B(50), B(50)})}, {}},
      {"/telep pepe 300 50", {}, {}, {Usage(telepBad)}},
      {"/telep pepe 40000 50 50", {}, {}, {Usage(telepBad)}},
      {"/telep 50", {}, {}, {Usage(telepMissing)}},
      {"/telep x 50", {}, {}, {Usage(telepBad)}},
      {"/telep pepe", {}, {}, {Usage(telepMissing)}},
      {"/telep", {}, {}, {Usage(telepMissing)}},
      {"/telep     ", {}, {}, {Usage(telepMissing)}},
      {"/go 5", {}, {Msg(147, {S("YO"), I(5), B(50), B(50)})}, {}},
      {"/go 300", {}, {}, {}},
      {"/go 1 2", {}, {}, {}},
      {"/go", {}, {}, {}},
      {"/ct 1 50 50", {}, {Msg(183, {I(1), B(50), B(50), B(0)})}, {}},
      {"/ct 1 50 50 3 9", {}, {Msg(183, {I(1), B(50), B(50), B(3)})}, {}},
      {"/ct 1 50", {}, {}, {Usage(kMissing + "Utilice /ct MAPA X Y RADIO(Opcional).")}},
      {"/ct 1 50 256", {}, {}, {Usage("Valor incorrecto. Utilice /ct MAPA X Y RADIO(Opcional).")}},
      {"/chatcolor", {}, {Msg(251, {B(0), B(255), B(0)})}, {}},
      {"/chatcolor 1 2 3", {}, {Msg(251, {B(1), B(2), B(3)})}, {}},
      {"/chatcolor 1 2 256", {}, {}, {Usage("Valor incorrecto. Utilice /chatcolor R G B.")}},
      {"/CHATCOLOR 1 2 300", {}, {}, {Usage("Valor incorrecto. Utilice /chatcolor R G B.")}},
      {"/chatcolor 1 2", {}, {}, {Usage(kMissing + "Utilice /chatcolor R G B.")}},
      {"/fianza -500", {}, {Msg(137, {L(500)})}, {}},
      {"/fianza 2147483647", {}, {Msg(137, {L(2147483647)})}, {}},
      {"/fianza -2147483648", {}, {}, {Usage(fianza)}},
      {"/FIANZA -2147483648", {}, {}, {Usage(fianza)}},
      {"/fianza x", {}, {}, {Usage(fianza)}},
      {"/fianza", {}, {}, {Usage(fianza)}},
      {"/apostar 40000", {}, {}, {Usage("Cantidad incorrecta. Utilice /apostar CANTIDAD.")}},
      {"/apostar -5", {}, {Msg(107, {I(-5)})}, {}},
      {"/apostar", {}, {}, {Usage(kMissing + "Utilice /apostar CANTIDAD.")}},
      {"/apostar 5", dead, {}, {kDeadLine}},
      {"/depositar", {}, {}, {Usage("Faltan paramtetros. Utilice /depositar CANTIDAD.")}},
      {"/depositar 3000000000", {}, {},
       {Usage("Cantidad incorecta. Utilice /depositar CANTIDAD.")}},
      {"/depositar 10", {}, {Msg(110, {L(10)})}, {}},
      {"/depositar 10", dead, {}, {kDeadLine}},
      {"/retirar", {}, {}, {}},
      {"/retirar 10", {}, {Msg(109, {L(10)})}, {}},
      {"/retirar diez", {}, {}, {Usage("Cantidad incorrecta. Utilice /retirar CANTIDAD.")}},
      {"/conteo 256", {}, {}, {Usage("Parametro incorrecto. Utilice /CONTEO Segundos")}},
      {"/conteo", {}, {}, {Usage("Parametro incorrecto. Utilice /CONTEO Segundos")}},
      {"/conteo 5", {}, {Msg(253, {B(5)})}, {}},
      {"/acc 5", {}, {Msg(221, {I(5)})}, {}},
      {"/racc 5", {}, {Msg(222, {I(5)})}, {}},
      {"/acc  5", {}, {}, {Usage("Npc incorrecto. Utilice /acc NPC.")}},
      {"/racc", {}, {}, {Usage(kMissing + "Utilice /racc NPC.")}},
      {"/forcemidi 9", {}, {Msg(213, {I(9)})}, {}},
      {"/forcewav 9", {}, {Msg(214, {I(9)})}, {}},
      {"/forcemidi 256", {}, {}, {Usage("Midi incorrecto. Utilice /forcemidi MIDI.")}},
      {"/forcewav", {}, {}, {Usage(kMissing + "Utilice /forcewav WAV.")}},
      {"/forcemidimap 5", {}, {Msg(187, {I(5), I(0)})}, {}},
      {"/forcemidimap 5 300", {}, {Msg(187, {I(5), I(300)})}, {}},
      {"/forcemidimap 300", {}, {},
       {Usage("Midi incorrecto. Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.")}},
      {"/forcemidimap 5 x", {}, {},
       {Usage("Valor incorrecto. Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.")}},
      {"/forcemidimap", {}, {}, {Usage("Utilice /forcemidimap MIDI MAPA, siendo el mapa opcional.")}},
      {"/forcewavmap 5", {}, {Msg(188, {I(5), I(0), B(0), B(0)})}, {}},
      {"/forcewavmap 5 1 2 3", {}, {Msg(188, {I(5), I(1), B(2), B(3)})}, {}},
      {"/forcewavmap 5 1 2", {}, {},
       {Usage("Utilice /forcewavmap WAV MAP X Y, siendo los \xFAltimos 3 opcionales.")}},
      {"/limpiar", {}, {Msg(178, {I(0)})}, {}},
      {"/limpiar 5", {}, {Msg(178, {I(5)})}, {}},
      {"/limpiar 5 6", {}, {Msg(178, {I(0)})}, {}},
      {"/limpiar x", {}, {}, {}},
      {"/nene", {}, {Msg(145, {I(7)})}, {}},
      {"/nene 9", {}, {Msg(145, {I(9)})}, {}},
      {"/nene 1 2", {}, {}, {Usage("Mapa incorrecto. Utilice /nene MAPA.")}},
      {"/onlinemap 3 x", {}, {Msg(167, {I(3)})}, {}},
      {"/onlinemap", {}, {Msg(167, {I(7)})}, {}},
      {"/onlinemap x", {}, {}, {Usage("Mapa incorrecto.")}},
      {"/trigger", {}, {Msg(202)}, {}},
      {"/trigger 6", {}, {Msg(201, {B(6)})}, {}},
      {"/trigger 7", {}, {}, {Usage("Numero incorrecto. Utilice /trigger NUMERO.")}},
      {"/ci 5", staff, {Msg(209, {I(5), I(1)})}, {}},
      {"/ci 5 9", staff, {Msg(209, {I(5), I(9)})}, {}},
      {"/ci 5 x", staff, {}, {Usage("Valor incorrecto. Utilice /CI OBJETO [CANTIDAD=1].")}},
      {"/ci", staff, {}, {Usage(kMissing + "Utilice /CI OBJETO [CANTIDAD=1].")}},
      {"/ci 5", {}, {}, {}},
      {"/ban pepe@spam@x", {}, {Msg(171, {S("pepe"), S("spam@x")})}, {}},
      {"/ban pepe", {}, {}, {Usage("Formato incorrecto. Utilice /ban NICKNAME@MOTIVO.")}},
      {"/ban", {}, {}, {Usage(kMissing + "Utilice /ban NICKNAME@MOTIVO.")}},
      {"/carcel pepe@a", {}, {Msg(157, {S("pepe"), S("a")})}, {}},
      {"/penar pepe@a", {}, {Msg(157, {S("pepe"), S("a")})}, {}},
      {"/carcel pepe", {}, {},
       {Usage("Formato incorrecto. Utilice /penar o /carcel NICKNAME@MOTIVO.")}},
      {"/apass a@b", {}, {Msg(228, {S("a"), S("b")})}, {}},
      {"/aname a@b", {}, {Msg(230, {S("a"), S("b")})}, {}},
      {"/aname ab", {}, {}, {Usage("Formato incorrecto. Utilice /aname ORIGEN@DESTINO.")}},
      {"/apass", {}, {}, {Usage(kMissing + "Utilice /apass PJSINPASS@PJCONPASS.")}},
      {"/aemail pepe-a-b@x.com", {}, {Msg(229, {S("pepe"), S("a-b@x.com")})}, {}},
      {"/aemail -x", {}, {}, {Usage("Formato incorrecto. Utilice /aemail NICKNAME-NUEVOMAIL.")}},
      {"/aemail pepe", {}, {}, {Usage("Formato incorrecto. Utilice /aemail NICKNAME-NUEVOMAIL.")}},
      {"/borrarpena pepe@2@nueva@pena", {}, {Msg(215, {S("pepe"), B(2), S("nueva@pena")})}, {}},
      {"/borrarpena pepe@x@n", {}, {}, {Usage(borrarpena)}},
      {"/borrarpena pepe@300@n", {}, {}, {Usage(borrarpena)}},
      {"/borrarpena pepe@2", {}, {}, {Usage(borrarpena)}},
      {"/borrarpena", {}, {}, {Usage(kMissing + "Utilice /borrarpena NICK@PENA@NuevaPena.")}},
      {"/ejecutar pepe", {}, {Msg(170, {S("pepe"), B(0)})}, {}},
      {"/ejecutar pepe@1x", {}, {Msg(170, {S("pepe"), B(1)})}, {}},
      {"/ejecutar pepe@", {}, {Msg(170, {S("pepe"), B(0)})}, {}},
      {"/ejecutar pepe@255", {}, {Msg(170, {S("pepe"), B(255)})}, {}},
      {"/ejecutar pepe@300", {}, {}, {Usage(ejecutar)}},
      {"/ejecutar pepe@99999999999999999999", {}, {}, {Usage(ejecutar)}},
      {"/ejecutar", {}, {}, {Usage(ejecutar)}},
      {"/banip 1.2.3.4 spam", {}, {Msg(207, {S("1.2.3.4"), S("spam")})}, {}},
      {"/banip 1.2.3.4 por spam", {}, {},
       {Usage(kMissing + "Utilice /banip IP motivo o /banip nick motivo.")}},
      {"/ip2nick 1.2.3.4", {}, {Msg(181, {B(1), B(2), B(3), B(4)})}, {}},
      {"/unbanip 1.2.3.4", {}, {Msg(208, {B(1), B(2), B(3), B(4)})}, {}},
      {"/ip2nick 1.2.3", {}, {}, {Usage("IP incorrecta. Utilice /ip2nick IP.")}},
      {"/unbanip", {}, {}, {Usage(kMissing + "Utilice /unbanip IP.")}},
      {"/mod pepe oro 100", {}, {Msg(158, {S("pepe"), I(1), S("100"), S("")})}, {}},
      {"/mod pepe SkillsLibres 5 x", {}, {Msg(158, {S("pepe"), I(10), S("5"), S("x")})}, {}},
      {"/mod pepe agregar 5", {}, {Msg(158, {S("pepe"), I(15), S("5"), S("")})}, {}},
      {"/mod pepe raza 2", {}, {Msg(158, {S("pepe"), I(14), S("2"), S("")})}, {}},
      {"/mod pepe xyz 1", {}, {}, {Usage("Comando incorrecto.")}},
      {"/mod pepe oro", {}, {}, {Usage("Faltan par\xE1metros.")}},
      {"/mod   ", {}, {}, {Usage("Faltan par\xE1metros.")}},
      {"/modmapinfo pk 1", {}, {Msg(235, {T(true)})}, {}},
      {"/modmapinfo pk 2", {}, {Msg(235, {T(false)})}, {}},
      {"/modmapinfo backup 1", {}, {Msg(236, {T(true)})}, {}},
      {"/modmapinfo restringir NEWBIE", {}, {Msg(237, {S("NEWBIE")})}, {}},
      {"/modmapinfo magiasinefecto 5", {}, {Msg(238, {T(true)})}, {}},
      {"/modmapinfo magiasinefecto false", {}, {Msg(238, {T(false)})}, {}},
      {"/modmapinfo invisinefecto TRUE", {}, {Msg(239, {T(true)})}, {}},
      {"/modmapinfo resusinefecto 0", {}, {Msg(240, {T(false)})}, {}},
      {"/modmapinfo invocarsinefecto -0", {}, {Msg(262, {T(false)})}, {}},
      {"/modmapinfo magiasinefecto si", {}, {}, {}},
      {"/modmapinfo musica 12", {}, {Msg(269, {I(12)})}, {}},
      {"/modmapinfo musica 40000", {}, {}, {}},
      {"/modmapinfo terreno BOSQUE", {}, {Msg(241, {S("BOSQUE")})}, {}},
      {"/modmapinfo zona CIUDAD", {}, {Msg(242, {S("CIUDAD")})}, {}},
      {"/modmapinfo pk", {}, {}, {Usage(modmapinfo)}},
      {"/modmapinfo xyz 1", {}, {}, {}},
      {"/show sos", {}, {Msg(149)}, {}},
      {"/show INT", {}, {Msg(245)}, {}},
      {"/show x", {}, {}, {}},
      {"/borrar sos", {}, {Msg(244)}, {}},
      {"/borrar", {}, {}, {}},
      {"/cmsg hola", {}, {Msg(97, {S("hola")})}, {}},
      {"/cmsg   ", {}, {Msg(97, {S("  ")})}, {}},
      {"/cmsg", {}, {}, {Usage("Escriba un mensaje.")}},
      {"/comerciar", [] { UserStatus.UserDead = true; UserStatus.UserTrading = true; }, {},
       {kDeadLine}},
      {"/comerciar", [] { UserStatus.UserTrading = true; }, {},
       {{"Ya est\xE1s comerciando", 65, 190, 156, false, false}}},
      {"/comerciar", {}, {Msg(91)}, {}},
      {"/meditar", [] { UserStats.MinMAN = UserStats.MaxMAN = 40; }, {}, {}},
      {"/meditar", [] { UserStats.MinMAN = UserStats.MaxMAN = 40; UserStatus.UserDead = true; }, {},
       {}},
      {"/meditar", [] { UserStats.MinMAN = 10; UserStats.MaxMAN = 40; }, {Msg(86)}, {}},
      {"/meditar", [] { UserStats.MaxMAN = 40; UserStatus.UserDead = true; }, {}, {kDeadLine}},
      {"/fundarclan", [] { MainWindow.UserLevel = 24; }, {},
       {Usage("Para fundar un clan ten\xE9s que ser nivel 25 y tener 90 skills en liderazgo.")}},
      {"/fundarclan", [] { MainWindow.UserLevel = 25; }, {Msg(112)}, {}},
  };
  // Rows share one fixture, so each turn first puts back all the state that the rows change; a new
  // row that touches something else needs its reset added here.
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.line);
    World.CharacterTable(1).StatusLevel = 0;
    UserStatus.UserDead = false;
    // Matters to the three /comerciar rows: dead and trading prints the dead line, trading alone
    // prints its own, and neither sends 91. So death is checked first.
    UserStatus.UserTrading = false;
    // Puts mana back for the /meditar rows, one of which sets just the maximum and counts on the
    // current value being below it. With mana full, 40 of 40, the command does nothing even for a
    // dead player, so that test comes before the dead check.
    UserStats.Reset();
    // Level 24 is refused and 25 sends the request, so the /fundarclan rows pin the limit from
    // both sides.
    MainWindow.UserLevel = 1;
    // Runs after the resets, or they would undo it. The test for an empty function is needed
    // because calling one throws std::bad_function_call.
    if (c.state) c.state();
    Run(c.line);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Console(), c.console);
  }
}

// Two prompts follow each other, the text to look for and then its replacement, and one message
// leaves when both are answered. Cancelling the first ends the command before the second is asked.
TEST_F(SlashCommandTest, ReplacingAMessageAsksTwiceUnlessTheFirstIsCancelled) {
  {
    // The block ends this script before the next one is created, so the two are never active
    // together.
    ui::DialogScript script;
    // Each call pairs an answer with the prompt it belongs to; the order of the calls is the order
    // in which the prompts must appear.
    script.ExpectInput("a", "Ingrese la palabra/frase a buscar")
        .ExpectInput("b", "Texto de reemplazo:");
    Run("/reemplazarmensaje");
    // The id is the one /borrarmensaje uses. The byte is 1 here and 0 there, and two texts follow
    // in place of one, in the order they were asked for.
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(268, {B(1), S("a"), S("b")})}));
    EXPECT_EQ(script.remaining(), 0u);
  }
  ui::DialogScript cancelled;
  // An empty optional stands for cancelling the prompt, which differs from confirming an empty
  // text.
  cancelled.ExpectInput(std::nullopt, "Ingrese la palabra/frase a buscar");
  Run("/REEMPLAZARMENSAJE");
  EXPECT_TRUE(Sent().empty());
  // One prompt and no more: with the first cancelled, the replacement is not asked for.
  EXPECT_EQ(cancelled.shown().size(), 1u);
}

// /salir has a condition and a side effect that the other leaving words lack: a paralysed player
// is turned down, and a running work macro is stopped along the way. The order of the steps
// matters, because the macro has to be running during the refusal to show that the refusal leaves
// it alone.
TEST_F(SlashCommandTest, LeavingAsksTheServerUnlessParalysed) {
  ui::App::Get().InitHeadless(800, 600);
  frmMain& main = ui::Forms::Get<frmMain>();
  // Replies to the command are read through console_, while the macro's line is read from the
  // form's own RecTxt, so the two kinds of output are checked apart.
  Mod_General::SetMainConsole(&console_);
  main.Timer("macrotrabajo").SetEnabled(true);

  UserStatus.UserParalyzed = true;
  Run("/salir");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(
      Console(),
      (std::vector<ConsoleLine>{{"No puedes salir estando paralizado.", 32, 51, 223, true, true}}));
  // The refusal comes before the macro is touched, so a player who cannot leave keeps working.
  EXPECT_TRUE(main.Timer("macrotrabajo").Enabled());

  // The running work macro stops with its line, then the request goes out.
  UserStatus.UserParalyzed = false;
  Run("/SaLiR");
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(78)}));
  EXPECT_FALSE(main.Timer("macrotrabajo").Enabled());
  EXPECT_EQ(main.RecTxt().Text(), "Macro Trabajo DESACTIVADO");
  // Without this the old line would still be there and the next check could not tell whether a
  // second one was printed.
  main.RecTxt().Clear();
  Run("/salir");
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(78)}));
  EXPECT_EQ(main.RecTxt().Text(), "") << "a macro that does not run prints nothing";

  // The other leaving words only send their message.
  const IdRow others[] = {
      {"/salirclan", 79}, {"/salirparty", 122}, {"/salirtorneo", 255}, {"/abandonar", 136}};
  // /salirclan, /salirparty and /salirtorneo begin with /salir, so these rows also show that the
  // whole word is matched and not just its start: /salirclan must send 79, not the 78 of /salir.
  for (const IdRow& row : others) {
    Run(row.word);
    EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(row.id)})) << row.word;
  }
}

}  // namespace
}  // namespace chatline_test
