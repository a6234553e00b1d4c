// The sample client folder: every archive entry reads back through the client's own archive
// reader and picture decoder at the sizes the folder layout names, the tables hold what start-up
// needs, the map holds its landmarks, and two runs give the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/core/clsIniReader.h"
#include "client/core/modCompression.h"
#include "client/windows/SocialLayout.h"
#include "platform/gfx/Picture.h"
#include "platform/ui/Ani.h"
#include "platform/sys/Sys.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/Seams.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleClient.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleParts.h"

namespace {

namespace L = ScreenLayout;
namespace P = samplegen::palette;
using testsupport::TempClientFolder;

int32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  if (bytes == 2) return static_cast<int16_t>(v);
  return static_cast<int32_t>(v);
}

class SampleFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempClientFolder();
    samplegen::WriteSampleClient(folder_->path(), {40001, {}});
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static std::string Entry(int16_t kind, const std::string& sub, const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!modCompression::ReadArchiveEntry(kind, folder_->path() + "/" + sub, name, bytes)) {
      return "";
    }
    return std::string(bytes.begin(), bytes.end());
  }
  static gfx::Picture Picture(int16_t kind, const std::string& sub, const std::string& name) {
    const std::string bytes = Entry(kind, sub, name);
    std::string error;
    std::optional<gfx::Picture> p = gfx::DecodePicture(bytes, &error);
    EXPECT_TRUE(p.has_value()) << name << ": " << error;
    return p.value_or(gfx::Picture{});
  }
  static uint32_t Rgb(const gfx::Picture& p, int x, int y) {
    return p.argb[static_cast<size_t>(y * p.width + x)] & 0xFFFFFF;
  }

  static TempClientFolder* folder_;
};
TempClientFolder* SampleFolder::folder_ = nullptr;

struct Sized {
  const char* name;
  int w;
  int h;
};

// The sizes of the folder layout's archive table.
TEST_F(SampleFolder, EveryGraphicsTextureDecodesAtItsSize) {
  std::vector<Sized> rows = {
      {"9997.bmp", 800, 600},  {"9998.bmp", 214, 511}, {"9999.bmp", 800, 170},
      {"10006.bmp", 329, 150}, {"12173.bmp", 2, 2},    {"10007.bmp", 800, 600},
      {"10009.bmp", 800, 600}, {"10010.bmp", 800, 50}, {"10011.bmp", 800, 50},
      {"9995.bmp", 32, 32},    {"1.bmp", 224, 32},     {"2.bmp", 96, 192},
      {"3.bmp", 96, 192},      {"4.bmp", 64, 32},      {"5.bmp", 12 * 32, 32}};
  std::vector<std::string> names;  // kept alive for the rows below
  auto range = [&](int first, int last, int w, int h) {
    for (int n = first; n <= last; ++n) names.push_back(std::to_string(n) + ".bmp");
    for (int n = first; n <= last; ++n) rows.push_back({nullptr, w, h});
  };
  range(10012, 10016, 252, 108);
  range(10295, 10309, 168, 210);
  range(10312, 10326, 150, 30);
  range(10329, 10333, 111, 31);
  range(10334, 10337, 94, 33);
  range(12165, 12168, 64, 64);
  size_t named = 0;
  for (Sized& row : rows) {
    if (row.name == nullptr) row.name = names[named++].c_str();
  }
  ASSERT_EQ(rows.size(), 15u + 5 + 15 + 15 + 5 + 4 + 4);
  for (const Sized& row : rows) {
    const std::string bytes = Entry(modCompression::kGraphics, "GRAFICOS", row.name);
    ASSERT_FALSE(bytes.empty()) << row.name;
    // 24-bit, bottom-up (positive height).
    EXPECT_EQ(Le(bytes, 28, 2), 24) << row.name;
    EXPECT_EQ(Le(bytes, 22, 4), row.h) << row.name;
    const gfx::Picture p = Picture(modCompression::kGraphics, "GRAFICOS", row.name);
    EXPECT_EQ(p.width, row.w) << row.name;
    EXPECT_EQ(p.height, row.h) << row.name;
  }
}

TEST_F(SampleFolder, EveryInterfacePictureDecodesAtItsSize) {
  const Sized rows[] = {{"12176.bmp", 800, 533}, {"990.bmp", 151, 56},  {"991.bmp", 151, 56},
                        {"992.bmp", 176, 51},    {"993.bmp", 176, 51},  {"12174.png", 411, 228},
                        {"10007.bmp", 800, 600}, {"980.bmp", 800, 600}, {"979.bmp", 218, 294},
                        {"978.bmp", 218, 294},   {"f.bmp", 256, 224},   {"f_b.bmp", 256, 224},
                        {"12175.png", 329, 286}, {"968.bmp", 444, 238}, {"981.bmp", 411, 378},
                        {"977.png", 665, 592},   {"970.bmp", 307, 307}, {"999.bmp", 318, 291},
                        {"987.bmp", 287, 274},   {"988.bmp", 457, 418}};
  for (const Sized& row : rows) {
    const gfx::Picture p = Picture(modCompression::kInterface, "GRAFICOS", row.name);
    EXPECT_EQ(p.width, row.w) << row.name;
    EXPECT_EQ(p.height, row.h) << row.name;
  }
  const gfx::Picture mini = Picture(modCompression::kMinimap, "MiniMapas", "mapa1.bmp");
  EXPECT_EQ(mini.width, 100);
  EXPECT_EQ(mini.height, 100);
}

