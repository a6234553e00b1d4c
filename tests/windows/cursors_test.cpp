// Drag cursors cut from a picture, and the animated class cursor set on and off per target.
#include <memory>
#include <optional>

#include "client/windows/clsAniCursor.h"
#include "client/windows/modIconMouse.h"
#include "platform/paths/Paths.h"
#include "platform/ui/RichTextBox.h"
#include "tests/windows/WidgetsFixture.h"

namespace widgets_test {
namespace {

// A 40 x 40 source: black on the diagonal, elsewhere a colour made from the position, so every
// expected pixel follows from the formula and not from the code under test.
uint32_t SourceRgb(int x, int y) {
  // The constant 7 in the blue byte keeps each pixel off the diagonal non-zero, so keying out
  // black can remove the diagonal and nothing else. Red and green peak at 39 * 6 = 234, so neither
  // spills into the next byte.
  return x == y ? 0u
                : (static_cast<uint32_t>(x * 6) << 16) | (static_cast<uint32_t>(y * 6) << 8) | 7u;
}
ui::Picture DragSource() {
  ui::Rgba32Image img(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) img.SetPixel(x, y, 0xFF000000u | SourceRgb(x, y));
  return ui::Picture::FromImage(img, ui::Picture::Kind::Bitmap, "1234.bmp");
}

TEST(DragCursor, SquareKeyAndHotSpotFollowTheArguments) {
  struct Case {
    const char* name;
    int x, y;
    bool iconFlag;
    ui::ColorRef transparent;
    int hot;
  };
  // A transparent value of 0 keys out black, while -1 keys nothing. The icon flag alone decides
  // the hot spot: 16, the middle of the 32-pixel square, when it is set, and 0 otherwise.
  const Case cases[] = {
      {"black keyed, icon", 0, 0, true, 0, 16},
      {"nothing keyed, cursor", 0, 0, false, -1, 0},
      {"partly outside, black keyed", 20, 30, true, 0, 16},
      {"partly outside, nothing keyed", 20, 30, false, -1, 0},
      {"left of and above the image", -8, -4, true, -1, 16},
  };
  const ui::Picture source = DragSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ui::Cursor> cursor =
        modIconMouse::MakeDragCursorPicture(source, c.x, c.y, 4, c.iconFlag, c.transparent);
    // The test has to stop here on an empty result, because the next lines dereference the
    // optional.
    ASSERT_TRUE(cursor.has_value());
    const ui::CursorDescription d = cursor->Describe();
    EXPECT_EQ(d.kind, ui::CursorDescription::Kind::Image);
    EXPECT_EQ(d.hotX, c.hot);
    EXPECT_EQ(d.hotY, c.hot);
    const ui::Rgba32Image& img = cursor->FrameImage(0);
    ASSERT_EQ(img.Width(), 32);
    ASSERT_EQ(img.Height(), 32);
    for (int dy = 0; dy < 32; ++dy)
      for (int dx = 0; dx < 32; ++dx) {
        // Cursor pixel (dx, dy) comes from the source at the start point plus that offset, with no
        // scaling. Starting at (20, 30), only the 20 by 10 top left part lies on the 40 by 40
        // source; starting at (-8, -4), the first 8 columns and 4 rows lie off it.
        const int sx = c.x + dx, sy = c.y + dy;
        const bool inside = sx >= 0 && sy >= 0 && sx < 40 && sy < 40;
        // Zero in all four bytes means fully transparent, which is expected both outside the
        // source and for keyed pixels. Without a key the diagonal stays opaque black, 0xFF000000,
        // so the alpha byte is what tells the two cases apart.
        uint32_t want = 0;
        if (inside && !(c.transparent == 0 && SourceRgb(sx, sy) == 0))
          want = 0xFF000000u | SourceRgb(sx, sy);
        ASSERT_EQ(img.Pixel(dx, dy), want) << dx << "," << dy;
      }
  }
  // An empty picture gives no cursor at all, not a blank one.
  EXPECT_FALSE(modIconMouse::MakeDragCursorPicture(ui::Picture(), 0, 0, 4, true, 0).has_value());
}

// A form with a picture box and a rich text box, each with a class cursor of its own.
class AniForm : public ui::Form {
 public:
  AniForm() : Form("frmAni") {
    // The tests depend on this layout: (50, 50) falls in the picture box, (250, 50) in the rich
    // text box and (350, 200) on the bare form body.
    Move(0, 0, 400, 300);
    Build({
        {"picView", ui::ControlKind::PictureBox, -1, {10, 10, 100, 100}, {}},
        {"RecTxt", ui::ControlKind::RichTextBox, -1, {200, 10, 100, 100}, {}},
    });
  }
};

// Each test starts with the form on screen and three targets whose class cursors all differ, so a
// cursor given back to the wrong target shows up as a mismatch.
class AniCursor : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    folder.MakeDir("Graficos");
    folder.WriteFile("Graficos/cur.ani", TwoFrameAni());
    form = &ui::Forms::Get<AniForm>();
    form->Show();
    form->SetClassCursor(ui::Cursor::System(ui::SystemCursor::Hourglass));
    form->Ctl("picView").SetClassCursor(ui::Cursor::System(ui::SystemCursor::Crosshair));
    // The source name "rtbOwn" is what the tests look for to recognise this cursor once it is
    // restored.
    form->Ctl("RecTxt").SetClassCursor(
        ui::Cursor::FromImage(ui::Rgba32Image(8, 8, 0xFF00FF00u), 1, 1, "rtbOwn"));
  }
  // The cursor showing with the pointer at (x, y).
  ui::CursorDescription CursorAt(int x, int y) {
    inject.MouseMove(x, y);
    // Pending events are handled before the cursor is read, so that the result belongs to the new
    // pointer position.
    ui::DoEvents();
    return ui::App::Get().CurrentCursor();
  }
  // The path differs from the file written in SetUp in letter case and separators, so loading it
  // also relies on the lookup accepting both.
  std::string AniPath() const { return App::Path() + "\\GRAFICOS\\cur.ani"; }
  AniForm* form = nullptr;
};

