// Compose on the dummy video driver: keyed forms, opaque picture-box targets and the capture's
// orientation and channel order; and the gallery of control kinds as recorded draws.
#include <SDL.h>

#include <cstdlib>

#include "platform/ui/SdlPainter.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// Tests run on the dummy drivers unless the caller chose others.
const bool kDummyDrivers = [] {
  // A last argument of 0 makes setenv keep a value that is already set. The lambda runs while the
  // globals are initialised, so both variables are in place before a fixture's Init starts SDL.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

class Back : public ui::Form {
 public:
  Back() : Form("Back") {
    Move(0, 0, 800, 600);
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 255)));
    // Top-left quarter yellow, so a flipped or mirrored capture shows.
    ui::Rgba32Image img(400, 300, 0xFFFFFF00u);
    SetPicture(ui::Picture::FromImage(img, ui::Picture::Kind::Bitmap, "quarter"));
    // It covers x 600 to 699 and y 400 to 499, outside the yellow quarter, so the form's blue lies
    // behind it and (650, 450) is its centre.
    Build({{"picView", ui::ControlKind::PictureBox, -1, {600, 400, 100, 100}, {}}});
  }
};
// Placed at y 350 to 449, below the yellow quarter, so whatever shows through its keyed half must
// be Back's blue. The probes at x 120 and x 180 fall in its left and right halves.
class Keyed : public ui::Form {
 public:
  Keyed() : Form("Keyed") {
    Move(100, 350, 100, 100);
    SetHalfKeyedSkin(*this);
  }
};

class PixelsTest : public ::testing::Test {
 protected:
  // The result is only stored here. Each test asserts it first, with SDL's error text, before it
  // touches the renderer or a form.
  void SetUp() override { ok = ui::App::Get().Init("Brannoch", 800, 600); }
  void TearDown() override { ui::App::Get().Shutdown(); }
  static ui::Rgb24Image::Rgb At(const ui::Rgb24Image& img, int x, int y) { return img.Pixel(x, y); }
  bool ok = false;
  // As a member it is built before SetUp and destroyed after TearDown, so the fake time is in
  // force for the whole life of the app.
  testsupport::ScopedFakeClock clock;
};

TEST_F(PixelsTest, KeyedFormShowsTheFormBelowAndTargetsComposeOpaque) {
  ASSERT_TRUE(ok) << SDL_GetError();
  ui::Forms::Get<Back>().Show();
  auto& box = ui::Forms::Get<Back>().Ctl<ui::PictureBox>("picView");
  ASSERT_NE(box.RenderTarget(), nullptr);  // cleared to 0x00000000
  // Keyed has to lie above Back. In the other order the full-window Back would cover it and the
  // probe at (180, 400) would read blue, not green.
  ui::Forms::Get<Keyed>().Show(&ui::Forms::Get<Back>());
  const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 800, 600});
  ASSERT_EQ(shot.Width(), 800);
  ASSERT_EQ(shot.Height(), 600);
  using C = ui::Rgb24Image::Rgb;
  EXPECT_EQ(At(shot, 10, 10), (C{255, 255, 0}));  // the picture's top-left quarter
  EXPECT_EQ(At(shot, 790, 590), (C{0, 0, 255}));  // the back colour elsewhere
  EXPECT_EQ(At(shot, 120, 400), (C{0, 0, 255}));  // keyed red: the form below shows
  EXPECT_EQ(At(shot, 180, 400), (C{0, 255, 0}));  // the keyed form's own pixels
  // If the target's zero alpha were blended, the form's blue would show here instead of black.
  EXPECT_EQ(At(shot, 650, 450), (C{0, 0, 0}));    // alpha-0 target drawn opaque (black)
  // This rectangle straddles the quarter's corner at (400, 300). Its pixel (0, 0) is screen (390,
  // 290), still yellow, and (19, 19) is screen (409, 309), already blue, so pixels count from the
  // captured rectangle's own corner.
  const ui::Rgb24Image part = ui::App::Get().Capture({390, 290, 20, 20});
  EXPECT_EQ(At(part, 0, 0), (C{255, 255, 0}));
  EXPECT_EQ(At(part, 19, 19), (C{0, 0, 255}));
}

