// Screen places shared by the pre-game forms and the sample art generator, so that a drawn
// button and its hit area can never disagree. Constants only.
#pragma once

#include <array>
#include <cstddef>

namespace ScreenLayout {

// A rectangle in pixels: left, top, width, height.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};
struct Point {
  int x = 0;
  int y = 0;
};

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// ---- Start menu (frmConnect). Hit tests are strict on all four sides.
inline constexpr Rect kConectarse{304, 248, 209, 81};
inline constexpr Rect kCrearPj{328, 344, 185, 73};
inline constexpr Rect kOpciones{336, 421, 169, 49};
inline constexpr Rect kSalir{352, 472, 137, 49};
inline constexpr Rect kAceptar{256, 368, 145, 49};
inline constexpr Rect kSalirSi{304, 312, 97, 41};
inline constexpr Rect kSalirNo{448, 312, 89, 41};
// The three flickering light markers (9 x 4 each); the light texture is drawn 2 x 2 there.
inline constexpr std::array<Rect, 3> kMenuLights{
    {{356, 176, 9, 4}, {400, 168, 9, 4}, {448, 192, 9, 4}}};

// The sliding menu panel (texture 9998) and the exit question (texture 10006).
inline constexpr int kMenuPanelX = 295;
inline constexpr int kMenuPanelWidth = 214;
inline constexpr int kMenuPanelHeight = 511;
inline constexpr int kPanelDownY = 580;
inline constexpr Rect kExitQuestion{245, 229, 329, 150};

// ---- Login panel (frmOldPersonaje): its place in the window and its controls, relative to it.
inline constexpr Rect kLoginPanel{194, 186, 411, 228};
inline constexpr Rect kLoginNameBox{192, 56, 167, 27};
inline constexpr Rect kLoginPasswordBox{192, 104, 167, 27};
inline constexpr Rect kLoginWaitLabel{200, 160, 73, 17};
inline constexpr Rect kLoginVolver{32, 144, 151, 56};
inline constexpr Rect kLoginAceptar{208, 144, 176, 51};
inline constexpr Rect kLoginRememberMark{272, 128, 10, 17};
inline constexpr Rect kLoginRememberLabel{288, 128, 169, 25};

// ---- Character creation (frmCrearPersonaje), first page.
inline constexpr Point kRacePicture{455, 200};  // 252 x 108
inline constexpr Point kClassPicture{42, 65};   // 168 x 210
inline constexpr Point kClassTitle{50, 30};     // 150 x 30
inline constexpr Point kRaceTitle{250, 77};     // 111 x 31
inline constexpr Rect kGenderUpper{255, 210, 94, 33};
inline constexpr Rect kGenderLower{255, 240, 94, 33};
// imgCambiaRaza(0) previous, (1) next; imgCambiaClase likewise.
inline constexpr std::array<Rect, 2> kCambiaRaza{{{455, 312, 40, 28}, {667, 312, 40, 28}}};
inline constexpr std::array<Rect, 2> kCambiaClase{{{42, 280, 40, 28}, {170, 280, 40, 28}}};
// imgCambiaSexo(0) chooses gender 2, (1) gender 1: the lower and the upper gender button.
inline constexpr std::array<Rect, 2> kCambiaSexo{{kGenderLower, kGenderUpper}};
inline constexpr Rect kTirarDados{600, 160, 110, 30};
inline constexpr Rect kCrear{620, 562, 150, 30};
inline constexpr Rect kVolver{30, 562, 150, 30};

// The 22 skill rows, in two columns of ten below the class, race and gender choices, clear of
// every other control and picture of the first page: label Skill(k) at SkillLabel(k);
// command1(2k - 2) raises skill k (button right of the value), command1(2k - 1) lowers it (left
// of the value), and the skill's caption ends left of the minus button. Skills 21 and 22 and
// their four buttons lie outside the 800-pixel view.
inline constexpr int kSkillCount = 22;
inline constexpr int kSkillsInView = 20;
inline constexpr int kSkillsPerColumn = 10;
inline constexpr std::array<int, 2> kSkillColumnX{{200, 460}};  // the labels' x
inline constexpr int kSkillFirstTop = 352;
inline constexpr int kSkillRowHeight = 20;
inline constexpr int kSkillButtonSize = 16;
inline constexpr int kSkillPlusDx = 24;    // from the label's x to the plus button's left
inline constexpr int kSkillMinusDx = -40;  // from the label's x to the minus button's left
inline constexpr int kSkillCaptionWidth = 110;  // the room a caption ends in, left of the minus
inline constexpr int kOutsideViewX = 850;  // label x of the skills beyond the view
// The class's plate ends above the skills' heading.
inline constexpr int kSkillHeadingTop = 326;

constexpr Point SkillLabel(int skill) {
  const int row = (skill - 1) % kSkillsPerColumn;
  const int x = skill > kSkillsInView
                    ? kOutsideViewX
                    : kSkillColumnX[static_cast<std::size_t>((skill - 1) / kSkillsPerColumn)];
  return {x, kSkillFirstTop + row * kSkillRowHeight};
}
// command1(index), index 0..43.
constexpr Rect SkillButton(int index) {
  const Point label = SkillLabel(index / 2 + 1);
  const int dx = index % 2 == 0 ? kSkillPlusDx : kSkillMinusDx;
  return {label.x + dx, label.y, kSkillButtonSize, kSkillButtonSize};
}
// The room skill k's caption is drawn in, right-aligned, ending 4 pixels before its minus button.
constexpr Rect SkillCaption(int skill) {
  const Rect minus = SkillButton(2 * skill - 1);
  return {minus.x - 4 - kSkillCaptionWidth, minus.y, kSkillCaptionWidth, kSkillButtonSize};
}
// Label Puntos: the free skill points, right of the second column's last row (and below the data
// page's fields, over which it is drawn too). The drawn label starts here (its width is measured
// before the bitmap fonts load).
inline constexpr Point kPuntosLabel{566, 532};

// Attribute labels 1..5: x 562, top i x 23 + 21.
inline constexpr int kAttributeLabelX = 562;
constexpr int AttributeLabelTop(int i) {
  return i * 23 + 21;
}

// ---- Character creation, data page: five drawn text fields.
inline constexpr int kDataFieldLeft = 360;
inline constexpr int kDataFieldWidth = 284;
inline constexpr int kDataFieldHeight = 22;
inline constexpr int kDataFieldMaxLength = 40;
// Tops of the name, e-mail, password, password again and PIN fields (drawn controls 3..7).
inline constexpr std::array<int, 5> kDataFieldTops{245, 281, 317, 353, 387};
// The bottom bar of both pages.
inline constexpr Rect kBottomBar{0, 557, 800, 50};

// ---- Main window (frmMain).
inline constexpr Rect kMainView{10, 152, 544, 416};
inline constexpr Rect kRecTxt{8, 30, 451, 99};
inline constexpr Rect kSendTxt{9, 130, 545, 19};
inline constexpr Rect kMiniMap{457, 29, 96, 100};
inline constexpr Rect kInvEqu{560, 112, 218, 294};
inline constexpr Rect kInventory{586, 160, 160, 192};
inline constexpr Rect kNameLabel{576, 48, 156, 41};

// ---- Loading screen (frmCargando) in the window.
inline constexpr Rect kLoadingScreen{0, 33, 800, 533};

// ---- Options screen (frmOpciones), centred in the window; places relative to it.
inline constexpr Rect kOptionsScreen{235, 157, 329, 286};
inline constexpr Rect kOptionsAudioTab{14, 40, 141, 62};
inline constexpr Rect kOptionsVideoTab{16, 120, 130, 48};
inline constexpr Rect kOptionsGeneralTab{16, 192, 136, 52};
inline constexpr Rect kOptionsAccept{215, 246, 90, 35};
// Content rows r = 0, 1, ...: box at (172, top(r) + 2, 13, 13), caption at (190, top(r), 128, 17);
// a caption without a box at (172, top(r), 146, 17).
inline constexpr int kOptionsBoxX = 172;
inline constexpr int kOptionsCaptionX = 190;
inline constexpr int kOptionsBoxSize = 13;
inline constexpr int kOptionsCaptionWidth = 128;
inline constexpr int kOptionsLinkWidth = 146;
inline constexpr int kOptionsRowHeight = 17;
constexpr int OptionsRowTop(int row) {
  return 44 + 20 * row;
}
// The volume sliders (drawn by the form: filled rectangles in two colours that are neither
// pure black nor the skin's red key) and their 14 x 10 knobs.
inline constexpr Rect kSliderMusic{190, 130, 14, 76};
inline constexpr Rect kSliderSound{260, 130, 14, 76};
inline constexpr int kKnobHeight = 10;
inline constexpr unsigned kSliderColour = 0x283040;  // RGB
inline constexpr unsigned kKnobColour = 0xD8C890;    // RGB
inline constexpr Rect kMusicCaption{176, 112, 50, 15};
inline constexpr Rect kSoundCaption{246, 112, 50, 15};

// ---- Key-binding editor (frmCambiarTeclas), centred in the window; places relative to it.
inline constexpr Rect kKeyEditor{170, 90, 459, 419};
inline constexpr int kKeyBoxHeight = 19;
// Box i (1..29) at x, y, width; bindings 19 and 24 have no box.
inline constexpr std::array<Rect, 30> kKeyBoxes{{{0, 0, 0, 0},
                                                 {95, 29, 114, kKeyBoxHeight},
                                                 {95, 50, 114, kKeyBoxHeight},
                                                 {95, 71, 114, kKeyBoxHeight},
                                                 {95, 92, 114, kKeyBoxHeight},
                                                 {336, 39, 109, kKeyBoxHeight},
                                                 {336, 73, 109, kKeyBoxHeight},
                                                 {336, 104, 109, kKeyBoxHeight},
                                                 {336, 136, 109, kKeyBoxHeight},
                                                 {336, 168, 109, kKeyBoxHeight},
                                                 {336, 200, 109, kKeyBoxHeight},
                                                 {336, 230, 109, kKeyBoxHeight},
                                                 {336, 260, 109, kKeyBoxHeight},
                                                 {336, 294, 109, kKeyBoxHeight},
                                                 {389, 325, 56, kKeyBoxHeight},
                                                 {203, 288, 29, kKeyBoxHeight},
                                                 {152, 328, 78, kKeyBoxHeight},
                                                 {196, 349, 35, kKeyBoxHeight},
                                                 {204, 308, 27, kKeyBoxHeight},
                                                 {0, 0, 0, 0},
                                                 {113, 145, 120, kKeyBoxHeight},
                                                 {128, 168, 105, kKeyBoxHeight},
                                                 {53, 190, 39, kKeyBoxHeight},
                                                 {173, 215, 60, kKeyBoxHeight},
                                                 {0, 0, 0, 0},
                                                 {336, 360, 109, kKeyBoxHeight},
                                                 {88, 235, 67, kKeyBoxHeight},
                                                 {205, 190, 28, kKeyBoxHeight},
                                                 {120, 364, 63, kKeyBoxHeight},
                                                 {152, 6, 63, kKeyBoxHeight}}};
inline constexpr Rect kKeySave{247, 393, 136, 22};
inline constexpr Rect kKeyDefault{89, 394, 137, 22};
inline constexpr Rect kKeyClose{395, 391, 62, 26};
// Room for "Trabar caminata:" in bold MS Sans Serif (96 pixels on Windows, where its bold is
// drawn one pixel wider a letter) left of box 29.
inline constexpr Rect kKeyLockCaption{54, 8, 96, 15};

// ---- In-game account dialogs, centred on the main window; places relative to each.
inline constexpr Rect kDeleteDialog{240, 134, 319, 332};
inline constexpr int kDeleteBoxWidth = 289;
inline constexpr int kDeleteBoxHeight = 19;
inline constexpr std::array<Point, 4> kDeleteBoxes{{{16, 72}, {16, 128}, {16, 192}, {16, 248}}};
inline constexpr Rect kDeleteCerrar{24, 296, 81, 33};
inline constexpr Rect kDeleteAceptar{216, 296, 81, 33};
inline constexpr Rect kPasswordDialog{301, 200, 197, 199};
inline constexpr std::array<Rect, 3> kPasswordBoxes{
    {{24, 57, 144, 17}, {25, 97, 144, 17}, {25, 137, 144, 17}}};
inline constexpr Rect kPasswordCancelar{8, 160, 81, 25};
inline constexpr Rect kPasswordAceptar{112, 160, 81, 25};

inline constexpr Rect kFaceDialog{282, 199, 235, 201};
inline constexpr Rect kFacePicture{102, 75, 41, 65};
inline constexpr std::array<Rect, 2> kFaceArrows{{{64, 88, 20, 24}, {152, 88, 20, 24}}};
inline constexpr Rect kFaceConfirm{48, 152, 64, 28};
inline constexpr Rect kFaceClose{128, 152, 64, 28};

// ---- Staff windows, centred on the 800 x 600 main window.
// The staff panel (frmPanelGm): 788 x 529 outside, its client area 782 x 505; controls are
// client-relative. The command buttons fill a grid of 7 columns, cell k at
// (kStaffGridLeft + kStaffGridStepX (k mod 7), kStaffGridTop + kStaffGridStepY (k div 7)).
inline constexpr Rect kStaffPanel{6, 35, 788, 529};
inline constexpr Rect kStaffUsers{8, 8, 320, 21};
inline constexpr Rect kStaffRefresh{336, 6, 106, 26};
inline constexpr Rect kStaffClose{668, 6, 106, 26};
// The cells are as wide as the client area allows ("/ACEPTCONSECAOS" needs 106 pixels of MS
// Sans Serif and a pixel at either side inside the button's frame), the middle column's centre
// at the window's x 400.
inline constexpr int kStaffGridColumns = 7;
inline constexpr int kStaffGridLeft = 3;
inline constexpr int kStaffGridTop = 40;
inline constexpr int kStaffGridStepX = 111;
inline constexpr int kStaffGridStepY = 46;
inline constexpr int kStaffButtonWidth = 110;
inline constexpr int kStaffButtonHeight = 40;
constexpr Rect StaffGridCell(int k) {
  return {kStaffGridLeft + kStaffGridStepX * (k % kStaffGridColumns),
          kStaffGridTop + kStaffGridStepY * (k / kStaffGridColumns), kStaffButtonWidth,
          kStaffButtonHeight};
}
// The search window (frmBuscar), borderless 250 x 300.
inline constexpr Rect kSearchWindow{275, 150, 250, 300};
inline constexpr Rect kSearchClose{226, 2, 22, 16};
inline constexpr Rect kSearchText{8, 22, 150, 20};
inline constexpr Rect kSearchAmount{166, 22, 76, 20};
inline constexpr Rect kSearchObjects{8, 48, 110, 16};
inline constexpr Rect kSearchNpcs{132, 48, 110, 16};
inline constexpr Rect kSearchList{8, 70, 234, 222};
// The spawn list (frmSpawnList), a fixed dialog 240 x 300 outside; controls client-relative.
inline constexpr Rect kSpawnWindow{280, 150, 240, 300};
inline constexpr Rect kSpawnLabel{8, 8, 218, 16};
inline constexpr Rect kSpawnList{8, 28, 218, 208};
inline constexpr Rect kSpawnSummon{8, 244, 100, 24};
inline constexpr Rect kSpawnLeave{126, 244, 100, 24};

// ---- Item windows: places in each window (window-relative), and the windows' places over the
// 800 x 600 main window.
// Bank (frmBancoObj).
inline constexpr Rect kBankWindow{194, 111, 411, 378};
inline constexpr Rect kBankVault{15, 20, 258, 161};  // 8 columns x 5 rows
inline constexpr Rect kBankUser{120, 192, 194, 161};
inline constexpr Rect kBankAmount{368, 200, 35, 19};
inline constexpr Rect kBankDeposit{369, 147, 32, 32};
inline constexpr Rect kBankWithdraw{368, 220, 32, 32};
inline constexpr Rect kBankClose{328, 338, 64, 24};
// Detail labels Bovedalbl(0..3) and Inventariolbl(0..3): left, first top, size, row step.
inline constexpr Rect kBankVaultDetail{280, 24, 120, 14};
inline constexpr Rect kBankUserDetail{15, 192, 100, 14};
inline constexpr int kBankDetailStep = 16;
// NPC trade (frmComerciar).
inline constexpr Rect kNpcTradeWindow{178, 181, 444, 238};
inline constexpr Rect kNpcTradeGoods{21, 24, 194, 169};  // 6 columns
inline constexpr Rect kNpcTradeUser{229, 25, 194, 169};
inline constexpr Rect kNpcTradeAmount{192, 208, 48, 19};
inline constexpr Rect kNpcTradeBuy{75, 202, 80, 28};
inline constexpr Rect kNpcTradeSell{283, 202, 80, 28};
inline constexpr Rect kNpcTradeClose{378, 202, 60, 28};
inline constexpr Rect kNpcTradeInfo{24, 5, 400, 14};
// Amount dialog (frmCantidad), 216 x 100 outside.
inline constexpr Rect kAmountDialog{292, 250, 216, 100};
inline constexpr Rect kAmountLabel{8, 6, 196, 16};
inline constexpr Rect kAmountText{8, 24, 196, 20};
inline constexpr Rect kAmountAccept{8, 48, 94, 24};
inline constexpr Rect kAmountAll{110, 48, 94, 24};
// Blacksmith (frmHerrero), carpenter (frmCarp) and trainer (frmEntrenador).
inline constexpr Rect kBlacksmithWindow{246, 146, 307, 307};
inline constexpr Rect kCarpenterWindow{241, 154, 318, 291};
inline constexpr Rect kTrainerWindow{256, 163, 287, 274};
// Picture boxes that work as buttons (the tabs here, the player trade's gold) show a flat face
// of these colours (RGB) with their caption.
inline constexpr unsigned kBoxFaceColour = 0x8A6A3A;
inline constexpr unsigned kBoxFaceInk = 0xF2F2F2;
// A tab whose page is not the one shown: the same face, dimmed.
inline constexpr unsigned kBoxFaceDimColour = 0x5A4630;
inline constexpr unsigned kBoxFaceDimInk = 0xB8B0A0;
inline constexpr Rect kCraftTabWeapons{24, 40, 120, 32};
inline constexpr Rect kCraftTabArmours{176, 40, 120, 32};
inline constexpr Rect kCraftList{16, 88, 272, 132};
inline constexpr Rect kCraftQuantity{120, 228, 60, 20};
inline constexpr Rect kCraftAlert{16, 250, 272, 26};
inline constexpr Rect kCraftBuild{16, 277, 120, 28};
inline constexpr Rect kCraftClose{180, 277, 110, 28};
inline constexpr Rect kCarpenterList{20, 40, 278, 150};
inline constexpr Rect kCarpenterQuantity{128, 200, 60, 20};
inline constexpr Rect kCarpenterAlert{20, 224, 278, 28};
inline constexpr Rect kCarpenterBuild{20, 256, 120, 28};
inline constexpr Rect kCarpenterClose{186, 256, 110, 28};
inline constexpr Rect kTrainerList{20, 30, 247, 180};
inline constexpr Rect kTrainerSummon{20, 226, 110, 32};  // Boton(1)
inline constexpr Rect kTrainerLeave{157, 226, 110, 32};  // Boton(0)
// Trade between players (frmComerciarUsu), 665 x 592.
inline constexpr Rect kUserTradeWindow{67, 4, 665, 592};
inline constexpr Rect kUserTradeOwn{43, 63, 160, 192};
inline constexpr Rect kUserTradeOwnGold{224, 64, 32, 32};
inline constexpr Rect kUserTradeGoldLabel{242, 74, 80, 14};
inline constexpr Rect kUserTradeOfferedGold{336, 64, 32, 32};
inline constexpr Rect kUserTradeOfferedLabel{357, 72, 80, 14};
inline constexpr Rect kUserTradeAmount{296, 158, 69, 22};
inline constexpr Rect kUserTradeAdd{292, 115, 80, 32};
inline constexpr Rect kUserTradeRemove{292, 195, 80, 32};
inline constexpr Rect kUserTradeOwnOffer{459, 63, 160, 192};
inline constexpr Rect kUserTradeConfirm{498, 264, 80, 24};
inline constexpr Rect kUserTradeWaiting{472, 293, 150, 14};
inline constexpr Rect kUserTradeOtherOffer{459, 338, 160, 192};
inline constexpr Rect kUserTradeOtherGold{356, 355, 80, 14};
inline constexpr Rect kUserTradeConsole{33, 384, 408, 108};
inline constexpr Rect kUserTradeChat{36, 510, 404, 20};
inline constexpr Rect kUserTradeAccept{456, 544, 80, 32};
inline constexpr Rect kUserTradeReject{548, 544, 80, 32};
inline constexpr Rect kUserTradeCancel{9, 550, 80, 32};

// Statistics (frmEstadisticas), 457 x 418: one row per line, RowStep apart.
inline constexpr Rect kStatsWindow{171, 91, 457, 418};
inline constexpr int kStatsRowStep = 16;
inline constexpr Rect kStatsAttribute{24, 40, 180, 14};    // Atri(1..5)
inline constexpr Rect kStatsReputation{24, 136, 200, 14};  // Label4(1..7)
inline constexpr Rect kStatsKills{24, 264, 200, 14};       // Label6(0..5)
inline constexpr Rect kStatsSkillName{236, 28, 120, 14};   // Skills(1..21), auto-sized
inline constexpr Rect kStatsSkillValue{0, 28, 28, 14};     // Text1(1..21), left follows the name
inline constexpr Rect kStatsPlus{398, 27, 16, 16};         // command1(2k - 2)
inline constexpr Rect kStatsMinus{418, 27, 16, 16};        // command1(2k - 1)
inline constexpr Rect kStatsData{24, 384, 300, 14};        // lblDATOS
inline constexpr Rect kStatsClose{352, 376, 88, 28};       // lblCerrar

// The centre of slot k (1-based) of a grid box at Box with the given number of columns, in the
// coordinates Box is given in.
constexpr Point GridCellCentre(const Rect& Box, int Columns, int Slot) {
  return {Box.x + 32 * ((Slot - 1) % Columns) + 16, Box.y + 32 * ((Slot - 1) / Columns) + 16};
}

}  // namespace ScreenLayout
