// The console's scroll bar by mouse: arrows, track and thumb of the shared bar, and no events
// on the console.
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TextMetrics.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

class Trade : public ui::Form {
 public:
  explicit Trade(int height) : Form("Trade") {
    Move(0, 0, 400, 300);
    Build({{"RecTxt", ui::ControlKind::RichTextBox, -1, {10, 10, 200, height}, {}}});
  }
};

using RichTextBarTest = ToolkitTest;

TEST_F(RichTextBarTest, TheConsolesBarScrollsByArrowTrackAndThumb) {
  // Six lines shown: the text inset 2 above and below.
  const int skip = ui::TextMetrics::LineSkip(ui::Font{});
  const int h = 4 + 6 * skip;
  auto& form = ui::Forms::LoadInstance(std::make_unique<Trade>(h));
  form.Show();
  auto& rec = form.Ctl<ui::RichTextBox>("RecTxt");
  for (int i = 0; i < 60; ++i) {
    rec.SetSelStart(static_cast<int>(rec.Text().size()));
    rec.SetSelText((i ? "\r\n" : "") + std::string("linea ") + std::to_string(i));
  }
  rec.SetSelStart(0);
  rec.SetTopLine(0);
  ASSERT_EQ(rec.VisibleLines(), 6);
  ASSERT_EQ(static_cast<int>(rec.Layout().size()), 60);
  ASSERT_TRUE(rec.HasScrollBar());
  Watch(rec);
  ui::DoEvents();
  log.clear();
  const int barX = 10 + 200 - 8;
  auto click = [&](int x, int y) {
    inject.Click(x, y);
    ui::DoEvents();
    clock.AdvanceMs(1000);
  };
  click(barX, 10 + h - 5);  // the down arrow
  EXPECT_EQ(rec.TopLine(), 1);
  click(barX, 10 + h - 20);  // the track below the thumb: a page
  EXPECT_EQ(rec.TopLine(), 7);
  click(barX, 14);  // the up arrow
  EXPECT_EQ(rec.TopLine(), 6);
  // The thumb dragged to the bottom shows the last line.
  ui::ScrollBarPart part(true);
  part.SetRect({0, 0, 16, h});
  part.Configure(0, 54, 1, 6, 6);
  part.SetValue(6);
  const ui::Rect thumb = part.Layout().thumb.Offset(10 + 200 - 16, 10);
  inject.MouseDown(1, barX, thumb.y + thumb.h / 2);
  inject.MouseMove(barX, 10 + h + 100);
  inject.MouseUp(1, barX, 10 + h + 100);
  ui::DoEvents();
  EXPECT_EQ(rec.TopLine(), 54);
  EXPECT_EQ(rec.SelStart(), 0);  // the bar moves no caret
  std::vector<std::string> events;
  for (const auto& e : log)
    if (e.find("MouseMove") == std::string::npos) events.push_back(e);
  EXPECT_TRUE(events.empty()) << events.front();
}

}  // namespace
}  // namespace toolkit_test
