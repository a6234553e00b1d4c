// The picture check box: its picture follows Value, clicks toggle only while enabled, the
// caption's rectangle, and saved properties written only when they differ from the defaults.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/windows/CkBx.h"
#include "tests/windows/WidgetsFixture.h"

namespace widgets_test {
namespace {

class PictureCheckBox : public WidgetsTest {
 public:
  void SetUp() override {
    WidgetsTest::SetUp();
    form = &ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmHost"));
    form->Move(0, 0, 400, 300);
    form->SetFont(ui::Font{.Name = "Tahoma", .Size = 8.25});
    form->Show();
    box = &form->Add<ui::PictureBox>("CkBx1", {20, 20, 120, 40});
    check = std::make_unique<CkBx>(*box);
    check->Click.On([this] { ++events; });
  }
  // Whether the box shows the tick: the picture set, and a pixel on the tick stroke.
  std::string Shows() const { return box->GetPicture().SourceName(); }
  bool TickPixel() const { return (box->ReadImage().Pixel(5, 8) & 0xFFFFFFu) == 0; }
  void ClickBox() {
    clock.AdvanceMs(1000);
    inject.Click(40, 30);
    ui::DoEvents();
  }
  ui::Form* form = nullptr;
  ui::PictureBox* box = nullptr;
  std::unique_ptr<CkBx> check;
  int events = 0;
};

TEST_F(PictureCheckBox, PictureClicksAndEnabledTable) {
  struct Case {
    const char* name;
    std::function<void(PictureCheckBox&)> act;
    int value;
    int events;
  };
  const Case cases[] = {
      {"Value 0", [](PictureCheckBox& t) { t.check->SetValue(0); }, 0, 0},
      {"Value 1", [](PictureCheckBox& t) { t.check->SetValue(1); }, 1, 0},
      {"one click", [](PictureCheckBox& t) { t.ClickBox(); }, 1, 1},
      {"two clicks",
       [](PictureCheckBox& t) {
         t.ClickBox();
         t.ClickBox();
       },
       0, 2},
      {"a click while disabled",
       [](PictureCheckBox& t) {
         t.check->SetEnabled(false);
         t.ClickBox();
       },
       0, 0},
      {"enabled again with Value 1",
       [](PictureCheckBox& t) {
         t.check->SetValue(1);
         t.check->SetEnabled(false);
         t.check->SetEnabled(true);
       },
       1, 0},
      {"resized with Value 1",
       [](PictureCheckBox& t) {
         t.check->SetValue(1);
         t.check->Move(20, 20, 160, 60);
       },
       1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check->Move(20, 20, 120, 40);
    check->SetEnabled(true);
    check->SetValue(0);
    events = 0;
    c.act(*this);
    EXPECT_EQ(check->Value(), c.value);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(Shows(), c.value == 1 ? "imgChecked" : "imgBlankCheck");
    EXPECT_EQ(TickPixel(), c.value == 1);
  }
}

TEST_F(PictureCheckBox, TheCaptionWrapsInsideItsRectangle) {
  check->SetCaption("one two three four five six seven eight nine ten eleven twelve");
  std::vector<ui::BoxDraw> prints;
  for (const ui::BoxDraw& d : box->DrawLog())
    if (d.op == "print") prints.push_back(d);
  ASSERT_GE(prints.size(), 2u);
  EXPECT_EQ(prints[0].rect.y, CkBx::kCaptionTop);
  for (const ui::BoxDraw& p : prints) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(p.rect.x, CkBx::kCaptionLeft);
    EXPECT_LE(p.rect.x + p.rect.w, box->Width());
    EXPECT_LT(p.rect.y, box->Height());
  }
  // Nothing is drawn left of the caption's rectangle except the check picture (13 wide).
  const ui::Rgba32Image& layer = box->ReadImage();
  const uint32_t face = layer.Pixel(14, 39);
  for (int y = 0; y < 40; ++y)
    for (int x = 13; x < CkBx::kCaptionLeft; ++x)
      EXPECT_EQ(layer.Pixel(x, y), face) << x << "," << y;
}

TEST_F(PictureCheckBox, PropertyBagRoundTripWritesOnlyWhatDiffersFromTheDefaults) {
  CkBxPropertyBag bag;
  check->WriteProperties(bag);  // every property at its "absent" default
  EXPECT_TRUE(bag.empty());

  check->InitProperties();  // a new control: Value 1, bold 10 points
  EXPECT_EQ(check->Value(), 1);
  EXPECT_EQ(check->Caption(), "CkBx1");
  EXPECT_TRUE(check->Font().Bold);
  EXPECT_EQ(check->Font().Size, 10);
  bag.clear();
  check->WriteProperties(bag);
  EXPECT_EQ(bag.size(), 2u);
  EXPECT_EQ(bag.count("Value"), 1u);
  EXPECT_EQ(bag.count("Font"), 1u);

  check->SetCaption("Recordar");
  check->SetEnabled(false);
  check->SetForeColor(0x0000FF);
  bag.clear();
  check->WriteProperties(bag);
  EXPECT_EQ(bag.size(), 5u);

  ui::PictureBox& other = form->Add<ui::PictureBox>("CkBx2", {20, 80, 120, 40});
  CkBx copy(other);
  copy.ReadProperties(bag);
  EXPECT_EQ(copy.Caption(), "Recordar");
  EXPECT_FALSE(copy.Enabled());
  EXPECT_EQ(copy.Value(), 1);
  EXPECT_EQ(copy.Font(), check->Font());
  EXPECT_EQ(copy.ForeColor(), 0x0000FF);

  // Absent keys take the defaults: the name, enabled, clear, the host's font and colour.
  copy.ReadProperties({});
  EXPECT_EQ(copy.Caption(), "CkBx2");
  EXPECT_TRUE(copy.Enabled());
  EXPECT_EQ(copy.Value(), 0);
  EXPECT_EQ(copy.Font(), form->Font());
  EXPECT_EQ(copy.ForeColor(), form->ForeColor());
  // Unreadable texts also fall back to the defaults.
  copy.ReadProperties({{"Font", "Tahoma;big;1;0;0;0"}, {"ForeColor", "red"}, {"Value", "7"}});
  EXPECT_EQ(copy.Font(), form->Font());
  EXPECT_EQ(copy.ForeColor(), form->ForeColor());
  EXPECT_EQ(copy.Value(), 0);
}

}  // namespace
}  // namespace widgets_test
