// The text overlays: speech dialogs (splitting, the sorted list, placement over the speaker,
// darkening, expiry on the injected clock), guild lines (wrap, slots, drawing) and the sign.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/clsDialogs.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Overlays.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsSurfaceManager.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/SceneBuilder.h"
#include "tests/world/GlyphRuns.h"

namespace {

using namespace Mod_TileEngine;
using gfx::Call;

constexpr uint32_t kShadow = 0xFF010100;
constexpr uint32_t kGreen = 0xFF01FF01;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The recording engine with both scene fonts (glyphs 8 px apart) and the world reset.
class OverlayText : public rendertest::RecordingEngine {
 protected:
  void SetUp() override {
    testsupport::ResetWorldForTests();
    ResetOverlays();
    testsupport::InstallSceneFonts(device_);
    device_.ClearCalls();
  }
  void TearDown() override {
    ResetOverlays();
    testsupport::ResetWorldForTests();
  }

  using Text = worldtest::GlyphRun;
  // Font 2's glyphs read back as runs on one line, in one colour, 8 px apart.
  std::vector<Text> Texts() {
    QuadBatch.Flush();
    return worldtest::ReadGlyphRuns(device_.calls(), BitmapFonts(2).Texture->id);
  }
  testsupport::FakeWorldAudio audio_;  // the world asks for emitters
  // The texts without their shadows.
  std::vector<Text> Lit() {
    std::vector<Text> out;
    for (const Text& t : Texts()) {
      if (t.argb != kShadow) out.push_back(t);
    }
    return out;
  }
};

// ---- Speech dialogs.

TEST(DialogLines, SplitsAtEighteenCharactersAndCentresShortOnes) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // (18 - 4) \ 2 + 1 = 8 leading spaces.
      {"hola", {"        hola"}},
      // 17 characters: (18 - 17) \ 2 + 1 = 1.
      {"abcdefghijklmnopq", {" abcdefghijklmnopq"}},
      // Exactly 18 characters: no indent.
      {"abcdefghi abcdefgh", {"abcdefghi abcdefgh"}},
      // 30 characters of short words: two lines of at most 18.
      {"uno dos tres cuatro cinco seis", {"uno dos tres", "cuatro cinco seis"}},
      // A word longer than a line keeps a line of its own.
      {"ab abcdefghijklmnopqrstuvw cd", {"ab", "abcdefghijklmnopqrstuvw", "cd"}},
      // A single long word is one line, not indented.
      {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrstuvwxyz"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clsDialogs::SplitDialogLines(c.text), c.lines) << c.text;
  }
}

TEST(DialogList, SortedByCharacterOnePerCharacterAndTheHundredFirstDropped) {
  testsupport::ScopedFakeClock clock;
  clsDialogs dialogs;
  for (int16_t c = 100; c >= 1; --c) dialogs.CreateDialog("hola", c, 255);
  ASSERT_EQ(dialogs.DialogCount(), 100);
  for (size_t i = 0; i < dialogs.Entries().size(); ++i) {
    EXPECT_EQ(dialogs.Entries()[i].CharIndex, static_cast<int16_t>(i + 1));
  }
  dialogs.CreateDialog("sobra", 101, 255);
  EXPECT_EQ(dialogs.Find(101), nullptr);
  EXPECT_EQ(dialogs.DialogCount(), 100);
  // A speaker who has a dialog replaces it in place, full list or not.
  dialogs.CreateDialog("otra vez", 50, 0x00FF8040);
  ASSERT_NE(dialogs.Find(50), nullptr);
  EXPECT_EQ(dialogs.Find(50)->Text, "otra vez");
  EXPECT_EQ(dialogs.Entries()[49].CharIndex, 50);
  EXPECT_EQ(dialogs.Find(50)->Red, 0x40);
  EXPECT_EQ(dialogs.Find(50)->Green, 0x80);
  EXPECT_EQ(dialogs.Find(50)->Blue, 0xFF);
  dialogs.RemoveDialog(1);
  dialogs.CreateDialog("ya cabe", 101, 255);
  EXPECT_NE(dialogs.Find(101), nullptr);
  // Numbers outside the character table are refused.
  for (int16_t bad : {int16_t{0}, int16_t{-3}, int16_t{10001}}) {
    dialogs.CreateDialog("x", bad, 255);
    EXPECT_EQ(dialogs.Find(bad), nullptr) << bad;
  }
}

