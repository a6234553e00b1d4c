// The skin loader: one archive read per name as asked, case-sensitive cache keys, unreadable
// skins leave the picture alone, and pictures from bytes.
#include <algorithm>
#include <memory>
#include <vector>

#include "client/core/modCompression.h"
#include "client/engine/Mod_TileEngine_Pictures.h"
#include "client/windows/mod_Gui.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Pictures.h"
#include "tests/windows/WidgetsFixture.h"

namespace widgets_test {
namespace {

// Fully opaque, because a 24-bit bitmap stores no alpha and the loaded pixel is compared with FF
// in that byte.
constexpr uint32_t kBmpColour = 0xFF102030u;

// Gives each test an archive holding a bitmap, a PNG with alpha and an entry that is no picture,
// and wraps the archive reader so that reads lists what really went to the archive. A request
// answered from the cache adds nothing to reads, which is how the tests tell the two apart.
class SkinLoader : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // The cache is shared state; a skin left by an earlier test would hide a read this one counts.
    mod_Gui::State.Reset();
    folder.MakeDir("Graficos");
    // Pixels run row by row, so (1, 0) is the second value, 0x80FF0000, the half-transparent one
    // the alpha test looks at.
    const std::vector<uint32_t> png = {0xFFFF0000u, 0x80FF0000u, 0x00000000u, 0xFF00FF00u};
    testsupport::ArchiveWriter()
        .Add("980.bmp", testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, kBmpColour)))
        .Add("12174.png", testsupport::PngFromArgb(2, 2, png))
        .Add("roto.bmp", "not a picture at all")
        .WriteTo(folder.Abs("Graficos/Interface.WZKR"));
    mod_Gui::SetArchiveReader([this](int16_t kind, const std::string& dir, const std::string& name,
                                     std::vector<uint8_t>& bytes) {
      reads.push_back(name);
      EXPECT_EQ(kind, modCompression::kInterface);
      return modCompression::ReadArchiveEntry(kind, dir, name, bytes);
    });
  }
  void TearDown() override {
    // The installed reader captures this, so it must go before the fixture does.
    mod_Gui::SetArchiveReader({});
    mod_Gui::State.Reset();
    WidgetsTest::TearDown();
  }
  ui::Form& NewForm(const std::string& name) {
    return ui::Forms::LoadInstance(std::make_unique<ui::Form>(name));
  }
  std::vector<std::string> reads;
};

TEST_F(SkinLoader, TheSameSkinOnTwoFormsIsReadOnce) {
  ui::Form& a = NewForm("frmA");
  ui::Form& b = NewForm("frmB");
  mod_Gui::LoadGuiPicture(a, "980.bmp", false);
  mod_Gui::LoadGuiPicture(b, "980.bmp", false);
  EXPECT_EQ(reads, std::vector<std::string>{"980.bmp"});
  for (ui::Form* f : {&a, &b}) {
    EXPECT_EQ(f->PictureSource(), "980.bmp");
    ASSERT_EQ(f->GetPicture().Width(), 2);
    EXPECT_EQ(f->GetPicture().Image().Pixel(1, 1), kBmpColour);
  }
}

TEST_F(SkinLoader, NamesDifferingInCaseAreTwoEntriesReadUnderTheLowerCasedName) {
  ui::Form& a = NewForm("frmA");
  mod_Gui::LoadGuiPicture(a, "980.bmp", false);
  // The cache is asked for 980.BMP as typed and misses, then the archive is read under 980.bmp;
  // hence two reads of one name and two entries with equal pictures.
  mod_Gui::LoadGuiPicture(a, "980.BMP", false);
  EXPECT_EQ(reads, (std::vector<std::string>{"980.bmp", "980.bmp"}));
  EXPECT_EQ(a.PictureSource(), "980.BMP");
  EXPECT_EQ(mod_Gui::State.SkinCache.size(), 2u);
  EXPECT_EQ(mod_Gui::State.SkinCache.at("980.bmp"), mod_Gui::State.SkinCache.at("980.BMP"));
}

TEST_F(SkinLoader, AMissingOrUndecodableSkinLeavesThePreviousPicture) {
  ui::Form& f = NewForm("frmA");
  ui::Image& img = f.Add<ui::Image>("imgSkin", {0, 0, 10, 10});
  mod_Gui::LoadGuiPicture(img, "980.bmp", false);
  ASSERT_EQ(img.PictureSource(), "980.bmp");
  mod_Gui::LoadGuiPicture(img, "nada.bmp", false);
  EXPECT_EQ(img.PictureSource(), "980.bmp");
  // This entry exists but cannot be decoded, unlike nada.bmp, which the archive does not hold.
  mod_Gui::LoadGuiPicture(img, "roto.bmp", false);
  EXPECT_EQ(img.PictureSource(), "980.bmp");
  // Nothing unreadable is cached, so it is looked for again next time.
  mod_Gui::LoadGuiPicture(img, "nada.bmp", false);
  EXPECT_EQ(std::count(reads.begin(), reads.end(), "nada.bmp"), 2);
}

TEST_F(SkinLoader, IconSkinsKeepTheirAlphaBitmapsAreOpaque) {
  ui::Form& f = NewForm("frmA");
  ui::Image& icon = f.Add<ui::Image>("imgIcon", {0, 0, 10, 10});
  ui::Image& flat = f.Add<ui::Image>("imgFlat", {0, 0, 10, 10});
  mod_Gui::LoadGuiPicture(icon, "12174.png", true);
  mod_Gui::LoadGuiPicture(flat, "12174.png", false);
  // One read serves both, though the first use was as an icon and the second as a bitmap.
  EXPECT_EQ(reads, std::vector<std::string>{"12174.png"});
  ASSERT_EQ(icon.GetPicture().GetKind(), ui::Picture::Kind::Icon);
  // The shift leaves the alpha byte: 0x80FF0000 >> 24 is 0x80.
  EXPECT_EQ(icon.GetPicture().Image().Pixel(1, 0) >> 24, 0x80u);
  ASSERT_EQ(flat.GetPicture().GetKind(), ui::Picture::Kind::Bitmap);
  EXPECT_EQ(flat.GetPicture().Image().Pixel(1, 0) >> 24, 0xFFu);
}

TEST(PicturesFromBytes, LengthsOutsideTheBufferAndBadBytesGiveNothing) {
  const std::string bmp = testsupport::Bmp24FromArgb(1, 1, {0xFF0000FFu});
  const std::vector<uint8_t> bytes(bmp.begin(), bmp.end());
  const int32_t size = static_cast<int32_t>(bytes.size());
  EXPECT_TRUE(Mod_TileEngine::PictureFromBytes(bytes, size, "x").has_value());
  EXPECT_FALSE(Mod_TileEngine::PictureFromBytes(bytes, size + 1, "x").has_value());
  EXPECT_FALSE(Mod_TileEngine::PictureFromBytes(bytes, -1, "x").has_value());
  // Here the length is legal for the buffer but cuts the file short: of 58 bytes, say, only 29
  // would be decoded.
  EXPECT_FALSE(Mod_TileEngine::PictureFromBytes(bytes, size / 2, "x").has_value());
  EXPECT_FALSE(Mod_TileEngine::IconPictureFromBytes({}, "x").has_value());
  EXPECT_FALSE(Mod_TileEngine::IconPictureFromBytes({1, 2, 3}, "x").has_value());
}

}  // namespace
}  // namespace widgets_test