// Whole-screen pictures are drawn opaque: no pixel may be the black the loader keys away.
TEST_F(SampleFolder, ScreenPicturesHoldNoKeyedBlack) {
  const std::pair<int16_t, const char*> rows[] = {
      {modCompression::kGraphics, "9997.bmp"},   {modCompression::kGraphics, "9998.bmp"},
      {modCompression::kGraphics, "9999.bmp"},   {modCompression::kGraphics, "10006.bmp"},
      {modCompression::kGraphics, "10007.bmp"},  {modCompression::kGraphics, "10009.bmp"},
      {modCompression::kGraphics, "10011.bmp"},  {modCompression::kInterface, "980.bmp"},
      {modCompression::kInterface, "12176.bmp"}, {modCompression::kInterface, "990.bmp"}};
  for (const auto& [kind, name] : rows) {
    const gfx::Picture p = Picture(kind, "GRAFICOS", name);
    size_t keyed = 0;
    for (uint32_t px : p.argb) keyed += (px >> 24) == 0 ? 1 : 0;
    EXPECT_EQ(keyed, 0u) << name;
  }
}

TEST_F(SampleFolder, DrawnPlacesMatchTheSharedLayout) {
  const gfx::Picture menu = Picture(modCompression::kGraphics, "GRAFICOS", "9997.bmp");
  EXPECT_EQ(Rgb(menu, 60, 400), P::kMenuBackground);
  // The see-through login panel's name box is painted on the menu background.
  const L::Rect name = L::kLoginNameBox;
  EXPECT_EQ(Rgb(menu, L::kLoginPanel.x + name.x + 2, L::kLoginPanel.y + name.y + 2),
            P::kLoginFieldInside);
  const gfx::Picture panel = Picture(modCompression::kGraphics, "GRAFICOS", "9998.bmp");
  for (const L::Rect& r : {L::kConectarse, L::kCrearPj, L::kOpciones, L::kSalir}) {
    EXPECT_EQ(Rgb(panel, r.x - L::kMenuPanelX + 4, r.y + 4), P::kMenuButton) << r.y;
    EXPECT_EQ(Rgb(panel, r.x - L::kMenuPanelX + 4, r.y - 1), P::kMenuPanel) << r.y;
  }
  const gfx::Picture exit = Picture(modCompression::kGraphics, "GRAFICOS", "10006.bmp");
  EXPECT_EQ(
      Rgb(exit, L::kSalirSi.x - L::kExitQuestion.x + 4, L::kSalirSi.y - L::kExitQuestion.y + 4),
      P::kExitButton);
  const gfx::Picture data = Picture(modCompression::kGraphics, "GRAFICOS", "10009.bmp");
  for (int top : L::kDataFieldTops) {
    EXPECT_EQ(Rgb(data, L::kDataFieldLeft + 10, top - 1), P::kDataField) << top;
    EXPECT_EQ(Rgb(data, L::kDataFieldLeft + 10, top + 10), P::kDataPanel) << top;
  }
  const gfx::Picture skin = Picture(modCompression::kInterface, "GRAFICOS", "980.bmp");
  EXPECT_EQ(Rgb(skin, L::kMainView.x + 5, L::kMainView.y + 5), P::kPlainArea);
  EXPECT_EQ(Rgb(skin, L::kMainView.x + 5, L::kMainView.y - 3), P::kMainSkin);
  // The login panel picture is all key red.
  const gfx::Picture login = Picture(modCompression::kInterface, "GRAFICOS", "12174.png");
  for (uint32_t px : login.argb) ASSERT_EQ(px, 0xFFFF0000u);
}

// Bodies: the middle of the lower 32 rows is the body colour in every frame; the top 16 rows
// are keyed away so the head sits there.
TEST_F(SampleFolder, BodyAndTileSheetsHoldTheCheckedColours) {
  for (auto [name, colour] : {std::pair{"2.bmp", P::kBodyA}, std::pair{"3.bmp", P::kBodyB}}) {
    const gfx::Picture sheet = Picture(modCompression::kGraphics, "GRAFICOS", name);
    for (int heading = 0; heading < 4; ++heading) {
      for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Rgb(sheet, frame * 32 + 16, heading * 48 + 32), colour) << name;
        EXPECT_EQ(
            sheet.argb[static_cast<size_t>((heading * 48 + 8) * sheet.width + frame * 32 + 16)], 0u)
            << name;
      }
    }
  }
  const gfx::Picture tiles = Picture(modCompression::kGraphics, "GRAFICOS", "1.bmp");
  EXPECT_EQ(Rgb(tiles, 16, 16), P::kGroundA);           // graphic 2
  EXPECT_EQ(Rgb(tiles, 32 + 16, 16), P::kGroundB);      // graphic 3
  EXPECT_EQ(Rgb(tiles, 96 + 16, 16), P::kMarkerStone);  // graphic 5
}