TEST(DialogList, LifeIsTwelveSecondsForSpellWordsElseByLength) {
  testsupport::ScopedFakeClock clock;
  clsDialogs dialogs;
  dialogs.CreateDialog("hola", 1, 255);
  dialogs.CreateDialog("RAHMA NAWAN", 2, 255, 1);
  EXPECT_EQ(dialogs.Find(1)->LifeMs, 300 * 4 + 24000);
  EXPECT_EQ(dialogs.Find(2)->LifeMs, 12000);
}

TEST_F(OverlayText, DialogsAreDrawnOverTheSpeakerPlacedThisFrame) {
  CharDialogs.CreateDialog("hola", 5, 255);
  CharDialogs.CreateDialog("uno dos tres cuatro cinco seis", 6, 255);
  // The character renderer's anchors of this frame.
  CharDialogs.UpdateDialogPos(100, 200, 5);
  CharDialogs.UpdateDialogPos(300.5f, 120, 6);
  CharDialogs.Render(255);
  // One line: (x - 27, y). Two lines: Y = y - 3, lines at Y - 10 and Y - 10 + 13.
  // Red 255 in the Windows colour is ARGB FFFF0000.
  const std::vector<Text> expected = {
      {"        hola", 73, 200, 0xFFFF0000},
      {"uno dos tres", 274, 107, 0xFFFF0000},
      {"cuatro cinco seis", 274, 120, 0xFFFF0000},
  };
  EXPECT_EQ(Lit(), expected);
  // Shadowed: each line first in the shadow colour, 2 px left and 1 up.
  const std::vector<Text> all = Texts();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0], (Text{"        hola", 71, 199, kShadow}));

  // The next frame shows only what the character renderer placed again.
  device_.ClearCalls();
  CharDialogs.UpdateDialogPos(100, 200, 5);
  CharDialogs.Render(255);
  const std::vector<Text> only = {{"        hola", 73, 200, 0xFFFF0000}};
  EXPECT_EQ(Lit(), only);
  EXPECT_EQ(CharDialogs.DialogCount(), 2);
}

TEST_F(OverlayText, DialogColoursDarkenWithTheLightLevel) {
  // Windows colour 0x00FF8040: red 0x40, green 0x80, blue 0xFF; 255 - 155 = 100 off each,
  // clamped at 0.
  CharDialogs.CreateDialog("hola", 5, 0x00FF8040);
  CharDialogs.UpdateDialogPos(100, 200, 5);
  CharDialogs.Render(155);
  const std::vector<Text> lit = Lit();
  ASSERT_EQ(lit.size(), 1u);
  EXPECT_EQ(lit[0].argb, 0xFF001C9Bu);
}

