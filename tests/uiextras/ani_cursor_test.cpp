// The ".ani" reader against files built here, the animation on the fake clock, and cursor
// values.
#include <gtest/gtest.h>

#include <variant>

#include "platform/ui/Ani.h"
#include "platform/ui/Cursor.h"
#include "tests/support/CursorFiles.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::AniFile;
using testsupport::AniParts;
using testsupport::IconFile;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Two 16 x 16 cursor frames (red, hot spot (3, 5); blue, hot spot (15, 0)) shown as red, blue,
// red for 6, 12 and 3 jiffies.
AniParts TwoFrameParts() {
  AniParts p;
  p.frames = 2;
  p.steps = 3;
  p.flags = 3;
  p.rate = {6, 12, 3};
  p.sequence = {0, 1, 0};
  p.icons = {IconFile(2, 16, kRed, 3, 5), IconFile(2, 16, kBlue, 15, 0)};
  return p;
}

ui::AniData ParseOk(const std::string& bytes) {
  auto result = ui::ParseAni(bytes);
  if (auto* e = std::get_if<ui::AniError>(&result)) ADD_FAILURE() << e->reason;
  return std::holds_alternative<ui::AniData>(result) ? std::get<ui::AniData>(result)
                                                     : ui::AniData{};
}

TEST(AniReader, TwoFrameFileGivesFramesHotSpotsDurationsAndSequence) {
  const ui::AniData ani = ParseOk(AniFile(TwoFrameParts()));
  ASSERT_EQ(ani.frames.size(), 2u);
  EXPECT_EQ(ani.frames[0].image.Width(), 16);
  EXPECT_EQ(ani.frames[0].image.Height(), 16);
  EXPECT_EQ(ani.frames[0].image.Pixel(0, 0), kRed);
  EXPECT_EQ(ani.frames[0].image.Pixel(15, 15), kRed);
  EXPECT_EQ(ani.frames[1].image.Pixel(7, 7), kBlue);
  EXPECT_EQ(ani.frames[0].hotX, 3);
  EXPECT_EQ(ani.frames[0].hotY, 5);
  EXPECT_EQ(ani.frames[1].hotX, 15);
  EXPECT_EQ(ani.frames[1].hotY, 0);
  EXPECT_EQ(ani.steps, (std::vector<int>{0, 1, 0}));
  // 6, 12 and 3 sixtieths of a second.
  EXPECT_EQ(ani.durationsMs, (std::vector<int>{100, 200, 50}));
}

TEST(AniReader, WithoutSequenceOrRateStepIShowsFrameIAtTheDefaultRate) {
  AniParts p;
  p.frames = 2;
  p.steps = 2;
  p.defaultRate = 10;  // 166.67 ms
  p.icons = {IconFile(2, 8, kRed, 0, 0), IconFile(1, 8, kBlue, 0, 0)};
  const ui::AniData ani = ParseOk(AniFile(p));
  EXPECT_EQ(ani.steps, (std::vector<int>{0, 1}));
  EXPECT_EQ(ani.durationsMs, (std::vector<int>{167, 167}));
  // An icon frame has no hot spot of its own: the centre.
  EXPECT_EQ(ani.frames[1].hotX, 4);
  EXPECT_EQ(ani.frames[1].hotY, 4);
}

TEST(AniReader, JiffiesToMilliseconds) {
  struct Case {
    uint32_t jiffies;
    int ms;
  };
  // round(j * 1000 / 60), 0 counted as 1.
  for (const Case c :
       {Case{0, 17}, Case{1, 17}, Case{2, 33}, Case{3, 50}, Case{60, 1000}, Case{7, 117}}) {
    EXPECT_EQ(ui::AniJiffiesToMs(c.jiffies), c.ms) << c.jiffies;
  }
}

