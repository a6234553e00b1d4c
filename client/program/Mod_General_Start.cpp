// The start-up table and its trapping runner, the main-loop turn, the shutdown, the switch to
// the game and the wiring of the windows to one another at start.
#include "client/program/Mod_General_Start.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <typeindex>

#include "client/core/AccountState.h"
#include "client/core/Application.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/FileError.h"
#include "client/core/GameIni.h"
#include "client/core/GameIni_Index.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution.h"
#include "client/core/Resolution_Accounts.h"
#include "client/core/clsDialogs.h"
#include "client/core/clsTeclas.h"
#include "client/core/clsTimer.h"
#include "client/core/m_GameInfo.h"
#include "client/core/modCompression.h"
#include "client/core/mod_GameLoad.h"
#include "client/core/mod_Screenshot.h"
#include "client/core/mod_Strings.h"
#include "client/engine/AmbientSounds.h"
#include "client/engine/AudioSettings.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/engine/Movement.h"
#include "client/engine/Overlays.h"
#include "client/engine/PreGameScreens.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsAudio.h"
#include "client/engine/clsSurfaceManager.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "client/program/ServerMessageHandlers.h"
#include "client/windows/EngineBoxes.h"
#include "client/windows/frmBancoObj.h"
#include "client/windows/frmBuscar.h"
#include "client/windows/frmCargando.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/frmEvents.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmNewPassword.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmRetos.h"
#include "client/windows/frmScreenshots.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Barras.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/SdlDevice.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"

