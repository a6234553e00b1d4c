// The graphical button, the graphical list and form dragging, driven by injected mouse input.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/windows/clsFrmMovMan.h"
#include "client/windows/clsGraphicalButton.h"
#include "client/windows/clsGraphicalList.h"
#include "tests/support/Pictures.h"
#include "tests/windows/WidgetsFixture.h"

namespace widgets_test {
namespace {

// ---- Graphical button

// A login-panel-like host with two image buttons side by side.
class ButtonHost : public ui::Form, public GraphicalButtonHost {
 public:
  // The images leave open body between and below them: imgA covers x 10 to 59, imgB x 100 to 149,
  // both y 10 to 29. The tests' points (20, 15), (110, 15) and (300, 200) therefore land on A, on
  // B and on the body.
  ButtonHost() : Form("frmHost") {
    Move(0, 0, 400, 300);
    Build({
        {"imgA", ui::ControlKind::Image, -1, {10, 10, 50, 20}, {}},
        {"imgB", ui::ControlKind::Image, -1, {100, 10, 50, 20}, {}},
    });
    // Leaving a button for the body returns it to normal, as the host windows do.
    MouseMove.On([this](int, int, float, float) { LastPressed->ToggleToNormal(); });
  }
  // As members of the derived class, the buttons are destroyed before the Form base.
  clsGraphicalButton a, b;
};

// Fixture with buttons A and B on a shown host. Pictures are told apart by source names such as
// "A.roll", so a test reads a button's state from its image, and sounds are recorded instead of
// played.
class GraphicalButton : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // The player is static, so all buttons share it. The lambda holds this fixture's address and
    // must be removed before the fixture dies; TearDown does that.
    clsGraphicalButton::SetSoundPlayer([this](const std::string& n) { sounds.push_back(n); });
    host = &ui::Forms::Get<ButtonHost>();
    host->Show();
    for (const char* n : {"A", "B"}) {
      clsGraphicalButton& button = *n == 'A' ? host->a : host->b;
      const std::string p = n;
      // Pictures of the image's own size: an image takes the size of what it shows.
      auto pic = [&](const std::string& s) { return Solid(p + s, 0xFF336699u, 50, 20); };
      // Pictures go in as normal, roll-over, click and, after the host, disabled. With these flags
      // the button starts enabled, showing its normal picture.
      button.Initialize(Img(n), pic(".normal"), pic(".roll"), pic(".click"), *host, pic(".off"),
                        false, false, true);
    }
    ui::DoEvents();
  }
  void TearDown() override {
    clsGraphicalButton::SetSoundPlayer({});
    WidgetsTest::TearDown();
  }
  ui::Image& Img(const std::string& n) { return host->Ctl<ui::Image>("img" + n); }
  std::string Shows(const std::string& n) { return Img(n).PictureSource(); }
  // Handles the input injected so far. Call it after injecting and before checking, since the
  // handlers run from DoEvents.
  void Run() {
    clock.AdvanceMs(1000);  // no double clicks between steps
    ui::DoEvents();
  }
  ButtonHost* host = nullptr;
  std::vector<std::string> sounds;
};

// LastPressed starts at UnattachedButton rather than null, so the host's body handler can call
// ToggleToNormal through it before any button has been touched.
TEST_F(GraphicalButton, RollOverMovesFromButtonToButtonThroughLastPressed) {
  EXPECT_EQ(Shows("A"), "A.normal");
  EXPECT_EQ(host->LastPressed, &host->UnattachedButton);
  inject.MouseMove(20, 15);
  Run();
  EXPECT_EQ(Shows("A"), "A.roll");
  EXPECT_EQ(host->LastPressed, &host->a);
  // The pointer jumps straight from A to B without a move over the body, so the host's handler
  // plays no part: B's own roll-over has to put A back to normal.
  inject.MouseMove(110, 15);
  Run();
  EXPECT_EQ(Shows("A"), "A.normal");
  EXPECT_EQ(Shows("B"), "B.roll");
  EXPECT_EQ(host->LastPressed, &host->b);
  inject.MouseMove(300, 200);  // the body
  Run();
  EXPECT_EQ(Shows("B"), "B.normal");
  // The hand pointer shows over a button.
  EXPECT_EQ(Img("A").MousePointer(), ui::vbCustom);
  EXPECT_TRUE(Img("A").MouseIcon() == ui::Cursor::SharedHand());
}

