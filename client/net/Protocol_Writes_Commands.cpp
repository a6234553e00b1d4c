// The client message writers of the chat-line commands, the players' and the staff's.
#include <string>

#include "client/net/Protocol_Writes.h"
#include "client/net/Protocol_Writes_Message.h"

namespace Protocol_Writes {

using detail::Message;

// Turns each command into one outgoing message: a numeric id, then the arguments in a fixed order,
// then Send. Each function is a single chained expression on a temporary Message, whose field
// calls hand back a reference so that the next one can follow. The temporary dies at the
// semicolon, so no reference to it may be kept. As the constructor clears a writer that all
// messages share, one message has to be finished and sent before another is begun. The functions
// keep no state and return nothing, so a caller learns nothing here about delivery.
void WriteCmdDepositarTodo() {
  Message(4).Send();
}

void WriteCmdRetirarTodo() {
  Message(5).Send();
}

void WriteCmdDisolverClan() {
  Message(6).Send();
}

// Text is passed on without a branch, so an empty string still goes through String and the same
// sequence of calls is made for id 7 whatever the caller typed.
void WriteCmdReanudarClan(const std::string& Text) {
  Message(7).String(Text).Send();
}

// With no connection, Send leaves the message in the shared writer, and the next Message
// constructed clears it. A command issued offline is therefore not queued behind later ones by
// this code.
void WriteCmdOnline() {
  Message(77).Send();
}

void WriteCmdSalir() {
  Message(78).Send();
}

void WriteCmdSalirClan() {
  Message(79).Send();
}

void WriteCmdBalance() {
  Message(80).Send();
}

void WriteCmdQuieto() {
  Message(81).Send();
}

void WriteCmdAcompanar() {
  Message(82).Send();
}

void WriteCmdLiberar() {
  Message(83).Send();
}

void WriteCmdEntrenar() {
  Message(84).Send();
}

void WriteCmdDescansar() {
  Message(85).Send();
}

void WriteCmdMeditar() {
  Message(86).Send();
}

void WriteCmdResucitar() {
  Message(87).Send();
}

void WriteCmdCurar() {
  Message(88).Send();
}

void WriteCmdAyuda() {
  Message(89).Send();
}

void WriteCmdEst() {
  Message(90).Send();
}

void WriteCmdComerciar() {
  Message(91).Send();
}

void WriteCmdBoveda() {
  Message(92).Send();
}

void WriteCmdEnlistar() {
  Message(93).Send();
}

void WriteCmdInformacion() {
  Message(94).Send();
}

void WriteCmdRecompensa() {
  Message(95).Send();
}

void WriteCmdUptime() {
  Message(96).Send();
}

// The ids step from 96 to 98 here. They are written out one by one because the sequence has gaps,
// so a new writer's id can't be found by adding one to its neighbour's.
void WriteCmdCentinela(const std::string& Code) {
  Message(98).String(Code).Send();
}

void WriteCmdOnlineClan() {
  Message(99).Send();
}

void WriteCmdBmsg(const std::string& Text) {
  Message(100).String(Text).Send();
}

void WriteCmdRol(const std::string& Question) {
  Message(101).String(Question).Send();
}

void WriteCmdGm() {
  Message(102).Send();
}

void WriteCmdDesc(const std::string& Description) {
  Message(103).String(Description).Send();
}

void WriteCmdVoto(const std::string& Name) {
  Message(104).String(Name).Send();
}

void WriteCmdPenas(const std::string& Name) {
  Message(105).String(Name).Send();
}

// Amount goes through Int here, while the amounts of ids 109 and 110 go through Int32. The two are
// separate field calls, so one must not be swapped for the other just because the parameter types
// match.
void WriteCmdApostar(int32_t Amount) {
  Message(107).Int(Amount).Send();
}

void WriteCmdRetirarFaccion() {
  Message(108).Send();
}

// Uses Int32 for the amount, as WriteCmdDepositar does; the pair differ only in their id, 109
// against 110, so the id alone tells the two directions apart.
void WriteCmdRetirar(int32_t Amount) {
  Message(109).Int32(Amount).Send();
}

void WriteCmdDepositar(int32_t Amount) {
  Message(110).Int32(Amount).Send();
}

void WriteCmdDenunciar(const std::string& Text) {
  Message(111).String(Text).Send();
}

void WriteCmdFundarClan() {
  Message(112).Send();
}

void WriteCmdCompartirNpc() {
  Message(117).Send();
}

void WriteCmdNoCompartirNpc() {
  Message(118).Send();
}

void WriteCmdConsulta() {
  Message(119).Send();
}

void WriteCmdGmsg(const std::string& Text) {
  Message(138).String(Text).Send();
}

void WriteCmdShowName() {
  Message(139).Send();
}

void WriteCmdOnlineReal() {
  Message(140).Send();
}

void WriteCmdOnlineCaos() {
  Message(141).Send();
}

void WriteCmdIrCerca(const std::string& Name) {
  Message(142).String(Name).Send();
}

void WriteCmdHora() {
  Message(143).Send();
}

void WriteCmdDonde(const std::string& Name) {
  Message(144).String(Name).Send();
}

// Map numbers go through Int throughout these writers, unlike coordinates, which go through Int8.
void WriteCmdNene(int32_t Map) {
  Message(145).Int(Map).Send();
}

void WriteCmdTelepLoc() {
  Message(146).Send();
}

// The order is name, map, X, Y. Both coordinates keep only their low byte, so 0 to 255 pass
// intact, while an X of 300 would be written as 44 (300 - 256).
void WriteCmdTelep(const std::string& Name, int32_t Map, int32_t X, int32_t Y) {
  Message(147).String(Name).Int(Map).Int8(X).Int8(Y).Send();
}

void WriteCmdSilenciar(const std::string& Name) {
  Message(148).String(Name).Send();
}

void WriteCmdShowSos() {
  Message(149).Send();
}

void WriteCmdIra(const std::string& Name) {
  Message(151).String(Name).Send();
}

void WriteCmdInvisible() {
  Message(152).Send();
}

void WriteCmdPanelGm() {
  Message(153).Send();
}

void WriteGmPanelRefresh() {
  Message(154).Send();
}

void WriteCmdTrabajando() {
  Message(155).Send();
}

void WriteRMata() {
  Message(156).Send();
}

void WriteCmdPenar(const std::string& Name, const std::string& Reason) {
  Message(157).String(Name).String(Reason).Send();
}

// FieldCode sits between the name and the two values. Both values are written on every call, even
// when the second is empty, so the field order doesn't depend on the code.
void WriteCmdMod(const std::string& Name, int32_t FieldCode, const std::string& Value,
                 const std::string& SecondValue) {
  Message(158).String(Name).Int(FieldCode).String(Value).String(SecondValue).Send();
}

void WriteCmdInfo(const std::string& Name) {
  Message(159).String(Name).Send();
}

void WriteCmdStat(const std::string& Name) {
  Message(160).String(Name).Send();
}

void WriteCmdBal(const std::string& Name) {
  Message(161).String(Name).Send();
}

void WriteCmdInv(const std::string& Name) {
  Message(162).String(Name).Send();
}

void WriteCmdBov(const std::string& Name) {
  Message(163).String(Name).Send();
}

void WriteCmdSkills(const std::string& Name) {
  Message(164).String(Name).Send();
}

void WriteCmdRevivir(const std::string& Name) {
  Message(165).String(Name).Send();
}

void WriteCmdOnlineGm() {
  Message(166).Send();
}

void WriteCmdOnlineMap(int32_t Map) {
  Message(167).Int(Map).Send();
}

void WriteCmdPerdon(const std::string& Name) {
  Message(168).String(Name).Send();
}

void WriteCmdEchar(const std::string& Name) {
  Message(169).String(Name).Send();
}

// DropItems is an integer cut to its low byte, not a Bool field: 0 and 1 pass unchanged, but 256
// would be written as 0.
void WriteCmdEjecutar(const std::string& Name, int32_t DropItems) {
  Message(170).String(Name).Int8(DropItems).Send();
}

void WriteCmdBan(const std::string& Name, const std::string& Reason) {
  Message(171).String(Name).String(Reason).Send();
}

void WriteCmdUnban(const std::string& Name) {
  Message(172).String(Name).Send();
}

void WriteCmdSeguir() {
  Message(173).Send();
}

void WriteCmdSum(const std::string& Name) {
  Message(174).String(Name).Send();
}

void WriteCmdCc() {
  Message(175).Send();
}

void WriteSpawnListPick(int32_t Creature) {
  Message(176).Int(Creature).Send();
}

void WriteCmdResetInv() {
  Message(177).Send();
}

void WriteCmdLimpiar(int32_t Value) {
  Message(178).Int(Value).Send();
}

void WriteCmdRmsg(const std::string& Text) {
  Message(179).String(Text).Send();
}

void WriteCmdNick2Ip(const std::string& Name) {
  Message(180).String(Name).Send();
}

void WriteCmdOnClan(const std::string& Clan) {
  Message(182).String(Clan).Send();
}

// Only Map keeps more than a byte. Radius is cut like the coordinates, so 260 would be written as
// 4.
void WriteCmdCt(int32_t Map, int32_t X, int32_t Y, int32_t Radius) {
  Message(183).Int(Map).Int8(X).Int8(Y).Int8(Radius).Send();
}

void WriteCmdDt() {
  Message(184).Send();
}

void WriteCmdLluvia() {
  Message(185).Send();
}

// LongForm follows the text as its own field; it neither shortens nor alters Description here.
void WriteCmdSetDesc(const std::string& Description, bool LongForm) {
  Message(186).String(Description).Bool(LongForm).Send();
}

// Music comes before Map. Both are plain integers, so a swapped call would still compile and send
// the wrong pair.
void WriteCmdForceMidiMap(int32_t Music, int32_t Map) {
  Message(187).Int(Music).Int(Map).Send();
}

void WriteCmdForceWavMap(int32_t Sound, int32_t Map, int32_t X, int32_t Y) {
  Message(188).Int(Sound).Int(Map).Int8(X).Int8(Y).Send();
}

void WriteCmdRealMsg(const std::string& Text) {
  Message(189).String(Text).Send();
}

void WriteCmdCaosMsg(const std::string& Text) {
  Message(190).String(Text).Send();
}

void WriteCmdCiuMsg(const std::string& Text) {
  Message(191).String(Text).Send();
}

void WriteCmdCriMsg(const std::string& Text) {
  Message(192).String(Text).Send();
}

void WriteCmdTalkAs(const std::string& Text) {
  Message(193).String(Text).Send();
}

void WriteCmdMassDest() {
  Message(194).Send();
}

void WriteCmdAceptConse(const std::string& Name) {
  Message(195).String(Name).Send();
}

void WriteCmdAceptConseCaos(const std::string& Name) {
  Message(196).String(Name).Send();
}

void WriteCmdPiso() {
  Message(197).Send();
}

void WriteCmdEstupido(const std::string& Name) {
  Message(198).String(Name).Send();
}

void WriteCmdNoEstupido(const std::string& Name) {
  Message(199).String(Name).Send();
}

void WriteCmdKickConse(const std::string& Name) {
  Message(200).String(Name).Send();
}

// Setting and asking have separate ids, 201 and 202, so no special trigger value is needed to mean
// a question. The trigger itself is written as one byte.
void WriteCmdTriggerSet(int32_t Trigger) {
  Message(201).Int8(Trigger).Send();
}

void WriteCmdTriggerAsk() {
  Message(202).Send();
}

void WriteCmdBanIpList() {
  Message(203).Send();
}

void WriteCmdBanIpReload() {
  Message(204).Send();
}

void WriteCmdMiembrosClan(const std::string& Clan) {
  Message(205).String(Clan).Send();
}

void WriteCmdBanClan(const std::string& Clan) {
  Message(206).String(Clan).Send();
}

// An address and a name share one string field, and nothing in the message marks which of the two
// was given.
void WriteCmdBanIp(const std::string& AddressOrName, const std::string& Reason) {
  Message(207).String(AddressOrName).String(Reason).Send();
}

void WriteCmdCi(int32_t Object, int32_t Amount) {
  Message(209).Int(Object).Int(Amount).Send();
}

void WriteCmdDest() {
  Message(210).Send();
}

void WriteCmdNoCaos(const std::string& Name) {
  Message(211).String(Name).Send();
}

void WriteCmdNoReal(const std::string& Name) {
  Message(212).String(Name).Send();
}

void WriteCmdForceMidi(int32_t Music) {
  Message(213).Int(Music).Send();
}

void WriteCmdForceWav(int32_t Sound) {
  Message(214).Int(Sound).Send();
}

// The penalty number is a single byte between the two strings: 255 passes intact, 257 would be
// written as 1.
void WriteCmdBorrarPena(const std::string& Name, int32_t Penalty, const std::string& NewText) {
  Message(215).String(Name).Int8(Penalty).String(NewText).Send();
}

void WriteCmdBloq() {
  Message(216).Send();
}

void WriteCmdMata() {
  Message(217).Send();
}

void WriteCmdMassKill() {
  Message(218).Send();
}

void WriteCmdLastIp(const std::string& Name) {
  Message(219).String(Name).Send();
}

void WriteCmdSmsg(const std::string& Text) {
  Message(220).String(Text).Send();
}

void WriteCmdAcc(int32_t Npc) {
  Message(221).Int(Npc).Send();
}

void WriteCmdRacc(int32_t Npc) {
  Message(222).Int(Npc).Send();
}

void WriteCmdHabilitar() {
  Message(223).Send();
}

void WriteCmdConden(const std::string& Name) {
  Message(224).String(Name).Send();
}

void WriteCmdRajar(const std::string& Name) {
  Message(225).String(Name).Send();
}

void WriteCmdRajarClan(const std::string& Name) {
  Message(226).String(Name).Send();
}

void WriteCmdLastEmail(const std::string& Name) {
  Message(227).String(Name).Send();
}

// Target goes first, then Source. Both are strings, so the compiler can't catch a caller that
// reverses them.
void WriteCmdApass(const std::string& Target, const std::string& Source) {
  Message(228).String(Target).String(Source).Send();
}

void WriteCmdAemail(const std::string& Name, const std::string& Email) {
  Message(229).String(Name).String(Email).Send();
}

// The current name precedes the new one, and this order is all that tells the two apart in the
// message.
void WriteCmdAname(const std::string& OldName, const std::string& NewName) {
  Message(230).String(OldName).String(NewName).Send();
}

void WriteCmdCentinelaActivado() {
  Message(231).Send();
}

void WriteCmdDoBackup() {
  Message(232).Send();
}

void WriteCmdShowCmsg(const std::string& Clan) {
  Message(233).String(Clan).Send();
}

void WriteCmdGuardaMapa() {
  Message(234).Send();
}

// Both states share id 235, with the flag carrying the choice, so switching off is also an
// explicit message.
void WriteCmdModMapInfoPk(bool Value) {
  Message(235).Bool(Value).Send();
}

void WriteCmdModMapInfoBackup(bool Value) {
  Message(236).Bool(Value).Send();
}

// Takes text where the neighbouring map switches take a flag, so the value is forwarded exactly as
// the caller spelled it.
void WriteCmdModMapInfoRestringir(const std::string& Value) {
  Message(237).String(Value).Send();
}

void WriteCmdModMapInfoMagiaSinEfecto(bool Value) {
  Message(238).Bool(Value).Send();
}

void WriteCmdModMapInfoInvisSinEfecto(bool Value) {
  Message(239).Bool(Value).Send();
}

void WriteCmdModMapInfoResusSinEfecto(bool Value) {
  Message(240).Bool(Value).Send();
}

void WriteCmdModMapInfoTerreno(const std::string& Value) {
  Message(241).String(Value).Send();
}

void WriteCmdModMapInfoZona(const std::string& Value) {
  Message(242).String(Value).Send();
}

// This id, 262, and the 269 of the next writer lie outside the 235 to 242 run of the other map
// settings; they are grouped here by subject, not by number.
void WriteCmdModMapInfoInvocarSinEfecto(bool Value) {
  Message(262).Bool(Value).Send();
}

void WriteCmdModMapInfoMusica(int32_t Music) {
  Message(269).Int(Music).Send();
}

void WriteCmdGrabar() {
  Message(243).Send();
}

void WriteCmdBorrarSos() {
  Message(244).Send();
}

void WriteCmdShowInt() {
  Message(245).Send();
}

void WriteCmdEcharTodosPjs() {
  Message(246).Send();
}

void WriteCmdReloadNpcs() {
  Message(247).Send();
}

void WriteCmdReloadSini() {
  Message(248).Send();
}

void WriteCmdReloadHechizos() {
  Message(249).Send();
}

void WriteCmdReloadObj() {
  Message(250).Send();
}

// Each channel is one byte, in red, green, blue order. The range 0 to 255 passes intact, while 256
// would wrap to 0.
void WriteCmdChatColor(int32_t Red, int32_t Green, int32_t Blue) {
  Message(251).Int8(Red).Int8(Green).Int8(Blue).Send();
}

void WriteCmdIgnorado() {
  Message(252).Send();
}

// A count above 255 loses its upper part: 300 seconds would be written as 44.
void WriteCmdConteo(int32_t Seconds) {
  Message(253).Int8(Seconds).Send();
}

}  // namespace Protocol_Writes
