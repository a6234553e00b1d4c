// Every client message writer against the recording writer: one row per id, typed by hand from
// the client message table, and the ids seen are exactly those the client sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/core/AccountState.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Seams.h"

namespace {

using namespace Protocol_Writes;
using testsupport::WrittenField;
using testsupport::WrittenMessage;

// Short names for the expected fields of the tables below.
constexpr auto I = &WrittenField::I;
constexpr auto L = &WrittenField::L;
constexpr auto B = &WrittenField::B;
constexpr auto T = &WrittenField::T;
constexpr auto S = &WrittenField::S;

// One message of the table. The id stands both here and as the first entry of expected, so the
// test can compare the id and the complete field list separately.
struct Row {
  int32_t id;
  // Kept as a function so that building the table writes nothing. The test runs it later, after it
  // has reset the writer state and emptied the recorder for this row. The lambdas capture nothing;
  // whatever they do not pass as arguments, such as the account name, comes from the globals that
  // SetUp fills.
  std::function<void()> call;
  // The fields in the order of writing, led by the id. A message without arguments therefore still
  // has one entry.
  std::vector<WrittenField> expected;
};

// The test and the row for id 276 both seed with this value. They have to agree, because the byte
// the test draws is the one the row expects; the number itself does not matter as long as it is
// shared.
constexpr uint64_t kSeed276 = 2718;

// Several writers take part of their message from global state: the account, the machine serial,
// the client version and the clock. The fixture pins all of these to known values before the test
// and takes them back afterwards, so the expected rows can be constants and other tests in the
// same program do not see the values.
class WritersTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resets come first because a test that ran earlier in the same process may have left
    // something in these globals. Account.Reset in particular must stay ahead of the assignments
    // below, or it would wipe them.
    modNetwork::State.Reset();
    Protocol_Writes::State.Reset();
    Account.Reset();
    // The four account texts differ from each other, so a writer that swapped two of them would
    // not match. The rows for ids 8 and 10 repeat them literally; a change here has to be made
    // there too.
    Account.AccountName = "Valdor";
    Account.AccountPassword = "Pw-8xq!";
    Account.AccountEmail = "valdor@example.org";
    Account.AccountPin = "4321";
    // The serial normally depends on the machine the test runs on. The pinned text is the fourth
    // field expected in rows 8 and 10, counting the id.
    Resolution::SetMachineSerialForTests("-987654321");
    // Three different numbers, so that the rows which expect 6, 7, 9 also prove the order in which
    // the parts of the version are written.
    SetClientVersionForTests(ClientVersion{6, 7, 9});
    // Moves the clock off its origin, so a writer that sent the origin or a zero instead of the
    // current time would fail. The row for id 42 expects 86,400,000 + 1,234 = 86,401,234, so this
    // step and that row must change together.
    clock_.AdvanceMs(1234);
  }
  // The globals outlive the fixture object, so everything SetUp changed is undone here. Google
  // Test calls TearDown even when the test body has left early through a failed ASSERT, which
  // makes this the right place and not the end of the test.
  void TearDown() override {
    Resolution::SetMachineSerialForTests(std::nullopt);
    SetClientVersionForTests(std::nullopt);
    Account.Reset();
    Protocol_Writes::State.Reset();
    modNetwork::State.Reset();
  }

  // As a member, the fake clock exists before SetUp advances it and goes away only after TearDown
  // has run. Each test gets a new fixture object and with it a new clock.
  testsupport::ScopedFakeClock clock_;
};