namespace Mod_General {

StartState Start;
StartupCalls Calls = [] {
  StartupCalls calls;
  calls.Reset();
  return calls;
}();

namespace {

constexpr const char* kStartComponent = "engine.Start";
constexpr const char* kConnectedComponent = "Mod_General.SetConnected";
constexpr int64_t kReportIntervalMs = 1000;
constexpr int64_t kFpsIntervalMs = 1000;

// The device the engine draws with; it lives until the process ends.
struct DeviceHolder {
  std::unique_ptr<gfx::SdlDevice> sdl;
  std::unique_ptr<gfx::RecordingDevice> recording;
};
DeviceHolder& Devices() {
  static DeviceHolder holder;
  return holder;
}

gfx::Device* DefaultRenderDevice() {
  DeviceHolder& d = Devices();
  if (SDL_Renderer* renderer = ui::App::Get().Renderer()) {
    if (!d.sdl || d.sdl->renderer() != renderer) d.sdl = std::make_unique<gfx::SdlDevice>(renderer);
    return d.sdl.get();
  }
  if (!d.recording) d.recording = std::make_unique<gfx::RecordingDevice>();
  // A window without a renderer cannot draw: the device check reports it and ends the client.
  d.recording->SetTargetsSupported(ui::App::Get().Headless());
  return d.recording.get();
}

int32_t ErrorNumberOf(const std::exception& error) {
  if (const auto* vbError = dynamic_cast<const VbError*>(&error)) return vbError->number();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return vb::kErrOutOfMemory;
  return vb::kErrInternal;
}

// The trap's message: its own text, and for a file that could not be read a line naming it
// (the file's archive then counts as reported: it is not named again in a box of its own).
std::string ReportText(const std::exception& error, int16_t line) {
  std::string text = StartErrorText(ErrorNumberOf(error), line);
  if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
    text += "\r\n" + fileError->Line();
    if (fileError->kind() == FileError::Kind::kArchiveMissing ||
        fileError->kind() == FileError::Kind::kArchiveDamaged) {
      modCompression::MarkArchiveReported(fileError->archive());
    }
  }
  return text;
}

// The trap's report: the message window (its own failure ignored), then the log record.
void Report(const std::exception& error, int16_t line) {
  try {
    frmMensaje::ShowText(ReportText(error, line), nullptr, false);
  } catch (const std::exception&) {
  }
  Application::LogTrap(error, kStartComponent, line);
}

// The report of a failure that ends the client: logged first, said on the terminal, and the
// message waits for the player, so the end is never silent.
void ReportEnd(const std::exception& error, int16_t line) {
  Application::LogTrap(error, kStartComponent, line);
  const std::string text = ReportText(error, line);
  std::fprintf(stderr, "Brannoch: %s\n", cp1252::ToUtf8(vb::Replace(text, "\r\n", " - ")).c_str());
  try {
    // A message still up from an earlier step would only take the new text and not wait.
    if (frmMensaje* shown = ui::Forms::Find<frmMensaje>(); shown != nullptr && shown->IsVisible()) {
      shown->Hide();
    }
    frmMensaje::ShowText(text, nullptr, true);
  } catch (const std::exception&) {
  }
}

// One box for each archive found missing or damaged since the last report and not named yet,
// so a broken archive is told once, however many pictures of it fail.
void ReportBrokenArchives() {
  try {
    for (const modCompression::ReadFailure& broken : modCompression::TakeUnreportedArchives()) {
      ui::MsgBox(broken.Problem == modCompression::ReadProblem::kArchiveMissing
                     ? "ERROR: falta el archivo " + broken.Archive + ". Reinstale el cliente!"
                     : "ERROR: el archivo " + broken.Archive +
                           " est\xE1 da\xF1"
                           "ado. Reinstale el cliente!",
                 ui::vbCritical);
    }
  } catch (const std::exception&) {
  }
}

// Runs one statement under the start-up trap; false when it raised.
template <class F>
bool Trapped(int16_t line, F&& statement) {
  try {
    statement();
    return true;
  } catch (const std::exception& error) {
    Report(error, line);
    return false;
  }
}

// A loop statement: the same (number, line) is reported at most once a second.
template <class F>
void LoopStatement(int16_t line, F&& statement) {
  try {
    statement();
  } catch (const std::exception& error) {
    const auto key = std::make_pair(ErrorNumberOf(error), line);
    const int64_t now = TickCountMasked();
    const auto found = Start.LastLoopReports.find(key);
    if (found != Start.LastLoopReports.end() && now - found->second < kReportIntervalMs) return;
    Start.LastLoopReports[key] = now;
    Report(error, line);
  }
}

// Shutdown and CloseAllForms steps: any failure is ignored.
template <class F>
void Ignoring(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

// A switch-to-game step: its failure is logged with its line and the next step runs.
template <class F>
void ConnectedStep(int16_t line, F&& step) {
  try {
    step();
  } catch (const std::exception& error) {
    Application::LogTrap(error, kConnectedComponent, line);
  }
}

template <class T>
void UnloadIfLoaded() {
  if (T* form = ui::Forms::Find<T>()) form->Unload();
}

frmMain& MainForm() {
  return ui::Forms::Get<frmMain>();
}

uint64_t ViewHandle() {
  return static_cast<uint64_t>(MainForm().MainViewPic().Id());
}

void SetBar(uint8_t percent) {
  if (Calls.SetPercentage) Calls.SetPercentage(percent);
}

// Step 1: the kernel, initialised with the main window's view (which loads the window, hidden).
void StartKernel() {
  ui::App::Get().SetMainForm(&MainForm());
  modNetwork::InitKernel();
  // The kernel's resources are found in the client folder, whatever the current folder is.
  modNetwork::State.EngineResources.Mount("Resources", paths::ClientFolder() + "/Resources");
}

// Step 7: the audio's root object, then the audio object on the main window.
void StartDxAudio() {
  if (Start.DxRoot == 0) Start.DxRoot = 1;
  const std::string folder = paths::ClientFolder();
  DxAudio().Initialize(Start.DxRoot, ViewHandle(), folder + "/Resources/Wav/",
                       folder + "/Resources/Midi/");
}

gfx::Device& EngineDevice() {
  gfx::Device* device = Mod_TileEngine::Frame.D3DDevice;
  if (device == nullptr) throw VbError(91);
  return *device;
}

void CreateDevice() {
  gfx::Device* device = Calls.RenderDevice ? Calls.RenderDevice() : nullptr;
  if (device == nullptr) throw VbError(91);
  Mod_TileEngine::CreateRenderDevice(*device);
}

void ChangeToClientFolder() {
  if (::chdir(paths::ClientFolder().c_str()) != 0) throw VbError(76);
}

void ShowStartMenu() {
  ui::Forms::Get<frmConnect>().Show();
  Mod_TileEngine::Frame.FramesThisSecond = 0;
  Mod_TileEngine::Frame.FpsSecondStart = 0;
  if (modEngine_Properties::EngineSettings.MusicEnabled) DxAudio().PlayMIDI("6.MID", -1);
}

void CreateOutlines() {
  frmMain& m = MainForm();
  mod_Barras::CreateLabelOutlines(
      {m.lblEnergia, m.lblVida, m.lblMana, m.lblSed, m.lblHambre, m.lblLvl, m.lblName, m.lblPorcLvl,
       m.Ctl("STAShp"), m.Ctl("MANShp"), m.Ctl("Hpshp"), m.Ctl("AGUAsp"), m.Ctl("COMIDAsp")});
}

void DropStartMenuPanel() {
  modConectarCaida::SetCaida(0);
  modConectarCaida::State.PanelDropY = 0;
  // The default vertex colours are opaque white already (the pre-game frames' default).
  MainWindow.CountdownSeconds = 0;
  MainWindow.WindowMode = 1;
}

std::vector<StartStep> BuildSteps() {
  using namespace modEngine_Properties;
  std::vector<StartStep> s;
  auto add = [&s](int16_t line, std::function<void()> work, std::vector<uint8_t> bars = {},
                  bool shutdownOnFailure = false) {
    s.push_back({line, std::move(work), std::move(bars), shutdownOnFailure});
  };
  add(0, StartKernel);                                                 // 1
  add(0, LoadConfiguration);                                           // 2
  add(0, modEngine_Audio::Initialize);                                 // 3
  add(2, [] { Start.TempFolder = modCompression::GetTempFolder(); });  // 4
  add(4, mod_GameLoad::LoadClientConfig);                              // 5
  add(5, [] { ui::Forms::Get<frmCargando>().Show(); });                // 6
  add(6, StartDxAudio, {10});                                          // 7
  add(8, mod_Strings::InitStrings);                                    // 8
  add(9, ui::DoEvents);                                                // 9
  add(10, ReadSetupFile);                                              // 10
  add(10, ApplyAudioSettings);                                         // 11
  add(12, [] { ui::Forms::Get<frmConnect>(); });                       // 12
  add(14, [] { Resolution::SwitchDisplayMode(true); }, {20});          // 13
  add(16, CreateDevice);                                               // 14
  // 15: the texture cache and the sprite batch are the engine's own objects, made with it.
  add(17, [] {});
  add(18, [] {});
  add(19, [] {  // 16
    SurfaceManager.Initialize(&EngineDevice(), paths::ClientFolder() + "/GRAFICOS/", 90);
  });
  add(20, [] { QuadBatch.Initialize(&EngineDevice(), 2000); }, {30});  // 17
  add(22, ui::DoEvents);                                               // 18
  add(25, [] {                                                         // 19
    sys::SaveSetting("VeltrimOnlineCliente", "Init", "Path", paths::ClientFolder() + "/");
  });
  add(26, [] {});  // 20: one file system, no drive to change to
  add(27, ChangeToClientFolder);
  add(28, InitTables);                       // 21
  add(29, GameIni::FillConsoleFonts, {40});  // 22
  add(
      31,  // 23
      [] {
        if (!Mod_TileEngine::SetupWorldView(ViewHandle(), 149, 7, 13, 17, 8, 7, 7, 0.02f)) {
          Start.ExitCode = 1;
          ShutdownClient();
        }
      },
      {50}, true);
  add(34, [] { UserStatus.CurrentMap = 1; });       // 24
  add(35, GameIni::LoadMapRainFlags, {51});         // 25
  add(36, GameIni::LoadWeapons, {52});              // 26
  add(37, GameIni::LoadShields, {53});              // 27
  add(38, GameIni::LoadNickColors, {54});           // 28
  add(39, m_GameInfo::LoadGameInfo, {60, 70});      // 29
  add(40, ApplyMusicSwitchToDxAudio);               // 30
  add(41, ApplySoundEffectsSwitchToDxAudio, {80});  // 31
  add(400, [] {                                     // 32
    Start.InventoryPictureHandle = static_cast<uint64_t>(MainForm().picInv().Id());
  });
  add(43,
      [] {
        if (Calls.CreateInventoryGrid) Calls.CreateInventoryGrid();
      },
      {90});                         // 33
  add(44, mod_Gui::InitGui, {100});  // 34
  add(45, ShowStartMenu);            // 35
  add(48, [] {                       // 36
    Start.MainLoopRunning = true;
    UserStatus.GamePaused = false;
  });
  add(49, [] { Start.FpsStopwatch = TickCountMasked(); });  // 37
  add(50, Mod_TileEngine::LoadFonts);                       // 38
  add(51, [] {
    if (Calls.LoadScreenshotWindow) Calls.LoadScreenshotWindow();
  });                                                   // 39
  add(52, [] { Mod_TileEngine::HighResElapsed(-1); });  // 40
  add(53, CreateOutlines);                              // 41
  add(54, DropStartMenuPanel);                          // 42
  add(55, Resolution::LoadSavedAccounts);               // 43
  add(56, [] {});                                       // 44: the clocks are exact already
  return s;
}

}  // namespace

void StartupCalls::Reset() {
  RenderDevice = DefaultRenderDevice;
  SetPercentage = [](uint8_t percent) { ui::Forms::Get<frmCargando>().NewPercentage(percent); };
  // The inventory grid, the screenshot window and the ambient sounds are called here once
  // they exist.
  CreateInventoryGrid = [] {
    OwnInventoryGrid.Initialize(Mod_TileEngine::Frame.D3DDevice, &MainForm().picInv(), 30, 7, 32,
                                32, 0, 0, true, true);
  };
  ReleaseInventoryGrid = nullptr;
  LoadScreenshotWindow = [] { ui::Forms::Get<frmScreenshots>(); };
  UpdateAmbientSounds = Mod_TileEngine::UpdateAmbientSounds;
  PollKernel = modNetwork::PollKernel;
  SetListener = modEngine_Audio::SetListener;
}

const std::vector<StartStep>& StartSteps() {
  static const std::vector<StartStep> steps = BuildSteps();
  return steps;
}

std::string StartErrorText(int32_t Number, int16_t Line) {
  return "Error en el Main del cliente\r\nErr: " + std::to_string(Number) +
         " en linea: " + std::to_string(Line) + ". Reportar a los GM";
}

void InstallStartHooks() {
  MainWindowCalls.MainLoopRunning = [] { return Start.MainLoopRunning; };
  MainWindowCalls.StopMainLoop = [] { Start.MainLoopRunning = false; };
  MainWindowCalls.ShutdownClient = [] { ShutdownClient(); };
  MainWindowCalls.SetConnected = [] { SetConnected(); };
  MainWindowCalls.PollKernel = [] {
    if (Calls.PollKernel) Calls.PollKernel();
  };
  InstallServerMessageHandlers();
  frmMain::InstallLabelHooks();
  frmParty::InstallHooks();
  frmNewPassword::InstallOpener();
  frmBuscar::InstallOpener();
  frmRetos::InstallOpener();
  frmEvents::InstallOpener();
  frmMain::InstallItemLinks();
  KeyCommands.SendInvisible = [] { Protocol_Writes::WriteCmdInvisible(); };

  modNetwork::Forms.ViewHandle = [] { return ViewHandle(); };
  modNetwork::Forms.ViewWidth = [] { return MainForm().MainViewPic().Width(); };
  modNetwork::Forms.ViewHeight = [] { return MainForm().MainViewPic().Height(); };
  mod_Connect_Front::InstallFrontendHooks();
  Creation::InstallCreationHooks();

  modConectarCaida::FrontEndLinks& links = modConectarCaida::Links;
  links.EndMainLoop = [] { Start.MainLoopRunning = false; };
  links.SetMainPanelTab = [](int16_t Tab) { MainWindow.MainPanelTab = Tab; };
  links.ClearUserLogged = [] { Session.UserLogged = false; };

  Mod_TileEngine::Steps.UserLogged = [] { return Session.UserLogged; };
  // The grids' gold slot and class-dependent drawing read the user's figures.
  InventoryGridFrontEnd.UserGold = [] { return UserStats.Gold; };
  InventoryGridFrontEnd.UserClass = [] { return static_cast<int32_t>(UserStats.UserClass); };
  Mod_TileEngine::InstallGameFrameSteps();
  // What the movement keys ask of the windows, each looked up without loading it.
  Mod_General::MovementUi.NewPasswordVisible = [] {
    return ui::Forms::IsVisible<frmNewPassword>();
  };
  Mod_General::MovementUi.ChatBoxVisible = [] {
    frmMain* f = ui::Forms::Find<frmMain>();
    return f != nullptr && (f->SendTxt().Visible() || f->SendCMSTXT().Visible());
  };
  Mod_General::MovementUi.HideSign = Carteles::HideCartel;
  Mod_General::MovementUi.StopWorkMacro = [] {
    if (frmMain* f = ui::Forms::Find<frmMain>()) f->StopWorkMacroIfRunning();
  };
  Mod_General::MovementUi.SetCoordCaption = [](const std::string& text) {
    if (frmMain* f = ui::Forms::Find<frmMain>()) f->SetCoordCaption(text);
  };
  Mod_TileEngine::FrameWindows.WorkMacroRunning = [] {
    frmMain* f = ui::Forms::Find<frmMain>();
    return f != nullptr && f->Timer("macrotrabajo").Enabled();
  };
  // The trade and bank windows' grids are redrawn only while their window shows.
  Mod_TileEngine::FrameWindows.BankVisible = [] { return ui::Forms::IsVisible<frmBancoObj>(); };
  Mod_TileEngine::FrameWindows.NpcTradeVisible = [] {
    return ui::Forms::IsVisible<frmComerciar>();
  };
  Mod_TileEngine::FrameWindows.UserTradeVisible = [] {
    return ui::Forms::IsVisible<frmComerciarUsu>();
  };

  Resolution::DisplayHooks display;
  display.DesktopMode = [] {
    const SDL_DisplayMode mode = ui::App::Get().DesktopMode();
    Resolution::DisplayModeInfo info;
    info.Width = mode.w;
    info.Height = mode.h;
    info.RefreshRate = mode.refresh_rate;
    info.BitsPerPixel = static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
    return info;
  };
  display.SetFullscreen = [](bool fullscreen) {
    ui::App::Get().SetFullscreen(fullscreen);
    return true;
  };
  display.MainWindowToNormal = [] {
    if (frmMain* m = ui::Forms::Find<frmMain>()) m->SetWindowState(ui::vbNormal);
  };
  display.LoadingWindowToOrigin = [] {
    if (frmCargando* c = ui::Forms::Find<frmCargando>()) c->Move(0, 0, c->Width(), c->Height());
  };
  Resolution::SetDisplayHooks(std::move(display));

  // The minimap's picture and marks show in the main window's box whenever they change; where
  // no picture was loaded the box keeps its own colour.
  Mod_General::Maps.MiniMapChanged = [](const MiniMapLayer& layer) {
    frmMain* f = ui::Forms::Find<frmMain>();
    if (f == nullptr ||
        layer.Pixels.size() != static_cast<size_t>(MiniMapLayer::kWidth * MiniMapLayer::kHeight)) {
      return;
    }
    ui::PictureBox& box = f->Ctl<ui::PictureBox>("picMiniMap");
    const uint32_t back = ui::ToArgb(ui::FromColorLong(box.BackColor()));
    ui::Rgba32Image image(MiniMapLayer::kWidth, MiniMapLayer::kHeight);
    std::vector<uint32_t>& pixels = image.MutablePixels();
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = layer.Pixels[i] != 0 ? layer.Pixels[i] : back;
    }
    box.SetPicture(ui::Picture::FromImage(std::move(image), ui::Picture::Kind::Bitmap, "minimap"));
  };

