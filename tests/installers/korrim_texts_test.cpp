// Korrim's texts at the faces the machine resolves: every caption and row fits its control but
// the long texts the layout names, and the list's "WS2_32.DLL" row shows its underscore.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "installers/korrim/KorrimLayout.h"
#include "installers/korrim/Librerias.h"
#include "installers/korrim/RegLib.h"
#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextMetrics.h"
#include "tests/installers/InstallerMachine.h"
#include "tests/support/TextFit.h"

namespace {

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

std::vector<testsupport::LongText> Allowed() {
  std::vector<testsupport::LongText> allowed;
  for (const KorrimLayout::LongText& t : KorrimLayout::kLongTexts)
    allowed.push_back({t.control, t.textStart, t.reason});
  return allowed;
}

class KorrimTexts : public ::testing::Test {
 protected:
  void SetUp() override { machine_.MakeSystemFolder(); }
  void TearDown() override { ui::App::Get().Shutdown(); }
  RegLib::TfGeneral& Open() {
    ui::SetProgramTitle("Korrim");
    RegLib::TfGeneral& form = RegLib::fGeneral();
    ui::App::Get().SetMainForm(&form);
    form.Show();
    return form;
  }
  installertest::Machine machine_;
};

TEST_F(KorrimTexts, EveryTextFitsItsControlSaveTheLongOnesTheLayoutNames) {
  ui::App::Get().InitHeadless(KorrimLayout::kClientWidth, KorrimLayout::kClientHeight);
  RegLib::TfGeneral& form = Open();
  std::vector<testsupport::Misfit> misfits = testsupport::TextsThatDoNotFit(form);
  // Every state a row can take, not only the start's.
  const ui::ListBox& list = form.Ctl<ui::ListBox>("lLibrerias");
  ASSERT_EQ(list.ListCount(), 29);
  for (int i = 0; i < list.ListCount(); ++i) {
    const std::string row = list.List(i);
    const std::string name = row.substr(0, row.find(" - "));
    for (std::string_view state : {Librerias::kActualizar, Librerias::kRegistrar, Librerias::kOk}) {
      const std::string text = name + " - " + std::string(state);
      const int width = ui::TextMetrics::TextWidth(list.Font(), text);
      if (width > testsupport::ListRowRoom(list))
        misfits.push_back({"fGeneral." + list.Path(), text, width, testsupport::ListRowRoom(list)});
    }
  }
  // The browse dialog as Korrim opens it, with its filter, closed again with Esc.
  bool browsed = false;
  ui::EventInjector inject;
  ui::TestHooks::OnModal([&](ui::Form& dialog) {
    if (dialog.Name() != "ui.filedialog") return;
    browsed = true;
    for (const auto& m : testsupport::TextsThatDoNotFit(dialog)) misfits.push_back(m);
    inject.PressKey(0x1B);
  });
  form.Exploraryregistrarotralibrera1Click();
  ui::TestHooks::OnModal(nullptr);
  EXPECT_TRUE(browsed);
  const auto unexpected = testsupport::Unexpected(misfits, Allowed());
  EXPECT_TRUE(unexpected.empty()) << testsupport::Describe(unexpected);
  // The list's named row is long at the designed size, so the entry is not a stale one.
  const bool longRow = std::any_of(misfits.begin(), misfits.end(), [](const auto& m) {
    return m.text.rfind("VBALPROGBAR6.OCX - ", 0) == 0;
  });
  EXPECT_TRUE(longRow) << testsupport::Describe(misfits);
}

// The row is 16 pixels high and its face 16 pixels: the underscore lies below the baseline,
// inside the face's line, and must be drawn inside the row.
TEST_F(KorrimTexts, TheListRowOfWS2_32ShowsItsUnderscore) {
  ASSERT_TRUE(
      ui::App::Get().Init("Korrim", KorrimLayout::kClientWidth, KorrimLayout::kClientHeight))
      << SDL_GetError();
  RegLib::TfGeneral& form = Open();
  const ui::ListBox& list = form.Ctl<ui::ListBox>("lLibrerias");
  const std::string text =
      "WS2_32.DLL - \xA1"
      "DESCARGAR!";
  int index = -1;
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.List(i) == text) index = i;
  ASSERT_GE(index, 0);
  ASSERT_LT(index, list.VisibleRows());
  const ui::Rect l = list.WindowRect();
  const int h = KorrimLayout::kListItemHeight;
  const ui::Rect row{l.x + 1, l.y + 1 + index * h, l.w - 2, h};
  // The underscore's own columns: after "WS2", before "32", one pixel in from each side where
  // the neighbours' edges may reach.
  const ui::Font font = list.Font();
  const int textX = row.x + 2;
  const int left = textX + ui::TextMetrics::TextWidth(font, "WS2") + 1;
  const int right = textX + ui::TextMetrics::TextWidth(font, "WS2_") - 1;
  ASSERT_LT(left, right);

  // The reference: the face itself draws its underscore this many pixel rows thick.
  ASSERT_NE(ui::OpenFont(font), nullptr);  // also starts SDL2_ttf
  const ui::ResolvedFace face = ui::ResolveFace(font);
  TTF_Font* direct = TTF_OpenFontIndex(face.file.c_str(), face.openSize, face.faceIndex);
  ASSERT_NE(direct, nullptr) << face.file;
  SDL_Surface* glyph = TTF_RenderUTF8_Blended(direct, "_", SDL_Color{0, 0, 0, 255});
  ASSERT_NE(glyph, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
  int thickness = 0;
  for (int y = 0; y < argb->h; ++y) {
    const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                       y * argb->pitch);
    thickness += (px[argb->w / 2] >> 24) >= 128;
  }
  SDL_FreeSurface(argb);
  SDL_FreeSurface(glyph);
  const int ascent = TTF_FontAscent(direct);
  TTF_CloseFont(direct);
  ASSERT_GT(thickness, 0);

  const ui::Rgb24Image shot =
      ui::App::Get().Capture({0, 0, KorrimLayout::kClientWidth, KorrimLayout::kClientHeight});
  const std::vector<int> dark = testsupport::DarkRunRows(shot, row, left, right);
  EXPECT_EQ(static_cast<int>(dark.size()), thickness)
      << face.file << " row " << row.y << ".." << row.y + row.h;
  // Below the letters: under the baseline of a line whose bottom is no lower than the row's.
  for (int y : dark) EXPECT_GE(y, row.y + row.h - (TTF_FontHeight(ui::OpenFont(font)) - ascent));
}

}  // namespace
