// The sample client folder: every archive entry reads back through the client's own archive
// reader and picture decoder at the sizes the folder layout names, the tables hold what start-up
// needs, the map holds its landmarks, and two runs give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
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
#include "client/windows/MainLayout.h"
#include "client/windows/SocialLayout.h"
#include "platform/gfx/Picture.h"
#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Ani.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/Seams.h"
#include "tools/demoserver/DemoData.h"
#include "tools/demoserver/Game.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleClient.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleParts.h"
#include "updater/UpdaterLayout.h"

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
      {"9997.bmp", 800, 600},  {"9998.bmp", 214, 511},     {"9999.bmp", 800, 170},
      {"10006.bmp", 329, 150}, {"12173.bmp", 2, 2},        {"10007.bmp", 800, 600},
      {"10009.bmp", 800, 600}, {"10010.bmp", 800, 50},     {"10011.bmp", 800, 50},
      {"9995.bmp", 32, 32},    {"1.bmp", 224, 32},         {"2.bmp", 96, 192},
      {"3.bmp", 96, 192},      {"4.bmp", 64, 32},          {"5.bmp", 12 * 32, 32},
      {"6.bmp", 7 * 32, 32},   {"7.bmp", 23 * 32, 64},     {"8.bmp", 5 * 64, 96},
      {"9.bmp", 512, 512},     {"10.bmp", 512, 512},       {"11.bmp", 128, 64},
      {"12.bmp", 96, 96},      {"13.bmp", 5 * 96, 3 * 192}, {"14.bmp", 5 * 96, 3 * 192},
      {"15.bmp", 4 * 96, 192}};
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
  range(12165, 12168, 272, 208);
  size_t named = 0;
  for (Sized& row : rows) {
    if (row.name == nullptr) row.name = names[named++].c_str();
  }
  ASSERT_EQ(rows.size(), 25u + 5 + 15 + 15 + 5 + 4 + 4);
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

// The start menu's picture is drawn whole every frame, so it must hold nothing that looks
// pressable: none of the login panel's look (its own picture carries that), no button.
TEST_F(SampleFolder, TheStartMenuPictureHoldsNoControl) {
  const gfx::Picture menu = Picture(modCompression::kGraphics, "GRAFICOS", "9997.bmp");
  EXPECT_EQ(Rgb(menu, 60, 400), P::kMenuBackground);
  const L::Rect panel = L::kLoginPanel;
  int looks = 0;
  for (int y = panel.y; y < panel.y + panel.h; ++y) {
    for (int x = panel.x; x < panel.x + panel.w; ++x) {
      const uint32_t c = Rgb(menu, x, y);
      looks += c == P::kMenuButton || c == P::kLoginFieldInside || c == P::kLoginFieldFrame ||
                       c == P::kCaption
                   ? 1
                   : 0;
    }
  }
  EXPECT_EQ(looks, 0);
}

// The sliding panel carries the menu's four plaques: one column, alike in width, height and
// spacing, each inside its button's hit area, so every pixel of a plaque presses its button; the
// panel's frame round them holds no plaque.
TEST_F(SampleFolder, TheMenuPanelsPlaquesAreOneColumnInsideTheirHitAreas) {
  const gfx::Picture panel = Picture(modCompression::kGraphics, "GRAFICOS", "9998.bmp");
  ASSERT_EQ(panel.width, L::kMenuPanelWidth);
  ASSERT_EQ(panel.height, L::kMenuPanelHeight);
  const L::Rect hits[] = {L::kConectarse, L::kCrearPj, L::kOpciones, L::kSalir};
  const L::Rect first = samplegen::MenuPlaque(0);
  EXPECT_GE(first.h, 20) << "a plaque tall enough for its caption";
  const int step = samplegen::MenuPlaque(1).y - first.y;
  EXPECT_GT(step, first.h);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const L::Rect plaque = samplegen::MenuPlaque(i);
    const L::Rect hit = hits[i];
    EXPECT_EQ(plaque.x, first.x);
    EXPECT_EQ(plaque.w, first.w);
    EXPECT_EQ(plaque.h, first.h);
    EXPECT_EQ(plaque.y, first.y + i * step);
    EXPECT_GE(plaque.x, hit.x);
    EXPECT_GE(plaque.y, hit.y);
    EXPECT_LE(plaque.x + plaque.w, hit.x + hit.w);
    EXPECT_LE(plaque.y + plaque.h, hit.y + hit.h);
    // Inside the panel, clear of its frame.
    EXPECT_GE(plaque.x - L::kMenuPanelX, 8);
    EXPECT_LE(plaque.x + plaque.w, L::kMenuPanelX + L::kMenuPanelWidth - 8);
    EXPECT_LE(plaque.y + plaque.h, L::kMenuPanelHeight - 6);
    EXPECT_EQ(Rgb(panel, plaque.x - L::kMenuPanelX + 6, plaque.y + 4), P::kMenuButton);
  }
  // Every pixel of the plaques' colour lies on a plaque.
  std::vector<L::Rect> plaques;
  for (int i = 0; i < 4; ++i) plaques.push_back(samplegen::MenuPlaque(i));
  for (int y = 0; y < panel.height; ++y) {
    for (int x = 0; x < panel.width; ++x) {
      if (Rgb(panel, x, y) != P::kMenuButton) continue;
      const int sx = x + L::kMenuPanelX;
      const bool onPlaque = std::any_of(plaques.begin(), plaques.end(), [&](const L::Rect& r) {
        return sx >= r.x && sx < r.x + r.w && y >= r.y && y < r.y + r.h;
      });
      ASSERT_TRUE(onPlaque) << x << "," << y;
    }
  }
  const gfx::Picture exit = Picture(modCompression::kGraphics, "GRAFICOS", "10006.bmp");
  EXPECT_EQ(
      Rgb(exit, L::kSalirSi.x - L::kExitQuestion.x + 4, L::kSalirSi.y - L::kExitQuestion.y + 4),
      P::kExitButton);
}