  mod_Screenshot::SetCaptureSource([](const ui::CaptureRect& r) {
    return ui::App::Get().Capture(ui::Rect{r.x, r.y, r.w, r.h});
  });

  // The boxes the engine draws into show its frames; the windows are looked up, never loaded.
  EngineBoxes::Clear();
  EngineBoxes::Bind([] { return Mod_TileEngine::Frame.WorldView; },
                    []() -> ui::PictureBox* {
                      frmMain* f = ui::Forms::Find<frmMain>();
                      return f != nullptr ? &f->MainViewPic() : nullptr;
                    });
  EngineBoxes::Bind([] { return Mod_TileEngine::PreGame.ConnectBox; },
                    []() -> ui::PictureBox* {
                      frmConnect* f = ui::Forms::Find<frmConnect>();
                      return f != nullptr ? &f->MainViewPic() : nullptr;
                    });
  EngineBoxes::Bind([] { return Mod_TileEngine::PreGame.CreationBox; },
                    []() -> ui::PictureBox* {
                      frmCrearPersonaje* f = ui::Forms::Find<frmCrearPersonaje>();
                      return f != nullptr ? &f->MainViewPic() : nullptr;
                    });
  // Every grid shows in the box it is bound to (none while its window is unloaded).
  for (clsGraphInv* grid :
       {&OwnInventoryGrid, &TradeNpcInventory, &TradeUserInventory, &BankInventories[0],
        &BankInventories[1], &OfferInventories[0], &OfferInventories[1]}) {
    EngineBoxes::Bind([grid] { return grid->BoxTarget(); },
                      [grid] { return grid->InventoryWindow(); });
  }
  EngineBoxes::InstallComposeHooks();
}

