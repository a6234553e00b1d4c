// The play tests' fixture: a headless main window over a world with the user at (50, 50) of
// map 7, the console fonts, the recording writer, the fake clock, recorded world audio, the
// own inventory grid (30 slots) and a recorder for the main window's links.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/clsTeclas.h"
#include "client/core/clsTimer.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Movement.h"
#include "client/engine/WorldState.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmYesOrNo.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace mainplay_test {

// Runs the real main window without a screen and turns what it does into plain values a test can
// compare. SetUp clears the shared globals, builds the world, hooks the links and then shows the
// window; a test acts through Key or Select and reads links_, Sent and ConsoleLines. TearDown
// clears most of the same globals again, because they outlive the fixture object and would
// otherwise leak into the next test.
class MainWindowPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(200);
    ui::ResetKeyStateForTests();
    testsupport::InstallSceneTables();
    testsupport::ResetWorldForTests();
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    MainWindow.Reset();
    Session.Reset();
    MainLinks.Reset();
    Confirm.Reset();
    ReleaseActionTimers();
    Mod_General::Movement.Reset();
    folder_.MakeDir("init");
    testsupport::SceneBuilder().User(1, 50, 50);
    World.CharacterTable(1).DisplayName = "Yo";
    UserStatus.CurrentMap = 7;
    // The link lambdas capture this, so MainLinks has to be reset in TearDown before the fixture
    // is destroyed. Each one logs a word, which lets a test check both which link ran and in what
    // order.
    MainLinks.UseSelectedSlot = [this](bool useKey) {
      links_.push_back(useKey ? "use key" : "use");
    };
    MainLinks.EquipSelectedSlot = [this] { links_.push_back("equip"); };
    MainLinks.DropSelectedSlot = [this] { links_.push_back("drop"); };
    MainLinks.PickUpUnderfoot = [this] { links_.push_back("pick up"); };
    MainLinks.ShowDuel = [this] { links_.push_back("duel"); };
    MainLinks.AskDropAmount = [this] {
      links_.push_back("amount");
      return amount_;
    };
    Main().Show();
    // Emptied after Show, so ConsoleLines holds only what the test itself causes.
    Main().RecTxt().Clear();
    // 224 x 160 gives 7 columns and 5 rows of 32 pixels, room for 35 cells and so for all 30
    // slots.
    grid_box_.Move(0, 0, 224, 160);
    OwnInventoryGrid.Initialize(&device_, &grid_box_, 30, 7, 32, 32, 0, 0, true, true);
  }
  void TearDown() override {
    OwnInventoryGrid.DeselectItem();
    ui::App::Get().Shutdown();
    MainWindow.Reset();
    Session.Reset();
    MainLinks.Reset();
    Confirm.Reset();
    ReleaseActionTimers();
    Mod_General::Movement.Reset();
    testsupport::ResetWorldForTests();
    ui::ResetKeyStateForTests();
  }

  frmMain& Main() { return ui::Forms::Get<frmMain>(); }
  // Selects a slot of the own grid as a click on it does.
  void Select(int32_t slot) {
    // Slots count from 1 and run row by row. Slot 9 gives column 8 % 7 = 1 and row 8 / 7 = 1, so
    // the click lands at (36, 36), four pixels inside its cell.
    grid_box_.MouseUp.Emit(1, 0, static_cast<float>((slot - 1) % 7 * 32 + 4),
                           static_cast<float>((slot - 1) / 7 * 32 + 4));
  }
  void Deliver() { ui::DoEvents(); }
  // A key as the player presses it: down, its character (if any), up; then delivered.
  void Key(int vk, int shift = 0) {
    ui::EventInjector in;
    in.KeyDown(vk, shift);
    // Delivered between down and up, so the press is handled before the release is queued.
    Deliver();
    in.KeyUp(vk, shift);
    Deliver();
  }
  std::vector<std::string> ConsoleLines() {
    std::vector<std::string> lines;
    const std::string text = Main().RecTxt().Text();
    size_t start = 0;
    // An empty console gives no lines, not one empty line. Text that ends in a line break gives a
    // last empty string.
    while (!text.empty()) {
      const size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }
  std::vector<testsupport::WrittenMessage> Sent() const {
    std::vector<testsupport::WrittenMessage> out;
    for (const auto& m : writer_.messages()) out.push_back(m.written);
    return out;
  }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  testsupport::FakeWorldAudio audio_;
  testsupport::RecordingWriter writer_;
  gfx::RecordingDevice device_;
  ui::PictureBox grid_box_;
  std::vector<std::string> links_;
  // The answer AskDropAmount gives; set it before the key that drops.
  int32_t amount_ = 0;
};

}  // namespace mainplay_test