// The login panel brings its own look: red (the key) round its body, the frames of its two
// boxes, the faces of its two buttons; the accept face stays below the remember caption, which
// takes the presses where the two meet, and the boxes' wells end above the mark and caption.
TEST_F(SampleFolder, TheLoginPanelPictureCarriesItsOwnLook) {
  const gfx::Picture login = Picture(modCompression::kInterface, "GRAFICOS", "12174.png");
  ASSERT_EQ(login.width, L::kLoginPanel.w);
  ASSERT_EQ(login.height, L::kLoginPanel.h);
  EXPECT_EQ(Rgb(login, 1, 1), P::kKeyRed);
  EXPECT_EQ(Rgb(login, login.width - 2, login.height - 2), P::kKeyRed);
  for (const L::Rect& box : {L::kLoginNameBox, L::kLoginPasswordBox}) {
    EXPECT_EQ(Rgb(login, box.x - 1, box.y + box.h / 2), P::kLoginFieldFrame);
    EXPECT_EQ(Rgb(login, box.x + 4, box.y + 4), P::kLoginFieldInside);
  }
  const L::Rect back = L::kLoginVolver;
  EXPECT_EQ(Rgb(login, back.x + 4, back.y + 4), P::kMenuButton);
  const L::Rect accept = L::kLoginAceptar;
  const L::Rect label = L::kLoginRememberLabel;
  EXPECT_EQ(Rgb(login, accept.x + 4, accept.y + accept.h - 4), P::kMenuButton);
  for (int y = label.y; y < label.y + label.h; ++y) {
    for (int x = label.x; x < std::min(label.x + label.w, login.width); ++x) {
      ASSERT_NE(Rgb(login, x, y), P::kMenuButton) << x << "," << y;
    }
  }
  // The remember mark and its caption, light on the panel, stand on no part of a box's well.
  for (const L::Rect& r : {L::kLoginRememberMark, label}) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < std::min(r.x + r.w, login.width); ++x) {
        const uint32_t c = Rgb(login, x, y);
        ASSERT_TRUE(c != P::kLoginFieldFrame && c != P::kLoginFieldInside) << x << "," << y;
      }
    }
  }
}

// Where a skinned form's control is a bare hit area, the skin is all the player sees of it: each
// such control has a face of its skin's button colour filling its rectangle (the part named here
// where the form's own layout lays another control over it).
struct FaceRow {
  int16_t kind;
  const char* picture;
  const char* control;
  L::Rect place;  // in the picture's pixels
  uint32_t face;
};

L::Rect In(const L::Rect& r, const L::Rect& window) {
  return {r.x - window.x, r.y - window.y, r.w, r.h};
}

// The part of a window-relative rectangle inside the window (tabs reach above their panel).
L::Rect Clipped(const L::Rect& r, const L::Rect& window) {
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, window.w), bottom = std::min(r.y + r.h, window.h);
  return {left, top, right - left, bottom - top};
}

std::vector<FaceRow> FaceRows() {
  namespace M = MainLayout;
  const int16_t g = modCompression::kGraphics;
  const int16_t i = modCompression::kInterface;
  const L::Rect panel = M::kInvEqu;
  std::vector<FaceRow> rows = {
      {i, "980.bmp", "imgPMSG", M::kImgPMSG, P::kItemButton},
      {i, "980.bmp", "imgCMSG", M::kImgCMSG, P::kItemButton},
      {i, "980.bmp", "imgOpciones", M::kImgOpciones, P::kItemButton},
      {i, "980.bmp", "imgEstadisticas", M::kImgEstadisticas, P::kItemButton},
      {i, "980.bmp", "imgClanes", M::kImgClanes, P::kItemButton},
      {i, "980.bmp", "lblMinimizar", M::kLblMinimizar, P::kItemButton},
      {i, "980.bmp", "lblCerrar", M::kLblCerrar, P::kCloseButton},
      // Below imgPMSG, which lies over its bottom rows.
      {i,
       "980.bmp",
       "lblDropGold",
       {M::kLblDropGold.x, M::kLblDropGold.y, M::kLblDropGold.w, M::kImgPMSG.y - M::kLblDropGold.y},
       P::kItemButton},
      {i, "979.bmp", "Label4", Clipped(In(M::kInventoryTab, panel), panel), P::kTabOn},
      {i, "979.bmp", "Label7", Clipped(In(M::kSpellsTab, panel), panel), P::kTabOff},
      {i, "979.bmp", "lblSeguro", In(M::kLblSeguro, panel), P::kMarkBox},
      {i, "979.bmp", "lblDD", In(M::kLblDD, panel), P::kMarkBox},
      {i, "978.bmp", "Label4", Clipped(In(M::kInventoryTab, panel), panel), P::kTabOff},
      {i, "978.bmp", "Label7", Clipped(In(M::kSpellsTab, panel), panel), P::kTabOn},
      {i, "978.bmp", "CmdLanzar", In(M::kCmdLanzar, panel), P::kItemButton},
      {i, "978.bmp", "cmdInfo", In(M::kCmdInfo, panel), P::kItemButton},
      {i, "978.bmp", "cmdMoverHechi(0)", In(M::kCmdMoverHechi[0], panel), P::kItemButton},
      {i, "978.bmp", "cmdMoverHechi(1)", In(M::kCmdMoverHechi[1], panel), P::kItemButton},
      {g, "10006.bmp", "imgSalirSi", In(L::kSalirSi, L::kExitQuestion), P::kExitButton},
      {g, "10006.bmp", "imgSalirNo", In(L::kSalirNo, L::kExitQuestion), P::kExitButton},
      {g, "10007.bmp", "imgCambiaClase(0)", L::kCambiaClase[0], P::kCreationButton},
      {g, "10007.bmp", "imgCambiaClase(1)", L::kCambiaClase[1], P::kCreationButton},
      {g, "10007.bmp", "imgCambiaRaza(0)", L::kCambiaRaza[0], P::kCreationButton},
      {g, "10007.bmp", "imgCambiaRaza(1)", L::kCambiaRaza[1], P::kCreationButton},
      {g, "10007.bmp", "imgTirarDados", L::kTirarDados, P::kCreationButton},
      {g, "10010.bmp", "imgVolver", In(L::kVolver, L::kBottomBar), P::kCreationButton},
      {g, "10010.bmp", "imgCrear", In(L::kCrear, L::kBottomBar), P::kCreationButton},
      {g, "10011.bmp", "imgVolver", In(L::kVolver, L::kBottomBar), P::kCreationButton},
      {g, "10011.bmp", "imgCrear", In(L::kCrear, L::kBottomBar), P::kCreationButton},
      {i, "12174.png", "imgVolver", L::kLoginVolver, P::kMenuButton},
      {i, "12175.png", "OAudio", L::kOptionsAudioTab, P::kItemButton},
      {i, "12175.png", "Ovideo", L::kOptionsVideoTab, P::kItemButton},
      {i, "12175.png", "Ogeneral", L::kOptionsGeneralTab, P::kItemButton},
      {i, "12175.png", "OAceptar", L::kOptionsAccept, P::kItemButton},
      {i, "12177.bmp", "DirPJ(0)", L::kFaceArrows[0], P::kItemButton},
      {i, "12177.bmp", "DirPJ(1)", L::kFaceArrows[1], P::kItemButton},
      {i, "12177.bmp", "ImgCambiarHead", L::kFaceConfirm, P::kItemButton},
      {i, "12177.bmp", "imgCerrar", L::kFaceClose, P::kItemButton},
      {i, "976.bmp", "ImgCancelar", L::kPasswordCancelar, P::kItemButton},
      {i, "976.bmp", "imgAceptar", L::kPasswordAceptar, P::kItemButton},
      {i, "988.bmp", "lblCerrar", L::kStatsClose, P::kItemButton},
  };
  for (int button = 0; button < 4; ++button) {
    // The plaques lie inside the buttons' areas (TheMenuPanelsPlaquesAreOneColumnInsideTheir-
    // HitAreas); the panel's x is kMenuPanelX.
    const L::Rect r = samplegen::MenuPlaque(button);
    rows.push_back(
        {g, "9998.bmp", "menu button", {r.x - L::kMenuPanelX, r.y, r.w, r.h}, P::kMenuButton});
  }
  for (int index = 0; index < 2 * L::kSkillsInView; ++index) {
    rows.push_back({g, "10007.bmp", "command1", L::SkillButton(index), P::kCreationButton});
  }
  return rows;
}

