// The face dialog's preview: the own body walking south with the offered head, drawn from the
// graphic, body and head tables and the graphics archive, keyed over the window picture; and
// the keyed copy's clipping.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/GameIni_Index.h"
#include "client/core/GrhTable.h"
#include "client/engine/Mod_TileEngine_Pictures.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/windows/frmCambioRostro.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Pictures.h"
#include "tests/support/Seams.h"

namespace {

using Mod_TileEngine::EdgeRect;

constexpr uint32_t kSkin = 0xFF405060u;       // the window picture
constexpr uint32_t kOutside = 0xFF00FF00u;    // the body texture around the body's cell
constexpr uint32_t kBodyA = 0xFFC08040u;      // walk frame 1
constexpr uint32_t kBodyB = 0xFF4080C0u;      // walk frames 2..6
constexpr uint32_t kHeadSeven = 0xFFE0E020u;  // head 7
constexpr uint32_t kHeadEight = 0xFF20E0E0u;  // head 8
constexpr uint32_t kBlack = 0xFF000000u;

// Where the fixture's graphics must land in the 41 x 65 box, worked out by hand:
// body 26 x 45: left (41 - 26) / 2 - 2 = 5.5, stored 6; top (65 - 45) / 2 - 2 = 8; bottom 53.
// head 17 x 17: left (41 - 17) / 2 - 1 = 11; top 53 + (-30) - 17 + 1 = 7.
constexpr int kBodyLeft = 6, kBodyTop = 8, kBodyW = 26, kBodyH = 45;
constexpr int kHeadLeft = 11, kHeadTop = 7, kHeadSide = 17;
constexpr int kCorner = 3;  // the body frames' black corners

// A bitmap of `w` x `h` in `around`, holding a cell of `cw` x `ch` at (cx, cy) in `fill` whose
// corner squares of `corner` pixels are black.
std::string Texture(int w, int h, uint32_t around, int cx, int cy, int cw, int ch, uint32_t fill,
                    int corner) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h), around);
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x) {
      const bool inCorner = (x < corner || x >= cw - corner) && (y < corner || y >= ch - corner);
      px[static_cast<size_t>((cy + y) * w + cx + x)] = inCorner ? kBlack : fill;
    }
  }
  return testsupport::Bmp32FromArgb(w, h, px);
}

bool InBodyCorner(int x, int y) {
  const int bx = x - kBodyLeft, by = y - kBodyTop;
  return (bx < kCorner || bx >= kBodyW - kCorner) && (by < kCorner || by >= kBodyH - kCorner);
}

// The preview as it must look with `body` and `head` colours (0: not drawn).
uint32_t Expected(int x, int y, uint32_t body, uint32_t head) {
  if (head && x >= kHeadLeft && x < kHeadLeft + kHeadSide && y >= kHeadTop &&
      y < kHeadTop + kHeadSide)
    return head;
  if (body && x >= kBodyLeft && x < kBodyLeft + kBodyW && y >= kBodyTop && y < kBodyTop + kBodyH &&
      !InBodyCorner(x, y))
    return body;
  return kSkin;
}