// Each object's graphic is a still of the items texture whose whole middle is the object's own
// colour, no two alike, so a capture tells the items apart and a cursor cut at another
// rectangle shows.
TEST_F(SampleFolder, EveryObjectHasItsOwnPictureInTheItemsTexture) {
  const std::string grh = Entry(modCompression::kInits, "GRAFICOS", "graficos.ind");
  std::map<int32_t, std::vector<int32_t>> stills;  // graphic -> texture, x, y, w, h
  size_t at = 8;
  while (at + 6 <= grh.size()) {
    const int32_t n = Le(grh, at, 4);
    const int frames = Le(grh, at + 4, 2);
    at += 6;
    if (frames == 1) {
      stills[n] = {Le(grh, at, 4), Le(grh, at + 4, 2), Le(grh, at + 6, 2), Le(grh, at + 8, 2),
                   Le(grh, at + 10, 2)};
      at += 12;
    } else {
      at += static_cast<size_t>(frames) * 4 + 4;
    }
  }
  ASSERT_EQ(at, grh.size());
  EXPECT_GE(Le(grh, 4, 4), samplegen::kGrhItemFirst + 12);

  clsIniReader objects;
  objects.InitializeFromBytes(Entry(modCompression::kInits, "GRAFICOS", "obj.dat"));
  const gfx::Picture sheet = Picture(modCompression::kGraphics, "GRAFICOS", "5.bmp");
  std::set<uint32_t> colours;
  for (const samplegen::SampleObject& o : samplegen::kSampleObjects) {
    SCOPED_TRACE(o.index);
    const std::string section = "OBJ" + std::to_string(o.index);
    const int32_t graphic = std::stoi(objects.GetValue(section, "GrhIndex"));
    ASSERT_EQ(stills.count(graphic), 1u);
    const std::vector<int32_t>& still = stills.at(graphic);
    EXPECT_EQ(still, (std::vector<int32_t>{5, still[1], 0, 32, 32}));
    for (int y = 4; y < 28; ++y) {
      for (int x = 4; x < 28; ++x) ASSERT_EQ(Rgb(sheet, still[1] + x, y), o.rgb) << x << "," << y;
    }
    EXPECT_NE(Rgb(sheet, still[1], 0), o.rgb) << "the frame";
    colours.insert(o.rgb);
  }
  EXPECT_EQ(colours.size(), samplegen::kSampleObjects.size());
  // No item colour is one the grids' neighbours or the speech checks use.
  for (uint32_t taken : {P::kInventoryPanel, P::kBankSkin, P::kNpcTradeSkin, P::kPlainArea,
                         P::kSelection, P::kTransparent, uint32_t{0xFFFF00}}) {
    EXPECT_EQ(colours.count(taken), 0u) << std::hex << taken;
  }
}

// The item windows' skins draw their buttons and the frames of their grids at the places the
// windows use.
TEST_F(SampleFolder, ItemWindowSkinsDrawAtTheSharedPlaces) {
  const gfx::Picture bank = Picture(modCompression::kInterface, "GRAFICOS", "981.bmp");
  for (const L::Rect& r : {L::kBankDeposit, L::kBankWithdraw, L::kBankClose}) {
    EXPECT_EQ(Rgb(bank, r.x + 3, r.y + 3), P::kItemButton) << r.x;
    EXPECT_EQ(Rgb(bank, r.x - 3, r.y + r.h / 2), P::kBankSkin) << r.x;
  }
  EXPECT_EQ(Rgb(bank, L::kBankVault.x - 1, L::kBankVault.y + 10), P::kGridFrame);
  const gfx::Picture trade = Picture(modCompression::kInterface, "GRAFICOS", "968.bmp");
  for (const L::Rect& r : {L::kNpcTradeBuy, L::kNpcTradeSell, L::kNpcTradeClose}) {
    EXPECT_EQ(Rgb(trade, r.x + 3, r.y + 3), P::kItemButton) << r.x;
  }
  EXPECT_EQ(Rgb(trade, L::kNpcTradeGoods.x - 1, L::kNpcTradeGoods.y + 10), P::kGridFrame);
  // The trade between players is shaped by its red key.
  const gfx::Picture users = Picture(modCompression::kInterface, "GRAFICOS", "977.png");
  EXPECT_EQ(Rgb(users, 1, 1), P::kKeyRed);
  EXPECT_EQ(Rgb(users, L::kUserTradeAccept.x + 3, L::kUserTradeAccept.y + 3), P::kItemButton);
  const gfx::Picture smith = Picture(modCompression::kInterface, "GRAFICOS", "970.bmp");
  EXPECT_EQ(Rgb(smith, L::kCraftBuild.x + 3, L::kCraftBuild.y + 3), P::kItemButton);
  const gfx::Picture carpenter = Picture(modCompression::kInterface, "GRAFICOS", "999.bmp");
  EXPECT_EQ(Rgb(carpenter, L::kCarpenterBuild.x + 3, L::kCarpenterBuild.y + 3), P::kItemButton);
  const gfx::Picture trainer = Picture(modCompression::kInterface, "GRAFICOS", "987.bmp");
  EXPECT_EQ(Rgb(trainer, L::kTrainerSummon.x + 3, L::kTrainerSummon.y + 3), P::kItemButton);
}