void Main() {
  InstallStartHooks();
  for (const StartStep& step : StartSteps()) {
    if (step.ShutdownOnFailure) {
      try {
        step.Work();
      } catch (const std::exception& error) {
        // A failed start: the player is told what failed before the client ends, and the
        // process does not report success.
        ReportEnd(error, step.Line);
        Start.ExitCode = 1;
        ShutdownClient();
      }
    } else {
      Trapped(step.Line, step.Work);
    }
    for (const uint8_t bar : step.Bars) Trapped(step.Line, [bar] { SetBar(bar); });
  }
}

void RunLoopTurn() {
  frmMain* main = ui::Forms::Find<frmMain>();
  if (main != nullptr && main->IsVisible()) {
    LoopStatement(57, [] {
      if (MainWindow.WindowMode == 1) return;
      const frmMain& m = MainForm();
      Mod_TileEngine::RenderFrame(m.MouseX, m.MouseY);
    });
    LoopStatement(58, [] {
      if (Calls.UpdateAmbientSounds) Calls.UpdateAmbientSounds();
    });
    LoopStatement(59, [] {
      if (MainForm().WindowState() != ui::vbMinimized) PollMovementKeys();
    });
    LoopStatement(60, [] {
      const int64_t now = TickCountMasked();
      if (now - Start.FpsStopwatch < kFpsIntervalMs) return;
      MainForm().Label("lblFPS").SetCaption(std::to_string(Mod_TileEngine::Frame.CurrentFps));
      Start.FpsStopwatch = now;
    });
  } else if (ui::Forms::IsVisible<frmConnect>() && !ui::Forms::IsVisible<frmCrearPersonaje>()) {
    LoopStatement(61, Mod_TileEngine::RenderConnectScreen);
  } else {
    LoopStatement(62, Mod_TileEngine::RenderCreateCharScreen);
  }
  LoopStatement(63, ui::DoEvents);
  LoopStatement(64, [] {
    if (Calls.PollKernel) Calls.PollKernel();
  });
  LoopStatement(65, [] {
    const TilePos& own = Mod_TileEngine::View.OwnTilePos;
    if (Calls.SetListener) Calls.SetListener(static_cast<float>(own.X), static_cast<float>(own.Y));
  });
  ReportBrokenArchives();
}