TEST_F(PixelsTest, ComposeRestoresTheRenderersStateAndCallsTheHooks) {
  ASSERT_TRUE(ok) << SDL_GetError();
  SDL_Renderer* r = ui::App::Get().Renderer();
  SDL_Texture* engine =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
  SDL_SetRenderTarget(r, engine);
  // Four different components, so that a draw colour left over from composing could hardly pass
  // for this one. The check below reads the blue component, 3.
  SDL_SetRenderDrawColor(r, 1, 2, 3, 4);
  int before = 0, after = 0;
  ui::App::Get().BeforeCompose = [&] { ++before; };
  ui::App::Get().AfterCompose = [&] { ++after; };
  ui::Forms::Get<Back>().Show();
  ui::App::Get().Compose();
  EXPECT_EQ(SDL_GetRenderTarget(r), engine);
  Uint8 c[4];
  SDL_GetRenderDrawColor(r, &c[0], &c[1], &c[2], &c[3]);
  EXPECT_EQ(c[2], 3);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  // The hooks hold references to this test's locals, so they must be cleared before it returns; a
  // later compose would otherwise write to dead variables.
  ui::App::Get().BeforeCompose = nullptr;
  ui::App::Get().AfterCompose = nullptr;
  // The target is unbound before its texture is destroyed, and both happen before TearDown shuts
  // the app down, while the renderer still exists.
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(engine);
}

// A white label on black.
class Tag : public ui::Form {
 public:
  // White text on a black form means that a bright pixel in a capture can only come from the
  // label's text.
  Tag() : Form("Tag") {
    Move(0, 0, 200, 40);
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 0)));
    Build({{"lblText",
            ui::ControlKind::Label,
            -1,
            {0, 0, 200, 30},
            ui::LayoutProps().Transparent().ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)))}});
  }
};

// Once the painter holds its most text textures, a new text still shows in the first frame that
// draws it: the least recently drawn texture goes, never the new one.
TEST_F(PixelsTest, ANewTextShowsInItsFirstFrameOnceTheTextTexturesAreFull) {
  ASSERT_TRUE(ok) << SDL_GetError();
  ui::Form& form = ui::Forms::Get<Tag>();
  form.Show();
  ui::Label& label = form.Ctl<ui::Label>("lblText");
  // The bound is inclusive, so the loop shows kTextTextures + 3 different captions, and the last
  // three arrive when the limit has already been reached. Each is captured straight after it is
  // set, so its first frame is the one judged.
  for (size_t i = 0; i <= ui::SdlPainter::kTextTextures + 2; ++i) {
    label.SetCaption("valor " + std::to_string(i));
    const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 200, 30});
    int lit = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 200; ++x) lit += At(shot, x, y).r > 128 ? 1 : 0;
    ASSERT_GT(lit, 20) << "text " << i << " was not drawn";
  }
}

// ---- Gallery: every kind of the first version, drawn (recorded) and driven.

class Gallery : public ui::Form {
 public:
  Gallery() : Form("Gallery") {
    Move(0, 0, 800, 600);
    Build({
        {"lblTitle",
         ui::ControlKind::Label,
         -1,
         {10, 10, 200, 20},
         ui::LayoutProps().Caption("Hola")},
        {"imgIcon", ui::ControlKind::Image, -1, {10, 40, 32, 32}, {}},
        {"shpBox", ui::ControlKind::Shape, -1, {50, 40, 32, 32}, {}},
        {"picMap", ui::ControlKind::PictureBox, -1, {100, 40, 64, 64}, {}},
        {"txtName", ui::ControlKind::TextBox, -1, {10, 120, 150, 20}, {}},
        {"txtPass",
         ui::ControlKind::TextBox,
         -1,
         {10, 150, 150, 20},
         ui::LayoutProps().PasswordChar('*')},
        {"rtbLog", ui::ControlKind::RichTextBox, -1, {10, 180, 300, 100}, {}},
        {"chkOpt",
         ui::ControlKind::CheckBox,
         -1,
         {10, 290, 150, 20},
         ui::LayoutProps().Caption("Opci\xF3n")},
        {"cmdOk",
         ui::ControlKind::CommandButton,
         -1,
         {10, 320, 80, 24},
         ui::LayoutProps().Caption("&Aceptar")},
        {"tmrTick", ui::ControlKind::Timer, -1, {}, ui::LayoutProps().Interval(100)},
    });
  }
};