// The social windows are borderless and their buttons bare hit areas: each skin is the window's
// size and carries a face inside the button's rectangle, on the window's own colour around it.
TEST_F(SampleFolder, SocialWindowSkinsFitTheirWindowsWithFacesAtTheButtons) {
  namespace S = SocialLayout;
  const struct {
    const char* name;
    L::Rect window;
    L::Rect button;
    uint32_t skin;
  } rows[] = {
      {"975.bmp", S::kGuildAdmWindow, S::kGuildAdmDetalles, P::kGuildSkin},
      {"973.bmp", S::kGuildFoundationWindow, S::kGuildFoundationSiguiente, P::kGuildSkin},
      {"969.bmp", S::kGuildDetailsWindow, S::kGuildDetailsConfirmar, P::kGuildSkin},
      {"974.bmp", S::kGuildLeaderWindow, S::kGuildLeaderEditarCodex, P::kGuildSkin},
      {"972.bmp", S::kGuildNewsWindow, S::kGuildNewsAceptar, P::kGuildSkin},
      {"971.bmp", S::kGuildURLWindow, S::kGuildURLAceptar, P::kGuildSkin},
      {"966.bmp", S::kGuildSolWindow, S::kGuildSolEnviar, P::kGuildSkin},
      {"989.bmp", S::kGuildBriefWindow, S::kGuildBriefOfrecerAlianza, P::kGuildSkin},
      {"986.bmp", S::kCharInfoWindow, S::kCharInfoPeticion, P::kMemberSheetSkin},
      {"997.bmp", S::kCommetWindow, S::kCommetEnviar, P::kDiplomacySkin},
      {"998.bmp", S::kCommetWindow, S::kCommetCerrar, P::kDiplomacySkin},
      {"964.bmp", S::kCommetWindow, S::kCommetEnviar, P::kDiplomacySkin},
      {"996.bmp", S::kUserRequestWindow, S::kUserRequestCerrar, P::kMemberSheetSkin},
      {"982.bmp", S::kPeacePropWindow, S::kPeacePropAceptar, P::kDiplomacySkin},
      {"995.bmp", S::kPeacePropWindow, S::kPeacePropRechazar, P::kDiplomacySkin},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string bytes = Entry(modCompression::kInterface, "GRAFICOS", row.name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Le(bytes, 28, 2), 24);
    const gfx::Picture p = Picture(modCompression::kInterface, "GRAFICOS", row.name);
    ASSERT_EQ(p.width, row.window.w);
    ASSERT_EQ(p.height, row.window.h);
    // Inside the face's 2-pixel frame there is only the face and its caption, mostly face; the
    // centre is one or the other.
    const L::Rect& b = row.button;
    int face = 0;
    int caption = 0;
    for (int y = b.y + 2; y < b.y + b.h - 2; ++y) {
      for (int x = b.x + 2; x < b.x + b.w - 2; ++x) {
        const uint32_t rgb = Rgb(p, x, y);
        face += rgb == P::kSocialButton ? 1 : 0;
        caption += rgb == P::kCaption ? 1 : 0;
      }
    }
    EXPECT_EQ(face + caption, (b.w - 4) * (b.h - 4));
    EXPECT_GT(face, 2 * caption);
    EXPECT_GT(caption, 0);
    const uint32_t centre = Rgb(p, b.x + b.w / 2, b.y + b.h / 2);
    EXPECT_TRUE(centre == P::kSocialButton || centre == P::kCaption) << std::hex << centre;
    // Just left of and below the face: the window's colour.
    EXPECT_EQ(Rgb(p, b.x - 1, b.y + b.h / 2), row.skin);
    EXPECT_EQ(Rgb(p, b.x + b.w / 2, b.y + b.h), row.skin);
  }
}