// Builds the table in order of id. The byte for id 276 comes in as a parameter because the
// expected fields are fixed here, while the writer that draws it runs only later. A new client
// message needs a row here, and its id must then be missing from neverSent in the test; an id the
// client stops sending goes the other way.
std::vector<Row> Rows(uint8_t randomByte276) {
  // The length is given because the constructor from a plain C string would stop at the first NUL
  // and keep just "a". Five bytes are three letters and two separators: the entries are joined
  // with a NUL between them and none at the end.
  const std::string codexABC("a\0b\0c", 5);
  // Seven bytes: three letters, one NUL, three letters. Entries longer than one letter show that
  // the separator stands between entries and not between characters.
  const std::string codexTwo("uno\0dos", 7);
  // Some rows expect more than their arguments copied across. Slot 300 in row 1 arrives as 44,
  // which is 300 - 256, since only the low byte is kept. Rows 33 and 48 end in a 2 and a 0 that
  // the caller never passes. Rows 271 and 272 expect the same final 2 for true and for false,
  // whereas for WriteUsePotionAgain the flag picks the id itself: 273 for true, 274 for false.
  return {
      {0, [] { WriteKeepAlive(); }, {I(0)}},
      {1, [] { WriteSwapBankSlots(300, 40); }, {I(1), B(44), B(40)}},
      {2, [] { WriteDropOnTile(7, 9, 3, -5); }, {I(2), B(7), B(9), B(3), I(-5)}},
      {3, [] { WriteSwapInventorySlots(12, 4); }, {I(3), B(12), B(4)}},
      {4, [] { WriteCmdDepositarTodo(); }, {I(4)}},
      {5, [] { WriteCmdRetirarTodo(); }, {I(5)}},
      {6, [] { WriteCmdDisolverClan(); }, {I(6)}},
      {7, [] { WriteCmdReanudarClan(""); }, {I(7), S("")}},
      {8,
       [] { WriteCharacterLogin(); },
       {I(8), S("Valdor"), S("Pw-8xq!"), S("-987654321"), I(6), I(7), I(9)}},
      {10,
       [] {
         // The choices do not travel as one block. The first three follow the version, then comes
         // the account's email, then the fourth choice, the PIN, and last the text. The numbers 4,
         // 2, 11 and 3 are all different, so a choice put on the wrong side of the email would
         // show.
         WriteCharacterCreation(CreationChoices{4, 2, 11, 3, "3-5|7-5"});
       },
       {I(10), S("Valdor"), S("Pw-8xq!"), S("-987654321"), I(6), I(7), I(9), I(4), I(2), I(11),
        S("valdor@example.org"), I(3), S("4321"), S("3-5|7-5")}},
      {11,
       [] {
         // The text is five bytes, with the single byte 0xF1 in the middle. Adjacent literals are
         // joined only after their escapes are read, so the hex escape cannot run on into the
         // letters that follow. The expected field has the same byte, which means the writer
         // passes the text through without turning it into UTF-8.
         WriteSpeechLine(
             "Ca\xF1"
             "on");
       },
       {I(11), S("Ca\xF1"
                 "on")}},
      {12, [] { WriteShoutLine("AYUDA"); }, {I(12), S("AYUDA")}},
      {13, [] { WritePrivateLine(417, "psst"); }, {I(13), I(417), S("psst")}},
      {14, [] { WriteOwnStep(3); }, {I(14), I(3)}},
      {15, [] { WriteAskOwnPosition(); }, {I(15)}},
      {16, [] { WriteMeleeStrike(); }, {I(16)}},
      {17, [] { WriteTakeFloorObject(); }, {I(17)}},
      {18, [] { WriteAttackLockToggle(); }, {I(18)}},
      {19, [] { WriteDragLockToggle(); }, {I(19)}},
      {20, [] { WriteHomeKeyAction(); }, {I(20)}},
      {21, [] { WriteOpenClanWindow(); }, {I(21)}},
      {22, [] { WriteStatsRequest22(); }, {I(22)}},
      {23, [] { WriteStatsRequest23(); }, {I(23)}},
      {24, [] { WriteStatsRequest24(); }, {I(24)}},
      {25, [] { WriteStatsRequest25(); }, {I(25)}},
      {26, [] { WriteCloseNpcTrade(); }, {I(26)}},
      {27, [] { WriteCancelPlayerTrade(); }, {I(27)}},
      {28, [] { WriteConfirmOwnOffer(); }, {I(28)}},
      {29, [] { WriteTradeChatLine("te doy 5"); }, {I(29), S("te doy 5")}},
      {30, [] { WriteCloseVault(); }, {I(30)}},
      {31, [] { WriteAcceptPeerOffer(); }, {I(31)}},
      {32, [] { WriteRejectPeerOffer(); }, {I(32)}},
      {33, [] { WriteDropSlot(6, 100000); }, {I(33), B(6), L(100000), B(2)}},
      {34, [] { WriteSpellSlotCast(17); }, {I(34), B(17)}},
      {35, [] { WriteTileClick(50, 61); }, {I(35), B(50), B(61)}},
      {36, [] { WriteTileDoubleClick(62, 51); }, {I(36), B(62), B(51)}},
      {37, [] { WriteSkillStart(7); }, {I(37), B(7)}},
      {39, [] { WriteUseSlot(19); }, {I(39), B(19)}},
      {40, [] { WriteHerreroCraft(1024); }, {I(40), I(1024)}},
      {41, [] { WriteCarpCraft(2048); }, {I(41), I(2048)}},
      // The fake clock stands at its origin (86,400,000 ms) plus 1,234.
      {42, [] { WriteSkillTargetClick(33, 44, 13); }, {I(42), B(33), B(44), B(13), L(86401234)}},
      {43,
       [] {
         // The list at the end becomes a single text field, the entries joined by NUL as in
         // codexTwo. The number of entries is not written anywhere, so the receiver can find them
         // only by splitting at the NULs.
         WriteFoundClanDetails("desc", "Los Lobos", "www.lobos.example", {"uno", "dos"});
       },
       {I(43), S("desc"), S("Los Lobos"), S("www.lobos.example"), S(codexTwo)}},
      {44, [] { WriteEquipSlot(21); }, {I(44), B(21)}},
      {45, [] { WriteOwnTurn(4); }, {I(45), I(4)}},
      {46,
       [] {
         // There are 21 values, 10 to 30, no two alike. A value left out, repeated or moved by one
         // place would therefore change the expected list, which a row of equal numbers would not
         // reveal. The message carries no count in front of them.
         WriteSkillPointsAssigned(
             {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
       },
       {I(46), B(10), B(11), B(12), B(13), B(14), B(15), B(16), B(17), B(18), B(19),
        B(20), B(21), B(22), B(23), B(24), B(25), B(26), B(27), B(28), B(29), B(30)}},
      {47, [] { WriteTrainerSummon(3); }, {I(47), B(3)}},
      {48, [] { WriteNpcBuy(14, 500); }, {I(48), B(14), I(500), B(0)}},
      {49, [] { WriteVaultTakeItem(22, 600); }, {I(49), B(22), I(600)}},
      {50, [] { WriteNpcSell(23, 700); }, {I(50), B(23), I(700)}},
      {51, [] { WriteVaultPutItem(24, 800); }, {I(51), B(24), I(800)}},
      {52, [] { WriteSpellSlotShift(true, 9); }, {I(52), T(true), B(9)}},
      {53, [] { WriteVaultSlotShift(false, 11); }, {I(53), T(false), B(11)}},
      {54,
       [] {
         // The description goes first and the joined list second. Three entries need two
         // separators, so this row also covers an entry that has a neighbour on both sides.
         WriteClanDescriptionAndCodex("nueva", {"a", "b", "c"});
       },
       {I(54), S("nueva"), S(codexABC)}},
      {55, [] { WritePeerOfferChange(31, -70000, 21); }, {I(55), B(31), L(-70000), B(21)}},
      {56, [] { WriteClanPeaceAccept(1); }, {I(56), I(1)}},
      {57, [] { WriteClanAllianceReject(2); }, {I(57), I(2)}},
      {58, [] { WriteClanPeaceReject(3); }, {I(58), I(3)}},
      {59, [] { WriteClanAllianceAccept(4); }, {I(59), I(4)}},
      {60, [] { WriteClanPeaceProposal(12, "paz"); }, {I(60), I(12), S("paz")}},
      {61, [] { WriteClanAllianceProposal(13, "alianza"); }, {I(61), I(13), S("alianza")}},
      {62, [] { WriteClanAllianceTextAsk(5); }, {I(62), I(5)}},
      {63, [] { WriteClanPeaceTextAsk(6); }, {I(63), I(6)}},
      {64, [] { WriteClanApplicantTextAsk("Brisa"); }, {I(64), S("Brisa")}},
      {66, [] { WriteClanPeaceListAsk(); }, {I(66)}},
      {67, [] { WriteClanWarDeclaration(8); }, {I(67), I(8)}},
      {68, [] { WriteClanWebAddress("http://lobos.example"); }, {I(68), S("http://lobos.example")}},
      {69, [] { WriteClanApplicantAccept("Brisa"); }, {I(69), S("Brisa")}},
      {70, [] { WriteClanApplicantReject("Brisa", "no"); }, {I(70), S("Brisa"), S("no")}},
      {71, [] { WriteClanMemberExpel("Tormo"); }, {I(71), S("Tormo")}},
      {72, [] { WriteClanNewsText("linea1|linea2"); }, {I(72), S("linea1|linea2")}},
      {73, [] { WriteClanPersonDetailsAsk("Tormo"); }, {I(73), S("Tormo")}},
      {74, [] { WriteClanElectionsOpen(); }, {I(74)}},
      {75, [] { WriteClanApplication(9, "quiero entrar"); }, {I(75), I(9), S("quiero entrar")}},
      {76, [] { WriteClanDetailsAsk(10); }, {I(76), I(10)}},
      {77, [] { WriteCmdOnline(); }, {I(77)}},
      {78, [] { WriteCmdSalir(); }, {I(78)}},
      {79, [] { WriteCmdSalirClan(); }, {I(79)}},
      {80, [] { WriteCmdBalance(); }, {I(80)}},
      {81, [] { WriteCmdQuieto(); }, {I(81)}},
      {82, [] { WriteCmdAcompanar(); }, {I(82)}},
      {83, [] { WriteCmdLiberar(); }, {I(83)}},
      {84, [] { WriteCmdEntrenar(); }, {I(84)}},
      {85, [] { WriteCmdDescansar(); }, {I(85)}},
      {86, [] { WriteCmdMeditar(); }, {I(86)}},
      {87, [] { WriteCmdResucitar(); }, {I(87)}},
      {88, [] { WriteCmdCurar(); }, {I(88)}},
      {89, [] { WriteCmdAyuda(); }, {I(89)}},
      {90, [] { WriteCmdEst(); }, {I(90)}},
      {91, [] { WriteCmdComerciar(); }, {I(91)}},
      {92, [] { WriteCmdBoveda(); }, {I(92)}},
      {93, [] { WriteCmdEnlistar(); }, {I(93)}},
      {94, [] { WriteCmdInformacion(); }, {I(94)}},
      {95, [] { WriteCmdRecompensa(); }, {I(95)}},
      {96, [] { WriteCmdUptime(); }, {I(96)}},
      {97, [] { WriteClanChatLine("hola clan"); }, {I(97), S("hola clan")}},
      {98, [] { WriteCmdCentinela("X7"); }, {I(98), S("X7")}},
      {99, [] { WriteCmdOnlineClan(); }, {I(99)}},
      {100, [] { WriteCmdBmsg("aviso"); }, {I(100), S("aviso")}},
      {101, [] { WriteCmdRol("pregunta"); }, {I(101), S("pregunta")}},
      {102, [] { WriteCmdGm(); }, {I(102)}},
      {103, [] { WriteCmdDesc(""); }, {I(103), S("")}},
      {104, [] { WriteCmdVoto("Tormo"); }, {I(104), S("Tormo")}},
      {105, [] { WriteCmdPenas(""); }, {I(105), S("")}},
      {106,
       [] { WriteNewPasswordForm("old-pw1", "new-pw2"); },
       {I(106), S("old-pw1"), S("new-pw2")}},
      {107, [] { WriteCmdApostar(250); }, {I(107), I(250)}},
      {108, [] { WriteCmdRetirarFaccion(); }, {I(108)}},
      {109, [] { WriteCmdRetirar(1234567); }, {I(109), L(1234567)}},
      {110, [] { WriteCmdDepositar(7654321); }, {I(110), L(7654321)}},
      {111, [] { WriteCmdDenunciar("spam"); }, {I(111), S("spam")}},
      {112, [] { WriteCmdFundarClan(); }, {I(112)}},
      {113, [] { WriteClanAlignmentChoice(2); }, {I(113), I(2)}},
      {114, [] { WriteCmdPing(); }, {I(114)}},
      {115, [] { WriteCraftQuantity(40000); }, {I(115), L(40000)}},
      {117, [] { WriteCmdCompartirNpc(); }, {I(117)}},
      {118, [] { WriteCmdNoCompartirNpc(); }, {I(118)}},
      {119, [] { WriteCmdConsulta(); }, {I(119)}},
      {121, [] { WriteFightStanceKey(); }, {I(121)}},
      {122, [] { WriteCmdSalirParty(); }, {I(122)}},
      {123, [] { WritePartyMemberAction("Lia"); }, {I(123), S("Lia")}},
      {125, [] { WriteF3KeyAction(); }, {I(125)}},
      {127, [] { WritePartyAcceptRequest("Nuno"); }, {I(127), S("Nuno")}},
      {128,
       [] {
         // Five different shares, written in the order of the list and with no count before them.
         // They add up to 100, and their order is neither rising nor falling throughout, so a
         // writer that sorted them would be caught.
         WritePartyExpShares({10, 20, 30, 25, 15});
       },
       {I(128), B(10), B(20), B(30), B(25), B(15)}},
      {129, [] { WriteCmdCrearParty(); }, {I(129)}},
      {130, [] { WriteRechazarReto(""); }, {I(130), S("")}},
      {131, [] { WriteRetar("Kael"); }, {I(131), S("Kael")}},
      {132,
       [] { WriteReto2vs2("Ana", "Bo", "Cid", true, 50000, 7, false); },
       {I(132), S("Ana"), S("Bo"), S("Cid"), T(true), L(50000), I(7), T(false)}},
      // Flag values beyond 0/1 only to tell the three byte fields apart.
      {133,
       [] { WriteReto1vs1("Dax", 60000, 1, 8, 0, 2); },
       {I(133), S("Dax"), L(60000), B(1), I(8), B(0), B(2)}},
      {134, [] { WriteActivar(); }, {I(134)}},
      {135, [] { WriteDotMessage("punto"); }, {I(135), S("punto")}},
      {136, [] { WriteAbandonar(); }, {I(136)}},
      {137, [] { WriteBail(45000); }, {I(137), L(45000)}},
      {138, [] { WriteCmdGmsg("gm aviso"); }, {I(138), S("gm aviso")}},
      {139, [] { WriteCmdShowName(); }, {I(139)}},
      {140, [] { WriteCmdOnlineReal(); }, {I(140)}},
      {141, [] { WriteCmdOnlineCaos(); }, {I(141)}},
      {142, [] { WriteCmdIrCerca("Pax"); }, {I(142), S("Pax")}},
      {143, [] { WriteCmdHora(); }, {I(143)}},
      {144, [] { WriteCmdDonde("Rin"); }, {I(144), S("Rin")}},
      {145, [] { WriteCmdNene(34); }, {I(145), I(34)}},
      {146, [] { WriteCmdTelepLoc(); }, {I(146)}},
      {147, [] { WriteCmdTelep("YO", 27, 50, 51); }, {I(147), S("YO"), I(27), B(50), B(51)}},
      {148, [] { WriteCmdSilenciar("Ruido"); }, {I(148), S("Ruido")}},
      {149, [] { WriteCmdShowSos(); }, {I(149)}},
      {151, [] { WriteCmdIra("Zed"); }, {I(151), S("Zed")}},
      {152, [] { WriteCmdInvisible(); }, {I(152)}},
      {153, [] { WriteCmdPanelGm(); }, {I(153)}},
      {154, [] { WriteGmPanelRefresh(); }, {I(154)}},
      {155, [] { WriteCmdTrabajando(); }, {I(155)}},
      {156, [] { WriteRMata(); }, {I(156)}},
      {157, [] { WriteCmdPenar("Zed", "insultos"); }, {I(157), S("Zed"), S("insultos")}},
      {158, [] { WriteCmdMod("Zed", 4, "100", ""); }, {I(158), S("Zed"), I(4), S("100"), S("")}},
      {159, [] { WriteCmdInfo("Ab"); }, {I(159), S("Ab")}},
      {160, [] { WriteCmdStat("Bc"); }, {I(160), S("Bc")}},
      {161, [] { WriteCmdBal("Cd"); }, {I(161), S("Cd")}},
      {162, [] { WriteCmdInv("De"); }, {I(162), S("De")}},
      {163, [] { WriteCmdBov("Ef"); }, {I(163), S("Ef")}},
      {164, [] { WriteCmdSkills("Fg"); }, {I(164), S("Fg")}},
      {165, [] { WriteCmdRevivir("Gh"); }, {I(165), S("Gh")}},
      {166, [] { WriteCmdOnlineGm(); }, {I(166)}},
      {167, [] { WriteCmdOnlineMap(58); }, {I(167), I(58)}},
      {168, [] { WriteCmdPerdon("Lu"); }, {I(168), S("Lu")}},
      {169, [] { WriteCmdEchar("Mo"); }, {I(169), S("Mo")}},
      {170, [] { WriteCmdEjecutar("Ned", 1); }, {I(170), S("Ned"), B(1)}},
      {171, [] { WriteCmdBan("Ned", "trampas"); }, {I(171), S("Ned"), S("trampas")}},
      {172, [] { WriteCmdUnban("Ned"); }, {I(172), S("Ned")}},
      {173, [] { WriteCmdSeguir(); }, {I(173)}},
      {174, [] { WriteCmdSum("Oto"); }, {I(174), S("Oto")}},
      {175, [] { WriteCmdCc(); }, {I(175)}},
      {176, [] { WriteSpawnListPick(15); }, {I(176), I(15)}},
      {177, [] { WriteCmdResetInv(); }, {I(177)}},
      {178, [] { WriteCmdLimpiar(30); }, {I(178), I(30)}},
      {179, [] { WriteCmdRmsg("real"); }, {I(179), S("real")}},
      {180, [] { WriteCmdNick2Ip("Pia"); }, {I(180), S("Pia")}},
      {181,
       [] {
         // The address goes out as four separate fields in the order given, unlike the row for id
         // 207, where WriteCmdBanIp sends it as one text. Four different values show a reversed
         // order.
         WriteCmdIp2Nick({1, 2, 3, 4});
       },
       {I(181), B(1), B(2), B(3), B(4)}},
      {182, [] { WriteCmdOnClan("Lobos"); }, {I(182), S("Lobos")}},
      {183, [] { WriteCmdCt(70, 30, 40, 5); }, {I(183), I(70), B(30), B(40), B(5)}},
      {184, [] { WriteCmdDt(); }, {I(184)}},
      {185, [] { WriteCmdLluvia(); }, {I(185)}},
      {186, [] { WriteCmdSetDesc("desc gm", true); }, {I(186), S("desc gm"), T(true)}},
      {187, [] { WriteCmdForceMidiMap(12, 3); }, {I(187), I(12), I(3)}},
      {188, [] { WriteCmdForceWavMap(55, 9, 60, 70); }, {I(188), I(55), I(9), B(60), B(70)}},
      {189, [] { WriteCmdRealMsg("r"); }, {I(189), S("r")}},
      {190, [] { WriteCmdCaosMsg("c"); }, {I(190), S("c")}},
      {191, [] { WriteCmdCiuMsg("ci"); }, {I(191), S("ci")}},
      {192, [] { WriteCmdCriMsg("cr"); }, {I(192), S("cr")}},
      {193, [] { WriteCmdTalkAs("habla"); }, {I(193), S("habla")}},
      {194, [] { WriteCmdMassDest(); }, {I(194)}},
      {195, [] { WriteCmdAceptConse("Hi"); }, {I(195), S("Hi")}},
      {196, [] { WriteCmdAceptConseCaos("Ij"); }, {I(196), S("Ij")}},
      {197, [] { WriteCmdPiso(); }, {I(197)}},
      {198, [] { WriteCmdEstupido("Jk"); }, {I(198), S("Jk")}},
      {199, [] { WriteCmdNoEstupido("Kl"); }, {I(199), S("Kl")}},
      {200, [] { WriteCmdKickConse("Lm"); }, {I(200), S("Lm")}},
      {201, [] { WriteCmdTriggerSet(6); }, {I(201), B(6)}},
      {202, [] { WriteCmdTriggerAsk(); }, {I(202)}},
      {203, [] { WriteCmdBanIpList(); }, {I(203)}},
      {204, [] { WriteCmdBanIpReload(); }, {I(204)}},
      {205, [] { WriteCmdMiembrosClan("Lobos"); }, {I(205), S("Lobos")}},
      {206, [] { WriteCmdBanClan("Osos"); }, {I(206), S("Osos")}},
      {207, [] { WriteCmdBanIp("10.0.0.1", "abuso"); }, {I(207), S("10.0.0.1"), S("abuso")}},
      {208,
       [] {
         // Takes the same four-part form as id 181, here with values above 127, which would turn
         // negative in a signed byte, and with a zero, which must still be written as a field of
         // its own and not be skipped.
         WriteCmdUnbanIp({192, 168, 0, 77});
       },
       {I(208), B(192), B(168), B(0), B(77)}},
      {209, [] { WriteCmdCi(1001, 30); }, {I(209), I(1001), I(30)}},
      {210, [] { WriteCmdDest(); }, {I(210)}},
      {211, [] { WriteCmdNoCaos("Mn"); }, {I(211), S("Mn")}},
      {212, [] { WriteCmdNoReal("No"); }, {I(212), S("No")}},
      {213, [] { WriteCmdForceMidi(44); }, {I(213), I(44)}},
      {214, [] { WriteCmdForceWav(88); }, {I(214), I(88)}},
      {215,
       [] { WriteCmdBorrarPena("Quo", 2, "nueva pena"); },
       {I(215), S("Quo"), B(2), S("nueva pena")}},
      {216, [] { WriteCmdBloq(); }, {I(216)}},
      {217, [] { WriteCmdMata(); }, {I(217)}},
      {218, [] { WriteCmdMassKill(); }, {I(218)}},
      {219, [] { WriteCmdLastIp("Op"); }, {I(219), S("Op")}},
      {220, [] { WriteCmdSmsg("sistema"); }, {I(220), S("sistema")}},
      {221, [] { WriteCmdAcc(501); }, {I(221), I(501)}},
      {222, [] { WriteCmdRacc(502); }, {I(222), I(502)}},
      {223, [] { WriteCmdHabilitar(); }, {I(223)}},
      {224, [] { WriteCmdConden("Pq"); }, {I(224), S("Pq")}},
      {225, [] { WriteCmdRajar("Qr"); }, {I(225), S("Qr")}},
      {226, [] { WriteCmdRajarClan("Rs"); }, {I(226), S("Rs")}},
      {227, [] { WriteCmdLastEmail("St"); }, {I(227), S("St")}},
      {228, [] { WriteCmdApass("Sin", "Con"); }, {I(228), S("Sin"), S("Con")}},
      {229, [] { WriteCmdAemail("Tu", "tu@example.org"); }, {I(229), S("Tu"), S("tu@example.org")}},
      {230, [] { WriteCmdAname("Viejo", "Nuevo"); }, {I(230), S("Viejo"), S("Nuevo")}},
      {231, [] { WriteCmdCentinelaActivado(); }, {I(231)}},
      {232, [] { WriteCmdDoBackup(); }, {I(232)}},
      {233, [] { WriteCmdShowCmsg("Lobos"); }, {I(233), S("Lobos")}},
      {234, [] { WriteCmdGuardaMapa(); }, {I(234)}},
      {235, [] { WriteCmdModMapInfoPk(true); }, {I(235), T(true)}},
      {236, [] { WriteCmdModMapInfoBackup(false); }, {I(236), T(false)}},
      {237, [] { WriteCmdModMapInfoRestringir("NEWBIE"); }, {I(237), S("NEWBIE")}},
      {238, [] { WriteCmdModMapInfoMagiaSinEfecto(true); }, {I(238), T(true)}},
      {239, [] { WriteCmdModMapInfoInvisSinEfecto(false); }, {I(239), T(false)}},
      {240, [] { WriteCmdModMapInfoResusSinEfecto(true); }, {I(240), T(true)}},
      {241, [] { WriteCmdModMapInfoTerreno("BOSQUE"); }, {I(241), S("BOSQUE")}},
      {242, [] { WriteCmdModMapInfoZona("CIUDAD"); }, {I(242), S("CIUDAD")}},
      {243, [] { WriteCmdGrabar(); }, {I(243)}},
      {244, [] { WriteCmdBorrarSos(); }, {I(244)}},
      {245, [] { WriteCmdShowInt(); }, {I(245)}},
      {246, [] { WriteCmdEcharTodosPjs(); }, {I(246)}},
      {247, [] { WriteCmdReloadNpcs(); }, {I(247)}},
      {248, [] { WriteCmdReloadSini(); }, {I(248)}},
      {249, [] { WriteCmdReloadHechizos(); }, {I(249)}},
      {250, [] { WriteCmdReloadObj(); }, {I(250)}},
      {251, [] { WriteCmdChatColor(200, 100, 50); }, {I(251), B(200), B(100), B(50)}},
      {252, [] { WriteCmdIgnorado(); }, {I(252)}},
      {253, [] { WriteCmdConteo(10); }, {I(253), B(10)}},
      {254,
       [] {
         // The message has 21 fields: the id, eight single values in the order of the struct, then
         // the twelve flags one by one. The three amounts 70,000, 80,000 and 90,000 are all too
         // large for 16 bits, so a narrowed one would come out changed. The flag pattern is not
         // the same read backwards, so a reversed loop would fail too.
         WriteCreateEvent(EventRequest{
             3, 16, 70000, 1, 80000, 90000, 15, 45, {1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0}});
       },
       {I(254), B(3), B(16), L(70000), B(1), L(80000), L(90000), B(15), B(45), B(1), B(0),
        B(0),   B(1), B(0),  B(1),     B(1), B(0),     B(0),     B(0),  B(1),  B(0)}},
      {255, [] { WriteLeaveEvent(); }, {I(255)}},
      {256, [] { WriteJoinEvent(); }, {I(256)}},
      {257, [] { WriteCancelEvent(); }, {I(257)}},
      {261, [] { WritePartyChatLine("grupo"); }, {I(261), S("grupo")}},
      {262, [] { WriteCmdModMapInfoInvocarSinEfecto(true); }, {I(262), T(true)}},
      {263, [] { WriteNivel(); }, {I(263)}},
      {264, [] { WriteNivelGM(); }, {I(264)}},
      {265, [] { WriteResetCharConfirm(); }, {I(265)}},
      {266,
       [] { WriteReto3vs3("P1", "P2", "O1", "O2", "O3", false, 120000, 9, true); },
       {I(266), S("P1"), S("P2"), S("O1"), S("O2"), S("O3"), T(false), L(120000), I(9), T(true)}},
      {267,
       [] { WriteDeleteCharacterForm("Valdor", "Del-pw9", "8642", "v@example.org"); },
       {I(267), S("Valdor"), S("Del-pw9"), S("8642"), S("v@example.org")}},
      {268, [] { WriteBorrarMensaje(1, "feo", "lindo"); }, {I(268), B(1), S("feo"), S("lindo")}},
      {269, [] { WriteCmdModMapInfoMusica(33); }, {I(269), I(33)}},
      {270, [] { WriteSwitchPanel(18); }, {I(270), B(18)}},
      {271, [] { WriteUsePotion(25, true); }, {I(271), B(25), B(2)}},
      {272, [] { WriteUsePotion(26, false); }, {I(272), B(26), B(2)}},
      {273, [] { WriteUsePotionAgain(true); }, {I(273)}},
      {274, [] { WriteUsePotionAgain(false); }, {I(274)}},
      {275, [] { WriteLanzar(12); }, {I(275), B(12)}},
      {276,
       [] {
         // Seeding happens inside the call, directly before the writer. Seeding once for the whole
         // table would not do, since any draw made by an earlier row would shift the sequence and
         // the byte would no longer be the one the test worked out.
         Mod_General::SeedRandomForTests(kSeed276);
         // The flag passed as true is not itself a field. After the two coordinates the message
         // has only the drawn byte, so the writer must take exactly that one draw after the seed
         // for the row to match.
         WriteMagicTargetClick(40, 41, true);
       },
       {I(276), B(40), B(41), B(randomByte276)}},
      {277, [] { WriteCheque("CH-1"); }, {I(277), S("CH-1")}},
      {278, [] { WriteFaceChange(507); }, {I(278), I(507)}},
      {279, [] { WriteNewCharacterName("Nuevo"); }, {I(279), S("Nuevo")}},
      {280, [] { WriteNewClanName("Lobos II"); }, {I(280), S("Lobos II")}},
      {281, [] { WriteCmdQuest(); }, {I(281)}},
      {282, [] { WriteQuestInfoAccept(); }, {I(282)}},
      {283, [] { WriteCmdInfoQuest(); }, {I(283)}},
      {284, [] { WriteQuestPick(1); }, {I(284), I(1)}},
      {285, [] { WriteQuestsFormAbandon(2); }, {I(285), I(2)}},
      {286, [] { WriteCVC(1, "Lobos", 12); }, {I(286), B(1), S("Lobos"), B(12)}},
      {287, [] { WriteRetoBot(3, 7); }, {I(287), B(3), B(7)}},
      {288, [] { WriteInventoryDoubleClick(20); }, {I(288), B(20)}},
  };
}

// Runs every row on its own and then looks at the table as a whole. Per row, the recorder must
// hold one message whose id, written fields and wire bytes all agree with the row. Afterwards the
// collected ids must be exactly 0 to 288 without the listed gaps, so a forgotten row fails as
// surely as a wrong one.
TEST_F(WritersTable, EveryWriterWritesExactlyItsIdAndFields) {
  // The free-tile byte is the generator's next draw in 126..255 after the row's seed.
  Mod_General::SeedRandomForTests(kSeed276);
  // This has to come before Rows is called, which needs the result. The range 126..255 fits in
  // uint8_t, so the cast loses nothing. It must also be the first draw after the seed, and with
  // the same bounds as in the writer, to give the same value.
  const auto randomByte = static_cast<uint8_t>(Mod_General::RandomInRange(126, 255));

  // The rows never mention the recorder; it catches what the writers send simply by being alive,
  // so it must be constructed before the first call and last until the loop is done.
  testsupport::RecordingWriter recorder;
  // A set, so an id sent twice counts once. The comparison of sizes at the end is what brings a
  // repeated row to light.
  std::set<int32_t> seen;
  const std::vector<Row> rows = Rows(randomByte);
  for (const Row& row : rows) {
    // All rows share the same checks below, so without the trace a failure would not say which
    // message it belongs to. The scope ends with each turn of the loop.
    SCOPED_TRACE("id " + std::to_string(row.id));
    // Each row starts from the same writer state, whichever rows ran before it. That keeps the
    // result of a row independent of its place in the table.
    Protocol_Writes::State.Reset();
    // Without this the messages would pile up: the second row would find two of them, and front
    // would still be the first row's.
    recorder.Clear();
    row.call();
    // This must be an ASSERT, because front on an empty container is undefined. It demands exactly
    // one message, so a writer that sends nothing or sends twice fails here. The price is that the
    // whole test ends at that row, and neither the later rows nor the check of the ids is reached.
    ASSERT_EQ(recorder.messages().size(), 1u);
    // The reference is used only within this turn of the loop, before the next Clear empties the
    // recorder.
    const testsupport::SentMessage& sent = recorder.messages().front();
    EXPECT_EQ(sent.id(), row.id);
    // The whole message is compared at once, so an extra or missing field at the end fails just
    // like a wrong value. The second part of WrittenMessage must be true for id 114, the one
    // WriteCmdPing writes, and false for every other row; setting it elsewhere is as much an error
    // as leaving it out there.
    EXPECT_EQ(sent.written, (WrittenMessage{row.expected, row.id == 114}));
    // The writer's record is what the bytes carry.
    EXPECT_TRUE(testsupport::WrittenMatchesWire(sent));
    // The scripted and demo servers read it with the same kinds.
    EXPECT_TRUE(testsupport::HasClientMessageKinds(sent));
    // Collects the id that was really sent and not row.id. The final comparison thus speaks about
    // the writers' output, even when the EXPECT on the id above has already failed and the loop
    // has gone on.
    seen.insert(sent.id());
  }

  std::set<int32_t> sentIds;
  // The gaps in the numbering. Each of these ids must have no row above and, as the last check
  // demands, no field table on the reading side either.
  const std::set<int32_t> neverSent = {9, 38, 65, 116, 120, 124, 126, 150, 258, 259, 260};
  // The upper bound is inclusive: 288 is the id of the last row. Adding a message with a higher id
  // means raising it, or the new id would be seen but not expected.
  for (int32_t id = 0; id <= 288; ++id) {
    if (!neverSent.contains(id)) sentIds.insert(id);
  }
  // Checks the typed gap list itself: 289 ids from 0 to 288 less 11 gaps leave 278. Had one gap
  // been typed twice, the set would hold only 10 and this would be 279.
  EXPECT_EQ(sentIds.size(), 278u);
  EXPECT_EQ(rows.size(), sentIds.size());  // one row per id
  // Together with the equal sizes this rules out repeated rows: 278 rows that produce 278
  // different ids leave no room for a duplicate. Comparing sets also shows in the failure output
  // which ids are missing or surplus.
  EXPECT_EQ(seen, sentIds);
  // The counterpart of HasClientMessageKinds in the loop: an id that the client does not send must
  // have no entry in the table of field tags. Giving one of these ids a table without also writing
  // its row would fail here.
  for (int32_t id : neverSent) EXPECT_EQ(testsupport::ClientMessageFieldTags(id), nullptr) << id;
}

}  // namespace