using GalleryTest = ToolkitTest;

TEST_F(GalleryTest, EveryKindIsDrawnAndDriven) {
  Gallery& g = ui::Forms::Get<Gallery>();
  g.Show();
  ui::Rgba32Image icon(32, 32, 0xFF808080u);
  g.Ctl<ui::Image>("imgIcon").SetPicture(
      ui::Picture::FromImage(icon, ui::Picture::Kind::Icon, "icon.png"));
  auto& pic = g.Ctl<ui::PictureBox>("picMap");
  pic.Line(0, 0, 3, 3, ui::ToColorLong(ui::Rgb(255, 0, 0)), ui::PictureBox::LineMode::FilledBox);
  pic.PSet(10, 10, ui::ToColorLong(ui::Rgb(0, 255, 0)));
  EXPECT_EQ(pic.ReadImage().Pixel(3, 3), 0xFFFF0000u);  // boxes include both corners
  // Only the colour is compared; the mask drops the alpha byte on both sides. Pixel (4, 4) is the
  // first one diagonally outside the box, so it must still have the back colour.
  EXPECT_EQ(pic.ReadImage().Pixel(4, 4) & 0xFFFFFFu,
            ui::ToArgb(ui::FromColorLong(pic.BackColor())) & 0xFFFFFFu);
  EXPECT_EQ(pic.ReadImage().Pixel(10, 10), 0xFF00FF00u);
  EXPECT_EQ(pic.DrawLog().size(), 2u);

  int ticks = 0, okClicks = 0, changes = 0;
  g.Ctl<ui::Timer>("tmrTick").Tick.On([&] { ++ticks; });
  g.Ctl("cmdOk").Click.On([&] { ++okClicks; });
  g.Ctl("txtName").Change.On([&] { ++changes; });
  // The click gives the text box the focus, which the typed keys below depend on.
  inject.Click(g, "txtName");
  inject.Type("abc");
  inject.PressKey(8);  // backspace
  // The text box still has the focus here, yet the letter must press the button and not be typed:
  // the text stays "ab" and the change count does not grow.
  inject.KeyDown(18);  // Alt+A: the button's mnemonic
  inject.KeyDown('A');
  inject.KeyUp('A');
  inject.KeyUp(18);
  inject.Click(g, "chkOpt");
  inject.Click(g, "cmdOk");
  clock.AdvanceMs(150);
  ui::DoEvents();
  EXPECT_EQ(g.Ctl<ui::TextBox>("txtName").Text(), "ab");
  // Three letters and one backspace make four changes.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(g.Ctl<ui::CheckBox>("chkOpt").Value(), 1);
  // One click comes from Alt+A and one from the mouse.
  EXPECT_EQ(okClicks, 2);
  // The 150 ms pass the 100 ms interval once; a second tick would be due at 200 ms.
  EXPECT_EQ(ticks, 1);
  // Value set by code raises Click only when it changes.
  int checkClicks = 0;
  // Added after the mouse click that ticked the box, so that click is not counted. From there 1 to
  // 1 raises nothing, while 1 to 0 and 0 to 1 raise one Click each.
  g.Ctl("chkOpt").Click.On([&] { ++checkClicks; });
  g.Ctl<ui::CheckBox>("chkOpt").SetValue(1);  // unchanged: nothing
  g.Ctl<ui::CheckBox>("chkOpt").SetValue(0);
  g.Ctl<ui::CheckBox>("chkOpt").SetValue(1);
  EXPECT_EQ(checkClicks, 2);
  auto& rtb = g.Ctl<ui::RichTextBox>("rtbLog");
  rtb.SetSelText("linea");

  // The pointer is taken before Compose and read after it, so it must refer to the live recording
  // and not to a copy.
  const auto* rec = ui::App::Get().Recording();
  ui::App::Get().Compose();
  // The texts depend on the steps above: "ab" is what the typing left and "linea" what SetSelText
  // inserted. The button's text is recorded without its "&".
  struct Expect {
    const char* control;
    ui::DrawKind kind;
    const char* text;
  } expected[] = {
      {"lblTitle", ui::DrawKind::Label, "Hola"},
      {"imgIcon", ui::DrawKind::Image, ""},
      {"shpBox", ui::DrawKind::Shape, ""},
      {"picMap", ui::DrawKind::PictureBox, ""},
      {"txtName", ui::DrawKind::TextBox, "ab"},
      {"txtPass", ui::DrawKind::TextBox, ""},
      {"rtbLog", ui::DrawKind::RichTextBox, "linea"},
      {"chkOpt", ui::DrawKind::CheckBox, "Opci\xF3n"},
      {"cmdOk", ui::DrawKind::CommandButton, "Aceptar"},
  };
  for (const Expect& e : expected) {
    const auto* op = rec->Find("Gallery", e.control);
    // Asserted, not just expected, because the next lines dereference the op.
    ASSERT_NE(op, nullptr) << e.control;
    EXPECT_EQ(op->kind, e.kind) << e.control;
    EXPECT_EQ(op->text, e.text) << e.control;
  }
  EXPECT_EQ(rec->Find("Gallery", "imgIcon")->pictureSource, "icon.png");
  EXPECT_EQ(rec->Find("Gallery", "imgIcon")->rect, (ui::Rect{10, 40, 32, 32}));
  EXPECT_EQ(rec->Find("Gallery", "chkOpt")->value, 1);
  EXPECT_EQ(rec->Find("Gallery", "cmdOk")->value, 0);   // "A" underlined
  EXPECT_EQ(rec->Find("Gallery", "tmrTick"), nullptr);  // timers are not drawn
}