TEST_F(GraphicalButton, PressShowsTheClickPictureAndPlaysTheSoundEveryTime) {
  inject.MouseDown(1, 20, 15);
  Run();
  EXPECT_EQ(Shows("A"), "A.click");
  // The pointer is still over A when the button is released, so the picture goes back to
  // roll-over, not to normal.
  inject.MouseUp(1, 20, 15);
  Run();
  EXPECT_EQ(Shows("A"), "A.roll");
  inject.Click(20, 15);
  Run();
  // MakeClickSound was false: the sound plays on every press all the same.
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav", "Click.wav"}));
}

// A disabled button must also stay out of LastPressed; otherwise the next move over the body would
// call ToggleToNormal on it and could replace the disabled picture.
TEST_F(GraphicalButton, ADisabledButtonIgnoresTheMouseAndEnablingShowsNormal) {
  host->a.EnableButton(false);
  EXPECT_FALSE(host->a.IsEnabled());
  EXPECT_EQ(Shows("A"), "A.off");
  inject.MouseMove(20, 15);
  Run();
  inject.MouseDown(1, 20, 15);
  Run();
  inject.MouseUp(1, 20, 15);
  Run();
  EXPECT_EQ(Shows("A"), "A.off");
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(host->LastPressed, &host->UnattachedButton);
  host->a.EnableButton(false);  // already so: nothing
  EXPECT_EQ(Shows("A"), "A.off");
  host->a.EnableButton(true);
  EXPECT_TRUE(host->a.IsEnabled());
  EXPECT_EQ(Shows("A"), "A.normal");
}

TEST_F(GraphicalButton, PicturesFromPathsAndAButtonStartingDisabled) {
  folder.WriteFile("n.bmp", testsupport::Bmp24FromArgb(3, 2, std::vector<uint32_t>(6, 0xFF0000FF)));
  folder.WriteFile("d.bmp", testsupport::Bmp24FromArgb(3, 2, std::vector<uint32_t>(6, 0xFF00FF00)));
  clsGraphicalButton c;
  ui::Image& img = host->Add<ui::Image>("imgC", {200, 100, 30, 30});
  // The click path names a file that was never written, and Initialize must still get through. The
  // disabled picture shows first, and the pointer stays at 0 instead of the custom hand.
  c.Initialize(img, folder.Abs("n.bmp"), "", folder.Abs("missing.bmp"), *host, folder.Abs("d.bmp"),
               true, true, false);
  EXPECT_EQ(img.PictureSource(), folder.Abs("d.bmp"));
  EXPECT_EQ(img.MousePointer(), 0);
  c.EnableButton(true);
  EXPECT_EQ(img.PictureSource(), folder.Abs("n.bmp"));
  // The image was added as 30 x 30 but takes the size of its 3 x 2 picture, so it now covers x 200
  // to 202 and y 100 to 101. A point further in would miss it.
  inject.MouseMove(201, 101);  // the roll-over path was empty: no picture
  Run();
  EXPECT_TRUE(img.GetPicture().Empty());
}

// ---- Graphical list

class GraphicalList : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    form = &ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmList"));
    box = &form->Add<ui::PictureBox>("picHechiz", {10, 10, 150, 194}, 0);
    // The colour keeps red in the low byte. Rows are 16 pixels high, so the 194-pixel box holds
    // 12. The last two numbers set the thumb: it is 8 wide, and 60 is taken off the height to give
    // its travel, 194 - 60 = 134.
    list.Initialize(*box, 200 | 190 << 8 | 190 << 16, 16, 60, 8);
  }
  // Appends to what is already there, so a test that fills more than once has to clear the list
  // first.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) list.AddItem("item" + std::to_string(i));
  }
  // Copies the box's logged drawing calls of one kind, in log order, so indexes follow the order
  // of painting.
  std::vector<ui::BoxDraw> Ops(const std::string& op) const {
    std::vector<ui::BoxDraw> out;
    for (const ui::BoxDraw& d : box->DrawLog())
      if (d.op == op) out.push_back(d);
    return out;
  }
  ui::Form* form = nullptr;
  ui::PictureBox* box = nullptr;
  clsGraphicalList list;
};