TEST_F(SampleFolder, EveryBareControlOfASkinnedFormHasAFace) {
  std::map<std::string, gfx::Picture> pictures;
  for (const FaceRow& row : FaceRows()) {
    SCOPED_TRACE(std::string(row.picture) + " " + row.control);
    if (!pictures.count(row.picture)) {
      pictures[row.picture] = Picture(row.kind, "GRAFICOS", row.picture);
    }
    const gfx::Picture& p = pictures[row.picture];
    const L::Rect& r = row.place;
    ASSERT_GE(r.x, 0);
    ASSERT_GE(r.y, 0);
    ASSERT_LE(r.x + r.w, p.width);
    ASSERT_LE(r.y + r.h, p.height);
    // Inside the face's frame: mostly the face's colour (the rest is its caption or sign).
    int face = 0, area = 0;
    for (int y = r.y + 3; y < r.y + r.h - 3; ++y) {
      for (int x = r.x + 3; x < r.x + r.w - 3; ++x) {
        face += Rgb(p, x, y) == row.face ? 1 : 0;
        ++area;
      }
    }
    EXPECT_GT(face, area * 3 / 5);
  }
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
  // Grass is mostly its own colour (with blades of other shades), the standing stone's face its.
  const gfx::Picture tiles = Picture(modCompression::kGraphics, "GRAFICOS", "1.bmp");
  for (const auto& [left, colour] : {std::pair{0, P::kGroundA}, std::pair{32, P::kGroundB}}) {
    int own = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) own += Rgb(tiles, left + x, y) == colour ? 1 : 0;
    }
    EXPECT_GT(own, 32 * 32 * 9 / 10) << left;
    EXPECT_EQ(Rgb(tiles, left + 4, 4), colour) << left;
  }
  EXPECT_EQ(Rgb(tiles, 96 + 16, 16), P::kMarkerStone);  // graphic 5
}

// Each object's graphic is a still of the items texture whose whole middle is the object's own
// colour, no two alike, so a capture tells the items apart and a cursor cut at another
// rectangle shows.
// "graficos.ind" read by hand: each still's texture, x, y, w, h, and each animation's frames.
struct GraphicRecords {
  std::map<int32_t, std::vector<int32_t>> stills;
  std::map<int32_t, std::vector<int32_t>> animations;
  size_t end = 0;  // where the reading stopped
};
GraphicRecords ReadGraphics(const std::string& grh) {
  GraphicRecords out;
  size_t at = 8;
  while (at + 6 <= grh.size()) {
    const int32_t n = Le(grh, at, 4);
    const int frames = Le(grh, at + 4, 2);
    at += 6;
    if (frames == 1) {
      out.stills[n] = {Le(grh, at, 4), Le(grh, at + 4, 2), Le(grh, at + 6, 2), Le(grh, at + 8, 2),
                       Le(grh, at + 10, 2)};
      at += 12;
    } else {
      std::vector<int32_t>& list = out.animations[n];
      for (int f = 0; f < frames; ++f) list.push_back(Le(grh, at + static_cast<size_t>(f) * 4, 4));
      at += static_cast<size_t>(frames) * 4 + 4;
    }
  }
  out.end = at;
  return out;
}