TEST_F(GalleryTest, TooltipAppearsAfterTheRestAndGoesOnMove) {
  Gallery& g = ui::Forms::Get<Gallery>();
  g.Show();
  g.Ctl("cmdOk").SetToolTipText("Confirma");
  // The point is inside cmdOk, which spans x 10 to 89 and y 320 to 343. DoEvents handles the move
  // before the clock advances, so the rest is timed from here.
  inject.MouseMove(20, 330);
  ui::DoEvents();
  clock.AdvanceMs(499);
  ui::DoEvents();
  ui::App::Get().Compose();
  // Counts the tooltips in the latest recording, so Compose has to run before each call for the
  // count to be current.
  auto tips = [] {
    int n = 0;
    for (const auto& op : ui::App::Get().Recording()->ops()) n += op.kind == ui::DrawKind::Tooltip;
    return n;
  };
  EXPECT_EQ(tips(), 0);
  // 499 + 1 reaches exactly 500 ms, the first moment at which the tooltip may show.
  clock.AdvanceMs(1);
  ui::DoEvents();
  ui::App::Get().Compose();
  EXPECT_EQ(tips(), 1);
  // One pixel to the right is still over the same button, so it is the movement itself that takes
  // the tooltip away, not leaving the control.
  inject.MouseMove(21, 330);
  ui::DoEvents();
  ui::App::Get().Compose();
  EXPECT_EQ(tips(), 0);
}

TEST_F(GalleryTest, CursorFollowsPointerRules) {
  Gallery& g = ui::Forms::Get<Gallery>();
  g.Show();
  inject.MouseMove(20, 130);  // text box: I-beam
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().CurrentCursor().system, ui::SystemCursor::IBeam);
  g.Ctl("lblTitle").SetMousePointer(ui::vbHourglass);
  inject.MouseMove(20, 15);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().CurrentCursor().system, ui::SystemCursor::Hourglass);
  g.SetMousePointer(ui::vbCrosshair);  // the form's pointer wins
  // The pointer moves by one pixel but stays on the label, whose hourglass is still set, so the
  // crosshair can only come from the form.
  inject.MouseMove(21, 15);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().CurrentCursor().system, ui::SystemCursor::Crosshair);
  EXPECT_EQ(g.MousePointer(), 2);
}

}  // namespace
}  // namespace toolkit_test
