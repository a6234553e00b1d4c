// The start-menu and creation frames on a recording device: the pictures at their places, the
// preview table, the labels, the panel's two steps a frame, pacing and the start menu's error.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/GameIni_Index.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/PreGameScreens.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/GraphicsWriters.h"
#include "tests/support/SceneBuilder.h"

namespace {

using namespace Mod_TileEngine;
using gfx::Call;

// One recorded quad, read back as a texture number (or a glyph of font 2).
struct Quad {
  int32_t texture = 0;  // 0 for a glyph
  char glyph = 0;
  int x = 0, y = 0, w = 0, h = 0;
  uint32_t argb = 0;
};

// Texture numbers the fixture provides.
std::vector<int32_t> Numbers() {
  // SetUp writes an 8 x 8 picture for each number here and maps its device id back to the number.
  // A picture that a screen draws but that is not listed reads back as -1 in Quads, so a newly
  // drawn picture needs an entry here.
  std::vector<int32_t> n = {9997,  9998,  9999,  10006, 12173, 10007,
                            10009, 10010, 10334, 10335, 10336, 10337};
  for (int i = 10011; i <= 10016; ++i) n.push_back(i);           // bar and race pictures
  for (int c = 1; c <= 15; ++c) n.push_back(10294 + c);          // class pictures
  for (int c = 1; c <= 15; ++c) n.push_back(10311 + c);          // class titles
  for (int r = 1; r <= 5; ++r) n.push_back(10328 + r);           // race titles
  for (int b : {21, 32, 39, 40, 53, 60}) n.push_back(5000 + b);  // preview bodies (scene: 5000 + n)
  for (int h : {1, 72, 102, 170, 201, 270, 301, 371, 401, 470}) n.push_back(4000 + h);  // heads
  return n;
}

// Binds the front end's callbacks to plain members: a test sets panel_, view_ or caps_ and the
// next render call reads them. What was drawn is then read back from the device's call list
// through Quads, Textures and Texts, which hold no state of their own.
class PreGameFrame : public rendertest::RecordingEngine {
 protected:
  void SetUp() override {
    ClientOptions.Reset();
    PreGameFrontEnd.Reset();
    PreGame.Reset();
    testsupport::ArchiveWriter g;
    for (int32_t n : Numbers())
      g.Add(std::to_string(n) + ".bmp", rendertest::SolidBmp(8, 8, 0xFFFFFFFF));
    // The archive must be written before the loop below asks the surface manager for the numbers
    // in it.
    WriteGraphics(g);
    testsupport::SceneTables sizes;
    // Preview bodies use graphics up to 5060 and heads go up to 470, so both tables are made a
    // little larger than that.
    sizes.graphics = 5100;
    sizes.heads = 500;
    testsupport::InstallSceneTables(sizes);
    // Font 2: 16 x 16 cells from code 32 in a 256 x 128 picture, each 10 px wide.
    testsupport::FontGeometry geometry;
    ParseFontDescriptor(testsupport::FontDescriptorBytes(geometry), BitmapFonts(2));
    BitmapFonts(2).Texture =
        device_.CreateTextureFromArgb(256, 128, std::vector<uint32_t>(256 * 128, 0xFFFFFFFF));
    // Recorded calls carry the device's own ids. This reverse map lets the tests compare picture
    // numbers instead.
    for (int32_t n : Numbers()) numberOf_[SurfaceManager.Surface(n)->id] = n;
    // The panel is handed out as a copy, so a screen that moves it has to write the new drop back
    // through SetPanelDropY.
    PreGameFrontEnd.MenuPanel = [this] { return panel_; };
    PreGameFrontEnd.SetPanelDropY = [this](int16_t y) { panel_.PanelDropY = y; };
    PreGameFrontEnd.Creation = [this](CreationView& v) { v = view_; };
    PreGameFrontEnd.CapsLock = [this] { return caps_; };
    Frame.FpsSecondStart = sys::TickCount();
    Frame.FramesThisSecond = 1;
    // Comes last, so that nothing recorded while the pictures and the font were set up counts as
    // drawn by the screen under test.
    device_.ClearCalls();
  }
  void TearDown() override {
    PreGameFrontEnd.Reset();
    PreGame.Reset();
    ClientOptions.Reset();
    GameIni::Data.Reset();
  }