TEST_F(OverlayText, DialogsExpireOnTheClockWhetherOrNotTheirSpeakerIsDrawn) {
  CharDialogs.CreateDialog("hola", 5, 255);  // lives 25,200 ms
  CharDialogs.CreateDialog("hola", 7, 255);
  CharDialogs.CreateDialog("RAHMA", 9, 255, 1);  // 12,000 ms
  clock_.AdvanceMs(12000);
  CharDialogs.Render(255);
  EXPECT_NE(CharDialogs.Find(9), nullptr);  // not older than its life yet
  clock_.AdvanceMs(1);
  CharDialogs.Render(255);
  EXPECT_EQ(CharDialogs.Find(9), nullptr);
  // Speaking again restarts the life of 7; 5 is never placed (its speaker is out of view).
  clock_.AdvanceMs(10000);
  CharDialogs.CreateDialog("hola", 7, 255);
  clock_.AdvanceMs(25200 - 22001);
  CharDialogs.Render(255);
  EXPECT_NE(CharDialogs.Find(5), nullptr);
  clock_.AdvanceMs(1);
  CharDialogs.UpdateDialogPos(10, 10, 5);
  CharDialogs.Render(255);
  EXPECT_EQ(CharDialogs.Find(5), nullptr);
  EXPECT_NE(CharDialogs.Find(7), nullptr);
  // Nothing of the expired dialog was drawn in the frame that removed it.
  EXPECT_TRUE(Lit().empty());
}

TEST_F(OverlayText, ExpiredNeighboursAreAllRemovedInOneFrame) {
  // Three adjacent entries expiring together: none may be skipped by the removal.
  for (int16_t c : {3, 4, 5}) CharDialogs.CreateDialog("hola", c, 255);
  clock_.AdvanceMs(10000);
  CharDialogs.CreateDialog("hola", 6, 255);
  clock_.AdvanceMs(15201);
  CharDialogs.Render(255);
  ASSERT_EQ(CharDialogs.DialogCount(), 1);
  EXPECT_EQ(CharDialogs.Entries()[0].CharIndex, 6);
}

TEST_F(OverlayText, NpcAreaSweepRemovesOnlyNamelessSpeakersAroundTheUser) {
  testsupport::InstallSceneTables();
  testsupport::SceneBuilder scene;
  scene.User(1, 2, 2).Character(2, 1, 1).Character(3, 3, 3).Character(4, 4, 2).Character(5, 30, 30);
  World.CharacterTable(3).DisplayName = "Guardia";
  World.CharacterTable(4).RaisedDialog = true;
  World.CharacterTable(1).DisplayName = "Yo";
  for (int16_t c = 1; c <= 5; ++c) CharDialogs.CreateDialog("hola", c, 255);
  // The window around (2, 2) reaches past the map's corner; it is clipped there.
  CharDialogs.RemoveDialogsNPCArea();
  EXPECT_EQ(CharDialogs.Find(2), nullptr);  // nameless, in the window
  EXPECT_NE(CharDialogs.Find(1), nullptr);  // named
  EXPECT_NE(CharDialogs.Find(3), nullptr);  // named
  EXPECT_NE(CharDialogs.Find(4), nullptr);  // raised dialog
  EXPECT_NE(CharDialogs.Find(5), nullptr);  // outside the window
}

// ---- Guild lines.

class GuildLines : public OverlayText {
 protected:
  void SetUp() override {
    OverlayText::SetUp();
    // 10 px per character: 500 px hold 50 characters.
    GuildDialogs.TextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
  }
  std::vector<std::string> Slots() {
    std::vector<std::string> out;
    for (int i = 1; i <= 5; ++i) {
      if (GuildDialogs.Lines(i).TicksLeft != 0) out.push_back(GuildDialogs.Lines(i).Text);
    }
    return out;
  }
};

TEST_F(GuildLines, WrapAtFiveHundredPixelsAtTheLastSpace) {
  const std::string a30(30, 'a'), b30(30, 'b'), c10(10, 'c'), x60(60, 'x');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"  corto  ", {"corto"}},
      // 72 characters: the 50 that fit end inside the b's; the cut is the space before them.
      {a30 + " " + b30 + " " + c10, {a30, b30 + " " + c10}},
      // No space among the 50 that fit: the line runs to the first space.
      {x60 + " yy", {x60, "yy"}},
      {std::string(70, 'z'), {std::string(70, 'z')}},
  };
  for (const Case& c : cases) {
    GuildDialogs = ClsDialogsGuild{};
    GuildDialogs.TextWidth = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    GuildDialogs.PushBackText(c.text);
    EXPECT_EQ(Slots(), c.lines) << c.text;
    EXPECT_EQ(GuildDialogs.UsedLines, c.lines.size()) << c.text;
  }
}