// The loose button pictures are JPEG files at their controls' sizes (an image control takes
// its picture's size), the statistics buttons under their UTF-8 names.
TEST_F(SampleFolder, ButtonPicturesAreJpegFilesAtTheirControlsSizes) {
  const std::string mas = "Bot\xC3\xB3nM\xC3\xA1s.jpg";
  const std::string menos = "Bot\xC3\xB3nMenos.jpg";
  const struct {
    std::string path;
    int w, h;
  } rows[] = {{"GRAFICOS/Button/Selected/bOkBanco.jpg", L::kBankClose.w, L::kBankClose.h},
              {"GRAFICOS/Button/Selected/bExitEstadisticas.jpg", L::kStatsClose.w, L::kStatsClose.h},
              {"GRAFICOS/Button/NonSelected/" + mas, 16, 16},
              {"GRAFICOS/Button/NonSelected/" + menos, 16, 16},
              {"GRAFICOS/Button/Selected/" + mas, 16, 16},
              {"GRAFICOS/Button/Selected/" + menos, 16, 16},
              {"GRAFICOS/Button/Selected/PMSG.jpg", 96, 24},
              {"GRAFICOS/Button/Selected/CMSG.jpg", 96, 24},
              {"GRAFICOS/Button/Party/bCreateParty.jpg", 100, 30},
              {"GRAFICOS/Button/Party/bQuitPartyS.jpg", 100, 30},
              {"GRAFICOS/Button/Party/bAcceptPartyN.jpg", 100, 30}};
  for (const auto& row : rows) {
    const std::string bytes = folder_->ReadFile(row.path);
    ASSERT_GT(bytes.size(), 4u) << row.path;
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF") << row.path;
    std::string error;
    const std::optional<gfx::Picture> p = gfx::DecodePicture(bytes, &error);
    ASSERT_TRUE(p.has_value()) << row.path << ": " << error;
    EXPECT_EQ(p->width, row.w) << row.path;
    EXPECT_EQ(p->height, row.h) << row.path;
  }
  // One folder of that name on disk: a second spelling would make the resolver's choice blind.
  int graphicsFolders = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_->path())) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    graphicsFolders += name == "graficos" ? 1 : 0;
  }
  EXPECT_EQ(graphicsFolders, 1);
}

// "Cursores WZK" has a cursor to show: two frames that take turns.
TEST_F(SampleFolder, TheGameCursorIsAnAnimatedCursorOfTwoFrames) {
  const auto parsed = ui::ParseAni(folder_->ReadFile("GRAFICOS/cur.ani"));
  ASSERT_TRUE(std::holds_alternative<ui::AniData>(parsed));
  const ui::AniData& ani = std::get<ui::AniData>(parsed);
  ASSERT_EQ(ani.frames.size(), 2u);
  EXPECT_EQ(ani.FrameAt(0), 0);
  EXPECT_EQ(ani.FrameAt(ani.durationsMs.at(0)), 1);
}

TEST_F(SampleFolder, FontsAreSolidWhiteGlyphsWithTheirDescriptors) {
  for (auto [picture, descriptor] :
       {std::pair{"f.bmp", "f_d.dat"}, std::pair{"f_b.bmp", "f_b_d.dat"}}) {
    const std::string d = Entry(modCompression::kInits, "GRAFICOS", descriptor);
    ASSERT_EQ(d.size(), 6417u) << descriptor;
    EXPECT_EQ(Le(d, 0, 4), 256);
    EXPECT_EQ(Le(d, 4, 4), 224);
    EXPECT_EQ(Le(d, 8, 4), 16);
    EXPECT_EQ(Le(d, 12, 4), 16);
    EXPECT_EQ(static_cast<uint8_t>(d[16]), 32);
    const auto width = [&](int code) { return static_cast<uint8_t>(d[17 + code]); };
    EXPECT_EQ(width(31), 0);
    for (int code : {int{'A'}, int{'m'}, int{'0'}, 0xF1 /* n with tilde */}) {
      EXPECT_GE(width(code), 3) << code;
      EXPECT_LE(width(code), 16) << code;
    }
    EXPECT_LT(width('i'), width('W'));
    for (size_t i = 17 + 256; i < d.size(); ++i) ASSERT_EQ(d[i], '\0');

    const gfx::Picture p = Picture(modCompression::kInterface, "GRAFICOS", picture);
    // Solid rendering: every pixel is ink or keyed background, never a grey fringe.
    size_t ink = 0;
    for (uint32_t px : p.argb) {
      ASSERT_TRUE(px == 0xFFFFFFFFu || px == 0u) << std::hex << px;
      ink += px != 0 ? 1 : 0;
    }
    EXPECT_GT(ink, 1000u);
    // 'A' (code 65) is cell 33: column 1, row 2; the space (cell 0) has no ink.
    auto cellInk = [&](int cell) {
      int n = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          n += p.argb[static_cast<size_t>(((cell / 16) * 16 + y) * p.width + (cell % 16) * 16 +
                                          x)] != 0;
        }
      }
      return n;
    };
    EXPECT_GT(cellInk(65 - 32), 10);
    EXPECT_EQ(cellInk(0), 0);
  }
}

