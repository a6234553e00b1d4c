// Word wrapping, hit masks from images, the rich-text box as a control (layout, scrolling,
// mouse and links), the wheel, the wrapped message box, deferred SetFocus, the picture box's
// Resize and wrapped printing, caret and tooltip geometry, and key preview order.
#include <algorithm>
#include <string_view>

#include "platform/ui/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextMetrics.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// ---- Word wrapping with a measure of 10 pixels a character, so every line can be checked by
// hand.

std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> out;
  for (const ui::TextLine& l : ui::WrapText(text, width, [](int, int n) { return 10 * n; }))
    out.push_back(text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)));
  return out;
}

TEST(WrapTextTest, BreaksBetweenWordsAtLineBreaksAndInsideLongWords) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    int width;
    V lines;
  } cases[] = {
      {"uno dos tres", 70, V{"uno dos", "tres"}},     // "uno dos" is exactly 70
      {"uno dos tres", 69, V{"uno", "dos", "tres"}},  // spaces at a wrap are dropped
      {"uno\r\ndos\n\rtres\rcuatro", 1000, V{"uno", "dos", "tres", "cuatro"}},
      {"a\n\nb", 1000, V{"a", "", "b"}},  // two LFs are two breaks
      {"abcdefghij xy", 40, V{"abcd", "efgh", "ij", "xy"}},
      {"ab", 5, V{"a", "b"}},  // one character a line at least
      {"", 50, V{""}},
      {"uno dos", 0, V{"uno dos"}},  // no width: no wrapping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Wrapped(c.text, c.width), c.lines);
  }
}

// ---- Hit masks from an image.

TEST(HitMaskTest, FromImageKeepsRunsOfNonKeyPixelsIgnoringAlpha) {
  ui::Rgba32Image img(6, 3, 0xFFFF0000u);  // red: the key
  img.SetPixel(1, 0, 0xFF00FF00u);
  img.SetPixel(2, 0, 0x8000FF00u);
  img.SetPixel(5, 0, 0xFF0000FFu);
  img.SetPixel(0, 2, 0x00FF0000u);  // the key's colour with another alpha is still the key
  for (int x = 0; x < 6; ++x) img.SetPixel(x, 1, 0xFFFFFFFFu);
  const ui::HitMask mask = ui::HitMask::FromImage(img, ui::Rgb(255, 0, 0));
  using Runs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(mask.width, 6);
  EXPECT_EQ(mask.height, 3);
  ASSERT_EQ(mask.rows.size(), 3u);
  EXPECT_EQ(mask.rows[0], (Runs{{1, 3}, {5, 6}}));  // a run at the row's end closes
  EXPECT_EQ(mask.rows[1], (Runs{{0, 6}}));
  EXPECT_EQ(mask.rows[2], Runs{});
  EXPECT_TRUE(mask.Contains(2, 0));
  EXPECT_FALSE(mask.Contains(3, 0));
}

// ---- A form with every control these tests drive.

class Console : public ui::Form {
 public:
  Console() : Form("Console") {
    Move(0, 0, 800, 600);
    Build({
        {"RecTxt", ui::ControlKind::RichTextBox, -1, {10, 10, 200, 60}, {}},
        {"txtMulti", ui::ControlKind::TextBox, -1, {300, 10, 150, 40}, {}},
        {"txtName", ui::ControlKind::TextBox, -1, {300, 100, 150, 20}, {}},
        {"lblInfo",
         ui::ControlKind::Label,
         -1,
         {300, 200, 150, 20},
         ui::LayoutProps().Caption("info")},
        {"picBox", ui::ControlKind::PictureBox, -1, {500, 10, 100, 100}, {}},
    });
  }
  ui::RichTextBox& Rec() const { return Ctl<ui::RichTextBox>("RecTxt"); }
};

class ControlsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Console>();
    form->Show();
    ui::DoEvents();
  }
  // Appends a line as the consoles do: caret to the end, text, scroll to the caret.
  static void AddLine(ui::RichTextBox& r, const std::string& text) {
    r.SetSelStart(r.Length());
    r.SetSelText((r.Length() > 0 ? "\r\n" : "") + text);
    r.ScrollToCaret();
  }
  Console* form = nullptr;
};