TEST_F(GuildLines, AFullSetMovesUpAndTheNewLineGoesLast) {
  for (const char* s : {"uno", "dos", "tres"}) GuildDialogs.PushBackText(s);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"uno", "dos", "tres"}));
  EXPECT_EQ(GuildDialogs.UsedLines, 3);
  for (const char* s : {"cuatro", "cinco", "seis"}) GuildDialogs.PushBackText(s);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"dos", "tres", "cuatro", "cinco", "seis"}));
  EXPECT_EQ(GuildDialogs.UsedLines, 5);
  EXPECT_EQ(GuildDialogs.Lines(5).TicksLeft, 7);
}

TEST_F(GuildLines, PassTimerRemovesAgedLinesAndMovesLaterOnesDown) {
  GuildDialogs.PushBackText("viejo");
  for (int i = 0; i < 3; ++i) GuildDialogs.PassTimer();
  GuildDialogs.PushBackText("nuevo");
  for (int i = 0; i < 4; ++i) GuildDialogs.PassTimer();
  EXPECT_EQ(Slots(), (std::vector<std::string>{"nuevo"}));
  EXPECT_EQ(GuildDialogs.Lines(1).TicksLeft, 3);
  EXPECT_EQ(GuildDialogs.UsedLines, 1);
  for (int i = 0; i < 3; ++i) GuildDialogs.PassTimer();
  EXPECT_TRUE(Slots().empty());
  EXPECT_EQ(GuildDialogs.UsedLines, 0);
}

TEST_F(GuildLines, SlotCountResizesKeepingTheFirstAndZeroTakesNothing) {
  for (const char* s : {"uno", "dos", "tres", "cuatro"}) GuildDialogs.PushBackText(s);
  GuildDialogs.SetCantidadDialogos(2);
  ASSERT_EQ(GuildDialogs.Lines.UBound(), 2);
  EXPECT_EQ(GuildDialogs.Lines(1).Text, "uno");
  EXPECT_EQ(GuildDialogs.Lines(2).Text, "dos");
  GuildDialogs.SetCantidadDialogos(0);
  GuildDialogs.PushBackText("nada");
  EXPECT_EQ(GuildDialogs.Lines(2).Text, "dos");
}

TEST_F(GuildLines, DrawnNewestLowestInGreenWithoutTheLeadingColourCode) {
  GuildDialogs.PushBackText(
      "\x03"
      "clan uno");
  GuildDialogs.PushBackText("clan dos");
  GuildDialogs.Draw();
  const std::vector<Text> expected = {{"clan dos", 7, 367, kGreen}, {"clan uno", 7, 357, kGreen}};
  EXPECT_EQ(Lit(), expected);
  EXPECT_EQ(Texts().size(), 4u);  // each with its shadow

  device_.ClearCalls();
  GuildDialogs.Activo = false;
  GuildDialogs.Draw();
  EXPECT_TRUE(Texts().empty());
}

// ---- The sign.

TEST(CartelLines, ALineEndsAtTheFirstSpaceFromItsFortyFirstCharacter) {
  // 95 characters with spaces at positions 46 and 91.
  const std::string a45(45, 'a'), b44(44, 'b');
  EXPECT_EQ(Carteles::SplitCartelLines(a45 + " " + b44 + " cccc"),
            (std::vector<std::string>{a45 + " ", b44 + " ", "cccc"}));
  // A space at position 41 itself ends the line there.
  const std::string a40(40, 'a');
  EXPECT_EQ(Carteles::SplitCartelLines(a40 + " b"), (std::vector<std::string>{a40 + " ", "b"}));
  // A space at position 40 does not.
  EXPECT_EQ(Carteles::SplitCartelLines(std::string(39, 'a') + " bb"),
            (std::vector<std::string>{std::string(39, 'a') + " bb"}));
  // No empty line after a closing space; nothing for no text.
  EXPECT_EQ(Carteles::SplitCartelLines(a45 + " "), (std::vector<std::string>{a45 + " "}));
  EXPECT_TRUE(Carteles::SplitCartelLines("").empty());
}

