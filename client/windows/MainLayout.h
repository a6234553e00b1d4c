// Places of the main window's controls, shared by the window and the sample art generator, so
// that a face drawn on the skin and the hit area above it can never disagree. Constants only;
// rectangles are pixels of the 800 x 600 window.
#pragma once

#include <array>

#include "client/core/ScreenLayout.h"

namespace MainLayout {

using Rect = ScreenLayout::Rect;

// ---- The world view, the console and the chat lines.
inline constexpr Rect kMainViewPic = ScreenLayout::kMainView;
inline constexpr Rect kWZKAdd{6, 152, 5, 417};  // the strip left of the view
inline constexpr Rect kMiniMap = ScreenLayout::kMiniMap;
inline constexpr Rect kRecTxt = ScreenLayout::kRecTxt;
inline constexpr Rect kSendTxt = ScreenLayout::kSendTxt;
inline constexpr Rect kSendCMSTXT{9, 128, 545, 19};

// ---- The right-hand panel: its background image, the two tabs above it, the inventory grid
// and the spell list with their buttons and marks.
inline constexpr Rect kInvEqu = ScreenLayout::kInvEqu;
inline constexpr Rect kInventoryTab{568, 110, 101, 37};  // Label4
inline constexpr Rect kSpellsTab{672, 110, 107, 30};     // Label7
inline constexpr Rect kPicInv = ScreenLayout::kInventory;
inline constexpr Rect kPicHechiz{584, 150, 162, 194};
inline constexpr Rect kCmdLanzar{584, 350, 80, 24};
inline constexpr Rect kCmdInfo{668, 350, 80, 24};
inline constexpr std::array<Rect, 2> kCmdMoverHechi{{{750, 160, 16, 16}, {750, 180, 16, 16}}};
inline constexpr Rect kLblSeguro{592, 360, 17, 17};
inline constexpr Rect kLblDD{650, 360, 17, 17};
inline constexpr Rect kLblMSN{728, 352, 17, 17};

// ---- Name, level, gold, strength and agility, equipment, map name.
inline constexpr Rect kLblName = ScreenLayout::kNameLabel;
inline constexpr Rect kSkillStar{576, 48, 9, 13};  // Label1, "+"
inline constexpr Rect kLblLvl{731, 64, 30, 13};
inline constexpr Rect kLblPorcLvl{727, 64, 40, 13};
inline constexpr Rect kGldLbl{724, 427, 60, 13};
inline constexpr Rect kLblDropGold{694, 424, 20, 17};
inline constexpr Rect kLblStrg{67, 577, 30, 13};
inline constexpr Rect kLblDext{29, 577, 30, 13};
inline constexpr Rect kImgArmorIcon{240, 576, 16, 16};
inline constexpr Rect kLblArmor{258, 577, 50, 13};
inline constexpr Rect kImgHelmetIcon{314, 576, 16, 16};
inline constexpr Rect kLblHelm{332, 577, 50, 13};
inline constexpr Rect kImgShieldIcon{388, 576, 16, 16};
inline constexpr Rect kLblShielder{406, 577, 50, 13};
inline constexpr Rect kImgWeaponIcon{462, 576, 16, 16};
inline constexpr Rect kLblWeapon{480, 577, 43, 13};
inline constexpr Rect kLblMapName{600, 576, 161, 17};  // and Coord in its place
inline constexpr Rect kLblFPS{352, 8, 40, 13};
inline constexpr Rect kLblShowChat{96, 579, 140, 13};

// ---- The column of buttons and the window's own two.
inline constexpr Rect kImgPMSG{681, 439, 96, 24};
inline constexpr Rect kImgCMSG{681, 463, 96, 24};
inline constexpr Rect kImgOpciones{681, 487, 96, 24};
inline constexpr Rect kImgEstadisticas{681, 511, 96, 24};
inline constexpr Rect kImgClanes{681, 535, 96, 24};
inline constexpr Rect kLblMinimizar{568, 0, 97, 25};
inline constexpr Rect kLblCerrar{696, 0, 57, 25};

// ---- The five status values, each with its bar under it: stamina, mana, hit points, hunger,
// thirst (lblEnergia/STAShp, lblMana/MANShp, lblVida/Hpshp, lblHambre/COMIDAsp, lblSed/AGUAsp).
inline constexpr int kStatusCount = 5;
inline constexpr int kStatusX = 571;
inline constexpr int kBarWidth = 97;
inline constexpr int kStatusRowHeight = 13;
inline constexpr std::array<int, kStatusCount> kStatusTops{441, 465, 491, 515, 538};
constexpr Rect StatusRow(int i) {
  return {kStatusX, kStatusTops.at(static_cast<size_t>(i)), kBarWidth, kStatusRowHeight};
}
// The bars' own pictures (0xRRGGBB), in the same order: flat, neither pure black nor a colour
// the value texts are drawn in.
inline constexpr std::array<unsigned, kStatusCount> kBarColours{0xC8A030, 0x3C64D2, 0xC03232,
                                                                0xB07838, 0x3CA0C8};

// The ink of the values drawn over the bars and of the level (their outlines are black), and
// the spell list's ground under its light rows.
inline constexpr unsigned kValueInk = 0xF4F0E0;
inline constexpr unsigned kSpellListBack = 0x28304A;
// The consoles' ground: the console font table's colours (white the game's ordinary text) are
// chosen for a black console. The caret, when one shows, is white on it.
inline constexpr unsigned kConsoleBack = 0x000000;
inline constexpr unsigned kConsoleCaret = 0xFFFFFF;

// ---- The four status-toggle tooltip carriers (picSM 0..3) along the top band, and the letter
// each shows: resurrection lock, attack lock, spell macro, work macro.
inline constexpr int kToggleCount = 4;
constexpr Rect ToggleBox(int i) {
  return {460 + i * 20, 4, 16, 16};
}
inline constexpr std::array<const char*, kToggleCount> kToggleLetters{"R", "S", "H", "T"};
inline constexpr unsigned kToggleBack = 0x30281C;  // RGB
inline constexpr unsigned kToggleInk = 0xE0D0A0;   // RGB

}  // namespace MainLayout
