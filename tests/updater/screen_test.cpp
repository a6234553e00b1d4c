// The updater's window as drawn on the dummy video driver, and its longest message boxes laid
// out inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/Pictures.h"
#include "tests/support/Seams.h"
#include "updater/frmMain.h"

namespace {

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

TEST(UpdaterScreen, HalfwayTheBarEndsAt105Pixels) {
  testsupport::TempClientFolder folder;
  ui::App& app = ui::App::Get();
  ASSERT_TRUE(app.Init(updater::kWindowCaption, updater::kClientWidth, updater::kClientHeight, true)) << SDL_GetError();
  testsupport::ScopedTerminator terminator;
  auto& form = ui::Forms::Get<updater::frmMain>();
  form.Steps.Started = true;  // the window only, not the steps its first activation runs
  form.Show();
  form.Transfer.ContentLength = 1500;
  form.Transfer.ReceivedBytes = 750;
  form.ShowProgress();
  const ui::Rgb24Image shot = app.Capture({0, 0, updater::kClientWidth, updater::kClientHeight});
  app.Shutdown();
  ASSERT_EQ(shot.Width(), updater::kClientWidth);
  using C = ui::Rgb24Image::Rgb;
  const C background{192, 64, 0};
  EXPECT_NE(shot.Pixel(48 + 104, 215), background);  // the last pixel of the fill
  EXPECT_EQ(shot.Pixel(48 + 105, 215), background);  // the first one after it
  EXPECT_NE(shot.Pixel(48, 215), background);
  EXPECT_EQ(shot.Pixel(47, 215), background);
}

// The background picture of the client folder fills the window under the bar, which grows over
// it as before; without the picture the background colour shows (above).
TEST(UpdaterScreen, TheBackgroundPictureLiesUnderTheBar) {
  testsupport::TempClientFolder folder;
  const int w = updater::kClientWidth, h = updater::kClientHeight;
  folder.MakeDir("GRAFICOS");
  folder.WriteFile(UpdaterLayout::kBackgroundPicture,
                   testsupport::PngFromArgb(w, h, std::vector<uint32_t>(w * h, 0xFF204060u)));
  ui::App& app = ui::App::Get();
  ASSERT_TRUE(app.Init(updater::kWindowCaption, w, h, true)) << SDL_GetError();
  testsupport::ScopedTerminator terminator;
  auto& form = ui::Forms::Get<updater::frmMain>();
  form.Steps.Started = true;
  form.Show();
  form.Transfer.ContentLength = 1500;
  form.Transfer.ReceivedBytes = 750;
  form.ShowProgress();
  const ui::Rgb24Image shot = app.Capture({0, 0, w, h});
  app.Shutdown();
  using C = ui::Rgb24Image::Rgb;
  const C picture{0x20, 0x40, 0x60};
  EXPECT_EQ(shot.Pixel(5, 5), picture);
  EXPECT_EQ(shot.Pixel(w - 1, h - 1), picture);
  EXPECT_EQ(shot.Pixel(47, 215), picture);
  EXPECT_NE(shot.Pixel(48 + 104, 215), picture);  // the bar's last pixel
  EXPECT_EQ(shot.Pixel(48 + 105, 215), picture);
}

TEST(UpdaterScreen, LongestPromptsWrapInsideTheWindow) {
  testsupport::ScopedFakeClock clock;
  ui::App::Get().InitHeadless(updater::kClientWidth, updater::kClientHeight);
  ui::App::Get().SetModalPassBound(2000);
  ui::InstallModalMsgBox();
  int width = 0, labelWidth = 0, widest = 0;
  std::vector<std::string> lines;
  ui::TestHooks::OnModal([&](ui::Form& dialog) {
    auto& label = dialog.Ctl<ui::Label>("lblPrompt");
    width = dialog.Width();
    labelWidth = label.Width();
    lines = label.DisplayLines();
    widest = 0;
    for (const auto& l : lines) widest = std::max(widest, ui::TextMetrics::TextWidth(label.Font(), l));
    ui::EventInjector().Click(dialog, "cmdButton", 0);
  });
  ui::MsgBox("Atenci\xF3n, Brannoch (o su carpeta) est\xE1 abierto!!\r\nCierra el juego para actualizarlo",
             ui::vbRetryCancel, "Error");
  EXPECT_LE(width, updater::kClientWidth);
  EXPECT_LE(widest, labelWidth);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Cierra el juego para actualizarlo");  // CR LF breaks the line

  ui::MsgBox("La descarga se realiz\xF3 exitosamente. \xBF" "Desea ejecutar Brannoch ahora mismo?", ui::vbYesNo,
             "Brannoch - AutoUpdater");
  EXPECT_LE(width, updater::kClientWidth);
  EXPECT_LE(widest, labelWidth);
  EXPECT_GE(lines.size(), 2u);  // too long for one line of the window
  ui::TestHooks::OnModal(nullptr);
  ui::SetMsgBoxSink(nullptr);
  ui::App::Get().Shutdown();
}

}  // namespace
