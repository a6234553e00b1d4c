// A form's background and hit mask follow the last of its look's setters, whenever they are
// read, and a hit mask set by hand holds until the look changes again.
#include <memory>

#include "platform/ui/Form.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

using FormBackgroundTest = ToolkitTest;

constexpr ui::Color kRed{255, 0, 0};

TEST_F(FormBackgroundTest, TheLastSetterDecidesAndAHandSetMaskHoldsUntilTheNext) {
  ui::Form& f = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmLook"));
  f.SetBorderStyle(ui::vbBSNone);
  f.Move(0, 0, 3, 1);
  f.SetBackColor(ui::Rgb(0, 0, 255));
  f.SetTransparentKey(kRed);
  f.SetBackColor(ui::Rgb(255, 0, 0));  // the whole form is now the key
  ASSERT_EQ(f.BackgroundPixels().size(), 3u);
  EXPECT_EQ(f.BackgroundPixels()[0], 0u);
  ASSERT_TRUE(f.GetHitMask().has_value());
  EXPECT_FALSE(f.GetHitMask()->Contains(1, 0));

  // Set by hand after the look: it stands, though the look was changed just before it.
  f.SetBackColor(ui::Rgb(255, 0, 0));
  ui::HitMask hand{3, 1, {{{1, 2}}}};
  f.SetHitMask(hand);
  ASSERT_TRUE(f.GetHitMask().has_value());
  EXPECT_TRUE(f.GetHitMask()->Contains(1, 0));
  EXPECT_TRUE(f.HitsAt(1, 0));
  EXPECT_FALSE(f.HitsAt(0, 0));

  // A later change of look makes the mask from the key again.
  f.SetBackColor(ui::Rgb(0, 255, 0));
  ASSERT_TRUE(f.GetHitMask().has_value());
  EXPECT_TRUE(f.GetHitMask()->Contains(0, 0));
  EXPECT_EQ(f.BackgroundPixels()[2], 0xFF00FF00u);
}

TEST_F(FormBackgroundTest, EachReadAfterAChangeSeesANewVersion) {
  ui::Form& f = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmVersion"));
  f.SetBorderStyle(ui::vbBSNone);
  f.Move(0, 0, 2, 2);
  const uint64_t first = f.BackgroundVersion();
  EXPECT_EQ(f.BackgroundVersion(), first);  // nothing changed: the painter keeps its copy
  f.SetBackColor(ui::Rgb(1, 2, 3));
  f.SetBackColor(ui::Rgb(4, 5, 6));
  const uint64_t second = f.BackgroundVersion();
  EXPECT_NE(second, first);
  EXPECT_EQ(f.BackgroundPixels()[3], 0xFF040506u);
}

}  // namespace
}  // namespace toolkit_test