// The index files read by hand at the offsets of their layout: a 263-byte header, a 16-bit
// count, then the records.
TEST_F(SampleFolder, IndexFilesHoldTheSampleBodiesAndHeads) {
  const std::string bodies = Entry(modCompression::kInits, "GRAFICOS", "personajes.ind");
  ASSERT_EQ(bodies.size(), 263u + 2 + 60 * 12);
  EXPECT_EQ(Le(bodies, 263, 2), 60);
  auto body = [&](int n, int field) { return Le(bodies, 265 + (n - 1) * 12 + field * 2, 2); };
  for (int n : {1, 21, 32, 53}) {
    EXPECT_EQ(body(n, 0), 22) << n;
    EXPECT_EQ(body(n, 3), 25) << n;
    EXPECT_EQ(body(n, 5), -32) << n;
  }
  for (int n : {2, 39, 40, 60}) EXPECT_EQ(body(n, 0), 42) << n;
  for (int n : {3, 20, 59}) EXPECT_EQ(body(n, 0), 0) << n;

  const std::string heads = Entry(modCompression::kInits, "GRAFICOS", "cabezas.ind");
  ASSERT_EQ(heads.size(), 263u + 2 + 501 * 8);
  EXPECT_EQ(Le(heads, 263, 2), 501);
  auto head = [&](int n) { return Le(heads, 265 + (n - 1) * 8, 2); };
  for (int n : {1, 71, 73, 501}) EXPECT_EQ(head(n), 50) << n;
  for (int n : {72, 170, 270, 371, 470}) EXPECT_EQ(head(n), 54) << n;

  const std::string helmets = Entry(modCompression::kInits, "GRAFICOS", "cascos.ind");
  ASSERT_EQ(helmets.size(), 263u + 2 + 2 * 8);
  EXPECT_EQ(Le(helmets, 263, 2), 2);
  const std::string fk = Entry(modCompression::kInits, "GRAFICOS", "fk.ind");
  ASSERT_EQ(fk.size(), 263u + 2 + 1);
  EXPECT_EQ(fk.back(), '\x01');
  EXPECT_EQ(Entry(modCompression::kInits, "GRAFICOS", "fxs.ind").size(), 263u + 2 + 6);

  // graficos.ind: version, count, then the ground graphic 2 as the first record.
  const std::string grh = Entry(modCompression::kInits, "GRAFICOS", "graficos.ind");
  ASSERT_GE(grh.size(), 8u + 4 + 2 + 12);
  EXPECT_GE(Le(grh, 4, 4), 57);
  EXPECT_EQ(Le(grh, 8, 4), 2);
  EXPECT_EQ(Le(grh, 12, 2), 1);
  EXPECT_EQ(Le(grh, 14, 4), 1);  // texture 1
}