  // Walks the draw calls in order and cuts each into groups of four vertices, so the result
  // follows the drawing order even when several quads share one call. Everything since the last
  // ClearCalls is included.
  std::vector<Quad> Quads() {
    std::vector<Quad> out;
    const int font = BitmapFonts(2).Texture->id;
    for (const Call& c : device_.calls()) {
      if (c.kind != Call::Kind::Draw) continue;
      for (size_t q = 0; q + 3 < c.vertices.size(); q += 4) {
        // Vertex 1 is read as the top left corner and vertex 2 as the bottom right one. Place,
        // size and colour all come from these two, so a change of the batch's vertex order breaks
        // the tests here.
        const SDL_Vertex& tl = c.vertices[q + 1];
        const SDL_Vertex& br = c.vertices[q + 2];
        Quad quad;
        quad.x = static_cast<int>(tl.position.x);
        quad.y = static_cast<int>(tl.position.y);
        quad.w = static_cast<int>(br.position.x - tl.position.x);
        quad.h = static_cast<int>(br.position.y - tl.position.y);
        quad.argb = (uint32_t{tl.color.a} << 24) | (uint32_t{tl.color.r} << 16) |
                    (uint32_t{tl.color.g} << 8) | tl.color.b;
        if (c.id == font) {
          // Turns the texture position back into a character code. The picture has 16 columns and
          // 8 rows, and the 0.5 rounds away float error. For 'A' the position is 1/16, 2/8: column
          // 1, row 2, and 32 + 2 * 16 + 1 = 65.
          const int col = static_cast<int>(tl.tex_coord.x * 16 + 0.5f);
          const int row = static_cast<int>(tl.tex_coord.y * 8 + 0.5f);
          quad.glyph = static_cast<char>(32 + row * 16 + col);
        } else {
          quad.texture = numberOf_.count(c.id) ? numberOf_.at(c.id) : -1;
        }
        out.push_back(quad);
      }
    }
    return out;
  }
  // Picture numbers in drawing order with glyphs left out; repeats stay in, so two lights show up
  // as two entries.
  std::vector<int32_t> Textures() {
    std::vector<int32_t> out;
    for (const Quad& q : Quads()) {
      if (q.texture != 0) out.push_back(q.texture);
    }
    return out;
  }
  // The first quad of a texture; fails the test when it was not drawn.
  Quad First(int32_t texture) {
    for (const Quad& q : Quads()) {
      if (q.texture == texture) return q;
    }
    ADD_FAILURE() << "texture " << texture << " not drawn";
    // ADD_FAILURE does not stop the test, so the caller goes on with an empty quad and its own
    // comparisons will usually fail as well.
    return {};
  }
  // Texts drawn in font 2: runs of glyphs on one line, in one colour, each 10 px after the last.
  struct Text {
    std::string text;
    int x = 0, y = 0;
    uint32_t argb = 0;
  };
  // Rebuilds strings from single glyphs. For "18" at x 562 the '1' sets nextX to 572, and the '8'
  // found there in the same line and colour joins it. A shadow has another colour and so becomes a
  // text of its own. Spaces must be recorded as quads too, or a label would fall apart at each
  // one.
  std::vector<Text> Texts() {
    std::vector<Text> out;
    int nextX = 0;
    for (const Quad& q : Quads()) {
      if (q.texture != 0) {
        // A picture between two glyphs ends the run; no glyph is expected at x -1000.
        nextX = -1000;
        continue;
      }
      if (!out.empty() && q.x == nextX && q.y == out.back().y && q.argb == out.back().argb) {
        out.back().text += q.glyph;
      } else {
        out.push_back({std::string(1, q.glyph), q.x, q.y, q.argb});
      }
      nextX = q.x + 10;
    }
    return out;
  }
  bool HasText(const std::string& text, int x, int y, uint32_t argb) {
    for (const Text& t : Texts()) {
      if (t.text == text && t.x == x && t.y == y && t.argb == argb) return true;
    }
    return false;
  }