TEST_F(ControlsTest, RichTextWrapsWithinItsWidthMeasuringBoldApart) {
  ui::RichTextBox& rec = form->Rec();
  const std::string text = "El guardia dice: bienvenido a la ciudad, viajero cansado del camino";
  rec.SetSelText(text.substr(0, 17));
  rec.SetSelBold(true);
  rec.SetSelText(text.substr(17));
  const auto& lines = rec.Layout();
  ASSERT_GT(lines.size(), 1u);
  const ui::Font plain = rec.Font();
  ui::Font bold = plain;
  bold.Bold = true;
  std::string joined;
  for (const ui::TextLine& l : lines) {
    const std::string_view part = std::string_view(text).substr(l.start, l.length);
    // Measured here part by part: the first 17 characters plain, the rest bold.
    int width = 0;
    const int plainEnd = std::clamp(17 - l.start, 0, l.length);
    width += ui::TextMetrics::TextWidth(plain, part.substr(0, plainEnd));
    width += ui::TextMetrics::TextWidth(bold, part.substr(plainEnd));
    EXPECT_LE(width, rec.TextWidth()) << part;
    EXPECT_NE(part.front(), ' ');
    joined += (joined.empty() ? "" : " ") + std::string(part);
  }
  EXPECT_EQ(joined, text);  // broken only at spaces
  EXPECT_FALSE(rec.HasScrollBar());
  EXPECT_EQ(rec.TextWidth(), 200 - 4);
}

TEST_F(ControlsTest, ScrollToCaretShowsTheLastLineAndTheWheelScrollsWithoutEvents) {
  ui::RichTextBox& rec = form->Rec();
  const int visible = rec.VisibleLines();
  ASSERT_GE(visible, 2);
  AddLine(rec, "uno");
  EXPECT_EQ(rec.TopLine(), 0);
  for (int i = 0; i < 10; ++i) AddLine(rec, "linea " + std::to_string(i));
  const int lines = static_cast<int>(rec.Layout().size());
  EXPECT_EQ(lines, 11);
  EXPECT_TRUE(rec.HasScrollBar());
  EXPECT_EQ(rec.TopLine(), lines - visible);  // the last line at the bottom

  Watch(rec);
  int changes = 0;
  rec.Change.On([&] { ++changes; });
  inject.MouseMove(50, 30);
  ui::DoEvents();
  log.clear();
  inject.Wheel(1);  // away from the user: three lines up
  ui::DoEvents();
  EXPECT_EQ(rec.TopLine(), lines - visible - 3);
  inject.Wheel(100);
  ui::DoEvents();
  EXPECT_EQ(rec.TopLine(), 0);
  inject.Wheel(-100);
  ui::DoEvents();
  EXPECT_EQ(rec.TopLine(), lines - visible);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(changes, 0);
  // A caret above the lines shown scrolls back to it.
  rec.SetSelStart(0);
  rec.ScrollToCaret();
  EXPECT_EQ(rec.TopLine(), 0);
}