TEST_F(SampleFolder, IniTablesAndOptionFilesReadBack) {
  auto ini = [&](const char* name) {
    clsIniReader reader;
    reader.InitializeFromBytes(Entry(modCompression::kInits, "GRAFICOS", name));
    return reader;
  };
  EXPECT_EQ(ini("armas.dat").GetValue("INIT", "NumArmas"), "2");
  EXPECT_EQ(ini("armas.dat").GetValue("ARMA2", "Dir4"), "0");
  EXPECT_EQ(ini("escudos.dat").GetValue("INIT", "NumEscudos"), "2");
  EXPECT_EQ(ini("escudos.dat").GetValue("ESC2", "Dir1"), "0");
  const clsIniReader objects = ini("obj.dat");
  EXPECT_EQ(objects.GetValue("INIT", "NumOBJs"), "127");
  EXPECT_EQ(objects.GetValue("OBJ3", "Name"), "Espada corta");
  EXPECT_EQ(objects.GetValue("OBJ3", "ObjType"), "2");
  EXPECT_EQ(objects.GetValue("OBJ3", "MinHit"), "2");
  EXPECT_EQ(objects.GetValue("OBJ3", "MaxHit"), "5");
  EXPECT_EQ(objects.GetValue("OBJ8", "Name"), "Poci\xF3n roja");
  EXPECT_EQ(objects.GetValue("OBJ10", "ObjType"), "24");
  EXPECT_EQ(objects.GetValue("OBJ10", "HechizoIndex"), "1");
  EXPECT_EQ(objects.GetValue("OBJ11", "ObjType"), "31");
  EXPECT_EQ(objects.GetValue("OBJ127", "ObjType"), "12");
  EXPECT_EQ(objects.GetValue("OBJ12", "Name"), "");  // the gap before the tool
  EXPECT_NE(objects.GetValue("OBJ4", "Name").find("Arco"), std::string::npos);
  const clsIniReader spells = ini("hechizos.dat");
  EXPECT_EQ(spells.GetValue("INIT", "NumeroHechizos"), "3");
  for (const char* section : {"HECHIZO1", "HECHIZO2", "HECHIZO3"}) {
    EXPECT_FALSE(spells.GetValue(section, "PalabrasMagicas").empty()) << section;
    EXPECT_GT(std::stoi(spells.GetValue(section, "ManaRequerido")), 0) << section;
    EXPECT_GT(std::stoi(spells.GetValue(section, "MinSkill")), 0) << section;
    EXPECT_GT(std::stoi(spells.GetValue(section, "StaRequerido")), 0) << section;
  }
  EXPECT_EQ(ini("npcs.dat").GetValue("INIT", "NumNpcs"), "1");
  EXPECT_EQ(ini("npcs.dat").GetValue("NPC1", "Body"), "2");
  const clsIniReader colours = ini("colores.dat");
  for (int row = 1; row <= 10; ++row) {
    const std::string s = std::to_string(row);
    ASSERT_FALSE(colours.GetValue(s, "R").empty()) << row;
    EXPECT_FALSE(colours.GetValue(s, "R") == "255" && colours.GetValue(s, "G") == "255" &&
                 colours.GetValue(s, "B") == "0")
        << "row " << row << " is the speech yellow";
  }
  // CR LF line ends, no blanks around '='.
  const std::string raw = Entry(modCompression::kInits, "GRAFICOS", "armas.dat");
  EXPECT_NE(raw.find("NumArmas=2\r\n"), std::string::npos);

  const std::string configs = folder_->Abs("init/Configs.ini");
  EXPECT_EQ(sys::GetPrivateProfileString("Server", "Port", "", 64, configs), "40001");
  EXPECT_EQ(sys::GetPrivateProfileString("Server", "Address", "", 64, configs), "127.0.0.1");
  EXPECT_EQ(sys::GetPrivateProfileString("Init", "EfectoCaida", "", 64, configs), "3");
  EXPECT_EQ(sys::GetPrivateProfileString("Init", "NoRes", "", 64, configs), "1");
  // The patch server is not configured by default; the updater then finds nothing to fetch.
  EXPECT_EQ(sys::GetPrivateProfileString("Updater", "Address", "-", 64, configs), "");
  EXPECT_EQ(folder_->ReadFile("init/Update.ini"), " 0 \r\n");
  EXPECT_EQ(
      sys::GetPrivateProfileString("MAPA1", "MusicNum", "", 64, folder_->Abs("Dat/MapMusic.ini")),
      "1");
  EXPECT_TRUE(std::filesystem::is_directory(folder_->Abs("logs")));
  EXPECT_TRUE(std::filesystem::is_empty(folder_->Abs("logs")));
  for (const char* absent :
       {"init/vo.dat", "init/BindKeys.bin", "init/accts.ini", "Configuration.toml"}) {
    EXPECT_FALSE(folder_->Exists(absent)) << absent;
  }
}

