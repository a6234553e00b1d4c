// Outline copies of the status labels: the offsets table, and the 64 copies on a test form.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/windows/mod_Barras.h"
#include "tests/windows/WidgetsFixture.h"

namespace widgets_test {
namespace {

TEST_F(WidgetsTest, PlaceOutlineLabelOffsetsOnePixelPerCopyIndex) {
  struct Case {
    int n, x, y;
  };
  // From (100, 50); 0 and 9 leave the label where it was (at (7, 7)).
  const Case cases[] = {{0, 7, 7},   {1, 99, 50}, {2, 101, 50}, {3, 100, 49}, {4, 100, 51},
                        {5, 99, 49}, {6, 99, 51}, {7, 101, 51}, {8, 101, 49}, {9, 7, 7}};
  ui::Form& f = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmT"));
  ui::Label& label = f.Add<ui::Label>("lbl", {7, 7, 30, 12});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    label.Move(7, 7, 30, 12);
    mod_Barras::PlaceOutlineLabel(c.n, label, 100, 50);
    EXPECT_EQ(label.Left(), c.x);
    EXPECT_EQ(label.Top(), c.y);
    EXPECT_EQ(label.Width(), 30);
    EXPECT_EQ(label.Height(), 12);
  }
}

const char* const kLabels[] = {"lblEnergia", "lblVida", "lblMana", "lblSed",
                               "lblHambre",  "lblLvl",  "lblName", "lblPorcLvl"};
const char* const kBars[] = {"STAShp", "MANShp", "Hpshp", "AGUAsp", "COMIDAsp"};

// The main window's status area as a test form: each bar drawn above its label at first.
class StatusForm : public ui::Form {
 public:
  StatusForm() : Form("frmStatus") {
    Move(0, 0, 800, 600);
    std::vector<ui::LayoutEntry> table;
    for (int i = 0; i < 8; ++i) {
      ui::LayoutProps p;
      p.caption = std::string("cap") + std::to_string(i);
      p.foreColor = 0x00FFFF;  // yellow
      p.transparent = true;
      p.font = ui::Font{.Name = i % 2 ? "Tahoma" : "Verdana", .Size = 7.0 + i, .Bold = i % 3 == 0};
      table.push_back({kLabels[i], ui::ControlKind::Label, 0, {100, 40 + 30 * i, 80, 14}, p});
    }
    for (int i = 0; i < 5; ++i)
      table.push_back({kBars[i], ui::ControlKind::Shape, -1, {90, 36 + 30 * i, 100, 22}, {}});
    Build(table);
    for (int i = 0; i < 8; ++i) BindArray(arrays[i], kLabels[i]);
  }
  ui::ControlArray<ui::Label> arrays[8];
};

TEST_F(WidgetsTest, CreateLabelOutlinesMakesSixtyFourCopiesUnderTheRealLabels) {
  StatusForm& f = ui::Forms::Get<StatusForm>();
  f.Show();
  const int comidaHeight = f.Ctl("COMIDAsp").Height();
  int presentsBefore = ui::App::Get().PresentCount();
  mod_Barras::CreateLabelOutlines({f.arrays[0], f.arrays[1], f.arrays[2], f.arrays[3], f.arrays[4],
                                   f.arrays[5], f.arrays[6], f.arrays[7], f.Ctl("STAShp"),
                                   f.Ctl("MANShp"), f.Ctl("Hpshp"), f.Ctl("AGUAsp"),
                                   f.Ctl("COMIDAsp")});
  // Window messages were delivered (and the screen presented) after each copy index.
  EXPECT_GE(ui::App::Get().PresentCount() - presentsBefore, 8);

  int copies = 0;
  const std::vector<ui::Control*> zOrder = f.Controls();  // bottom first
  auto depth = [&](const ui::Control& c) {
    return std::find(zOrder.begin(), zOrder.end(), &c) - zOrder.begin();
  };
  for (int a = 0; a < 8; ++a) {
    const ui::ControlArray<ui::Label>& arr = f.arrays[a];
    const ui::Label& real = arr(0);
    ASSERT_EQ(arr.UBound(), 8);
    for (int i = 1; i <= 8; ++i) {
      SCOPED_TRACE(std::string(kLabels[a]) + "(" + std::to_string(i) + ")");
      const ui::Label& copy = arr(i);
      ++copies;
      EXPECT_EQ(copy.Caption(), real.Caption());
      EXPECT_EQ(copy.Font().Name, real.Font().Name);
      EXPECT_EQ(copy.Font().Size, real.Font().Size);
      EXPECT_EQ(copy.Font().Bold, real.Font().Bold);
      const ui::ColorRef want = a == 6 ? (125 | 125 << 8 | 125 << 16) : 0;
      EXPECT_EQ(copy.ForeColor(), want);
      EXPECT_EQ(copy.Visible(), a != 7);
      EXPECT_EQ(std::abs(copy.Left() - real.Left()) + std::abs(copy.Top() - real.Top()),
                i <= 4 ? 1 : 2);
      EXPECT_LT(depth(copy), depth(real));
    }
  }
  EXPECT_EQ(copies, 64);
  // The real labels stay as they were.
  EXPECT_EQ(f.arrays[0](0).ForeColor(), 0x00FFFF);
  EXPECT_EQ(f.arrays[0](0).Left(), 100);
  // The bars are at the back, below every label and copy.
  for (const char* bar : kBars) EXPECT_LT(depth(f.Ctl(bar)), 5) << bar;
  EXPECT_EQ(f.Ctl("COMIDAsp").Height(), comidaHeight - 2);
  EXPECT_EQ(f.Ctl("STAShp").Height(), 22);

  // Drawing order agrees: a visible copy is drawn before its real label.
  ui::App::Get().Compose();
  const auto& ops = ui::App::Get().Recording()->ops();
  auto drawnAt = [&](const std::string& path) {
    return std::find_if(ops.begin(), ops.end(),
                        [&](const ui::RecordingPainter::Op& op) { return op.control == path; }) -
           ops.begin();
  };
  EXPECT_LT(drawnAt("lblVida(5)"), drawnAt("lblVida(0)"));
  EXPECT_LT(static_cast<size_t>(drawnAt("lblVida(0)")), ops.size());
}

}  // namespace
}  // namespace widgets_test
