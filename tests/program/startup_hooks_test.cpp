// The hooks through which the lower layers ask the windows and the program: after the real
// start-up every one is installed, keeps a working default of its own, or is one of the few
// left empty on purpose (each with a comment beside it that says why). A hook added later and
// never installed shows up here by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/core/ClsDialogsGuild.h"
#include "client/core/clsTeclas.h"
#include "client/engine/AmbientSounds.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/engine/Movement.h"
#include "client/engine/Overlays.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmPanelGm.h"
#include "tests/program/StartupFixture.h"

namespace {

using startuptest::StartupTest;

struct Hook {
  std::string name;
  bool set;
};

// F is the call signature, deduced from the argument, so one helper serves hooks of any shape. It
// looks only at whether something is stored and never calls it: a default that does nothing counts
// as set just like a real one, and a table with such defaults needs Installed instead.
template <class F>
bool Set(const std::function<F>& hook) {
  return static_cast<bool>(hook);
}

// Set, and no longer the stand-in its table's Reset() puts there (a headless answer or a call
// that does nothing until the layer above connects it).
template <class F>
bool Installed(const std::function<F>& hook, const std::function<F>& standIn) {
  return hook && hook.target_type() != standIn.target_type();
}

// Reads the live tables at the moment of the call, so it has to run after the start-up. The names
// are typed by hand and only serve the failure message and the comparison with the expected list.
// A new hook needs its own row here, since nothing finds the members of a table by itself.
std::vector<Hook> EveryHook() {
  // A private table is filled by the same Reset() that fills the global one, so its members hold
  // the very lambda types that mark a hook as not yet connected. The lambda is called on the spot,
  // which lets the finished table be const and leaves modNetwork::Forms untouched.
  const modNetwork::FormQueries headless = [] {
    modNetwork::FormQueries q;
    q.Reset();
    return q;
  }();
  // The same kind of reference table for the start screens' links; only the rows below that use
  // Installed consult it.
  const modConectarCaida::FrontEndLinks standIns = [] {
    modConectarCaida::FrontEndLinks l;
    l.Reset();
    return l;
  }();
  // References rather than copies: these names shorten the rows below, and each flag is still
  // computed from the global table itself.
  const modNetwork::FormQueries& forms = modNetwork::Forms;
  const Mod_TileEngine::PreGameHooks& pre = Mod_TileEngine::PreGameFrontEnd;
  const Mod_TileEngine::FrameSteps& steps = Mod_TileEngine::Steps;
  const Mod_TileEngine::GameFrameWindows& frame = Mod_TileEngine::FrameWindows;
  const Mod_TileEngine::AmbientAudioHooks& ambient = Mod_TileEngine::AmbientAudio;
  const Mod_General::MovementHooks& moves = Mod_General::MovementUi;
  const Mod_General::StartupCalls& calls = Mod_General::Calls;
  const modConectarCaida::FrontEndLinks& links = modConectarCaida::Links;
  const ProtocolCmdParse::WindowHooks& chat = ProtocolCmdParse::Windows;
  return {
      {"modNetwork::Forms.ConnectVisible", Installed(forms.ConnectVisible, headless.ConnectVisible)},
      {"modNetwork::Forms.CreationVisible",
       Installed(forms.CreationVisible, headless.CreationVisible)},
      {"modNetwork::Forms.WantsNewCharacter",
       Installed(forms.WantsNewCharacter, headless.WantsNewCharacter)},
      {"modNetwork::Forms.ShowMessageOverConnect",
       Installed(forms.ShowMessageOverConnect, headless.ShowMessageOverConnect)},
      {"modNetwork::Forms.OpenCreationScreen",
       Installed(forms.OpenCreationScreen, headless.OpenCreationScreen)},
      {"modNetwork::Forms.ReturnToStartForm",
       Installed(forms.ReturnToStartForm, headless.ReturnToStartForm)},
      {"modNetwork::Forms.ViewHandle", Installed(forms.ViewHandle, headless.ViewHandle)},
      {"modNetwork::Forms.ViewWidth", Installed(forms.ViewWidth, headless.ViewWidth)},
      {"modNetwork::Forms.ViewHeight", Installed(forms.ViewHeight, headless.ViewHeight)},

      {"PreGameFrontEnd.MenuPanel", Set(pre.MenuPanel)},
      {"PreGameFrontEnd.SetPanelDropY", Set(pre.SetPanelDropY)},
      {"PreGameFrontEnd.UpdateCaida", Set(pre.UpdateCaida)},
      {"PreGameFrontEnd.Creation", Set(pre.Creation)},
      {"PreGameFrontEnd.DrawCreationGui", Set(pre.DrawCreationGui)},
      {"PreGameFrontEnd.CapsLock", Set(pre.CapsLock)},
      {"PreGameFrontEnd.MenuLightPositions", Set(pre.MenuLightPositions)},
      {"PreGameFrontEnd.BaseColors", Set(pre.BaseColors)},

      {"Steps.UserLogged", Set(steps.UserLogged)},
      {"Steps.ScrollView", Set(steps.ScrollView)},
      {"Steps.MouseTile", Set(steps.MouseTile)},
      {"Steps.DrawWorld", Set(steps.DrawWorld)},
      {"Steps.StatusTexts", Set(steps.StatusTexts)},
      {"Steps.Overlays", Set(steps.Overlays)},
      {"Steps.RoofFade", Set(steps.RoofFade)},
      {"Steps.MapLegend", Set(steps.MapLegend)},
      {"Steps.InventoryRedraw", Set(steps.InventoryRedraw)},

      {"FrameWindows.WorkMacroRunning", Set(frame.WorkMacroRunning)},
      {"FrameWindows.BankVisible", Set(frame.BankVisible)},
      {"FrameWindows.NpcTradeVisible", Set(frame.NpcTradeVisible)},
      {"FrameWindows.UserTradeVisible", Set(frame.UserTradeVisible)},

      {"MovementUi.NewPasswordVisible", Set(moves.NewPasswordVisible)},
      {"MovementUi.ChatBoxVisible", Set(moves.ChatBoxVisible)},
      {"MovementUi.HideSign", Set(moves.HideSign)},
      {"MovementUi.StopSpellMacro", Set(moves.StopSpellMacro)},
      {"MovementUi.StopWorkMacro", Set(moves.StopWorkMacro)},
      {"MovementUi.SetCoordCaption", Set(moves.SetCoordCaption)},

      {"AmbientAudio.PlayEffect", Set(ambient.PlayEffect)},
      {"AmbientAudio.StopSound", Set(ambient.StopSound)},
      {"WorldAudio.CreateEmitter", Set(WorldAudio.CreateEmitter)},
      {"WorldAudio.MoveEmitter", Set(WorldAudio.MoveEmitter)},
      {"WorldAudio.DeleteEmitter", Set(WorldAudio.DeleteEmitter)},
      {"WorldAudio.PlayEffect", Set(WorldAudio.PlayEffect)},
      {"WorldAudio.StopAll", Set(WorldAudio.StopAll)},
      {"WorldAudio.StopDxAudio", Set(WorldAudio.StopDxAudio)},
      {"WorldAudio.DxMusicActivated", Set(WorldAudio.DxMusicActivated)},
      {"WorldAudio.PlayDxMidi", Set(WorldAudio.PlayDxMidi)},
      {"WorldAudio.PlayEngineMusic", Set(WorldAudio.PlayEngineMusic)},
      {"WorldAudio.EngineMusicActivated", Set(WorldAudio.EngineMusicActivated)},

      {"Maps.MiniMapChanged", Set(Mod_General::Maps.MiniMapChanged)},
      {"InventoryGridFrontEnd.UserGold", Set(InventoryGridFrontEnd.UserGold)},
      {"InventoryGridFrontEnd.UserClass", Set(InventoryGridFrontEnd.UserClass)},
      {"OverlayHooks.ClearPartyRow", Set(OverlayHooks.ClearPartyRow)},
      {"MainWindowLabels.SetMapCaption", Set(MainWindowLabels.SetMapCaption)},
      {"MainWindowLabels.SetCoordCaption", Set(MainWindowLabels.SetCoordCaption)},
      {"MainWindowLabels.SetNameCaptions", Set(MainWindowLabels.SetNameCaptions)},
      {"MainWindowLabels.ShowChatToggle", Set(MainWindowLabels.ShowChatToggle)},
      {"MainWindowLabels.ClanChatEnded", Set(MainWindowLabels.ClanChatEnded)},

      {"KeyCommands.SendInvisible", Set(KeyCommands.SendInvisible)},
      {"GuildDialogs.TextWidth", Set(GuildDialogs.TextWidth)},

      {"MainWindowCalls.MainLoopRunning", Set(MainWindowCalls.MainLoopRunning)},
      {"MainWindowCalls.StopMainLoop", Set(MainWindowCalls.StopMainLoop)},
      {"MainWindowCalls.ShutdownClient", Set(MainWindowCalls.ShutdownClient)},
      {"MainWindowCalls.SetConnected", Set(MainWindowCalls.SetConnected)},
      {"MainWindowCalls.PollKernel", Set(MainWindowCalls.PollKernel)},
      {"MainLinks.ShowDuel", Set(MainLinks.ShowDuel)},
      {"MainLinks.AskDropAmount", Set(MainLinks.AskDropAmount)},
      {"MainLinks.UseSelectedSlot", Set(MainLinks.UseSelectedSlot)},
      {"MainLinks.EquipSelectedSlot", Set(MainLinks.EquipSelectedSlot)},
      {"MainLinks.DropSelectedSlot", Set(MainLinks.DropSelectedSlot)},
      {"MainLinks.PickUpUnderfoot", Set(MainLinks.PickUpUnderfoot)},
      {"ProtocolCmdParse::Windows.ShowSearch", Set(chat.ShowSearch)},
      {"ProtocolCmdParse::Windows.ShowEvents", Set(chat.ShowEvents)},
      {"ProtocolCmdParse::Windows.ShowNewPassword", Set(chat.ShowNewPassword)},
      {"StaffPanelLinks.ProcessChatLine", Set(StaffPanelLinks.ProcessChatLine)},

      {"modConectarCaida::Links.ConnectVisible", Set(links.ConnectVisible)},
      {"modConectarCaida::Links.LoginPanelVisible", Set(links.LoginPanelVisible)},
      {"modConectarCaida::Links.CreationVisible", Set(links.CreationVisible)},
      {"modConectarCaida::Links.MessageVisible", Set(links.MessageVisible)},
      {"modConectarCaida::Links.MainVisible", Set(links.MainVisible)},
      {"modConectarCaida::Links.ShowLoginPanel", Set(links.ShowLoginPanel)},
      {"modConectarCaida::Links.RequestConnection", Set(links.RequestConnection)},
      {"modConectarCaida::Links.PlayEffect", Set(links.PlayEffect)},
      {"modConectarCaida::Links.SubmitLoginScreen", Set(links.SubmitLoginScreen)},
      {"modConectarCaida::Links.GuiClick", Installed(links.GuiClick, standIns.GuiClick)},
      {"modConectarCaida::Links.ShowOptions", Set(links.ShowOptions)},
      {"modConectarCaida::Links.EndMainLoop", Installed(links.EndMainLoop, standIns.EndMainLoop)},
      {"modConectarCaida::Links.SetMainPanelTab",
       Installed(links.SetMainPanelTab, standIns.SetMainPanelTab)},
      {"modConectarCaida::Links.LeaveCreationDataPage",
       Installed(links.LeaveCreationDataPage, standIns.LeaveCreationDataPage)},
      {"modConectarCaida::Links.ClearUserLogged",
       Installed(links.ClearUserLogged, standIns.ClearUserLogged)},
      {"modConectarCaida::Links.FocusMessage", Set(links.FocusMessage)},
      {"modConectarCaida::Links.Random", Set(links.Random)},

      {"ui::App.BeforeCompose", Set(ui::App::Get().BeforeCompose)},
      {"ui::App.AfterCompose", Set(ui::App::Get().AfterCompose)},

      {"Calls.RenderDevice", Set(calls.RenderDevice)},
      {"Calls.SetPercentage", Set(calls.SetPercentage)},
      {"Calls.CreateInventoryGrid", Set(calls.CreateInventoryGrid)},
      {"Calls.ReleaseInventoryGrid", Set(calls.ReleaseInventoryGrid)},
      {"Calls.LoadScreenshotWindow", Set(calls.LoadScreenshotWindow)},
      {"Calls.UpdateAmbientSounds", Set(calls.UpdateAmbientSounds)},
      {"Calls.PollKernel", Set(calls.PollKernel)},
      {"Calls.SetListener", Set(calls.SetListener)},
  };
}

// Fails in both directions: when a hook that should be filled is empty, and when one listed as
// empty has been filled. The resets come first because the tables are globals, and a callback left
// by an earlier test in the same process would otherwise pass as the work of this start-up.
TEST_F(StartupTest, EveryHookIsInstalledOrLeftEmptyOnPurpose) {
  // Every table as it is before any start-up: what is set afterwards, the start-up set (or the
  // table's own default).
  Mod_TileEngine::Steps.Reset();
  Mod_TileEngine::FrameWindows.Reset();
  Mod_TileEngine::AmbientAudio.Reset();
  Mod_General::MovementUi.Reset();
  Mod_General::Maps.Reset();
  WorldAudio.Reset();
  InventoryGridFrontEnd.Reset();
  OverlayHooks.Reset();
  MainWindowLabels.Reset();
  MainLinks.Reset();
  ProtocolCmdParse::Windows.Reset();
  StaffPanelLinks.Reset();
  KeyCommands.Reset();
  // Only the hook is cleared here and in the two lines below; GuildDialogs and the App object keep
  // the rest of their state.
  GuildDialogs.TextWidth = nullptr;
  ui::App::Get().BeforeCompose = nullptr;
  ui::App::Get().AfterCompose = nullptr;

  // An ASSERT, because after a start-up that ended early the list of empty hooks would say nothing
  // about the hooks themselves.
  ASSERT_EQ(RunMain(), std::nullopt);

  std::vector<std::string> empty;
  for (const Hook& hook : EveryHook()) {
    // Collects names instead of stopping at the first gap, so one failure shows all the empty
    // hooks together.
    if (!hook.set) empty.push_back(hook.name);
  }
  // Each stays empty on purpose; the comment beside it says why.
  const std::vector<std::string> leftEmpty = {
      "PreGameFrontEnd.CapsLock",            // the engine reads the keyboard itself
      "PreGameFrontEnd.MenuLightPositions",  // the markers never leave the layout's places
      "PreGameFrontEnd.BaseColors",          // the start screens are drawn untinted
      "MovementUi.StopSpellMacro",           // nothing starts a spell macro
      "GuildDialogs.TextWidth",              // measured with the toolkit's font metrics
      "Calls.ReleaseInventoryGrid",          // the grid goes with the renderer
  };
  // Compares length, names and order. If PreGameFrontEnd.CapsLock were given a callback, for
  // example, the first name would be missing from the collected list and the test would fail until
  // the entry is removed above. An added entry has to stand at the place its row has in EveryHook.
  EXPECT_EQ(empty, leftEmpty);
}

}  // namespace