void RunMainLoop() {
  while (Start.MainLoopRunning) RunLoopTurn();
  Session.UserLogged = false;
  ShutdownClient();
}

void ShutdownClient() {
  Ignoring([] { Session.UserLogged = false; });
  Ignoring([] { ui::Forms::Get<frmCargando>().Show(); });
  Ignoring(Resolution::RestoreDisplayMode);
  Ignoring(Mod_TileEngine::ReleaseRenderDevice);
  Ignoring(WriteSetupFile);
  // The bindings are written only when something used them during the run.
  Ignoring([] {
    if (!KeyBindingsExists()) return;
    KeyBindings().SaveTeclas();
    ReleaseKeyBindings();
  });
  // The cache's textures go while the renderer they were made on still exists.
  Ignoring([] { SurfaceManager.Terminate(); });
  Ignoring([] { CharDialogs.RemoveAllDialogs(); });
  Ignoring([] { GuildDialogs.RemoveDialogs(); });
  Ignoring(ReleaseDxAudio);
  Ignoring([] {
    if (Calls.ReleaseInventoryGrid) Calls.ReleaseInventoryGrid();
  });
  Ignoring(ReleaseActionTimers);
  // The main window refuses to close while the loop flag is up; the loop is over now.
  Start.MainLoopRunning = false;
  CloseAllForms();
  sys::Terminate(Start.ExitCode);
}

