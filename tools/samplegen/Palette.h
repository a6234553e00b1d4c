// The flat colours of the generated sample art (0xRRGGBB), shared by the generator and by the
// checks that look for them on screen. None is pure black (keyed transparent at load) and none
// is pure yellow (reserved for speech).
#pragma once

#include <cstdint>

namespace samplegen::palette {

// Start menu.
inline constexpr uint32_t kMenuBackground = 0x2E4A6B;  // texture 9997
inline constexpr uint32_t kMenuPanel = 0x6B4A2E;       // texture 9998
inline constexpr uint32_t kMenuButton = 0x9C7440;
inline constexpr uint32_t kMenuTopBand = 0x1F3047;   // texture 9999
inline constexpr uint32_t kExitQuestion = 0x5A3A2A;  // texture 10006
inline constexpr uint32_t kExitButton = 0x9A6A4A;
inline constexpr uint32_t kMenuLight = 0xF0E0A0;  // texture 12173
inline constexpr uint32_t kLoginFieldFrame = 0xB8C0C8;
inline constexpr uint32_t kLoginFieldInside = 0x22364F;
inline constexpr uint32_t kCaption = 0xF2F2F2;
inline constexpr uint32_t kKeyRed = 0xFF0000;  // see-through in the red-keyed pictures

// Creation screen.
inline constexpr uint32_t kCreationBackground = 0x3A5A3A;  // texture 10007
inline constexpr uint32_t kCreationButton = 0x7A9A5A;
inline constexpr uint32_t kDataPanel = 0x4A4A5A;  // texture 10009
inline constexpr uint32_t kDataField = 0xD0D0D8;
inline constexpr uint32_t kBottomBarData = 0x30303C;   // texture 10010
inline constexpr uint32_t kBottomBarFirst = 0x2C402C;  // texture 10011
inline constexpr uint32_t kRacePicture = 0x806040;
inline constexpr uint32_t kClassPicture = 0x406080;
inline constexpr uint32_t kTitle = 0x605080;
inline constexpr uint32_t kGenderButton = 0x807060;

// World.
inline constexpr uint32_t kGroundA = 0x4C8C3C;
inline constexpr uint32_t kGroundB = 0x549442;
inline constexpr uint32_t kWall = 0x7A7A7A;
inline constexpr uint32_t kMarkerStone = 0xB05030;
inline constexpr uint32_t kRoof = 0x8A2A2A;
inline constexpr uint32_t kCoin = 0xD0B040;
inline constexpr uint32_t kPath = 0xA08A60;
inline constexpr uint32_t kBodyA = 0x3050C0;
inline constexpr uint32_t kBodyB = 0xC03080;
inline constexpr uint32_t kBodyMark = 0x202060;  // the heading mark and the stepping foot
inline constexpr uint32_t kHeadA = 0xE0B090;
inline constexpr uint32_t kHeadB = 0x9C6C50;
inline constexpr uint32_t kRain = 0x8090C0;
inline constexpr uint32_t kSelection = 0xE0E0E0;
inline constexpr uint32_t kCobbles = 0xB0A694;
inline constexpr uint32_t kMortar = 0x857C6C;
inline constexpr uint32_t kSand = 0xD8C088;
inline constexpr uint32_t kPlanks = 0x9A6A3A;
inline constexpr uint32_t kFlagstones = 0x9C9CA4;
inline constexpr uint32_t kHouseWall = 0xC4AE86;
inline constexpr uint32_t kWater = 0x2E6EA8;
inline constexpr uint32_t kFoam = 0xB8DCF0;
inline constexpr uint32_t kWood = 0x7A4E2A;
inline constexpr uint32_t kDarkWood = 0x553418;
inline constexpr uint32_t kIron = 0x5A6068;
inline constexpr uint32_t kStone = 0x8A8A8A;
inline constexpr uint32_t kLeaves = 0x2F6B2A;
inline constexpr uint32_t kPineNeedles = 0x1F5A3A;
inline constexpr uint32_t kBirchLeaves = 0x6FA040;
inline constexpr uint32_t kAutumnLeaves = 0xC0602A;
inline constexpr uint32_t kBark = 0x5C3A1E;
inline constexpr uint32_t kBirchBark = 0xE6E2D6;
inline constexpr uint32_t kAwningRed = 0xB8342E;
inline constexpr uint32_t kAwningCream = 0xEADCB8;
inline constexpr uint32_t kStraw = 0xD2B45A;
inline constexpr uint32_t kFlame = 0xF08A20;
inline constexpr uint32_t kFlameCore = 0xF8D860;
inline constexpr uint32_t kGlow = 0xE05A18;

// Windows and skins.
inline constexpr uint32_t kLoadingScreen = 0x283C28;   // 12176.bmp
inline constexpr uint32_t kMainSkin = 0x50402A;        // 980.bmp
inline constexpr uint32_t kPlainArea = 0x141414;       // the areas 980.bmp leaves plain
inline constexpr uint32_t kInventoryPanel = 0x5A4630;  // 979.bmp
inline constexpr uint32_t kSpellsPanel = 0x3A4660;     // 978.bmp
inline constexpr uint32_t kButtonRollOver = 0x8C8C50;
inline constexpr uint32_t kButtonDown = 0x5C5C30;
inline constexpr uint32_t kOptionsScreen = 0x404858;
inline constexpr uint32_t kEquipIcon = 0xA0A0B0;
inline constexpr uint32_t kCloseButton = 0x8A3A2A;  // the main window's close
inline constexpr uint32_t kTabOn = 0x7A6038;        // the panel's shown tab
inline constexpr uint32_t kTabOff = 0x4A3C28;
inline constexpr uint32_t kMarkBox = 0xD8D0B8;  // the lock marks, under their dark "X"
inline constexpr uint32_t kPlate = 0xB8A47C;    // under texts the window draws in dark ink

// Item windows (the item pictures' own colours are in SampleItems.h).
inline constexpr uint32_t kNpcTradeSkin = 0x4A3A5A;   // 968.bmp
inline constexpr uint32_t kBankSkin = 0x34483C;       // 981.bmp
inline constexpr uint32_t kUserTradeSkin = 0x3C3C58;  // 977.png, inside its red key
inline constexpr uint32_t kCraftSkin = 0x584030;      // 970.bmp, 999.bmp
inline constexpr uint32_t kTrainerSkin = 0x30485A;    // 987.bmp
inline constexpr uint32_t kStatsSkin = 0x483C30;      // 988.bmp
inline constexpr uint32_t kGridFrame = 0xC0A070;      // around the item grids and lists
inline constexpr uint32_t kItemButton = 0x8A6A3A;     // buttons drawn on the item skins
inline constexpr uint32_t kPictureButton = 0x6A5A8A;  // the loose JPEG button pictures
inline constexpr uint32_t kPictureButtonHover = 0x8A7AAA;
inline constexpr uint32_t kPictureButtonOff = 0x505050;

// Social windows (the plain frame they fall back to is 0x404040).
inline constexpr uint32_t kGuildSkin = 0x2F4A44;        // the guild windows' skins
inline constexpr uint32_t kMemberSheetSkin = 0x4A2E4E;  // 986.bmp, 996.bmp
inline constexpr uint32_t kDiplomacySkin = 0x5A2E34;    // 997, 998, 964, 982 and 995.bmp
inline constexpr uint32_t kSocialButton = 0x4E7A8C;     // button faces drawn on those skins

// The updater's background picture ("GRAFICOS/Updater.png").
inline constexpr uint32_t kUpdaterSky = 0x5A2410;
inline constexpr uint32_t kUpdaterBand = 0x3E180A;
inline constexpr uint32_t kUpdaterTrough = 0x24100A;
inline constexpr uint32_t kUpdaterFrame = 0xC08850;

// Fonts: white glyphs on black cells (the black is keyed away).
inline constexpr uint32_t kFontInk = 0xFFFFFF;
inline constexpr uint32_t kFontCell = 0x000000;
// Sprite filler: the keyed colour around bodies and heads.
inline constexpr uint32_t kTransparent = 0x000000;

}  // namespace samplegen::palette