class SignTest : public OverlayText {
 protected:
  void SetUp() override {
    OverlayText::SetUp();
    testsupport::SceneTables sizes;
    sizes.graphics = 600;
    testsupport::InstallSceneTables(sizes);
    testsupport::ArchiveWriter g;
    for (int n : {501, 514, 77}) {
      g.Add(std::to_string(n) + ".bmp", rendertest::SolidBmp(32, 32, 0xFF808080));
    }
    WriteGraphics(g);
    for (int n : {501, 514, 77}) numberOf_[SurfaceManager.Surface(n)->id] = n;
    // Tile (50, 40) lands at (50 - 42) x 32 - 16 = 240, (40 - 34) x 32 - 16 = 176.
    View.ScreenMinX = 42;
    View.ScreenMinY = 34;
    device_.ClearCalls();
  }
  // Graphic quads: (number, x, y).
  std::vector<std::array<int, 3>> Graphics() {
    QuadBatch.Flush();
    std::vector<std::array<int, 3>> out;
    for (const Call& c : device_.calls()) {
      if (c.kind != Call::Kind::Draw || !numberOf_.count(c.id)) continue;
      for (size_t q = 0; q + 3 < c.vertices.size(); q += 4) {
        out.push_back({numberOf_[c.id], static_cast<int>(c.vertices[q + 1].position.x),
                       static_cast<int>(c.vertices[q + 1].position.y)});
      }
    }
    return out;
  }
  std::map<int, int> numberOf_;
  const ColorArray white_{kWhite, kWhite, kWhite, kWhite};
};

TEST_F(SignTest, ShownAtTheTilesPlaceOfTheMomentWithItsGraphicNudged) {
  struct Case {
    int grh;
    int gx, gy;
  };
  for (const Case& c : {Case{501, 20, 30}, Case{514, 20, 77}, Case{77, 0, 0}}) {
    Carteles::Cartel.Reset();
    device_.ClearCalls();
    Carteles::ShowCartel("Bienvenido a la ciudad de las cuarenta puertas abiertas", c.grh, 50, 40);
    // The view moves on; the sign stays where it was put.
    View.ScreenMinX = 43;
    Carteles::RenderCartel(white_);
    View.ScreenMinX = 42;
    EXPECT_EQ(Graphics(),
              (std::vector<std::array<int, 3>>{{c.grh, 240 - c.gx - 115, 176 - c.gy - 100}}))
        << c.grh;
    const std::vector<Text> lines = {
        {"Bienvenido a la ciudad de las cuarenta puertas ", 125, 76, kWhite},
        {"abiertas", 125, 89, kWhite}};
    EXPECT_EQ(Lit(), lines) << c.grh;
  }
}

TEST_F(SignTest, OnlyOneSignAtATimeUntilItIsTakenDown) {
  Carteles::ShowCartel("primero", 77, 50, 40);
  Carteles::ShowCartel("segundo", 501, 10, 10);
  EXPECT_EQ(Carteles::Cartel.CartelText, "primero");
  EXPECT_EQ(Carteles::Cartel.CartelX, 240);
  Carteles::HideCartel();
  Carteles::RenderCartel(white_);
  EXPECT_TRUE(Graphics().empty());
  EXPECT_TRUE(Texts().empty());
  Carteles::ShowCartel("segundo", 501, 50, 40);
  EXPECT_EQ(Carteles::Cartel.CartelText, "segundo");
}

}  // namespace
