// The widget tests' fixture: a headless 800 x 600 toolkit, a fake clock, a fresh client folder
// and the injector; plus small builders for pictures and ".ani" files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/CursorFiles.h"
#include "tests/support/Seams.h"

namespace widgets_test {

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(2000);
  }
  void TearDown() override { ui::App::Get().Shutdown(); }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
};

// An opaque picture of one colour, named for PictureSource checks.
inline ui::Picture Solid(const std::string& name, uint32_t argb = 0xFF336699u, int w = 4,
                         int h = 4) {
  return ui::Picture::FromImage(ui::Rgba32Image(w, h, argb), ui::Picture::Kind::Bitmap, name);
}

// A two-frame ".ani" (red, then blue 32 x 32 cursors), 6 jiffies a step.
inline std::string TwoFrameAni() {
  testsupport::AniParts parts;
  parts.frames = 2;
  parts.steps = 2;
  parts.icons = {testsupport::IconFile(2, 32, 0xFFFF0000u, 3, 4),
                 testsupport::IconFile(2, 32, 0xFF0000FFu, 5, 6)};
  parts.infoList = false;
  return testsupport::AniFile(parts);
}

}  // namespace widgets_test