// The map file walked record by record after its layout (flags, layer 1, then the layers and
// the trigger the flags announce).
TEST_F(SampleFolder, MapHoldsItsLandmarks) {
  const std::string map = Entry(modCompression::kMaps, "Mapas", "mapa1.map");
  ASSERT_GT(map.size(), 273u);
  EXPECT_EQ(Le(map, 0, 2), 1);
  struct Tile {
    int flags = 0;
    int l[4] = {0, 0, 0, 0};
    int trigger = 0;
  };
  std::vector<Tile> tiles;
  size_t at = 273;
  while (tiles.size() < 10000 && at < map.size()) {
    Tile t;
    t.flags = static_cast<uint8_t>(map[at++]);
    t.l[0] = Le(map, at, 2);
    at += 2;
    for (int layer = 1; layer < 4; ++layer) {
      if (t.flags & (1 << layer)) {
        t.l[layer] = Le(map, at, 2);
        at += 2;
      }
    }
    if (t.flags & 16) {
      t.trigger = Le(map, at, 2);
      at += 2;
    }
    tiles.push_back(t);
  }
  ASSERT_EQ(tiles.size(), 10000u);
  EXPECT_EQ(at, map.size());
  auto tile = [&](int x, int y) { return tiles[static_cast<size_t>((y - 1) * 100 + (x - 1))]; };
  // Checker ground on free land; the start and its neighbours are free.
  for (auto [x, y] : {std::pair{50, 50}, {49, 50}, {51, 50}, {50, 49}, {50, 51}}) {
    EXPECT_EQ(tile(x, y).flags & 1, 0) << x << "," << y;
  }
  EXPECT_NE(tile(50, 50).l[0], tile(51, 50).l[0]);
  EXPECT_EQ(tile(50, 50).l[0] + tile(51, 50).l[0], 2 + 3);
  // Walls: rows and columns 1..8 and 93..100.
  for (auto [x, y] : {std::pair{8, 50}, {93, 50}, {50, 8}, {50, 93}, {1, 1}, {100, 100}}) {
    EXPECT_EQ(tile(x, y).flags & 1, 1) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{9, 50}, {92, 50}, {50, 9}, {50, 92}}) {
    EXPECT_EQ(tile(x, y).flags & 1, 0) << x << "," << y;
  }
  // The marker stone: layer 3, blocked.
  EXPECT_EQ(tile(50, 46).flags & 1, 1);
  EXPECT_EQ(tile(50, 46).l[2], 5);
  // A roofed hut with trigger 1 somewhere away from the start.
  int roofs = 0;
  for (int y = 1; y <= 100; ++y) {
    for (int x = 1; x <= 100; ++x) {
      if (tile(x, y).l[3] != 0) {
        ++roofs;
        EXPECT_EQ(tile(x, y).trigger, 1);
        EXPECT_GT(std::abs(x - 50) + std::abs(y - 50), 3);
      }
    }
  }
  EXPECT_GT(roofs, 0);

  // The servers' view read back from these bytes agrees with the generator's own table.
  std::optional<testsupport::SampleWorld> read = testsupport::SampleWorld::FromMapFile(map);
  ASSERT_TRUE(read.has_value());
  const testsupport::SampleWorld generated;
  for (int y = 1; y <= 100; ++y) {
    for (int x = 1; x <= 100; ++x) {
      ASSERT_EQ(read->Blocked(x, y), (tile(x, y).flags & 1) == 1) << x << "," << y;
      ASSERT_EQ(generated.Blocked(x, y), read->Blocked(x, y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(testsupport::SampleWorld::FromMapFile(map.substr(0, map.size() - 1)).has_value());

  const gfx::Picture mini = Picture(modCompression::kMinimap, "MiniMapas", "mapa1.bmp");
  EXPECT_EQ(Rgb(mini, 49, 45), P::kMarkerStone);
  EXPECT_EQ(Rgb(mini, 0, 0), P::kWall);
}

TEST_F(SampleFolder, SoundsAndMusicAreWellFormed) {
  for (const char* name :
       {"Click.wav", "cadenas.wav", "cupdice.wav", "23.wav", "24.wav", "50.wav", "lluviain.wav",
        "lluviaout.wav", "lluviainend.wav", "lluviaoutend.wav", "fuego.wav"}) {
    const std::string wav = folder_->ReadFile(std::string("Resources/Wav/") + name);
    ASSERT_GT(wav.size(), 44u) << name;
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(wav, 22, 2), 1) << name;      // mono
    EXPECT_EQ(Le(wav, 24, 4), 22050) << name;  // frames per second
    EXPECT_EQ(Le(wav, 34, 2), 16) << name;     // bits
    const int ms = static_cast<int>((wav.size() - 44) / 2 * 1000 / 22050);
    EXPECT_GE(ms, 100) << name;
    EXPECT_LE(ms, 1000) << name;
  }
  for (const char* name : {"6.MID", "2.MID", "1.mid"}) {
    const std::string midi = folder_->ReadFile(std::string("Resources/Midi/") + name);
    EXPECT_EQ(midi, folder_->ReadFile(std::string("Resources/Music/") + name)) << name;
    ASSERT_GT(midi.size(), 22u) << name;
    EXPECT_EQ(midi.substr(0, 4), "MThd");
    EXPECT_EQ(midi[9], 0) << "format 0";
    EXPECT_EQ(midi[11], 1) << "one track";
    int notesOn = 0;
    for (size_t i = 22; i + 2 < midi.size(); ++i) {
      notesOn += static_cast<uint8_t>(midi[i]) == 0x90 && midi[i + 2] != 0 ? 1 : 0;
    }
    EXPECT_GE(notesOn, 3) << name;
  }
}

std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string rel = std::filesystem::relative(e.path(), root).string();
    if (e.is_directory()) {
      files[rel + "/"] = "";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[rel] = bytes.str();
    }
  }
  return files;
}

TEST(SampleFolderRuns, SameOptionsGiveTheSameBytes) {
  TempClientFolder a;
  TempClientFolder b;
  samplegen::WriteSampleClient(a.path(), {7666, {}});
  samplegen::WriteSampleClient(b.path(), {7666, {}});
  const auto first = Tree(a.path());
  EXPECT_EQ(first, Tree(b.path()));
  EXPECT_GT(first.size(), 30u);
  // Only the option file depends on the port.
  samplegen::WriteSampleClient(b.path(), {50000, {}});
  const auto third = Tree(b.path());
  for (const auto& [path, bytes] : first) {
    if (path == "init/Configs.ini") {
      EXPECT_NE(third.at(path), bytes);
    } else {
      EXPECT_EQ(third.at(path), bytes) << path;
    }
  }
}

}  // namespace