TEST(AniReader, MalformedFilesFailCleanly) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  const std::string good = AniFile(TwoFrameParts());
  {
    // The RIFF size claims more than the file holds.
    std::string b = good;
    b[4] = static_cast<char>(0xFF);
    cases.push_back({"riff size past the end", b});
  }
  {
    // The last chunk's size runs past the RIFF body: cut the file and fix the RIFF size.
    std::string b = good.substr(0, good.size() - 10);
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((riff >> (8 * i)) & 255);
    cases.push_back({"chunk size past the end", b});
  }
  {
    AniParts p = TwoFrameParts();
    p.sequence = {0, 2, 1};
    cases.push_back({"frame index out of range", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.frameList = false;
    cases.push_back({"missing fram", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.flags = 2;
    cases.push_back({"flag bit 0 clear", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.sequence.clear();
    cases.push_back({"seq flag without seq", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.rate = {6};
    cases.push_back({"short rate", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.frames = 3;
    cases.push_back({"fewer icons than frames", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.cbSize = 32;
    cases.push_back({"anih size", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.steps = 0;
    p.rate.clear();
    p.sequence.clear();
    p.flags = 1;
    cases.push_back({"no steps", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.frames = 257;
    cases.push_back({"too many frames", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.steps = 257;
    cases.push_back({"too many steps", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    p.icons[1] = "not an icon file at all";
    cases.push_back({"frame that is no icon", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    std::string icon = IconFile(2, 16, kBlue, 0, 0);
    p.icons[1] = icon.substr(0, 30);  // directory claims data past the end
    cases.push_back({"truncated frame", AniFile(p)});
  }
  {
    // The frame's own image header claims a huge picture: refused before it is decoded.
    AniParts p = TwoFrameParts();
    std::string icon = IconFile(2, 16, kBlue, 0, 0);
    icon[22 + 4] = 0x00;
    icon[22 + 5] = 0x00;
    icon[22 + 6] = 0x01;  // width 65536
    p.icons[1] = icon;
    cases.push_back({"frame image wider than a cursor", AniFile(p)});
  }
  {
    AniParts p = TwoFrameParts();
    std::string icon = IconFile(2, 16, kBlue, 0, 0);
    icon[6 + 12] = static_cast<char>(0xF0);  // image offset past the end
    p.icons[1] = icon;
    cases.push_back({"frame image offset past the end", AniFile(p)});
  }
  {
    std::string big = good;
    big.resize(ui::kAniMaxFileBytes + 1, '\0');
    cases.push_back({"file above 1 MiB", big});
  }
  cases.push_back({"empty", ""});
  cases.push_back({"not RIFF",
                   "RIFX\x04\x00\x00\x00"
                   "ACON"});
  cases.push_back({"truncated header", good.substr(0, 20)});

  for (const Case& c : cases) {
    const auto result = ui::ParseAni(c.bytes);
    EXPECT_TRUE(std::holds_alternative<ui::AniError>(result)) << c.name;
  }
}

TEST(AniCursor, AnimatesOnTheFakeClock) {
  testsupport::ScopedFakeClock clock;
  clock.AdvanceMs(1234);  // the animation counts from when the cursor is made
  const ui::Cursor cursor = ui::Cursor::FromAni(ParseOk(AniFile(TwoFrameParts())), "cur.ani");
  ASSERT_FALSE(cursor.Empty());
  // Steps: frame 0 for 100 ms, frame 1 for 200 ms, frame 0 for 50 ms; the cycle is 350 ms.
  struct Case {
    int64_t advance;
    int frame;
  };
  for (const Case c : {Case{0, 0}, Case{99, 0}, Case{1, 1}, Case{199, 1}, Case{1, 0}, Case{49, 0},
                       Case{1, 0}, Case{100, 1}}) {
    clock.AdvanceMs(c.advance);
    EXPECT_EQ(cursor.CurrentFrame(), c.frame) << sys::TickCount();
  }
  const ui::CursorDescription d = cursor.Describe();
  EXPECT_EQ(d.kind, ui::CursorDescription::Kind::Animated);
  EXPECT_EQ(d.source, "cur.ani");
  EXPECT_EQ(d.frame, 1);
  EXPECT_EQ(d.hotX, 15);
  cursor.Restart();
  EXPECT_EQ(cursor.CurrentFrame(), 0);
}

TEST(Cursors, ValuesAndDescriptions) {
  const ui::Cursor hand = ui::Cursor::SharedHand();
  EXPECT_EQ(hand, ui::Cursor::SharedHand());
  EXPECT_EQ(hand.Describe().kind, ui::CursorDescription::Kind::System);
  EXPECT_EQ(hand.Describe().system, ui::SystemCursor::Hand);
  // Another hand is another cursor value.
  EXPECT_NE(ui::Cursor::System(ui::SystemCursor::Hand), hand);

  ui::Rgba32Image image(32, 32, kRed);
  const ui::Cursor drag = ui::Cursor::FromImage(image, 40, -3, "12.bmp");
  EXPECT_EQ(drag.Describe().kind, ui::CursorDescription::Kind::Image);
  EXPECT_EQ(drag.Describe().hotX, 31);  // clamped into the image
  EXPECT_EQ(drag.Describe().hotY, 0);
  EXPECT_EQ(drag.FrameImage(0), image);

  EXPECT_TRUE(ui::Cursor::FromImage(ui::Rgba32Image{}, 0, 0).Empty());
  EXPECT_TRUE(ui::Cursor::FromAni(ui::AniData{}).Empty());
  EXPECT_EQ(ui::Cursor{}.Describe().kind, ui::CursorDescription::Kind::None);
  // Without SDL video nothing is shown, and nothing fails.
  EXPECT_FALSE(hand.ApplyToSdl());
}

}  // namespace