TEST_F(ControlsTest, WheelScrollsAMultiLineTextBoxOnlyAndRaisesNothing) {
  auto& multi = form->Ctl<ui::TextBox>("txtMulti");
  multi.SetMultiLine(true);
  multi.SetText("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh");
  auto& name = form->Ctl<ui::TextBox>("txtName");
  name.SetText("uno");
  const int visible = multi.VisibleLines();
  ASSERT_LT(visible, 8);
  for (ui::Control* c : form->Controls()) Watch(*c);
  struct Case {
    int x, y, notches;
    int multiTop;
  } cases[] = {
      {310, 20, -1, 3},            // towards the user: three lines down
      {310, 20, -5, 8 - visible},  // no further than the last line
      {310, 105, 5, 8 - visible},  // a single-line box does not scroll
      {310, 205, 5, 8 - visible},  // nor does a label
      {310, 20, 1, 5 - visible},   // away from the user: up
  };
  for (const Case& c : cases) {
    inject.MouseMove(c.x, c.y);
    ui::DoEvents();
    log.clear();
    inject.Wheel(c.notches);
    ui::DoEvents();
    EXPECT_EQ(multi.TopLine(), std::max(0, c.multiTop));
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(ControlsTest, PressOnALinkRaisesLinkClickedInsteadOfMovingTheCaret) {
  ui::RichTextBox& rec = form->Rec();
  rec.SetAutoUrlDetect(true);
  AddLine(rec, "ver www.ejemplo.com ya");
  std::vector<std::string> links;
  rec.LinkClicked = [&](const std::string& l) { links.push_back(l); };
  const ui::Rect w = rec.WindowRect();
  const ui::Font font = rec.Font();
  // The window point over the character at `index` of the single line.
  auto over = [&](int index) {
    const std::string& t = rec.Text();
    const int left = ui::TextMetrics::TextWidth(font, t.substr(0, index));
    const int right = ui::TextMetrics::TextWidth(font, t.substr(0, index + 1));
    return ui::Point{w.x + 2 + (left + right) / 2, w.y + 2 + 3};
  };
  rec.SetSelStart(0);
  const ui::Point onLink = over(8);
  inject.Click(onLink.x, onLink.y);
  ui::DoEvents();
  EXPECT_EQ(links, std::vector<std::string>{"www.ejemplo.com"});
  EXPECT_EQ(rec.SelStart(), 0);
  EXPECT_EQ(rec.CharacterAt(onLink.x - w.x, onLink.y - w.y), 8);

  clock.AdvanceMs(1000);
  const ui::Point plain = over(1);  // just left of the middle of "e": the boundary before it
  inject.Click(plain.x - 1, plain.y);
  ui::DoEvents();
  EXPECT_EQ(links.size(), 1u);
  EXPECT_EQ(rec.SelStart(), 1);

  // With the hook off a press on the link is an ordinary press.
  clock.AdvanceMs(1000);
  rec.SetLinkClicksOn(false);
  inject.Click(onLink.x, onLink.y);
  ui::DoEvents();
  EXPECT_EQ(links.size(), 1u);
  EXPECT_EQ(rec.SelStart(), 9);  // the boundary after the middle of character 8
}

TEST_F(ControlsTest, DragInARichTextBoxSelects) {
  ui::RichTextBox& rec = form->Rec();
  AddLine(rec, "abcdefghij");
  const ui::Rect w = rec.WindowRect();
  const ui::Font font = rec.Font();
  const int x2 = w.x + 2 + ui::TextMetrics::TextWidth(font, "ab");
  const int x7 = w.x + 2 + ui::TextMetrics::TextWidth(font, "abcdefg");
  inject.MouseDown(1, x2, w.y + 5);
  inject.MouseMove(x7, w.y + 5);
  inject.MouseUp(1, x7, w.y + 5);
  ui::DoEvents();
  EXPECT_EQ(rec.SelStart(), 2);
  EXPECT_EQ(rec.SelLength(), 5);
  EXPECT_EQ(rec.SelText(), "cdefg");
}

TEST_F(ControlsTest, CaretIsDrawnWhereTheTextBeforeItEnds) {
  auto& name = form->Ctl<ui::TextBox>("txtName");
  name.SetFocus();
  inject.Type("Brannoch");
  inject.KeyDown(37);  // two to the left
  inject.KeyDown(37);
  ui::DoEvents();
  ui::App::Get().Compose();
  const auto* rec = ui::App::Get().Recording();
  const ui::RecordingPainter::Op* caret = nullptr;
  for (const auto& op : rec->ops())
    if (op.kind == ui::DrawKind::Caret) caret = &op;
  ASSERT_NE(caret, nullptr);
  const ui::Rect box = name.WindowRect();
  EXPECT_EQ(caret->rect.x, box.x + 2 + ui::TextMetrics::TextWidth(name.Font(), "Branno"));
  EXPECT_EQ(caret->rect.y, box.y + 2);
  EXPECT_EQ(caret->rect.w, 1);
  EXPECT_EQ(caret->rect.h, ui::TextMetrics::TextHeight(name.Font()));

  // In a rich-text box: the caret's wrapped line and column.
  ui::RichTextBox& r = form->Rec();
  for (int i = 0; i < 3; ++i) AddLine(r, "linea " + std::to_string(i));
  r.SetSelStart(r.Length() - 2);  // after "linea" of the last line
  const int skip = ui::TextMetrics::LineSkip(r.Font());
  const ui::Rect rw = r.WindowRect();
  EXPECT_EQ(r.CaretRect().x, rw.x + 2 + ui::TextMetrics::TextWidth(r.Font(), "linea"));
  EXPECT_EQ(r.CaretRect().y, rw.y + 2 + (2 - r.TopLine()) * skip);
}

TEST_F(ControlsTest, TooltipBoxIsAsWideAsItsMeasuredText) {
  auto& name = form->Ctl<ui::TextBox>("txtName");
  const std::string tip = "Escrib\xED tu nombre de personaje aqu\xED";
  name.SetToolTipText(tip);
  inject.MouseMove(320, 110);
  ui::DoEvents();
  clock.AdvanceMs(500);
  ui::DoEvents();
  ui::App::Get().Compose();
  const auto* op = ui::App::Get().Recording()->Find("Console", "txtName");
  const ui::RecordingPainter::Op* box = nullptr;
  for (const auto& o : ui::App::Get().Recording()->ops())
    if (o.kind == ui::DrawKind::Tooltip) box = &o;
  ASSERT_NE(op, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text, tip);
  EXPECT_EQ(box->rect.w, ui::TextMetrics::TextWidth(ui::Font{}, tip) + 8);
  EXPECT_EQ(box->rect.x, 332);
  EXPECT_EQ(box->rect.y, 130);
  // Near the right edge the box stays inside the window.
  name.Move(700, 100, 100, 20);
  inject.MouseMove(790, 110);
  ui::DoEvents();
  clock.AdvanceMs(500);
  ui::DoEvents();
  ui::App::Get().Compose();
  for (const auto& o : ui::App::Get().Recording()->ops()) {
    if (o.kind == ui::DrawKind::Tooltip) {
      EXPECT_EQ(o.rect.x + o.rect.w, 800);
    }
  }
}

TEST_F(ControlsTest, PictureBoxRaisesResizeAndPrintsWrappedInsideARectangle) {
  auto& pic = form->Ctl<ui::PictureBox>("picBox");
  int resizes = 0;
  pic.Resize.On([&] { ++resizes; });
  pic.Move(500, 20, 100, 100);  // moved, same size
  EXPECT_EQ(resizes, 0);
  pic.Move(500, 20, 120, 90);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(pic.ReadImage().Width(), 120);  // the layer is resized before the event

  pic.SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 0)));
  pic.SetForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
  pic.Cls();
  const ui::Rect area{10, 10, 60, 30};
  pic.PrintWrapped(area, "palabra otra mas y mas y mas y mas y mas y mas y mas");
  const int lineH = pic.TextHeight();
  const int fitting = area.h / lineH + (area.h % lineH ? 1 : 0);
  EXPECT_EQ(pic.CurrentY(), area.y + fitting * lineH);  // lines stop below the rectangle
  EXPECT_EQ(pic.CurrentX(), area.x);
  const ui::Rgba32Image& img = pic.ReadImage();
  int inside = 0, outside = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if ((img.Pixel(x, y) & 0xFFFFFF) != 0) (area.Contains(x, y) ? inside : outside)++;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);  // clipped to the rectangle
  ASSERT_FALSE(pic.DrawLog().empty());
  EXPECT_EQ(pic.DrawLog().back().rect, area);
}