TEST_F(SampleFolder, EveryObjectHasItsOwnPictureInTheItemsTexture) {
  const std::string grh = Entry(modCompression::kInits, "GRAFICOS", "graficos.ind");
  const GraphicRecords records = ReadGraphics(grh);
  const std::map<int32_t, std::vector<int32_t>>& stills = records.stills;
  ASSERT_EQ(records.end, grh.size());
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

// A character's class and gender show in the world: each class's body for a man and for a
// woman walks, in every heading, on frames of its own sheet whose middle is that class's own
// colour, no two classes alike and none like the creation preview's bodies; a woman's frames are
// drawn apart from a man's, and no body takes a number the client draws in ways of its own.
TEST_F(SampleFolder, EveryClassWearsABodyOfItsOwnForEachGender) {
  const std::string bodies = Entry(modCompression::kInits, "GRAFICOS", "personajes.ind");
  const GraphicRecords records =
      ReadGraphics(Entry(modCompression::kInits, "GRAFICOS", "graficos.ind"));
  std::map<int, gfx::Picture> sheets;
  for (int texture : {samplegen::kTexClassBodies, samplegen::kTexWomanClassBodies}) {
    sheets[texture] = Picture(modCompression::kGraphics, "GRAFICOS", std::to_string(texture) + ".bmp");
  }
  auto frameOf = [&](int body, int heading, size_t frame) -> std::vector<int32_t> {
    const int32_t walk =
        Le(bodies, 265 + static_cast<size_t>(body - 1) * 12 + static_cast<size_t>(heading - 1) * 2, 2);
    if (records.animations.count(walk) == 0) return {};
    const std::vector<int32_t>& frames = records.animations.at(walk);
    if (frames.size() != 3 || records.stills.count(frames[frame]) == 0) return {};
    return records.stills.at(frames[frame]);
  };
  std::set<uint32_t> colours;
  std::set<int> numbers;
  for (int cls = 1; cls <= samplegen::kClassCount; ++cls) {
    SCOPED_TRACE(cls);
    const uint32_t colour = samplegen::ClassBodyColour(cls);
    colours.insert(colour);
    for (int gender = 1; gender <= 2; ++gender) {
      SCOPED_TRACE(gender);
      const int body = samplegen::ClassBody(cls, gender);
      numbers.insert(body);
      EXPECT_TRUE(body < 84 || body > 87) << body;
      for (int heading = 1; heading <= 4; ++heading) {
        for (size_t frame = 0; frame < 3; ++frame) {
          const std::vector<int32_t> still = frameOf(body, heading, frame);
          ASSERT_EQ(still.size(), 5u) << heading << " " << frame;
          ASSERT_EQ(sheets.count(still[0]), 1u);
          const gfx::Picture& sheet = sheets.at(still[0]);
          EXPECT_EQ((std::vector<int32_t>{still[3], still[4]}), (std::vector<int32_t>{32, 48}));
          EXPECT_EQ(Rgb(sheet, still[1] + 16, still[2] + 32), colour) << heading;
          EXPECT_EQ(sheet.argb[static_cast<size_t>((still[2] + 8) * sheet.width + still[1] + 16)], 0u)
              << "the head's place is keyed away";
        }
      }
    }
    // The same class's man and woman: other frames, and other pictures in them.
    const std::vector<int32_t> man = frameOf(samplegen::ClassBody(cls, 1), 3, 0);
    const std::vector<int32_t> woman = frameOf(samplegen::ClassBody(cls, 2), 3, 0);
    ASSERT_EQ(man.size(), 5u);
    ASSERT_EQ(woman.size(), 5u);
    int differ = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 32; ++x) {
        differ += sheets.at(man[0]).argb[static_cast<size_t>((man[2] + y) * sheets.at(man[0]).width +
                                                             man[1] + x)] !=
                          sheets.at(woman[0]).argb[static_cast<size_t>(
                              (woman[2] + y) * sheets.at(woman[0]).width + woman[1] + x)]
                      ? 1
                      : 0;
      }
    }
    EXPECT_GT(differ, 48) << "a woman looks like a man";
  }
  EXPECT_EQ(colours.size(), static_cast<size_t>(samplegen::kClassCount));
  EXPECT_EQ(colours.count(P::kBodyA) + colours.count(P::kBodyB), 0u);
  EXPECT_EQ(numbers.size(), static_cast<size_t>(2 * samplegen::kClassCount));
}