// The source must equal the path text exactly as it was passed to SetAniFile, including its letter
// case.
bool IsAni(const ui::CursorDescription& d, const std::string& file) {
  return d.kind == ui::CursorDescription::Kind::Animated && d.source == file;
}

TEST_F(AniCursor, EachTargetGetsItsOwnCursorBack) {
  // The object is held by pointer so that it can be destroyed halfway through the test while the
  // form is still showing.
  auto ani = std::make_unique<clsAniCursor>();
  ani->SetAniFile(AniPath());
  ASSERT_EQ(ani->AniFile(), AniPath());
  ani->CursorOn(*form);
  ani->CursorOn(form->Ctl("picView"));
  ani->CursorOn(form->Ctl("RecTxt"));
  ani->CursorOn(form->Ctl("picView"));  // again: the picture box's own cursor stays remembered
  EXPECT_TRUE(IsAni(CursorAt(350, 200), AniPath()));  // form body
  EXPECT_TRUE(IsAni(CursorAt(50, 50), AniPath()));
  EXPECT_TRUE(IsAni(CursorAt(250, 50), AniPath()));

  // One CursorOff undoes both earlier CursorOn calls on the picture box. Had the second call saved
  // the cursor it found, the animated one would come back here instead of the crosshair.
  ani->CursorOff(form->Ctl("picView"));
  const ui::CursorDescription pic = CursorAt(50, 50);
  EXPECT_EQ(pic.kind, ui::CursorDescription::Kind::System);
  EXPECT_EQ(pic.system, ui::SystemCursor::Crosshair);
  EXPECT_TRUE(IsAni(CursorAt(350, 200), AniPath()));
  EXPECT_TRUE(IsAni(CursorAt(250, 50), AniPath()));

  ani.reset();  // releasing the object restores the other two
  const ui::CursorDescription body = CursorAt(350, 200);
  EXPECT_EQ(body.kind, ui::CursorDescription::Kind::System);
  EXPECT_EQ(body.system, ui::SystemCursor::Hourglass);
  const ui::CursorDescription rtb = CursorAt(250, 50);
  EXPECT_EQ(rtb.kind, ui::CursorDescription::Kind::Image);
  EXPECT_EQ(rtb.source, "rtbOwn");
}

TEST_F(AniCursor, TheLoadedAnimationSwitchesFramesOnTheClock) {
  // The object is local, so it is destroyed when the test body ends, before the fixture is torn
  // down and while its targets still exist.
  clsAniCursor ani;
  ani.SetAniFile(AniPath());
  ani.CursorOn(form->Ctl("picView"));
  // 6 jiffies = 100 ms a step: frame 0 (hot spot 3, 4), then frame 1 (hot spot 5, 6).
  const ui::CursorDescription first = CursorAt(50, 50);
  EXPECT_EQ(first.frame, 0);
  EXPECT_EQ(first.hotX, 3);
  EXPECT_EQ(first.hotY, 4);
  clock.AdvanceMs(100);
  // Moving one pixel stays inside the picture box, so the changed frame and hot spot come from the
  // clock and not from a different target.
  const ui::CursorDescription second = CursorAt(51, 50);
  EXPECT_EQ(second.frame, 1);
  EXPECT_EQ(second.hotX, 5);
  EXPECT_EQ(second.hotY, 6);
}

TEST_F(AniCursor, EmptyMissingOrMalformedFilesKeepThePreviousCursor) {
  clsAniCursor ani;
  ani.SetAniFile(AniPath());
  const ui::Cursor loaded = ani.LoadedCursor();
  ASSERT_FALSE(loaded.Empty());
  std::string broken = TwoFrameAni();
  // Bytes 4 to 7 hold the RIFF size, low byte first, so these four read as 0x7FFFFFFF, which is
  // still positive as a signed 32-bit number.
  broken.replace(4, 4, "\xFF\xFF\xFF\x7F");  // a RIFF size far past the end of the file
  folder.WriteFile("Graficos/bad.ani", broken);
  folder.WriteFile("Graficos/short.ani", TwoFrameAni().substr(0, 60));
  for (const std::string& name :
       {std::string(), App::Path() + "\\GRAFICOS\\none.ani", App::Path() + "\\GRAFICOS\\bad.ani",
        App::Path() + "\\GRAFICOS\\short.ani"}) {
    SCOPED_TRACE(name);
    // The same object goes through all four names, so each rejected file must leave both the name
    // and the cursor as they were for the next round.
    ani.SetAniFile(name);
    EXPECT_EQ(ani.AniFile(), AniPath());
    EXPECT_TRUE(ani.LoadedCursor() == loaded);
  }
}

TEST_F(AniCursor, CursorOffOnATargetNeverSetChangesNothing) {
  clsAniCursor ani;
  ani.SetAniFile(AniPath());
  // Setting the form first means the object already remembers one target, so the call below must
  // tell the rich text box apart from it.
  ani.CursorOn(*form);
  ani.CursorOff(form->Ctl("RecTxt"));
  const ui::CursorDescription rtb = CursorAt(250, 50);
  EXPECT_EQ(rtb.source, "rtbOwn");
  EXPECT_TRUE(IsAni(CursorAt(350, 200), AniPath()));
}

}  // namespace
}  // namespace widgets_test