// ---- The message box wraps long text between words.

TEST_F(ControlsTest, MessageBoxWrapsLongTextByWords) {
  ui::InstallModalMsgBox();
  std::string text;
  for (int i = 0; i < 40; ++i) text += "palabra" + std::to_string(i) + " ";
  text += "fin";
  std::vector<std::string> shown;
  int labelWidth = 0;
  ui::TestHooks::OnModal([&](ui::Form& dialog) {
    auto& label = dialog.Ctl<ui::Label>("lblPrompt");
    shown = label.DisplayLines();
    labelWidth = label.Width();
    EXPECT_LE(dialog.Width(), 800 - 16);
    ui::EventInjector().PressKey(13);
  });
  EXPECT_EQ(ui::MsgBox(text, ui::vbOKOnly, "Aviso"), ui::vbOK);
  ui::TestHooks::OnModal(nullptr);
  ui::SetMsgBoxSink(nullptr);
  ASSERT_GT(shown.size(), 1u);
  std::string joined;
  for (const std::string& line : shown) {
    EXPECT_LE(ui::TextMetrics::TextWidth(ui::Font{}, line), 800 * 2 / 3) << line;
    EXPECT_LE(ui::TextMetrics::TextWidth(ui::Font{}, line), labelWidth) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text);
}

// ---- SetFocus inside Deactivate or LostFocus waits for the activation change.

class Left : public ui::Form {
 public:
  Left() : Form("Left") {
    Move(0, 0, 200, 200);
    Build({{"txtA", ui::ControlKind::TextBox, -1, {10, 10, 100, 20}, {}}});
  }
};
class Right : public ui::Form {
 public:
  Right() : Form("Right") {
    Move(300, 0, 200, 200);
    Build({{"txtB", ui::ControlKind::TextBox, -1, {10, 10, 100, 20}, {}}});
  }
};

class DeferredFocusTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    left = &ui::Forms::Get<Left>();
    right = &ui::Forms::Get<Right>();
    for (ui::Form* f : {static_cast<ui::Form*>(left), static_cast<ui::Form*>(right)}) {
      const std::string n = f->Name();
      f->Activate.On([this, n] { log.push_back(n + ".Activate"); });
      f->Deactivate.On([this, n] { log.push_back(n + ".Deactivate"); });
      ui::Control& c = *f->Controls().front();
      c.GotFocus.On([this, &c] { log.push_back(c.Name() + ".GotFocus"); });
      c.LostFocus.On([this, &c] { log.push_back(c.Name() + ".LostFocus"); });
    }
    left->Show();
    ui::DoEvents();
    log.clear();
  }
  Left* left = nullptr;
  Right* right = nullptr;
};

