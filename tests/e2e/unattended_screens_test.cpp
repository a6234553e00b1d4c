// Screens that go on drawing while nobody touches anything: the start menu's panel drops and the
// creation screen's data panel rises in what the window shows, with no pointer move or key to
// make the window draw again. Captures are of the frame last presented, so a frame the program
// drew but never presented is not seen here.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "client/core/ScreenLayout.h"
#include "tests/e2e/ClientHarness.h"
#include "tools/samplegen/SampleParts.h"

namespace e2e {
namespace {

namespace L = ScreenLayout;
using Clock = std::chrono::steady_clock;

// The frames a screen shows once its state has settled must reach the window this soon.
constexpr Millis kShownWithin{2000};

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

// Of the pixels of `area` where two pictures differ, how many of the capture match each: the
// picture drawn at (ox, oy) over the screen, and the screen's own background picture.
struct Votes {
  int over = 0, background = 0;
};
Votes Vote(const ui::Rgb24Image& shot, const samplegen::Canvas& over, int ox, int oy,
           const samplegen::Canvas& background, L::Rect area) {
  Votes v;
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) {
      const uint32_t a = over.At(x - ox, y - oy), b = background.At(x, y);
      if (Near(a, b)) continue;
      const uint32_t seen = ColourAt(shot, x, y);
      v.over += Near(seen, a) ? 1 : 0;
      v.background += Near(seen, b) ? 1 : 0;
    }
  return v;
}

// Captures until `shows` holds or the time is up; whether it held.
template <typename Shows>
bool ShownWithin(ClientHarness& client, Clock::time_point from, Shows shows, Votes& last) {
  do {
    const ui::Rgb24Image shot = client.Capture();
    if (!shot.Empty()) {
      last = shows(shot);
      if (last.over > 0 && last.background * 20 < last.over) return true;
    }
    std::this_thread::sleep_for(Millis{50});
  } while (Clock::now() - from < kShownWithin);
  return false;
}

// What the start menu shows of its dropped panel, within the time, with no input from `from` on.
void ExpectDroppedMenuPanel(ClientHarness& client, Clock::time_point from) {
  // The panel's column below the top band, which is drawn over the panel's top.
  const samplegen::Canvas panel = samplegen::MenuPanel();
  const samplegen::Canvas background = samplegen::StartMenuBackground();
  const L::Rect column{L::kMenuPanelX, 170, L::kMenuPanelWidth, L::kMenuPanelHeight - 170};
  Votes votes;
  EXPECT_TRUE(ShownWithin(
      client, from,
      [&](const ui::Rgb24Image& shot) {
        return Vote(shot, panel, L::kMenuPanelX, 0, background, column);
      },
      votes))
      << "the window still shows the start menu without its panel: " << votes.over
      << " pixels of the panel, " << votes.background << " of the background";
}

class UnattendedScreensTest : public ClientCase {};

TEST_F(UnattendedScreensTest, TheStartMenuShowsItsDroppedPanelWithNoInputAtAll) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
  // Only queries from here on: the panel falls by the loop's own frames.
  ASSERT_TRUE(Eventually([&] { return client->Query()["dropy"] == "580"; }));
  ExpectDroppedMenuPanel(*client, Clock::now());
}

TEST_F(UnattendedScreensTest, TheCreationScreenShowsItsFirstPageAgainAfterVolverWithNoMoreInput) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
  ASSERT_TRUE(client->WaitForState("dropy", "580"));
  client->Send("click " + std::to_string(L::kCrearPj.x + L::kCrearPj.w / 2) + " " +
               std::to_string(L::kCrearPj.y + L::kCrearPj.h / 2));
  ASSERT_TRUE(client->WaitForLine("form frmCrearPersonaje shown"));
  ASSERT_TRUE(client->Click("frmCrearPersonaje.imgCrear"));
  ASSERT_TRUE(client->WaitForState("dropy", "580")) << "the data page did not open";

  // Volver is the last input: the data panel rises by the loop's own frames.
  ASSERT_TRUE(client->Click("frmCrearPersonaje.imgVolver"));
  ASSERT_TRUE(Eventually([&] { return client->Query()["dropy"] == "0"; }));
  const auto risen = Clock::now();

  // The lower half of the screen above the bottom bar, where the first page shows only its
  // background and the data page its panel.
  const samplegen::Canvas panel = samplegen::DataPanel();
  const samplegen::Canvas background = samplegen::CreationBackground();
  const L::Rect lower{0, 330, L::kScreenWidth, 557 - 330};
  Votes votes;
  EXPECT_TRUE(ShownWithin(
      *client, risen,
      [&](const ui::Rgb24Image& shot) {
        // The first page's background counts as "over"; the panel, dropped, as the background.
        return Vote(shot, background, 0, 0, panel, lower);
      },
      votes))
      << "the window still shows the data page: " << votes.over << " pixels of the first page, "
      << votes.background << " of the data panel";

  // Volver again: back on the start menu, whose panel drops by itself once more.
  ASSERT_TRUE(client->Click("frmCrearPersonaje.imgVolver"));
  ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
  ASSERT_TRUE(Eventually([&] { return client->Query()["dropy"] == "580"; }));
  ExpectDroppedMenuPanel(*client, Clock::now());
}

}  // namespace
}  // namespace e2e