class FacePreview : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    modConectarCaida::Links.Reset();
    modConectarCaida::Links.PlayEffect = [](const std::string&) {};
    mod_Gui::State.Reset();
    folder.MakeDir("GRAFICOS");
    testsupport::ArchiveWriter()
        .Add("12177.bmp",
             testsupport::Bmp32FromArgb(235, 201, std::vector<uint32_t>(235 * 201, kSkin)))
        .WriteTo(folder.Abs("GRAFICOS/Interface.WZKR"));
    // Texture 1 holds frame 1's cell at (4, 2); texture 3 frame 2's at (0, 0); the heads'
    // cells fill textures 2 and 4.
    testsupport::ArchiveWriter()
        .Add("1.bmp", Texture(40, 50, kOutside, 4, 2, kBodyW, kBodyH, kBodyA, kCorner))
        .Add("3.bmp", Texture(kBodyW, kBodyH, kOutside, 0, 0, kBodyW, kBodyH, kBodyB, kCorner))
        .Add("2.bmp",
             Texture(kHeadSide, kHeadSide, kOutside, 0, 0, kHeadSide, kHeadSide, kHeadSeven, 0))
        .Add("4.bmp",
             Texture(kHeadSide, kHeadSide, kOutside, 0, 0, kHeadSide, kHeadSide, kHeadEight, 0))
        .WriteTo(folder.Abs("GRAFICOS/Graphics.WZKR"));
    InstallTables();
    World.Reset();
    Session.Reset();
    UserStatus.Reset();
    Session.UserGender = 1;
    Session.UserRace = 1;  // heads 1..26
    World.OwnCharIndex = 3;
    World.CharacterTable(3).BodyNum = 1;
    World.CharacterTable(3).HeadNum = 7;
  }
  void TearDown() override {
    ui::App::Get().Shutdown();
    World.Reset();
    Session.Reset();
    GameIni::Data.Reset();
    Mod_TileEngine::GrhTable = {};
    mod_Gui::State.Reset();
    modConectarCaida::Links.Reset();
  }

  static void Still(int32_t n, int32_t texture, int16_t x, int16_t y, int16_t w, int16_t h) {
    Mod_TileEngine::GrhEntry& e = Mod_TileEngine::GrhTable(n);
    e.FrameCount = 1;
    e.FrameList.ReDim(1, 1);
    e.FrameList(1) = n;
    e.TextureNum = texture;
    e.TexX = x, e.TexY = y, e.WidthPx = w, e.HeightPx = h;
  }
  // Graphics: 1 and 2 the body frames, 5 and 6 the heads, 10 the walk south (frame 1 once,
  // then frame 2 five times, 500 ms a cycle), 11 a walk of no frames.
  static void InstallTables() {
    using Mod_TileEngine::GrhTable;
    GrhTable.ReDim(0, 20);
    for (int n = 0; n <= 20; ++n) GrhTable(n) = {};
    Still(1, 1, 4, 2, kBodyW, kBodyH);
    Still(2, 3, 0, 0, kBodyW, kBodyH);
    Still(5, 2, 0, 0, kHeadSide, kHeadSide);
    Still(6, 4, 0, 0, kHeadSide, kHeadSide);
    Mod_TileEngine::GrhEntry& walk = GrhTable(10);
    walk.FrameCount = 6;
    walk.FrameList.ReDim(1, 6);
    walk.FrameList(1) = 1;
    for (int i = 2; i <= 6; ++i) walk.FrameList(i) = 2;
    walk.WidthPx = kBodyW, walk.HeightPx = kBodyH;
    walk.Duration = 500;
    GameIni::Data.Reset();
    GameIni::Data.BodyTable.ReDim(1, 2);
    GameIni::Data.BodyTable(1).Walk.Heading(3).GrhIndex = 10;
    GameIni::Data.BodyTable(1).HeadOffsetY = -30;
    GameIni::Data.BodyTable(2).Walk.Heading(3).GrhIndex = 11;
    GameIni::Data.HeadTable.ReDim(1, 8);
    GameIni::Data.HeadTable(7).Heading(3).GrhIndex = 5;
    GameIni::Data.HeadTable(8).Heading(3).GrhIndex = 6;
  }

  frmCambioRostro& Open() {
    frmCambioRostro& dialog = ui::Forms::Get<frmCambioRostro>();
    dialog.Show();
    ui::DoEvents();
    return dialog;
  }
  static const ui::Rgba32Image& Preview(frmCambioRostro& dialog) {
    return dialog.Ctl<ui::PictureBox>("picPJ").ReadImage();
  }
  // Every pixel of the box against the expected picture; the first few misses are reported.
  static void ExpectPreview(frmCambioRostro& dialog, uint32_t body, uint32_t head) {
    const ui::Rgba32Image& shown = Preview(dialog);
    ASSERT_EQ(shown.Width(), 41);
    ASSERT_EQ(shown.Height(), 65);
    int misses = 0;
    for (int y = 0; y < 65; ++y) {
      for (int x = 0; x < 41; ++x) {
        const uint32_t want = Expected(x, y, body, head);
        if (shown.Pixel(x, y) != want && ++misses <= 5) {
          ADD_FAILURE() << "at (" << x << ", " << y << ") " << std::hex << shown.Pixel(x, y)
                        << " instead of " << want;
        }
      }
    }
    EXPECT_EQ(misses, 0);
  }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
};