  // A class chosen and labels with texts, as the creation screen has them at load.
  void ChooseClass(int16_t race, int16_t gender, int16_t klass) {
    view_.UserRace = race;
    view_.UserGender = gender;
    view_.UserClass = klass;
    // Takes gender first and race second, the reverse of this helper's own parameters.
    SetCreationPreviewBody(gender, race);
  }

  MenuPanelView panel_;
  CreationView view_;
  bool caps_ = false;
  std::map<int, int32_t> numberOf_;
};

// Uses EXPECT and not ASSERT, so one run reports each of the four values that is off.
void ExpectAt(const Quad& q, int x, int y, int w, int h) {
  EXPECT_EQ(q.x, x) << "texture " << q.texture;
  EXPECT_EQ(q.y, y) << "texture " << q.texture;
  EXPECT_EQ(q.w, w) << "texture " << q.texture;
  EXPECT_EQ(q.h, h) << "texture " << q.texture;
}

TEST_F(PreGameFrame, StartMenuDrawsBackgroundLightsPanelAndBandIntoItsBox) {
  panel_.PanelDropY = 580;
  // The first and third lights are on and the second is off, which is why exactly two quads of
  // 12173 are expected below, at x 356 and 448.
  panel_.MenuLights = {true, false, true};
  int updates = 0;
  PreGameFrontEnd.UpdateCaida = [&] { ++updates; };
  RenderConnectScreen();
  EXPECT_EQ(updates, 1);
  // The order matters as much as the contents: later pictures cover earlier ones, so the lights
  // lie on the background and the band lies over the panel's top.
  EXPECT_EQ(Textures(), (std::vector<int32_t>{9997, 12173, 12173, 9998, 9999}));
  const std::vector<Quad> q = Quads();
  ExpectAt(q[0], 0, 0, 800, 600);
  ExpectAt(q[1], 356, 176, 2, 2);
  ExpectAt(q[2], 448, 192, 2, 2);
  ExpectAt(q[3], 295, 0, 214, 511);
  ExpectAt(q[4], 0, 0, 800, 170);
  // Drawn in the box's own 800 x 600 target, made for it.
  ASSERT_NE(PreGame.ConnectBox.id, 0);
  EXPECT_EQ(PreGame.ConnectBox.width, 800);
  EXPECT_EQ(PreGame.ConnectBox.height, 600);
  const auto copies = device_.Lines(Call::Kind::Copy);
  ASSERT_EQ(copies.size(), 1u);
  // The space after the id keeps a short number from matching the start of a longer one, as 1
  // would match 12.
  EXPECT_NE(copies[0].find("-> " + std::to_string(PreGame.ConnectBox.id) + " "), std::string::npos)
      << copies[0];
}

TEST_F(PreGameFrame, StartMenuPanelFollowsDropAndExitQuestionOnlyWhileShown) {
  struct Case {
    int16_t dropY;
    bool exitPrompt;
    int panelY;
  };
  // The panel's top is the drop minus 580: 0 gives -580, 100 gives -480 and 580 gives 0, fully
  // down. The third case shows the exit question with the panel still up, so the question does not
  // depend on the drop.
  for (const Case& c :
       {Case{0, false, -580}, Case{100, false, -480}, Case{0, true, -580}, Case{580, true, 0}}) {
    SCOPED_TRACE(c.dropY);
    SCOPED_TRACE(c.exitPrompt);
    device_.ClearCalls();
    panel_.PanelDropY = c.dropY;
    panel_.ExitPromptShown = c.exitPrompt;
    RenderConnectScreen();
    ExpectAt(First(9998), 295, c.panelY, 214, 511);
    const std::vector<int32_t> t = Textures();
    if (c.exitPrompt) {
      // Last in the list means drawn on top of the panel and the band.
      ASSERT_EQ(t.back(), 10006);
      ExpectAt(First(10006), 245, 229, 329, 150);
    } else {
      EXPECT_EQ(std::count(t.begin(), t.end(), 10006), 0);
    }
    EXPECT_EQ(t.front(), 9997);
  }
}

TEST_F(PreGameFrame, StartMenuErrorShowsItsMessageLeavesFullScreenAndEnds) {
  ui::App::Get().InitHeadless(800, 600);
  ui::App::Get().SetFullscreen(true);
  // Raises the error from inside the frame, through the callback that RenderConnectScreen runs.
  PreGameFrontEnd.UpdateCaida = [] { throw VbError(9); };
  EXPECT_TRUE(testsupport::ExitCodeOf(RenderConnectScreen).has_value());
  EXPECT_FALSE(ui::App::Get().Fullscreen());
  // Shut down before the ASSERT below, which would leave the test early on a failure and keep the
  // application running for the next one.
  ui::App::Get().Shutdown();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  // The accented letters are single bytes, E1 and F3, so the text is compared in a one-byte
  // encoding and not in UTF-8. The 9 at its end is the number thrown above.
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "Error en linea: 3. Tendr\xE1s que reiniciar el cliente debido a que hubo un cambio de "
            "resoluci\xF3n no esperado.\r\nErr: 9 Subscript out of range");
}

