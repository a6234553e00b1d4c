// A headless client for the start-up, loop and shutdown tests: a generated sample client folder,
// an in-process kernel, a recording render device, the fake clock and terminator, and the
// per-user folders in the temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/core/AccountState.h"
#include "client/core/ClientConfig.h"
#include "client/core/GameIni.h"
#include "client/core/GameIni_Index.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution.h"
#include "client/core/Resolution_Accounts.h"
#include "client/core/clsDialogs.h"
#include "client/core/clsTeclas.h"
#include "client/core/clsTimer.h"
#include "client/core/modCompression.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/PreGameScreens.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/modNetwork.h"
#include "client/program/Mod_General_Start.h"
#include "client/windows/frmCargando.h"
#include "client/windows/frmCrearPersonaje.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/kernel/Audio.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/App.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Seams.h"
#include "tools/samplegen/SampleClient.h"

namespace startuptest {

// The error-log records of the client folder, as (component, line) pairs in order.
struct LogRecord {
  int32_t number = 0;
  std::string component;
  // Stays -1 only until ParseLog fills it; a parsed value that does not begin with a number
  // becomes 0 through atoi.
  int line = -1;
};

// Walks the log text once, moving from label to label. Each record is expected to hold "Error: ",
// "Componente: " and "Linea: " in that order, with the component ending at a line break. Text
// without an "Error: " label, such as an empty log, gives an empty vector.
inline std::vector<LogRecord> ParseLog(const std::string& text) {
  std::vector<LogRecord> out;
  size_t at = 0;
  while ((at = text.find("Error: ", at)) != std::string::npos) {
    LogRecord r;
    // 7 is the length of "Error: "; atoi stops at the first character that is no digit, so "Error:
    // 53" followed by more text gives 53.
    r.number = std::atoi(text.c_str() + at + 7);
    const size_t comp = text.find("Componente: ", at);
    const size_t compEnd = text.find("\r\n", comp);
    // 12 is the length of "Componente: ". With the label at 20 and the line break at 39, the
    // component starts at 32 and is 39 - 20 - 12 = 7 characters long.
    r.component = text.substr(comp + 12, compEnd - comp - 12);
    const size_t line = text.find("Linea: ", compEnd);
    r.line = std::atoi(text.c_str() + line + 7);
    out.push_back(r);
    // Resuming at this record's line label puts the search past its own "Error: ", so the loop
    // moves on and no record is read twice.
    at = line;
  }
  return out;
}

// SetUp prepares everything around the client but does not start it, so a test can first change
// the archive and then call RunMain. What the start-up did is read back afterwards from the
// recorders, the log and the windows.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before any client code runs, because TearDown returns here wherever the test left the
    // working directory.
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to "", so TearDown can unset the
      // first and restore the second as empty.
      savedEnv_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    // The per-user folders sit beside the client folder, inside the same temporary folder.
    folder_.MakeDir("_user/home");
    folder_.MakeDir("_user/config");
    folder_.MakeDir("_user/data");
    ::setenv("HOME", folder_.Abs("_user/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", folder_.Abs("_user/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", folder_.Abs("_user/data").c_str(), 1);
    samplegen::WriteSampleClient(folder_.path(), samplegen::Options{});

    // Also run before the test, so that globals left by earlier tests in this process do not reach
    // it.
    ResetClient();
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(200);

    aveloth::KernelOptions options;
    options.clockMs = [] { return sys::TickCount(); };
    options.audioFactory = [] { return aveloth::CreateNullAudioService(); };
    IAvelothKernel* kernel = aveloth::CreateKernel(std::move(options));
    ASSERT_NE(kernel, nullptr);
    Aveloth::AvelothKernel::UseInstanceForTests(kernel);
    // Gives up the reference from CreateKernel only after the kernel is installed. The fixture
    // keeps no pointer of its own; TearDown clears the instance.
    kernel->Release();

    // These hooks must be set after ResetClient, which resets Calls. They capture the fixture, so
    // they must not outlive it either.
    Mod_General::Calls.RenderDevice = [this] { return &device_; };
    // Records the value and still passes it to the loading window, so the window takes part as
    // well.
    Mod_General::Calls.SetPercentage = [this](uint8_t percent) {
      bars_.push_back(percent);
      ui::Forms::Get<frmCargando>().NewPercentage(percent);
    };
    notice_ = ui::App::Get().Notice.Connect([this](const ui::Form& form, ui::FormNotice notice) {
      if (notice == ui::FormNotice::Shown) shown_.push_back(form.Name());
    });
  }

  // Undoes SetUp from the inside out: windows and modules go while the toolkit is still up, then
  // the toolkit, then the kernel, and last the process's folder and environment.
  void TearDown() override {
    ResetClient();
    ui::App::Get().Shutdown();
    Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
    // Leaves the temporary folder before folder_ is destroyed.
    ASSERT_EQ(::chdir(cwd_.c_str()), 0);
    for (const auto& [name, value] : savedEnv_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // Every module the start-up fills, back to its state before the start-up.
  void ResetClient() {
    // The grids point at boxes of windows that go now, whether or not their windows unload.
    for (clsGraphInv* grid :
         {&OwnInventoryGrid, &TradeNpcInventory, &TradeUserInventory, &BankInventories[0],
          &BankInventories[1], &OfferInventories[0], &OfferInventories[1]}) {
      grid->Release();
    }
    ui::Forms::UnloadAll();
    Mod_TileEngine::ResetTileEngine();
    Mod_TileEngine::View.Reset();
    Mod_TileEngine::PreGameFrontEnd.Reset();
    Mod_TileEngine::PreGame.Reset();
    GameIni::Data.Reset();
    modCompression::ResetArchiveReportsForTests();
    UserStatus.Reset();
    MainWindow.Reset();
    Session.Reset();
    MainWindowCalls.Reset();
    Account.Reset();
    modNetwork::State = modNetwork::NetworkState{};
    modNetwork::Forms.Reset();
    modConectarCaida::State.Reset();
    modConectarCaida::Links.Reset();
    mod_Connect_Front::Login.Reset();
    mod_Gui::Drawn.Reset();
    Creation::State.Reset();
    Resolution::Display.Reset();
    Resolution::Accounts() = Resolution::AccountsState{};
    ClientOptions.Reset();
    Mod_General::Names.Reset();
    CharDialogs.RemoveAllDialogs();
    modEngine_Audio::State.Reset();
    ReleaseDxAudio();
    ReleaseKeyBindings();
    ReleaseActionTimers();
    Mod_General::Start.Reset();
    Mod_General::Calls.Reset();
  }

  // Runs the start-up; the exit code when it ended the process.
  std::optional<int> RunMain() { return testsupport::ExitCodeOf(Mod_General::Main); }

  // Rewrites the game data archive without one entry.
  void RemoveInitEntry(const std::string& name) {
    samplegen::Entries entries = samplegen::InitEntries();
    // A misspelt name fails here with the archive untouched. Each call starts from the full sample
    // set, so changes do not add up: removing a second entry brings the first one back.
    ASSERT_EQ(entries.erase(name), 1u) << name;
    testsupport::ArchiveWriter archive;
    for (const auto& [entry, bytes] : entries) archive.Add(entry, bytes);
    archive.WriteTo(folder_.Abs("GRAFICOS/INITs.WZKR"));
  }

  // Rewrites the game data archive with one entry's bytes replaced.
  void ReplaceInitEntry(const std::string& name, const std::string& bytes) {
    samplegen::Entries entries = samplegen::InitEntries();
    // Checked first because operator[] would quietly add an unknown name as a new entry.
    ASSERT_EQ(entries.count(name), 1u) << name;
    entries[name] = bytes;
    testsupport::ArchiveWriter archive;
    for (const auto& [entry, data] : entries) archive.Add(entry, data);
    archive.WriteTo(folder_.Abs("GRAFICOS/INITs.WZKR"));
  }

  // Reads the file anew on each call, so it covers what was logged up to that moment.
  std::vector<LogRecord> Log() const { return ParseLog(folder_.ReadFile("logs/Errores.log")); }

  // The caption of the message window, "" when it is not loaded.
  std::string MessageText() const {
    frmMensaje* box = ui::Forms::Find<frmMensaje>();
    return box != nullptr ? box->msg().Caption() : std::string();
  }

  // True once the window has been shown since SetUp, even if it has closed again; the name must
  // match in case too.
  bool WasShown(const std::string& form) const {
    for (const std::string& name : shown_)
      if (name == form) return true;
    return false;
  }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  testsupport::ScopedTerminator terminator_;
  testsupport::MsgBoxRecorder boxes_{20};
  gfx::RecordingDevice device_;
  std::vector<uint8_t> bars_;
  std::vector<std::string> shown_;
  // Declared after shown_, and so destroyed before the vector its callback appends to.
  ui::Connection notice_;

 private:
  std::string cwd_;
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

}  // namespace startuptest