TEST_F(DeferredFocusTest, SetFocusInLostFocusRunsAfterTheChange) {
  auto& txtA = left->Ctl("txtA");
  int asked = 0;
  txtA.LostFocus.On([&] {
    ++asked;
    txtA.SetFocus();  // take the focus back
  });
  right->Show();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "txtA.LostFocus", "Left.Deactivate", "Right.Activate", "txtB.GotFocus",
                     // then the request: a change of its own, whose LostFocus asks again
                     "txtB.LostFocus", "Right.Deactivate", "Left.Activate", "txtA.GotFocus"}));
  EXPECT_EQ(ui::App::Get().ActiveForm(), left);
  EXPECT_EQ(ui::App::Get().Focused(), &txtA);
  EXPECT_EQ(asked, 1);  // txtA's LostFocus ran once: the deferred change is not undone
}

TEST_F(DeferredFocusTest, TwoFormsTakingTheFocusBackFromEachOtherStop) {
  left->Deactivate.On([&] { left->SetFocus(); });
  right->Deactivate.On([&] { right->SetFocus(); });
  right->Show();
  ui::DoEvents();
  // Right's show, then Left's deferred request; Right's own request in that change is dropped.
  EXPECT_EQ(ui::App::Get().ActiveForm(), left);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Left.Activate"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Right.Activate"), 1);
}

TEST_F(DeferredFocusTest, RefusedWhileAModalFormThatDoesNotOwnTheRequesterIsOpen) {
  auto& txtA = left->Ctl("txtA");
  txtA.LostFocus.On([&] { txtA.SetFocus(); });
  ui::Form* activeInLoop = nullptr;
  ui::TestHooks::OnModal([&](ui::Form& modal) {
    activeInLoop = ui::App::Get().ActiveForm();
    modal.Hide();
  });
  right->ShowModal(nullptr);
  ui::TestHooks::OnModal(nullptr);
  EXPECT_EQ(activeInLoop, right);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Left.Activate"), 1);  // on the hide only
  EXPECT_EQ(log[0], "txtA.LostFocus");
  EXPECT_EQ(log[2], "Right.Activate");
  EXPECT_EQ(log[3], "txtB.GotFocus");
  EXPECT_EQ(log[4], "txtB.LostFocus");  // the modal form's own hide, not the request
}

// ---- Key preview: the form's handler before the control's, for each key event.

TEST_F(ControlsTest, KeyPreviewRunsTheFormBeforeTheFocusedControl) {
  form->SetKeyPreview(true);
  auto& name = form->Ctl<ui::TextBox>("txtName");
  name.SetFocus();
  auto logKeys = [this](auto& target, const std::string& n) {
    target.KeyDown.On(
        [this, n](int& k, int) { log.push_back(n + ".KeyDown " + std::to_string(k)); });
    target.KeyPress.On([this, n](int& k) { log.push_back(n + ".KeyPress " + std::to_string(k)); });
    target.KeyUp.On([this, n](int& k, int) { log.push_back(n + ".KeyUp " + std::to_string(k)); });
  };
  logKeys(*form, "Console");
  logKeys(name, "txtName");
  inject.PressKey('Q');
  ui::DoEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"Console.KeyDown 81", "txtName.KeyDown 81",
                                           "Console.KeyPress 113", "txtName.KeyPress 113",
                                           "Console.KeyUp 81", "txtName.KeyUp 81"}));
  EXPECT_EQ(name.Text(), "q");
}

// ---- A lost render device is logged once; lost targets are not logged.

TEST_F(ControlsTest, DeviceResetIsLoggedOnceThroughTheProgramsHandler) {
  std::vector<std::string> lines;
  ui::App::Get().SetLogHandler([&](const std::string& l) { lines.push_back(l); });
  int lost = 0;
  form->Ctl<ui::PictureBox>("picBox").TargetLost.On([&] { ++lost; });
  ui::InputEvent targets;
  targets.type = ui::InputEvent::Type::TargetsReset;
  ui::App::Get().Post(targets);
  ui::DoEvents();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(lost, 1);
  ui::InputEvent device = targets;
  device.code = 1;
  ui::App::Get().Post(device);
  ui::DoEvents();
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(lost, 2);
  ui::App::Get().SetLogHandler(nullptr);
}

}  // namespace
}  // namespace toolkit_test