TEST_F(PreGameFrame, PreviewTableByRaceAndGenderOthersLeaveItUnchanged) {
  struct Row {
    int race, gender, body, head;
  };
  const Row rows[] = {{1, 1, 21, 1},   {1, 2, 39, 72},  {2, 1, 21, 102}, {2, 2, 39, 170},
                      {3, 1, 32, 201}, {3, 2, 40, 270}, {4, 1, 53, 401}, {4, 2, 60, 470},
                      {5, 1, 53, 301}, {5, 2, 60, 371}};
  for (const Row& r : rows) {
    SetCreationPreviewBody(r.gender, r.race);
    EXPECT_EQ(PreGame.PreviewBody, r.body) << r.race << "/" << r.gender;
    EXPECT_EQ(PreGame.PreviewHead, r.head) << r.race << "/" << r.gender;
  }
  for (auto [race, gender] : {std::pair{0, 1}, {6, 1}, {-1, 2}, {3, 0}, {3, 3}}) {
    // Sets a known pair that no failed lookup would produce by itself: if the bad call reset the
    // preview to zero or to the first row, 60 and 470 would be gone.
    SetCreationPreviewBody(2, 4);  // a woman of race 4 first
    SetCreationPreviewBody(gender, race);
    EXPECT_EQ(PreGame.PreviewBody, 60) << race << "/" << gender;
    EXPECT_EQ(PreGame.PreviewHead, 470) << race << "/" << gender;
  }
}

TEST_F(PreGameFrame, CreationWithoutClassShowsBackgroundRacePreviewAndFreePoints) {
  // With class 0 the class, title and gender pictures and the bar stay away. Label index 0 holds a
  // text here just to show that it is not drawn either; index 27 is the one label that is.
  view_.UserClass = 0;
  view_.UserRace = 1;
  view_.GuiLabels[27] = {300, 520, "Skills disponibles: 10", false};
  view_.GuiLabels[0] = {562, 44, "18", false};
  SetCreationPreviewBody(1, 1);
  RenderCreateCharScreen();
  EXPECT_EQ(PreGame.FadeLevel, 255);
  // The race picture is 10011 plus the race, so race 1 gives 10012 and race 4 gives 10015. Number
  // 10011 itself is the bottom bar.
  EXPECT_EQ(Textures(), (std::vector<int32_t>{10007, 10012, 5021, 4001}));
  ExpectAt(First(10007), 0, 0, 800, 600);
  ExpectAt(First(10012), 455, 200, 252, 108);
  ExpectAt(First(5021), 284, 140, 32, 32);
  ExpectAt(First(4001), 284, 102, 32, 32);
  const std::vector<Text> texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Skills disponibles: 10");
  EXPECT_EQ(texts[0].x, 300);
  EXPECT_EQ(texts[0].argb, kScreenWhite);
  ASSERT_NE(PreGame.CreationBox.id, 0);
}

TEST_F(PreGameFrame, WomanOfRaceFourShowsBody60AndHead470Higher) {
  ChooseClass(4, 2, 0);
  RenderCreateCharScreen();
  ExpectAt(First(5060), 284, 140, 32, 32);
  // The head's height depends on the preview: y 112 here against 102 for head 1, while the body
  // stays at y 140.
  ExpectAt(First(4470), 284, 112, 32, 32);
  EXPECT_EQ(First(10015).x, 455);  // race 4 picture
}