TEST_F(FacePreview, TheTimerWalksTheBodyWithTheOfferedHeadOverTheWindowPicture) {
  frmCambioRostro& dialog = Open();
  // The window picture under the box before any tick; 500 ms over 6 frames is 83.
  ExpectPreview(dialog, 0, 0);
  EXPECT_EQ(dialog.Ctl<ui::Timer>("tAnimacion").Interval(), 83);
  clock.AdvanceMs(83);
  ui::DoEvents();
  // Frame 1: body at left 6 (5.5 rounded to even), black corners keyed out, the head at
  // (11, 7) over it, the extra inclusive column and row untouched.
  ExpectPreview(dialog, kBodyA, kHeadSeven);
  const std::vector<uint32_t> frames = {kBodyB, kBodyB, kBodyB, kBodyB, kBodyB, kBodyA};
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("tick " + std::to_string(i + 2));
    clock.AdvanceMs(83);
    ui::DoEvents();
    ExpectPreview(dialog, frames[i], kHeadSeven);
  }
  // The arrow offers head 8, which the next tick shows.
  dialog.DirPJ_Click(1);
  EXPECT_EQ(dialog.OfferedHead, 8);
  clock.AdvanceMs(83);
  ui::DoEvents();
  ExpectPreview(dialog, kBodyB, kHeadEight);
}

TEST_F(FacePreview, TheWholeWindowShowsThePreviewInPlace) {
  ui::App::Get().Shutdown();
  testsupport::ScopedEnv video("SDL_VIDEODRIVER", std::string("dummy"));
  ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600));
  Open();
  clock.AdvanceMs(83);
  ui::DoEvents();
  // The dialog sits at (282, 199) and its box at (102, 75) inside it.
  const ui::Rgb24Image shot = ui::App::Get().Capture({282 + 102, 199 + 75, 41, 65});
  ASSERT_EQ(shot.Width(), 41);
  int misses = 0;
  for (int y = 0; y < 65; ++y) {
    for (int x = 0; x < 41; ++x) {
      const uint32_t want = Expected(x, y, kBodyA, kHeadSeven);
      const ui::Rgb24Image::Rgb got = shot.Pixel(x, y);
      const ui::Rgb24Image::Rgb rgb{static_cast<uint8_t>(want >> 16),
                                    static_cast<uint8_t>(want >> 8), static_cast<uint8_t>(want)};
      if (!(got == rgb)) ++misses;
    }
  }
  EXPECT_EQ(misses, 0);
}

TEST_F(FacePreview, PlacesThatFallOnAHalfRoundToEven) {
  // A body 24 wide: (41 - 24) / 2 - 2 = 6.5, stored 6 (columns 6..29). A head 18 wide: (41 -
  // 18) / 2 - 1 = 10.5, stored 10; its 18th column lies past its 17-pixel bitmap, so it shows
  // columns 10..26.
  Mod_TileEngine::GrhTable(1).WidthPx = 24;
  Mod_TileEngine::GrhTable(5).WidthPx = 18;
  frmCambioRostro& dialog = Open();
  clock.AdvanceMs(83);
  ui::DoEvents();
  const ui::Rgba32Image& shown = Preview(dialog);
  EXPECT_EQ(shown.Pixel(5, 30), kSkin);
  EXPECT_EQ(shown.Pixel(6, 30), kBodyA);
  EXPECT_EQ(shown.Pixel(29, 30), kBodyA);
  EXPECT_EQ(shown.Pixel(30, 30), kSkin);
  EXPECT_EQ(shown.Pixel(9, 10), kBodyA);
  EXPECT_EQ(shown.Pixel(10, 10), kHeadSeven);
  EXPECT_EQ(shown.Pixel(26, 10), kHeadSeven);
  EXPECT_EQ(shown.Pixel(27, 10), kBodyA);
}

