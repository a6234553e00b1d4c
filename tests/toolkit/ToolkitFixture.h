// The toolkit tests' fixture: a headless App of 800 x 600, a fake clock, the pass bound, and
// an event log that handlers write into.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordingPainter.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/Seams.h"

namespace toolkit_test {

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(2000);
  }
  void TearDown() override { ui::App::Get().Shutdown(); }

  // Logs "name.Event" for the common events of a control.
  void Watch(ui::Control& c) {
    const std::string n = c.Name() + (c.Index() >= 0 ? "(" + std::to_string(c.Index()) + ")" : "");
    c.MouseDown.On([this, n](int b, int, float x, float y) {
      log.push_back(n + ".MouseDown " + std::to_string(b) + " " + std::to_string(int(x)) + "," +
                    std::to_string(int(y)));
    });
    c.MouseMove.On([this, n](int, int, float x, float y) {
      log.push_back(n + ".MouseMove " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    });
    c.MouseUp.On([this, n](int b, int, float, float) {
      log.push_back(n + ".MouseUp " + std::to_string(b));
    });
    c.Click.On([this, n] { log.push_back(n + ".Click"); });
    c.DblClick.On([this, n] { log.push_back(n + ".DblClick"); });
  }

  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  std::vector<std::string> log;
};

// Skins a 100 x 100 form keyed on pure red: its left half red (see-through), its right half
// an opaque green picture.
inline void SetHalfKeyedSkin(ui::Form& form) {
  form.SetBackColor(ui::ToColorLong(ui::Rgb(255, 0, 0)));
  ui::Rgba32Image img(100, 100, 0xFFFF0000u);
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) img.SetPixel(x, y, 0xFF00FF00u);
  form.SetPicture(ui::Picture::FromImage(img, ui::Picture::Kind::Bitmap, "skin"));
  form.SetTransparentKey(ui::Rgb(255, 0, 0));
}

}  // namespace toolkit_test