TEST_F(PreGameFrame, ClassChosenDrawsClassRaceGenderPicturesLabelsAndBar) {
  for (int16_t gender : {1, 2}) {
    SCOPED_TRACE(gender);
    device_.ClearCalls();
    ChooseClass(2, gender, 7);
    view_.GuiLabels[0] = {562, 44, "18", false};
    // GuiLabels counts from 0 and the label numbers in the remarks from 1, so index 5 is label 6.
    // The last member asks for a shadow.
    view_.GuiLabels[5] = {700, 60, "10", false};   // label 6: a skill at 10, nudged
    view_.GuiLabels[22] = {700, 400, "10", true};  // label 23: outside 5..22, not nudged
    view_.GuiLabels[27] = {300, 520, "Skillpoints libres: 0", true};
    RenderCreateCharScreen();
    ExpectAt(First(10294 + 7), 42, 65, 168, 210);
    ExpectAt(First(10311 + 7), 50, 30, 150, 30);
    ExpectAt(First(10328 + 2), 250, 77, 111, 31);
    // Two gender pictures appear for either choice, and the choice swaps both: 10336 over 10334 at
    // y 240, and 10335 over 10337 at y 210.
    ExpectAt(First(gender == 1 ? 10336 : 10334), 255, 240, 94, 33);
    ExpectAt(First(gender == 1 ? 10335 : 10337), 255, 210, 94, 33);
    ExpectAt(First(10011), 0, 557, 800, 50);
    EXPECT_EQ(Textures().back(), 10011);
    EXPECT_TRUE(HasText("18", 562, 44, kScreenWhite));
    // The nudge is 3 px to the left, 700 to 697. A shadow lies 2 px left of its text and 1 px
    // above it, so the one for 700, 400 is at 698, 399.
    EXPECT_TRUE(HasText("10", 697, 60, kScreenWhite));
    EXPECT_TRUE(HasText("10", 700, 400, kScreenWhite));
    EXPECT_TRUE(HasText("10", 698, 399, 0xFF010100));  // label 23's shadow
    // Label 28 is drawn among the labels and once more on its own.
    int points = 0;
    for (const Text& t : Texts())
      points += t.text == "Skillpoints libres: 0" && t.argb == kScreenWhite;
    EXPECT_EQ(points, 2);
  }
}

TEST_F(PreGameFrame, DataPageGreysTheScreenAndDrawsPanelFieldsAndItsBar) {
  ChooseClass(1, 1, 4);
  view_.CreationDataPage = true;
  view_.GuiLabels[0] = {562, 44, "18", false};
  view_.GuiLabels[27] = {300, 520, "Skillpoints libres: 0", false};
  panel_.PanelDropY = 300;
  panel_.PanelRising = true;
  size_t quadsBeforeFields = 0;
  PreGameFrontEnd.DrawCreationGui = [&] {
    // Quads still waiting in the batch are not on the device yet. Without the flush the count
    // would miss them and the split below would fall in the wrong place.
    QuadBatch.Flush();
    quadsBeforeFields = Quads().size();
  };
  RenderCreateCharScreen();
  const std::vector<Quad> q = Quads();
  EXPECT_EQ(First(10007).argb, kScreenGrey);
  EXPECT_EQ(First(10012).argb, kScreenGrey);
  EXPECT_EQ(First(10294 + 4).argb, kScreenGrey);
  // The data panel hangs from the same drop as the menu panel: 300 - 580 = -280.
  ExpectAt(First(10009), 0, -280, 800, 600);
  EXPECT_EQ(First(10009).argb, kScreenWhite);
  ExpectAt(First(10010), 0, 557, 800, 50);
  EXPECT_EQ(First(10010).argb, kScreenWhite);
  // The fields come between the data panel and its bar.
  ASSERT_GT(quadsBeforeFields, 0u);
  // The callback draws nothing, so the quad before the split and the one after it are neighbours:
  // the panel is the last thing under the fields and the bar the first thing over them.
  EXPECT_EQ(q[quadsBeforeFields - 1].texture, 10009);
  EXPECT_EQ(q[quadsBeforeFields].texture, 10010);
  const std::vector<int32_t> textures = Textures();
  EXPECT_EQ(std::count(textures.begin(), textures.end(), 10011), 0);
  EXPECT_TRUE(HasText("18", 562, 44, kScreenGrey));
  EXPECT_TRUE(HasText("Skillpoints libres: 0", 300, 520, kScreenGrey));
}