constexpr ui::ColorRef Colour(int r, int g, int b) {
  // Red goes in the low byte: Colour(196, 140, 43) is 0x2B8CC4.
  return r | g << 8 | b << 16;
}

TEST_F(GraphicalList, PropertyRules) {
  struct Case {
    const char* name;
    int items;
    std::function<void(clsGraphicalList&)> set;
    std::function<int(const clsGraphicalList&)> get;
    int want;
  };
  // Scroll is held between 0 and ListCount - VisibleCount, here 20 - 12 = 8, or 0 when the items
  // fit. ListIndex stops at the last item and falls to -1 below zero. The Clear case checks two
  // values in one number: 0 items x 100 + index -1 = -1.
  const Case cases[] = {
      {"VisibleCount of 16-pixel rows in 194 pixels", 0, [](clsGraphicalList&) {},
       [](const clsGraphicalList& l) { return l.VisibleCount; }, 12},
      {"ListIndex 10 on 3 items", 3, [](clsGraphicalList& l) { l.SetListIndex(10); },
       [](const clsGraphicalList& l) { return l.ListIndex(); }, 2},
      {"ListIndex -5", 3, [](clsGraphicalList& l) { l.SetListIndex(-5); },
       [](const clsGraphicalList& l) { return l.ListIndex(); }, -1},
      {"ListIndex on an empty list", 0, [](clsGraphicalList& l) { l.SetListIndex(4); },
       [](const clsGraphicalList& l) { return l.ListIndex(); }, -1},
      {"the first item selects row 0", 1, [](clsGraphicalList&) {},
       [](const clsGraphicalList& l) { return l.ListIndex(); }, 0},
      {"Scroll -5", 20, [](clsGraphicalList& l) { l.SetScroll(-5); },
       [](const clsGraphicalList& l) { return l.Scroll(); }, 0},
      {"Scroll 2 with 3 items and 12 rows", 3, [](clsGraphicalList& l) { l.SetScroll(2); },
       [](const clsGraphicalList& l) { return l.Scroll(); }, 0},
      {"Scroll 50 with 20 items", 20, [](clsGraphicalList& l) { l.SetScroll(50); },
       [](const clsGraphicalList& l) { return l.Scroll(); }, 8},
      {"Scroll 5 with 20 items", 20, [](clsGraphicalList& l) { l.SetScroll(5); },
       [](const clsGraphicalList& l) { return l.Scroll(); }, 5},
      {"Pixel_Alto 20: 194 / 20 = 9.7", 0, [](clsGraphicalList& l) { l.SetPixel_Alto(20); },
       [](const clsGraphicalList& l) { return l.VisibleCount; }, 10},
      {"Pixel_Alto 4: 48.5 goes to even", 0, [](clsGraphicalList& l) { l.SetPixel_Alto(4); },
       [](const clsGraphicalList& l) { return l.VisibleCount; }, 48},
      {"Clear", 5, [](clsGraphicalList& l) { l.Clear(); },
       [](const clsGraphicalList& l) { return l.ListCount() * 100 + l.ListIndex(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One list serves all cases, so items and row height are put back first; a row height of 20 or
    // 4 left over would change VisibleCount and with it the scroll limit.
    list.Clear();
    list.SetPixel_Alto(16);
    Fill(c.items);
    c.set(list);
    EXPECT_EQ(c.get(list), c.want);
  }
}

// Valid indexes run from 0 to ListCount - 1, so with two items 2 is the first bad one, for reading
// and writing alike. A row height of 0 would divide the box height by zero, hence error 11.
TEST_F(GraphicalList, ListOutsideItsItemsRaisesNineAndZeroRowsRaisesEleven) {
  Fill(2);
  list.SetList(1, "changed");
  EXPECT_EQ(list.List(1), "changed");
  EXPECT_EQ(testsupport::RaisedError([&] { (void)list.List(2); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { (void)list.List(-1); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { list.SetList(2, "x"); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { list.SetPixel_Alto(0); }), 11);
}

TEST_F(GraphicalList, DrawListPaintsTheSelectedRowVisibleRowsAndThumb) {
  Fill(20);
  list.SetListIndex(1);
  list.SetShowBarrita(true);
  // The selected row is painted before the thumb, so index 0 of the fills and boxes below is the
  // row and index 1 the thumb.
  list.DrawList();
  // The selected row 1: y = 16, a filled box (0, 16)-(149, 33) and its outline.
  const auto fills = Ops("fill");
  const auto boxes = Ops("box");
  ASSERT_EQ(fills.size(), 2u);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(fills[0].rect, (ui::Rect{0, 16, 150, 18}));
  EXPECT_EQ(fills[0].color, Colour(32, 32, 32));
  EXPECT_EQ(boxes[0].rect, (ui::Rect{0, 16, 150, 18}));
  EXPECT_EQ(boxes[0].color, Colour(196, 140, 43));
  // VisibleCount + 1 rows: items 0..12, text at (4, y + 2); white except the selected row.
  const auto prints = Ops("print");
  // Twelve rows take 192 of the 194 pixels; the extra row starts in the 2 pixels left at the
  // bottom.
  ASSERT_EQ(prints.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(prints[i].text, "item" + std::to_string(i));
    EXPECT_EQ(prints[i].rect.x, 4);
    EXPECT_EQ(prints[i].rect.y, i * 16 + 2);
    EXPECT_EQ(prints[i].color, i == 1 ? Colour(196, 140, 43) : Colour(255, 255, 255));
  }
  // Thumb at the top: (142, 1)-(149, 58), grey 64 while not pressed, outlined in 80.
  EXPECT_EQ(fills[1].rect, (ui::Rect{142, 1, 8, 58}));
  EXPECT_EQ(fills[1].color, Colour(64, 64, 64));
  EXPECT_EQ(boxes[1].rect, (ui::Rect{142, 1, 8, 58}));
  EXPECT_EQ(boxes[1].color, Colour(80, 80, 80));
  // The pixels agree: the selected row's inside is dark grey, its edge gold.
  const ui::Rgba32Image& layer = box->ReadImage();
  // Image pixels keep red in the high byte, the reverse of a colour number, so Colour(196, 140,
  // 43) reads as 0xC48C2B here. The mask drops alpha.
  EXPECT_EQ(layer.Pixel(60, 16) & 0xFFFFFFu, 0xC48C2Bu);
  EXPECT_EQ(layer.Pixel(100, 17) & 0xFFFFFFu, 0x202020u);
}

TEST_F(GraphicalList, ThumbPositionFollowsScroll) {
  // t = round(Scroll x (194 - 60) / (ListCount - VisibleCount)), worked out by hand.
  struct Case {
    int items, scroll;
    bool down;
    int top;
    ui::ColorRef fill;
  };
  // The two halves round in opposite directions, 33.5 up to 34 and 100.5 down to 100, which
  // neither rounding halves up nor rounding them down would give. At the far end the thumb covers
  // y 135 to 192, still inside the box.
  const Case cases[] = {
      {3, 0, false, 0, Colour(64, 64, 64)},     // fewer items than rows: at the top
      {20, 8, false, 134, Colour(64, 64, 64)},  // 8 x 134 / 8
      {20, 2, true, 34, Colour(80, 80, 80)},    // 33.5 to even
      {20, 6, false, 100, Colour(64, 64, 64)},  // 100.5 to even
      {20, 3, false, 50, Colour(64, 64, 64)},   // 50.25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items, scroll " + std::to_string(c.scroll));
    list.Clear();
    Fill(c.items);
    list.SetShowBarrita(true);
    list.SetDownBarrita(c.down);
    // The scroll limit depends on the item count, so this must follow Fill; on an empty list 8
    // would become 0.
    list.SetScroll(c.scroll);
    list.DrawList();
    const auto fills = Ops("fill");
    ASSERT_FALSE(fills.empty());
    // The thumb is painted last, so the last fill is the thumb even when the selected row was
    // filled too.
    EXPECT_EQ(fills.back().rect, (ui::Rect{142, c.top + 1, 8, 58}));
    EXPECT_EQ(fills.back().color, c.fill);
  }
}

TEST_F(GraphicalList, ALostTargetRedrawsAndVisibleFollowsTheBox) {
  Fill(2);
  box->Cls();
  ASSERT_TRUE(Ops("print").empty());
  // Nothing here calls DrawList: the list has to repaint by itself when the box reports its target
  // lost. Two items give two prints, as rows past the last item print nothing.
  box->TargetLost.Emit();
  EXPECT_EQ(Ops("print").size(), 2u);
  list.Setvisible(false);
  EXPECT_FALSE(box->Visible());
  EXPECT_FALSE(list.visible());
}

// ---- Dragging

TEST_F(WidgetsTest, AFloatingFormDragsOnlyByPressesNotBelowTheLimit) {
  struct Case {
    int pressY;  // client y of the press
    bool moves;
  };
  // The limit itself still drags: with 30, a press at y 30 moves the form and one at 31 does not.
  const Case cases[] = {{0, true}, {30, true}, {31, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressY);
    ui::Form& f = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmFloat"));
    f.Move(100, 100, 200, 150);
    f.Show();
    clsFrmMovMan mover;
    mover.Initialize(f, 30);
    // Mouse points are in window coordinates, so the form's top of 100 is added to pressY. The
    // pointer travels (50, 40), which takes a dragged form from (100, 100) to (150, 140).
    inject.MouseDown(1, 150, 100 + c.pressY);
    inject.MouseMove(200, 140 + c.pressY);
    inject.MouseUp(1, 200, 140 + c.pressY);
    ui::DoEvents();
    EXPECT_EQ(f.Left(), c.moves ? 150 : 100);
    EXPECT_EQ(f.Top(), c.moves ? 140 : 100);
    // The form goes before the next case loads another at the same place, and the clock moves on
    // so that the next press is not paired with this one as a double click.
    f.Unload();
    clock.AdvanceMs(1000);
    ui::DoEvents();
  }
}

TEST_F(WidgetsTest, TheRightButtonNeverDragsAndNoLimitMeansTheWholeBody) {
  ui::Form& f = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmFloat"));
  f.Move(100, 100, 200, 150);
  f.Show();
  clsFrmMovMan mover;
  // A limit of 0 switches the limit off instead of leaving just the top row: the press below is at
  // client y 140 of 150 and still drags.
  mover.Initialize(f, 0);
  inject.MouseDown(2, 150, 240);
  inject.MouseMove(160, 245);
  inject.MouseUp(2, 160, 245);
  ui::DoEvents();
  EXPECT_EQ(f.Left(), 100);
  clock.AdvanceMs(1000);
  // The same path as the right-button attempt, now with the left button: the form follows by (10,
  // 5).
  inject.MouseDown(1, 150, 240);
  inject.MouseMove(160, 245);
  inject.MouseUp(1, 160, 245);
  ui::DoEvents();
  EXPECT_EQ(f.Left(), 110);
  EXPECT_EQ(f.Top(), 105);
}

TEST_F(WidgetsTest, TheWindowFillingFormDragsTheWindowThroughItsBand) {
  ui::Form& main = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmMain"));
  main.SetFillsWindow(true);
  main.Move(0, 0, 800, 600);
  main.Add<ui::Image>("imgButton", {10, 10, 50, 50});
  main.Show();
  clsFrmMovMan mover;
  mover.Initialize(main, 120);
  // For a form that fills the window, the mover hands its limit to the form as a drag band, and
  // the application's hit test then decides where the window can be dragged.
  ASSERT_EQ(main.OsDragBand(), std::optional<int>(120));
  ui::App& app = ui::App::Get();
  struct Case {
    const char* name;
    int x, y;
    bool fullscreen;
    bool draggable;
  };
  // The band includes its limit, so 120 drags and 121 does not. The point (20, 20) is inside the
  // band but on imgButton, and a control keeps its clicks.
  const Case cases[] = {
      {"body above the limit", 400, 50, false, true},
      {"body at the limit", 400, 120, false, true},
      {"body below the limit", 400, 121, false, false},
      {"over a control", 20, 20, false, false},
      {"full screen", 400, 50, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.SetFullscreen(c.fullscreen);
    EXPECT_EQ(app.OsDragHitTest(c.x, c.y), c.draggable);
  }
  // The application object is shared, and the last case leaves it in full screen, so the mode is
  // put back.
  app.SetFullscreen(false);
}

}  // namespace
}  // namespace widgets_test