TEST_F(FacePreview, WhatIsMissingDrawsLessAndNeverRaises) {
  struct Row {
    const char* what;
    void (*change)();
    int interval;  // after activation
    uint32_t body, head;
  };
  const std::vector<Row> rows = {
      // Before the own index arrives nothing is offered and nothing drawn.
      {"no own index", [] { World.OwnCharIndex = 0; }, 0, 0, 0},
      {"own index past the table", [] { World.OwnCharIndex = 10001; }, 0, 0, 0},
      // A walk of no frames leaves the interval alone (no division by zero).
      {"walk of no frames", [] { World.CharacterTable(3).BodyNum = 2; }, 0, 0, 0},
      {"body outside the table", [] { World.CharacterTable(3).BodyNum = 9; }, 0, 0, 0},
      // No head graphic: the body alone.
      {"head outside the table", [] { World.CharacterTable(3).HeadNum = 50; }, 83, kBodyA, 0},
      {"head without a graphic", [] { World.CharacterTable(3).HeadNum = 1; }, 83, kBodyA, 0},
      // A bitmap missing from the archive paints nothing of that graphic.
      {"head bitmap missing", [] { Mod_TileEngine::GrhTable(5).TextureNum = 99; }, 83, kBodyA, 0},
      {"body bitmap missing", [] { Mod_TileEngine::GrhTable(1).TextureNum = 99; }, 83, 0,
       kHeadSeven},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    InstallTables();
    World.OwnCharIndex = 3;
    World.CharacterTable(3).BodyNum = 1;
    World.CharacterTable(3).HeadNum = 7;
    r.change();
    frmCambioRostro& dialog = Open();
    EXPECT_EQ(dialog.Ctl<ui::Timer>("tAnimacion").Interval(), r.interval);
    // A tick by hand too, for the rows whose timer never fires.
    clock.AdvanceMs(83);
    ui::DoEvents();
    if (r.interval == 0) dialog.tAnimacion_Timer();
    ExpectPreview(dialog, r.body, r.head);
    dialog.Unload();
    ui::DoEvents();
  }
}

TEST(CopyPixelsKeyed, CopiesTheInclusiveRectangleSkippingTheKeyAndClipsToBothImages) {
  // Source 4 x 3: pixel (x, y) is 0xFF000000 + 16 y + x + 1, except (1, 1), which is the key
  // colour under another alpha.
  ui::Rgba32Image source(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.SetPixel(x, y, 0xFF000000u + 16u * y + x + 1u);
  source.SetPixel(1, 1, 0x00000000u);
  struct Row {
    const char* what;
    EdgeRect from, to;
    // (destination x, y, source x, y) of every pixel copied into the 3 x 3 destination.
    std::vector<std::array<int, 4>> copied;
  };
  const std::vector<Row> rows = {
      {"inside, ends counted in",
       {1, 0, 2, 1},
       {0, 1, 0, 0},
       {{0, 1, 1, 0}, {1, 1, 2, 0}, {1, 2, 2, 1}}},
      {"the source's left edge is negative", {-2, 2, 0, 2}, {0, 0, 0, 0}, {{2, 0, 0, 2}}},
      {"past both images' right and bottom",
       {2, 1, 400, 300},
       {1, 1, 0, 0},
       {{1, 1, 2, 1}, {2, 1, 3, 1}, {1, 2, 2, 2}, {2, 2, 3, 2}}},
      {"the destination's left edge is negative", {0, 0, 3, 0}, {-3, 0, 0, 0}, {{0, 0, 3, 0}}},
      {"wholly left of the destination", {0, 0, 3, 2}, {-10, -10, 0, 0}, {}},
      {"wholly outside the source", {5, 5, 9, 9}, {0, 0, 0, 0}, {}},
      {"an empty rectangle", {2, 2, 1, 1}, {0, 0, 0, 0}, {}},
      {"edges near the integer limits",
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       {INT32_MAX, INT32_MAX, 0, 0},
       {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ui::Rgba32Image destination(3, 3, 0x12345678u);
    Mod_TileEngine::CopyPixelsKeyed(destination, source, r.from, r.to, 0);
    ui::Rgba32Image want(3, 3, 0x12345678u);
    for (const auto& c : r.copied) want.SetPixel(c[0], c[1], source.Pixel(c[2], c[3]));
    EXPECT_EQ(destination, want);
  }
}

}  // namespace