TEST_F(PreGameFrame, CapsLockWarningOnlyOnTheDataPageWithThePanelDown) {
  struct Case {
    bool dataPage;
    int16_t dropY;
    bool caps;
    bool shown;
  };
  // The first row meets the three conditions and each later row breaks one of them. A drop of 570
  // is just short of the full 580 and still hides the warning.
  const Case cases[] = {{true, 580, true, true},
                        {true, 580, false, false},
                        {true, 570, true, false},
                        {false, 580, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataPage << " " << c.dropY << " " << c.caps);
    device_.ClearCalls();
    ChooseClass(1, 1, 4);
    view_.CreationDataPage = c.dataPage;
    // Only the text comes from the label. Its place is 0, 0 and its shadow is off, yet the warning
    // is expected at 230, 221 with a shadow.
    view_.GuiLabels[29] = {0, 0, "MAYUS", false};
    panel_.PanelDropY = c.dropY;
    panel_.PanelRising = false;
    caps_ = c.caps;
    RenderCreateCharScreen();
    EXPECT_EQ(HasText("MAYUS", 230, 221, kScreenWhite), c.shown);
    EXPECT_EQ(HasText("MAYUS", 228, 220, 0xFF010100), c.shown);  // shadowed
  }
}

TEST_F(PreGameFrame, CreationPanelTakesTwoStepsAFrame) {
  ClientOptions.EfectoCaida = 3;
  // The menu panel's own step, as the start menu's module takes it.
  PreGameFrontEnd.UpdateCaida = [this] {
    if (!panel_.PanelRising) {
      panel_.PanelDropY = static_cast<int16_t>(std::min(580, panel_.PanelDropY + 30));
    } else if (panel_.PanelDropY > 0) {
      panel_.PanelDropY = static_cast<int16_t>(panel_.PanelDropY - 30);
    }
  };
  panel_.PanelDropY = 0;
  std::vector<int> seen;
  for (int i = 0; i < 11; ++i) {
    RenderCreateCharScreen();
    seen.push_back(panel_.PanelDropY);
  }
  // From 0 only the menu panel's step moves it (30); then 60 a frame, clamped at 580.
  EXPECT_EQ(seen, (std::vector<int>{30, 90, 150, 210, 270, 330, 390, 450, 510, 570, 580}));
  panel_.PanelRising = true;
  RenderCreateCharScreen();
  // Rising takes two steps as well: 580 - 30 - 30 = 520.
  EXPECT_EQ(panel_.PanelDropY, 520);
}

TEST_F(PreGameFrame, PacingGivesAboutThirtySixFramesASecond) {
  // Frame k of a second may start once k x 28 ms have passed: 1000 / 28 = 35.7.
  clock_.AdvanceMs(5000);
  // Starts the second again after the jump of 5000 ms, so that the first frame does not find it
  // long over.
  Frame.FpsSecondStart = sys::TickCount();
  Frame.FramesThisSecond = 1;
  const int64_t start = sys::TickCount();
  int frames = 0;
  // The clock is a fake one, so time passes only when the frame's own waiting moves it. The limit
  // of 1000 frames ends the loop should pacing stop waiting.
  while (sys::TickCount() - start < 3000 && frames < 1000) {
    RenderConnectScreen();
    ++frames;
  }
  EXPECT_GE(Frame.CurrentFps, 35);
  EXPECT_LE(Frame.CurrentFps, 36);
  // Three seconds at 35 to 36 frames: 3 * 35 = 105 and 3 * 36 = 108.
  EXPECT_GE(frames, 105);
  EXPECT_LE(frames, 108);
}

}  // namespace