void SetConnected() {
  ConnectedStep(1, [] { Session.ExpBonusFlag = false; });
  ConnectedStep(2, [] { modNetwork::State.Connected = true; });
  ConnectedStep(3, [] { UserStatus.UserCombatMode = false; });
  ConnectedStep(4, [] { Start.Binding26Held = false; });
  ConnectedStep(5, [] { Session.FreeSkillPoints = 10; });
  ConnectedStep(6, [] {
    mod_Gui::Drawn.GuiLabels(mod_Gui::kFreePointsLabel).Text = "Skillpoints libres: 10";
  });
  ConnectedStep(7, [] {
    Mod_TileEngine::Frame.FramesThisSecond = 0;
    Mod_TileEngine::Frame.FpsSecondStart = 0;
  });
  ConnectedStep(8, UnloadIfLoaded<frmCrearPersonaje>);
  ConnectedStep(9, UnloadIfLoaded<frmOldPersonaje>);
  ConnectedStep(10, UnloadIfLoaded<frmConnect>);
  ConnectedStep(11, [] {
    if (mod_Connect_Front::Login.RememberPassword) {
      Resolution::SaveAccount(Account.AccountName, Account.AccountPassword);
    }
  });
  ConnectedStep(12, [] { MainForm().ControlSM(2, false); });
  ConnectedStep(13, [] { MainForm().ControlSM(3, false); });
  ConnectedStep(14, [] { MainForm().CloseChatLines(); });
  ConnectedStep(15, [] { MainForm().Timer("timerAntiCuelgue").SetEnabled(true); });
  ConnectedStep(16, [] { Start.ChatOpenedByKeyboard = false; });
  ConnectedStep(17, [] { MainForm().Show(); });
  ConnectedStep(18, [] { MainForm().Label4_Click(); });
  ConnectedStep(19, [] { MainForm().SetInventory(); });
}

void CloseAllForms() {
  const std::vector<ui::Form*> snapshot = ui::Forms::Loaded();
  for (ui::Form* form : snapshot) {
    // One window's unload may take others with it: only the ones still loaded are asked.
    const std::vector<ui::Form*> loaded = ui::Forms::Loaded();
    if (std::find(loaded.begin(), loaded.end(), form) == loaded.end()) continue;
    Ignoring([form] { form->Unload(); });
  }
  // Whatever refused (a cancelled unload) goes too: the process is ending.
  Ignoring([] { ui::Forms::UnloadAll(); });
}

bool ProbeFails() {
  return false;
}

}  // namespace Mod_General
