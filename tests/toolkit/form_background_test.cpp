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

TEST_F(FormBackgroundTest, APictureIsMixedOverTheBackColourByItsAlpha) {
  ui::Form& f = ui::Forms::LoadInstance(std::make_unique<ui::Form>("frmMixed"));
  f.SetBorderStyle(ui::vbBSNone);
  f.Move(0, 0, 4, 2);
  f.SetBackColor(ui::Rgb(10, 20, 30));
  // Opaque, transparent and half-covering texels (an icon keeps its alpha) in a picture
  // smaller than the form.
  ui::Rgba32Image img(3, 1, 0);
  img.SetPixel(0, 0, 0xFF102030u);
  img.SetPixel(1, 0, 0x00FFFFFFu);
  img.SetPixel(2, 0, 0x80FF0000u);
  f.SetPicture(ui::Picture::FromImage(img, ui::Picture::Kind::Icon, "mixed"));
  const std::vector<uint32_t>& px = f.BackgroundPixels();
  ASSERT_EQ(px.size(), 8u);
  EXPECT_EQ(px[0], 0xFF102030u);  // the texel
  EXPECT_EQ(px[1], 0xFF0A141Eu);  // the back colour
  // (255 * 128 + 10 * 127 + 127) / 255 = 133, (20 * 127 + 127) / 255 = 10, (30 * 127 + 127) / 255 =
  // 15
  EXPECT_EQ(px[2], 0xFF850A0Fu);
  for (size_t i : {3u, 4u, 5u, 6u, 7u}) EXPECT_EQ(px[i], 0xFF0A141Eu) << i;  // past the picture
}

}  // namespace
}  // namespace toolkit_test