// The class picture of the creation screen is the class's own figure: its body colour at the
// middle of the figure, and no two classes' pictures alike.
TEST_F(SampleFolder, EachClassPictureShowsTheClassesOwnFigure) {
  std::set<std::string> pictures;
  for (int cls = 1; cls <= samplegen::kClassCount; ++cls) {
    SCOPED_TRACE(cls);
    const gfx::Picture card =
        Picture(modCompression::kGraphics, "GRAFICOS", std::to_string(10294 + cls) + ".bmp");
    ASSERT_EQ(card.width, 168);
    int body = 0;
    for (int y = 60; y < 140; ++y) {
      for (int x = 60; x < 108; ++x) body += Rgb(card, x, y) == samplegen::ClassBodyColour(cls) ? 1 : 0;
    }
    EXPECT_GT(body, 40 * 40) << "the figure's tunic or robe";
    pictures.insert(std::string(reinterpret_cast<const char*>(card.argb.data()),
                                card.argb.size() * sizeof(uint32_t)));
  }
  EXPECT_EQ(pictures.size(), static_cast<size_t>(samplegen::kClassCount));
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
  } rows[] = {
      {"GRAFICOS/Button/Selected/bOkBanco.jpg", L::kBankClose.w, L::kBankClose.h},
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

// The updater's background fills its window. The bar lies on the window's lower edge, so its
// trough is a dark well sunk into a sill across the window's foot: the sill's brass rule runs
// whole from edge to edge above the trough and the status well, and no brass runs into the
// lower edge (a frame round the trough would be cut there). The status label has a dark well
// under its white letters, and the title is the only text, above both.
TEST_F(SampleFolder, TheUpdaterPictureSinksTheBarsTroughIntoAWholeSill) {
  namespace U = UpdaterLayout;
  std::string error;
  const std::optional<gfx::Picture> p =
      gfx::DecodePicture(folder_->ReadFile(U::kBackgroundPicture), &error);
  ASSERT_TRUE(p.has_value()) << error;
  ASSERT_EQ(p->width, U::kClientWidth);
  ASSERT_EQ(p->height, U::kClientHeight);
  const U::Rect bar = U::kBar;
  const U::Rect status = U::kStatus;
  ASSERT_EQ(bar.y + bar.h, U::kClientHeight);
  for (int y = bar.y; y < U::kClientHeight; ++y) {
    for (int x = bar.x; x < bar.x + bar.w; ++x) {
      ASSERT_EQ(Rgb(*p, x, y), P::kUpdaterTrough) << x << "," << y;
    }
  }
  for (int y = status.y; y < status.y + status.h; ++y) {
    for (int x = status.x; x < status.x + status.w; ++x) {
      ASSERT_EQ(Rgb(*p, x, y), P::kUpdaterTrough) << x << "," << y;
    }
  }
  // The brass: whole rows, from the left edge to the right, above the status well.
  std::set<int> brassRows;
  for (int y = 0; y < p->height; ++y) {
    int brass = 0;
    for (int x = 0; x < p->width; ++x) brass += Rgb(*p, x, y) == P::kUpdaterFrame ? 1 : 0;
    if (brass == 0) continue;
    EXPECT_EQ(brass, p->width) << "a brass row cut short: " << y;
    brassRows.insert(y);
  }
  ASSERT_FALSE(brassRows.empty());
  EXPECT_LT(*brassRows.rbegin(), status.y - 3);
  EXPECT_GT(*brassRows.begin(), status.y - 40) << "the sill holds the status well";
  // Below the rule the sill is one band: the trough and the status well are sunk into it, and
  // beside the trough at the lower edge the sill runs on to the window's sides.
  const int sill = *brassRows.rbegin() + 2;
  const uint32_t band = Rgb(*p, 2, sill + 4);
  for (int y = sill; y < U::kClientHeight; ++y) {
    EXPECT_EQ(Rgb(*p, 0, y), band) << y;
    EXPECT_EQ(Rgb(*p, U::kClientWidth - 1, y), band) << y;
  }
  const samplegen::Canvas art = samplegen::UpdaterBackground();
  ASSERT_EQ(art.Texts().size(), 2u);
  EXPECT_EQ(art.Texts()[0].text, "Brannoch");
  for (const samplegen::DrawnText& t : art.Texts()) {
    EXPECT_LT(t.box.y + t.box.h, status.y - 3) << t.text;
  }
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

// The world view's status texts stand at fixed places in font 2 (the bold font): each ends
// inside the 544-pixel view, measured with the advances the font's descriptor gives.
TEST_F(SampleFolder, TheViewsStatusTextsFitTheViewInTheBoldFont) {
  const std::string d = Entry(modCompression::kInits, "GRAFICOS", "f_b_d.dat");
  ASSERT_EQ(d.size(), 6417u);
  const auto width = [&](const std::string& text) {
    int w = 0;
    for (unsigned char c : text) w += static_cast<uint8_t>(d[17 + c]);
    return w;
  };
  const struct {
    int x;
    const char* text;  // Windows-1252
  } texts[] = {{5, "Modo Combate"},
               {5, "Trabajando"},
               {461, "(Envenenado)"},
               {365, "Caminata autom\xE1tica activada"}};
  for (const auto& t : texts) EXPECT_LE(t.x + width(t.text), 544) << t.text;
}

// The index files read by hand at the offsets of their layout: a 263-byte header, a 16-bit
// count, then the records.
TEST_F(SampleFolder, IndexFilesHoldTheSampleBodiesAndHeads) {
  const std::string bodies = Entry(modCompression::kInits, "GRAFICOS", "personajes.ind");
  const int count = samplegen::ClassBody(samplegen::kClassCount, 2);
  ASSERT_EQ(bodies.size(), 263u + 2 + static_cast<size_t>(count) * 12);
  EXPECT_EQ(Le(bodies, 263, 2), count);
  auto body = [&](int n, int field) { return Le(bodies, 265 + (n - 1) * 12 + field * 2, 2); };
  EXPECT_EQ(body(1, 0), samplegen::kGrhBodyAWalk);
  EXPECT_EQ(body(1, 3), samplegen::kGrhBodyAWalk + 3);
  EXPECT_EQ(body(2, 0), samplegen::kGrhBodyBWalk);
  // The creation preview's bodies: a man's look and a woman's each shared by two races.
  EXPECT_EQ(body(21, 0), body(32, 0));
  EXPECT_EQ(body(39, 0), body(40, 0));
  for (int n : {21, 39, 53, 60}) EXPECT_NE(body(n, 0), 0) << n;
  std::set<int> previews = {body(21, 0), body(39, 0), body(53, 0), body(60, 0)};
  EXPECT_EQ(previews.size(), 4u);
  for (int n : {3, 20, 59, 76, 84, 87, 90}) EXPECT_EQ(body(n, 0), 0) << n;

  const std::string heads = Entry(modCompression::kInits, "GRAFICOS", "cabezas.ind");
  ASSERT_EQ(heads.size(), 263u + 2 + 501 * 8);
  EXPECT_EQ(Le(heads, 263, 2), 501);
  auto head = [&](int n) { return Le(heads, 265 + (n - 1) * 8, 2); };
  for (int n : {1, 71, 73, 501}) EXPECT_EQ(head(n), 50) << n;
  for (int n : {72, 170, 270, 371, 470}) EXPECT_EQ(head(n), 54) << n;

  const std::string helmets = Entry(modCompression::kInits, "GRAFICOS", "cascos.ind");
  ASSERT_EQ(helmets.size(), 263u + 2 + 2 * 8);
  EXPECT_EQ(Le(helmets, 263, 2), 2);
  // Rain falls on the two sample maps only.
  const std::string fk = Entry(modCompression::kInits, "GRAFICOS", "fk.ind");
  ASSERT_EQ(fk.size(), 263u + 2 + samplegen::kSecondMap);
  for (int map = 1; map <= samplegen::kSecondMap; ++map) {
    const bool rains = map == 1 || map == samplegen::kSecondMap;
    EXPECT_EQ(fk[264 + static_cast<size_t>(map)], rains ? '\x01' : '\x00') << map;
  }
  EXPECT_EQ(Entry(modCompression::kInits, "GRAFICOS", "fxs.ind").size(), 263u + 2 + 6);

  // graficos.ind: version, count, then the ground graphic 2 as the first record.
  const std::string grh = Entry(modCompression::kInits, "GRAFICOS", "graficos.ind");
  ASSERT_GE(grh.size(), 8u + 4 + 2 + 12);
  EXPECT_GE(Le(grh, 4, 4), 57);
  EXPECT_EQ(Le(grh, 8, 4), 2);
  EXPECT_EQ(Le(grh, 12, 2), 1);
  EXPECT_EQ(Le(grh, 14, 4), 1);  // texture 1
}

// A head and its body meet, with no gap and no overlap, in every heading and step, wherever the
// client puts the head: in the world and the face dialog the head's cell ends its body's head
// offset plus 32 rows below the body frame's top (16 + offset above the tile the body stands
// on); the creation preview draws the body frame's top at y 124 and the head's cell's top at
// y 118 (races 1 to 3) or 128 (races 4 and 5), whatever the body.
TEST_F(SampleFolder, EveryHeadMeetsItsBodyInTheWorldAndInTheCreationPreview) {
  const std::string bodies = Entry(modCompression::kInits, "GRAFICOS", "personajes.ind");
  const std::string heads = Entry(modCompression::kInits, "GRAFICOS", "cabezas.ind");
  const GraphicRecords records =
      ReadGraphics(Entry(modCompression::kInits, "GRAFICOS", "graficos.ind"));
  std::map<int32_t, gfx::Picture> textures;
  auto texture = [&](int32_t n) -> const gfx::Picture& {
    if (textures.count(n) == 0) {
      textures[n] = Picture(modCompression::kGraphics, "GRAFICOS", std::to_string(n) + ".bmp");
    }
    return textures.at(n);
  };
  auto opaque = [&](const std::vector<int32_t>& still, int x, int y) {
    const gfx::Picture& t = texture(still[0]);
    return (t.argb[static_cast<size_t>((still[2] + y) * t.width + still[1] + x)] >> 24) != 0;
  };
  // The head's last opaque row in its cell's middle column, per heading.
  auto headBottom = [&](int number, int heading) {
    const int32_t grh = Le(heads, 265 + static_cast<size_t>(number - 1) * 8 +
                                      static_cast<size_t>(heading - 1) * 2, 2);
    const std::vector<int32_t>& still = records.stills.at(grh);
    EXPECT_EQ(still[4], 16);
    int bottom = -1;
    for (int y = 0; y < still[4]; ++y) bottom = opaque(still, 8, y) ? y : bottom;
    return bottom;
  };
  // The body's first opaque row in its frame's middle column (what it holds is off to a side).
  auto bodyTop = [&](const std::vector<int32_t>& still) {
    for (int y = 0; y < still[4]; ++y) {
      if (opaque(still, 16, y)) return y;
    }
    return -1;
  };
  auto walkFrames = [&](int body, int heading) {
    const int32_t walk =
        Le(bodies, 265 + static_cast<size_t>(body - 1) * 12 + static_cast<size_t>(heading - 1) * 2, 2);
    std::vector<std::vector<int32_t>> out;
    if (records.animations.count(walk) == 0) return out;
    for (int32_t frame : records.animations.at(walk)) out.push_back(records.stills.at(frame));
    return out;
  };
  const int count = Le(bodies, 263, 2);
  int worn = 0;
  for (int body = 1; body <= count; ++body) {
    const int offset = Le(bodies, 265 + static_cast<size_t>(body - 1) * 12 + 10, 2);
    for (int heading = 1; heading <= 4; ++heading) {
      for (const std::vector<int32_t>& frame : walkFrames(body, heading)) {
        ++worn;
        for (int head : {1, 72}) {  // heads A and B
          EXPECT_EQ(offset + 32 + headBottom(head, heading) + 1, bodyTop(frame))
              << "body " << body << " heading " << heading << " head " << head;
        }
      }
    }
  }
  EXPECT_GE(worn, (2 + 6 + 2 * samplegen::kClassCount) * 4 * 3);
  // The preview's table: [race - 1] = {a man's body and head, a woman's body and head}.
  const std::pair<int, int> preview[5][2] = {{{21, 1}, {39, 72}},
                                             {{21, 102}, {39, 170}},
                                             {{32, 201}, {40, 270}},
                                             {{53, 401}, {60, 470}},
                                             {{53, 301}, {60, 371}}};
  for (int race = 1; race <= 5; ++race) {
    const int headTop = race > 3 ? 128 : 118;
    for (const auto& [body, head] : preview[race - 1]) {
      for (int heading = 1; heading <= 4; ++heading) {
        const auto frames = walkFrames(body, heading);
        ASSERT_EQ(frames.size(), 3u) << body;
        for (const std::vector<int32_t>& frame : frames) {
          EXPECT_EQ(headTop + headBottom(head, heading) + 1, 124 + bodyTop(frame))
              << "race " << race << " body " << body << " heading " << heading;
        }
      }
    }
  }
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

// A map file walked record by record after its layout (flags, layer 1, then the layers and the
// trigger the flags announce); empty when it does not hold exactly the 10,000 tiles.
struct Tile {
  int flags = 0;
  int l[4] = {0, 0, 0, 0};
  int trigger = 0;
  bool Blocked() const { return (flags & 1) != 0; }
};
class ParsedMap {
 public:
  explicit ParsedMap(const std::string& map) {
    if (map.size() < 273 || Le(map, 0, 2) != 1) return;
    size_t at = 273;
    while (tiles_.size() < 10000 && at < map.size()) {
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
      tiles_.push_back(t);
    }
    if (tiles_.size() != 10000 || at != map.size()) tiles_.clear();
  }
  bool Whole() const { return tiles_.size() == 10000; }
  const Tile& At(int x, int y) const {
    return tiles_[static_cast<size_t>((y - 1) * 100 + (x - 1))];
  }
  // Inside the client's walk limits and not blocked.
  bool Walkable(int x, int y) const {
    return x >= 9 && x <= 92 && y >= 7 && y <= 94 && !At(x, y).Blocked();
  }
  // The walkable tiles reachable from `from` by steps.
  std::set<std::pair<int, int>> Reach(samplegen::TilePos from) const {
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> todo;
    if (Walkable(from.x, from.y)) todo.push_back({from.x, from.y});
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      if (!seen.insert({x, y}).second) continue;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (Walkable(x + dx, y + dy) && !seen.count({x + dx, y + dy}))
          todo.push_back({x + dx, y + dy});
      }
    }
    return seen;
  }

 private:
  std::vector<Tile> tiles_;
};

bool IsWater(const Tile& t) {
  return t.l[0] >= 1505 && t.l[0] <= 1520 && t.l[1] == 0;
}
bool IsTree(const Tile& t) {
  for (int g : {641, 643, 644, 647, 735}) {
    if (t.l[2] == g) return true;
  }
  return false;
}

TEST_F(SampleFolder, MapOneHoldsItsLandmarks) {
  const std::string map = Entry(modCompression::kMaps, "Mapas", "mapa1.map");
  const ParsedMap tiles(map);
  ASSERT_TRUE(tiles.Whole());
  // The town wall: rows and columns 1..8 and 93..100.
  for (auto [x, y] : {std::pair{8, 50}, {93, 50}, {50, 8}, {50, 93}, {1, 1}, {100, 100}}) {
    EXPECT_TRUE(tiles.At(x, y).Blocked()) << x << "," << y;
    EXPECT_EQ(tiles.At(x, y).l[0], samplegen::kGrhWall) << x << "," << y;
  }
  // The standing stone: layer 3, blocked, in the view north of the start.
  EXPECT_TRUE(tiles.At(50, 46).Blocked());
  EXPECT_EQ(tiles.At(50, 46).l[2], samplegen::kGrhMarkerStone);
  // Roofs carry trigger 1, away from the start; under one the player can stand.
  int roofs = 0, roofedWalkable = 0;
  for (int y = 1; y <= 100; ++y) {
    for (int x = 1; x <= 100; ++x) {
      if (tiles.At(x, y).l[3] == 0) continue;
      ++roofs;
      EXPECT_EQ(tiles.At(x, y).trigger, 1) << x << "," << y;
      EXPECT_GT(std::abs(x - 50) + std::abs(y - 50), 3);
      roofedWalkable += tiles.Walkable(x, y) ? 1 : 0;
    }
  }
  EXPECT_GT(roofs, 0);
  EXPECT_GT(roofedWalkable, 0);

  // The servers' view read back from these bytes agrees with the generator's own table.
  std::optional<testsupport::SampleWorld> read = testsupport::SampleWorld::FromMapFile(map);
  ASSERT_TRUE(read.has_value());
  const testsupport::SampleWorld generated;
  for (int y = 1; y <= 100; ++y) {
    for (int x = 1; x <= 100; ++x) {
      ASSERT_EQ(read->Blocked(x, y), tiles.At(x, y).Blocked()) << x << "," << y;
      ASSERT_EQ(generated.Blocked(x, y), read->Blocked(x, y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(testsupport::SampleWorld::FromMapFile(map.substr(0, map.size() - 1)).has_value());

  const gfx::Picture mini = Picture(modCompression::kMinimap, "MiniMapas", "mapa1.bmp");
  EXPECT_EQ(Rgb(mini, 49, 45), P::kMarkerStone);
  EXPECT_EQ(Rgb(mini, 0, 0), P::kWall);
}

// Every place the demo puts a character, an object or an exit can be walked to from the start,
// and beside each character there is a tile to stand on.
TEST_F(SampleFolder, TheVillageReachesEveryPlaceOfTheDemo) {
  namespace sg = samplegen;
  const ParsedMap tiles(Entry(modCompression::kMaps, "Mapas", "mapa1.map"));
  ASSERT_TRUE(tiles.Whole());
  const auto reach = tiles.Reach(sg::kStartTile);
  const sg::TilePos people[] = {sg::kNpcTile,   sg::kMerchantTile, sg::kBankerTile,
                                sg::kSmithTile, sg::kTrainerTile,  sg::kSecondPlayerTile};
  for (const sg::TilePos& p : people) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_TRUE(reach.count({p.x, p.y}));
    int free = 0;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      free += reach.count({p.x + dx, p.y + dy}) ? 1 : 0;
    }
    EXPECT_GT(free, 0);
  }
  for (const sg::TilePos& p : {sg::kExitToSecondMap, sg::kArrivalOnFirstMap, sg::kBankDoor}) {
    EXPECT_TRUE(reach.count({p.x, p.y})) << p.x << "," << p.y;
  }
  EXPECT_TRUE(reach.count({sg::kBankDoor.x, sg::kBankDoor.y + 1})) << "inside the bank";
  EXPECT_EQ(tiles.At(sg::kBankDoor.x, sg::kBankDoor.y + 1).trigger, 1);
  for (const sg::GroundObject& o : sg::kGroundObjects) {
    if (o.map == 1) {
      EXPECT_TRUE(reach.count({o.at.x, o.at.y})) << o.at.x << "," << o.at.y;
    }
  }
}

// A name is drawn centred under its character (17 pixels right of the tile's left edge, 30 below
// its top) in the bold bitmap face, with its shadow two pixels left and one up. The village's
// people (the guard on every tile of its walk) stand where no two names run into each other, each
// inside the view from the start with its head below the view's top; and wherever the trainer's
// creature appears (beside a player who stands within reach of the trainer) its name runs into
// no one's.
TEST_F(SampleFolder, TheVillagesPeopleStandWithRoomForTheirNames) {
  namespace sg = samplegen;
  namespace ds = demoserver;
  struct Named {
    sg::TilePos at;
    std::string name;
  };
  auto box = [](const Named& p) {
    const L::Rect text = sg::BitmapTextBox(0, 0, p.name, true);
    const int centre = p.at.x * 32 + 17;
    return L::Rect{centre - text.w / 2 - 2, p.at.y * 32 + 30 - 1, text.w + 3, text.h + 1};
  };
  auto meet = [](const L::Rect& a, const L::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  std::vector<Named> people;
  for (const ds::ResidentData& r : ds::kResidents) {
    people.push_back({r.pos, cp1252::FromUtf8(r.name)});
  }
  sg::TilePos guard = sg::kNpcTile;
  for (int heading : ds::kNpcRoute) {
    people.push_back({guard, testsupport::SampleWorld::kNpcName});
    guard = testsupport::StepFrom(guard, heading);
  }
  ASSERT_EQ(guard, sg::kNpcTile) << "the guard's walk goes round";

  const L::Rect view{(sg::kStartTile.x - 8) * 32, (sg::kStartTile.y - 6) * 32, 17 * 32, 13 * 32};
  for (size_t i = 0; i < people.size(); ++i) {
    const Named& a = people[i];
    SCOPED_TRACE(a.name + " at " + std::to_string(a.at.x) + "," + std::to_string(a.at.y));
    const L::Rect name = box(a);
    EXPECT_GT(a.at.y * 32, view.y) << "the head shows";
    EXPECT_GE(name.x, view.x);
    EXPECT_LE(name.x + name.w, view.x + view.w);
    EXPECT_LE(name.y + name.h, view.y + view.h);
    for (size_t j = i + 1; j < people.size(); ++j) {
      const Named& b = people[j];
      if (a.name == b.name) continue;  // the guard against itself
      EXPECT_FALSE(meet(name, box(b))) << "over " << b.name << " at " << b.at.x << "," << b.at.y;
    }
  }

  const testsupport::SampleWorld world;
  auto free = [&](int x, int y) {
    if (!world.Walkable(x, y)) return false;
    for (const Named& p : people) {
      if (p.at == sg::TilePos{x, y}) return false;
    }
    return true;
  };
  const sg::TilePos trainer = sg::kTrainerTile;
  int spots = 0;
  for (int y = trainer.y - ds::kReach - 1; y <= trainer.y + ds::kReach + 1; ++y) {
    for (int x = trainer.x - ds::kReach - 1; x <= trainer.x + ds::kReach + 1; ++x) {
      bool besidePlayer = false;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int px = x + dx, py = y + dy;
        besidePlayer = besidePlayer || (free(px, py) && std::abs(px - trainer.x) <= ds::kReach &&
                                        std::abs(py - trainer.y) <= ds::kReach);
      }
      if (!besidePlayer || !free(x, y)) continue;
      ++spots;
      for (const char* creature : ds::kCreatures) {
        const L::Rect name = box({{x, y}, cp1252::FromUtf8(creature)});
        for (const Named& p : people) {
          EXPECT_FALSE(meet(name, box(p)))
              << creature << " at " << x << "," << y << " over " << p.name << " at " << p.at.x
              << "," << p.at.y;
        }
      }
    }
  }
  EXPECT_GT(spots, 4);
}

TEST_F(SampleFolder, TheSecondMapIsReachedThroughItsGateAndPlaysItsOwnMusic) {
  namespace sg = samplegen;
  const std::string name = "mapa" + std::to_string(sg::kSecondMap);
  const ParsedMap tiles(Entry(modCompression::kMaps, "Mapas", name + ".map"));
  ASSERT_TRUE(tiles.Whole());
  const auto reach = tiles.Reach(sg::kArrivalOnSecondMap);
  for (const sg::TilePos& p : {sg::kExitToFirstMap, sg::kCampfireTile}) {
    EXPECT_TRUE(reach.count({p.x, p.y})) << p.x << "," << p.y;
  }
  for (const sg::GroundObject& o : sg::kGroundObjects) {
    if (o.map == sg::kSecondMap) {
      EXPECT_TRUE(reach.count({o.at.x, o.at.y}));
    }
  }
  // The forest round the edge keeps the player in.
  for (int i = 7; i <= 94; ++i) {
    EXPECT_TRUE(tiles.At(9, i).Blocked() || tiles.At(8, i).Blocked()) << i;
  }
  const gfx::Picture mini = Picture(modCompression::kMinimap, "MiniMapas", name + ".bmp");
  EXPECT_EQ(mini.width, 100);
  EXPECT_EQ(mini.height, 100);

  // Its own tune in both music folders, named by its section of the map music file.
  const std::string music = folder_->Abs("Dat/MapMusic.ini");
  const std::string first = sys::GetPrivateProfileString("MAPA1", "MusicNum", "", 64, music);
  const std::string second = sys::GetPrivateProfileString("MAPA" + std::to_string(sg::kSecondMap),
                                                          "MusicNum", "", 64, music);
  EXPECT_EQ(first, std::to_string(sg::kFirstMapMusic));
  EXPECT_EQ(second, std::to_string(sg::kSecondMapMusic));
  EXPECT_NE(first, second);
  for (const char* folder : {"Resources/Midi/", "Resources/Music/"}) {
    EXPECT_NE(folder_->ReadFile(folder + second + ".mid"),
              folder_->ReadFile(folder + first + ".mid"));
    EXPECT_GT(folder_->ReadFile(folder + second + ".mid").size(), 22u);
  }
}

// What the world view can draw is in the maps: ground kinds with the edges between them,
// animated water, trees (under the numbers the tree option knows), things standing on tiles
// and a roof; the view from the start shows each of them at once.
TEST_F(SampleFolder, TheMapsHoldEveryKindOfThingTheWorldViewDraws) {
  namespace sg = samplegen;
  const ParsedMap village(Entry(modCompression::kMaps, "Mapas", "mapa1.map"));
  const ParsedMap forest(
      Entry(modCompression::kMaps, "Mapas", "mapa" + std::to_string(sg::kSecondMap) + ".map"));
  ASSERT_TRUE(village.Whole());
  ASSERT_TRUE(forest.Whole());
  auto count = [](const ParsedMap& m, int x0, int y0, int x1, int y1, auto&& which) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) n += which(m.At(x, y)) ? 1 : 0;
    }
    return n;
  };
  const auto water = [](const Tile& t) { return IsWater(t); };
  const auto tree = [](const Tile& t) { return IsTree(t); };
  const auto roof = [](const Tile& t) { return t.l[3] != 0; };
  const auto grassEdge = [](const Tile& t) { return t.l[1] > 1000 && t.l[1] < 1256; };
  const auto sandEdge = [](const Tile& t) { return t.l[1] > 1600 && t.l[1] < 1856; };
  const auto thing = [](const Tile& t) { return t.l[2] != 0 && !IsTree(t); };
  EXPECT_GT(count(forest, 1, 1, 100, 100, water), 20);
  for (const ParsedMap* m : {&village, &forest}) {
    EXPECT_GT(count(*m, 1, 1, 100, 100, water), 0);
    EXPECT_GT(count(*m, 1, 1, 100, 100, tree), 50);
    EXPECT_GT(count(*m, 1, 1, 100, 100, grassEdge), 10);
    EXPECT_GT(count(*m, 1, 1, 100, 100, sandEdge), 4);
    // Water and trees are not walked through.
    EXPECT_EQ(count(*m, 1, 1, 100, 100,
                    [](const Tile& t) { return (IsWater(t) || IsTree(t)) && !t.Blocked(); }),
              0);
  }
  // The view from the start: 17 x 13 tiles.
  const int x0 = sg::kStartTile.x - 8, y0 = sg::kStartTile.y - 6;
  const int x1 = sg::kStartTile.x + 8, y1 = sg::kStartTile.y + 6;
  EXPECT_GT(count(village, x0, y0, x1, y1, water), 0);
  EXPECT_GT(count(village, x0, y0, x1, y1, tree), 0);
  EXPECT_GT(count(village, x0, y0, x1, y1, roof), 0);
  EXPECT_GT(count(village, x0, y0, x1, y1, grassEdge), 0);
  EXPECT_GT(count(village, x0, y0, x1, y1, sandEdge), 0);
  EXPECT_GT(count(village, x0, y0, x1, y1, thing), 5);
  std::set<int> grounds;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) grounds.insert(village.At(x, y).l[0]);
  }
  EXPECT_GE(grounds.size(), 6u);

  // The water graphics are animations of four frames; trees and the campfire are defined.
  const std::string grh = Entry(modCompression::kInits, "GRAFICOS", "graficos.ind");
  std::map<int32_t, int> frames;                  // graphic -> frame count
  std::map<int32_t, std::vector<int32_t>> sizes;  // still -> w, h
  size_t at = 8;
  while (at + 6 <= grh.size()) {
    const int32_t n = Le(grh, at, 4);
    const int count = Le(grh, at + 4, 2);
    at += 6;
    frames[n] = count;
    if (count == 1) {
      sizes[n] = {Le(grh, at + 8, 2), Le(grh, at + 10, 2)};
      at += 12;
    } else {
      at += static_cast<size_t>(count) * 4 + 4;
    }
  }
  ASSERT_EQ(at, grh.size());
  for (int32_t animated : {sg::kGrhWater, sg::kGrhWaterLate, sg::kGrhCampfire}) {
    EXPECT_EQ(frames[animated], 4) << animated;
  }
  for (int32_t t : {641, 643, 644, 647, 735}) {
    EXPECT_EQ(sizes[t], (std::vector<int32_t>{64, 96})) << t;
  }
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
