// The main window: layout table, load, form events, buttons, status toggles, hover swaps, the
// console's change rule and the four timers that run without the later panels.
#include "client/windows/frmMain.h"
#include "client/windows/frmOpciones.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "client/core/Application.h"
#include "client/core/CharacterTable.h"
#include "client/core/ClientConfig.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution.h"
#include "client/core/clsIniReader.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Overlays.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/MainLayout.h"
#include "client/windows/clsAniCursor.h"
#include "client/windows/frmBuscar.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmEstadisticas.h"
#include "client/windows/frmGuildLeader.h"
#include "client/windows/frmRetos.h"
#include "client/windows/mod_Gui.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"

// Builds the main game window, wires its controls and keeps it in step with the shared state in
// MainWindow and World. The constructor creates the controls from one layout table, binds the
// label arrays and connects the events; OnLoad then adds icons, skins, console and cursor. After
// that, clicks, pointer moves and timers drive it, ending in messages to the server, console lines
// or changed labels. It calls outward through MainWindowCalls, whose hooks may be unset, and is
// called through MainWindowLabels, whose hooks look the form up each time.
MainWindowHooks MainWindowCalls;

namespace {

using ui::ControlKind;
using ui::LayoutProps;

namespace M = MainLayout;

// The size of the top band by which setLockedWindow lets the window be dragged.
constexpr int kDragBand = 120;

// Console colours of the status toggles and the other lines of this window.
constexpr int16_t kOnRed = 0, kOnGreen = 255;
constexpr int16_t kOffRed = 255, kOffGreen = 0;

ui::Rect R(const MainLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}
ui::ColorRef Colour(unsigned rgb) {
  return ui::ToColorLong(ui::FromArgb(rgb));
}

// The five status values and their bars, in the order of MainLayout's status rows.
constexpr const char* kValues[M::kStatusCount] = {"lblEnergia", "lblMana", "lblVida", "lblHambre",
                                                  "lblSed"};
// Paired with kValues by index: entry 0 puts lblEnergia over STAShp and entry 4 puts lblSed over
// AGUAsp. Reordering one array alone would lay a value over another value's bar.
constexpr const char* kBars[M::kStatusCount] = {"STAShp", "MANShp", "Hpshp", "COMIDAsp", "AGUAsp"};

// A bar's own picture, a flat strip of the bar's width: the status handlers narrow the image and
// the picture shows as far as it reaches.
ui::Picture BarPicture(unsigned rgb) {
  // The top byte is forced to FF, so the strip is opaque whatever the upper byte of the colour
  // holds.
  return ui::Picture::FromImage(
      ui::Rgba32Image(M::kBarWidth, M::kStatusRowHeight, 0xFF000000u | rgb),
      ui::Picture::Kind::Bitmap, "bar");
}

const std::vector<ui::LayoutEntry>& Layout() {
  // Built on the first call and kept for the life of the program, so the reference returned stays
  // valid.
  static const std::vector<ui::LayoutEntry> table = [] {
    const LayoutProps hidden = LayoutProps().Visible(false);
    const LayoutProps label = LayoutProps().Transparent();
    // Values drawn over the bars and the skin, their outlines black round them.
    const LayoutProps value = LayoutProps().Transparent().ForeColor(Colour(M::kValueInk));
    // The third field is -1 for a single control and 0 or more for a member of a control array:
    // cmdMoverHechi has members 0 and 1, while lblName is an array with the one member 0, which is
    // why it is reached through BindArray.
    std::vector<ui::LayoutEntry> t = {
        {"MainViewPic", ControlKind::PictureBox, -1, R(M::kMainViewPic), {}},
        {"imgWZKAdd", ControlKind::Image, -1, R(M::kWZKAdd), {}},
        {"picMiniMap", ControlKind::PictureBox, -1, R(M::kMiniMap), {}},
        {"RecTxt", ControlKind::RichTextBox, -1, R(M::kRecTxt),
         LayoutProps()
             .ToolTip("Mensajes del servidor")
             .BackColor(Colour(M::kConsoleBack))
             .ForeColor(Colour(M::kConsoleCaret))},
        {"SendTxt", ControlKind::TextBox, -1, R(M::kSendTxt),
         LayoutProps().Visible(false).MaxLength(160).ToolTip("Chat").Border(0)},
        {"SendCMSTXT", ControlKind::TextBox, -1, R(M::kSendCMSTXT),
         LayoutProps().Visible(false).MaxLength(160).Border(0)},
        {"InvEqu", ControlKind::Image, -1, R(M::kInvEqu), {}},
        {"Label4", ControlKind::Label, -1, R(M::kInventoryTab), label},
        {"Label7", ControlKind::Label, -1, R(M::kSpellsTab), label},
        {"picInv", ControlKind::PictureBox, -1, R(M::kPicInv), {}},
        {"picHechiz", ControlKind::PictureBox, 0, R(M::kPicHechiz),
         LayoutProps().Visible(false).BackColor(Colour(M::kSpellListBack))},
        {"CmdLanzar", ControlKind::Image, -1, R(M::kCmdLanzar), hidden},
        {"cmdInfo", ControlKind::Image, -1, R(M::kCmdInfo), hidden},
        {"cmdMoverHechi", ControlKind::Image, 0, R(M::kCmdMoverHechi[0]), hidden},
        {"cmdMoverHechi", ControlKind::Image, 1, R(M::kCmdMoverHechi[1]), hidden},
        {"lblSeguro", ControlKind::Label, -1, R(M::kLblSeguro), label},
        {"lblDD", ControlKind::Label, -1, R(M::kLblDD), label},
        {"lblMSN", ControlKind::Label, -1, R(M::kLblMSN), label},
        // Light on the dark name plate, inside its grey outline, and centred: the free-points
        // star stands at the plate's left edge.
        {"lblName", ControlKind::Label, 0, R(M::kLblName),
         LayoutProps().Transparent().ForeColor(Colour(M::kValueInk)).Alignment(ui::vbCenter)},
        {"Label1", ControlKind::Label, -1, R(M::kSkillStar),
         LayoutProps().Caption("+").Transparent().ForeColor(Colour(M::kValueInk)).Visible(false)},
        {"lblLvl", ControlKind::Label, 0, R(M::kLblLvl), value},
        {"lblPorcLvl", ControlKind::Label, 0, R(M::kLblPorcLvl),
         LayoutProps().Transparent().ForeColor(Colour(M::kValueInk)).Visible(false)},
        {"GldLbl", ControlKind::Label, -1, R(M::kGldLbl), label},
        {"lblDropGold", ControlKind::Label, -1, R(M::kLblDropGold), label},
        {"lblStrg", ControlKind::Label, -1, R(M::kLblStrg), label},
        {"lblDext", ControlKind::Label, -1, R(M::kLblDext), label},
        {"imgArmorIcon", ControlKind::Image, -1, R(M::kImgArmorIcon), {}},
        {"lblArmor", ControlKind::Label, -1, R(M::kLblArmor), label},
        {"imgHelmetIcon", ControlKind::Image, -1, R(M::kImgHelmetIcon), {}},
        {"lblHelm", ControlKind::Label, -1, R(M::kLblHelm), label},
        {"imgShieldIcon", ControlKind::Image, -1, R(M::kImgShieldIcon), {}},
        {"lblShielder", ControlKind::Label, -1, R(M::kLblShielder), label},
        {"imgWeaponIcon", ControlKind::Image, -1, R(M::kImgWeaponIcon), {}},
        {"lblWeapon", ControlKind::Label, -1, R(M::kLblWeapon), label},
        {"lblMapName", ControlKind::Label, -1, R(M::kLblMapName), label},
        {"Coord", ControlKind::Label, -1, R(M::kLblMapName),
         LayoutProps().Transparent().Visible(false)},
        {"lblFPS", ControlKind::Label, -1, R(M::kLblFPS), label},
        {"lblShowChat", ControlKind::Label, -1, R(M::kLblShowChat),
         LayoutProps().Caption("Mostrar chat en consola").Transparent().Visible(false)},
        {"imgPMSG", ControlKind::Image, -1, R(M::kImgPMSG), {}},
        {"imgCMSG", ControlKind::Image, -1, R(M::kImgCMSG), {}},
        {"imgOpciones", ControlKind::Image, -1, R(M::kImgOpciones), {}},
        {"imgEstadisticas", ControlKind::Image, -1, R(M::kImgEstadisticas), {}},
        {"imgClanes", ControlKind::Image, -1, R(M::kImgClanes), {}},
        {"lblMinimizar", ControlKind::Label, -1, R(M::kLblMinimizar), label},
        {"lblCerrar", ControlKind::Label, -1, R(M::kLblCerrar), label},
        {"tmr", ControlKind::Timer, -1, {}, LayoutProps().Interval(350)},
        {"PasaSegundo", ControlKind::Timer, -1, {}, LayoutProps().Interval(1000)},
        {"TimerPociones", ControlKind::Timer, -1, {}, LayoutProps().Interval(1000).Enabled(false)},
        {"timerAntiCuelgue",
         ControlKind::Timer,
         -1,
         {},
         LayoutProps().Interval(10000).Enabled(false)},
        {"macrotrabajo", ControlKind::Timer, -1, {}, LayoutProps().Enabled(false)},
    };
    // The five status values and their bars (each bar under its label).
    for (int i = 0; i < M::kStatusCount; ++i) {
      // The bar and its label take the same rectangle, so a status row is moved by changing
      // StatusRow alone.
      t.push_back({kBars[i], ControlKind::Image, -1, R(M::StatusRow(i)), {}});
      t.push_back(
          {kValues[i], ControlKind::Label, 0, R(M::StatusRow(i)),
           LayoutProps().Transparent().ForeColor(Colour(M::kValueInk)).Alignment(ui::vbCenter)});
    }
    // The status-toggle tooltip carriers, along the top bar where the player sees them.
    for (int i = 0; i < M::kToggleCount; ++i) {
      t.push_back({"picSM", ControlKind::PictureBox, i, R(M::ToggleBox(i)), {}});
    }
    return t;
  }();
  return table;
}

// The rows follow the Index of ControlSM, 0 to 4. An empty console text means that no line is
// printed, as in rows 2 and 3; row 4 has no tooltips because ControlSM sets none for it.
const StatusToggleText kToggleTexts[5] = {
    {"SEGURO DE RESURRECCION ACTIVADO", "SEGURO DE RESURRECCION DESACTIVADO",
     "Seguro de resucitaci\xF3n activado.", "Seguro de resucitaci\xF3n desactivado."},
    {">SEGURO ACTIVADO<<", ">SEGURO DESACTIVADO<<", "Seguro activado.", "Seguro desactivado."},
    {"", "", "Macro de hechizos activado.", "Macro de hechizos desactivado."},
    {"", "", "Macro de trabajo activado.", "Macro de trabajo desactivado."},
    {">SEGURO DRAG ACTIVADO<<", ">SEGURO DRAG DESACTIVADO<<", "", ""},
};

// Each step of the console's change rule ignores its own failure.
template <class F>
void IgnoringErrors(F&& step) {
  // Only exceptions derived from std::exception are swallowed; anything else still passes through
  // to the caller.
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

const StatusToggleText& StatusToggleTexts(int32_t Index) {
  // Error 9 is the runtime's "subscript out of range". ControlSM asks for the texts first, so a
  // bad index fails there before anything is printed or changed.
  if (Index < 0 || Index > 4) throw VbError(9);
  return kToggleTexts[Index];
}

// A window destroyed without its Unload event (the toolkit's shutdown, a test's teardown) must
// not leave its console registered for the game's messages.
frmMain::~frmMain() {
  // FindControl is used because it gives null when the control does not exist. The comparison that
  // follows leaves a console registered by somebody else in place.
  const ui::Control* console = FindControl("RecTxt");
  if (console != nullptr && Mod_General::MainConsole() == console) {
    Mod_General::SetMainConsole(nullptr);
  }
}

frmMain::frmMain() : Form("frmMain") {
  Move(0, 0, 800, 600);
  SetBorderStyle(ui::vbBSNone);
  SetControlBox(false);
  SetKeyPreview(true);
  SetBackColor(static_cast<ui::ColorRef>(0x00004080));
  ui::Font font;
  font.Name = "Tahoma";
  font.Size = 8.25;
  font.Bold = true;
  SetFont(font);
  SetFillsWindow(true);
  // Build creates the controls, so it must come before the BindArray calls and before everything
  // below that looks a control up by name.
  Build(Layout());
  BindArray(lblName, "lblName");
  BindArray(lblLvl, "lblLvl");
  BindArray(lblPorcLvl, "lblPorcLvl");
  BindArray(lblEnergia, "lblEnergia");
  BindArray(lblMana, "lblMana");
  BindArray(lblVida, "lblVida");
  BindArray(lblHambre, "lblHambre");
  BindArray(lblSed, "lblSed");
  // The pictures the window's design gives the bars and the toggle boxes.
  for (int i = 0; i < M::kStatusCount; ++i) {
    Image(kBars[i]).SetPicture(BarPicture(M::kBarColours[static_cast<size_t>(i)]));
  }
  for (int i = 0; i < M::kToggleCount; ++i) {
    auto& box = Ctl<ui::PictureBox>("picSM", i);
    const std::string letter = M::kToggleLetters[static_cast<size_t>(i)];
    box.SetBackColor(ui::FromArgb(M::kToggleBack));
    box.SetForeColor(ui::FromArgb(M::kToggleInk));
    // Cls clears the box to its back colour and puts the print position back at the origin, so the
    // colours are set before it and the position after it.
    box.Cls();
    // Centres the letter: in a box 20 wide, a letter 8 wide starts at (20 - 8) / 2 = 6.
    box.SetCurrentX((box.Width() - box.TextWidth(letter)) / 2);
    box.SetCurrentY((box.Height() - box.TextHeight()) / 2);
    box.Print(letter);
  }

  Load.On([this] { OnLoad(); });
  QueryUnload.On([](int& cancel, int /*reason*/) {
    // A close request while the loop turns ends the loop instead; the shutdown follows it.
    if (MainWindowCalls.MainLoopRunning && MainWindowCalls.MainLoopRunning()) {
      if (MainWindowCalls.StopMainLoop) MainWindowCalls.StopMainLoop();
      cancel = 1;
    }
  });
  Unloading.On([this](int& /*cancel*/) {
    // Takes back what OnLoad set up: the loaded flag, the link detection and the registered
    // console. The console is cleared only while it is still this window's own.
    MainWindow.MainFormLoaded = false;
    GameIni::StopConsoleLinkDetect();
    if (Mod_General::MainConsole() == &RecTxt()) Mod_General::SetMainConsole(nullptr);
    // The grid must not keep drawing into, or be shown through, a box that goes with the form.
    if (ItemWindows::BoundTo(OwnInventoryGrid, &picInv())) OwnInventoryGrid.Release();
  });
  Resize.On([this] {
    // 1 stands for minimized and 0 for every other state, so restoring the window sets it back to
    // 0 here.
    IgnoringErrors([this] { MainWindow.WindowMode = WindowState() == ui::vbMinimized ? 1 : 0; });
  });
  Activate.On([this] {
    if (SendTxt().Visible()) IgnoringErrors([this] { SendTxt().SetFocus(); });
  });
  MouseMove.On([this](int Button, int, float X, float Y) { OnFormMouseMove(Button, X, Y); });

  RecTxt().Change.On([this] { RecTxt_Change(); });
  RecTxt().MouseMove.On([this](int Button, int, float, float) {
    // Moving over the console hooks its links, and moving over the bare form unhooks them again in
    // OnFormMouseMove.
    GameIni::HookConsoleLinks();
    CancelDrag(Button, false);
  });
  // The console is there to be read: a key pressed in it sends the focus to the inventory grid,
  // provided the grid is showing.
  RecTxt().KeyDown.On([this](int& /*key*/, int) {
    if (picInv().Visible()) IgnoringErrors([this] { picInv().SetFocus(); });
  });

  Label("lblCerrar").Click.On([this] {
    PlayClick();
    // The client's own shutdown is called instead of closing the form, so this path does not begin
    // with QueryUnload.
    if (MainWindowCalls.ShutdownClient) MainWindowCalls.ShutdownClient();
  });
  Label("lblMinimizar").Click.On([this] {
    PlayClick();
    MainWindow.WindowMode = 1;
    SetWindowState(ui::vbMinimized);
  });
  Image("imgOpciones").Click.On([this] {
    PlayClick();
    frmOpciones::ShowOver(this);
  });
  Image("imgClanes").Click.On([this] {
    PlayClick();
    // The server answers with the guild windows again; an open leader panel would be stale.
    if (ui::Forms::IsVisible<frmGuildLeader>()) ui::Forms::Find<frmGuildLeader>()->Unload();
    Protocol_Writes::WriteOpenClanWindow();
  });
  Image("imgEstadisticas").Click.On([this] { frmEstadisticas::OpenWithFreshData(*this); });
  Label("Label1").Click.On([this] { frmEstadisticas::OpenWithFreshData(*this); });
  Image("imgPMSG").Click.On([this] {
    PlayClick();
    SetPMSG();
  });
  Image("imgCMSG").Click.On([this] {
    PlayClick();
    // Off is always allowed: a player who lost the clan must not stay in clan chat.
    if (MainWindow.ClanChatMode) return EndClanChat();
    // Turning clan chat on needs an own character with a clan name; without one the click only
    // makes its sound. The range is checked first because the index is used on CharacterTable in
    // the next step.
    if (World.OwnCharIndex < 1 || World.OwnCharIndex > kMaxCharacters) return;
    if (World.CharacterTable(World.OwnCharIndex).Clan.empty()) return;
    MainWindow.ClanChatMode = true;
    const auto path =
        paths::Resolve(App::Path() + "\\GRAFICOS\\Button\\Selected\\CMSG.jpg", paths::Mode::Read);
    // When the file is not found the button gets an empty picture, but clan chat is on all the
    // same.
    Image("imgCMSG").SetPicture(path ? ui::Picture::FromFile(*path) : ui::Picture());
  });
  Label("lblShowChat").Click.On([this] {
    PlayClick();
    MainWindow.ShowChatInConsole = !MainWindow.ShowChatInConsole;
    // Green stands for on and red for off; the colour is the only sign of the state on this label.
    Label("lblShowChat")
        .SetForeColor(MainWindow.ShowChatInConsole ? ui::Rgb(0, 255, 0) : ui::Rgb(255, 0, 0));
  });
  lblVida.Click.On([this](int /*index*/) {
    PlayClick();
    if (modNetwork::IsConnectedInGame()) Protocol_Writes::WriteCmdEst();
  });
  Label("lblSeguro").Click.On([this] {
    PlayClick();
    // The click only sends the request. The mark on lblSeguro is changed by ControlSM with index
    // 1, and the one on lblDD by index 4.
    Protocol_Writes::WriteAttackLockToggle();
  });
  Label("lblDD").Click.On([this] {
    PlayClick();
    Protocol_Writes::WriteDragLockToggle();
  });
  Label("Coord").Click.On([this] {
    PlayClick();
    // While pinned, the coordinates stay up when the pointer leaves them, because OnFormMouseMove
    // brings the map name back only when this is false.
    CoordPinned = !CoordPinned;
  });
  lblPorcLvl.Click.On([this](int /*index*/) {
    PlayClick();
    // Level 47 is treated as the highest, so the experience figures are left out. Below it, level
    // 10 with 50 of 200 points prints "Nivel: 10 Experiencia: 50/200" followed by the percentage
    // label's caption in brackets.
    if (MainWindow.UserLevel == 47) {
      PrintToConsole("Nivel m\xE1ximo", 0, 200, 200, false, false);
    } else {
      PrintToConsole("Nivel: " + std::to_string(MainWindow.UserLevel) +
                         " Experiencia: " + std::to_string(MainWindow.UserExp) + "/" +
                         std::to_string(MainWindow.UserExpToLevel) + " (" +
                         lblPorcLvl(0).Caption() + ")",
                     0, 200, 200, false, false);
    }
    // Toggled after printing at any level, so every click both prints the line and pins or
    // releases the percentage.
    LevelPercentPinned = !LevelPercentPinned;
  });
  ConnectInventoryPanel();

  Label("lblMapName").MouseMove.On([this](int, int, float, float) {
    // Both labels lie on the same rectangle, so one has to be hidden when the other is shown.
    // OnFormMouseMove swaps them back.
    Label("lblMapName").SetVisible(false);
    Label("Coord").SetVisible(true);
  });
  lblLvl.MouseMove.On([this](int, int, int, float, float) {
    // Move events come in streams; once the percentage is showing there is nothing left to swap.
    if (lblPorcLvl(0).Visible()) return;
    lblPorcLvl.ForEach([](int, ui::Label& l) { l.SetVisible(true); });
    lblLvl.ForEach([](int, ui::Label& l) { l.SetVisible(false); });
  });

  InstallKeyHandlers();
  InstallMouseHandlers();
  Timer("tmr").Tick.On([this] { tmr_Timer(); });
  Timer("PasaSegundo").Tick.On([this] { PasaSegundo_Timer(); });
  // This timer and the two after it are disabled in the layout, so connecting them starts nothing:
  // they tick only once they are enabled.
  Timer("TimerPociones").Tick.On([this] { TimerPociones_Timer(); });
  Timer("timerAntiCuelgue").Tick.On([this] { timerAntiCuelgue_Timer(); });
  Timer("macrotrabajo").Tick.On([this] { macrotrabajo_Timer(); });
}

// Needs the controls the constructor built. An icon that is missing is skipped, and an option file
// whose reading throws counts as 0, so neither stops the load.
void frmMain::OnLoad() {
  // 1. The equipment icons; a picture that does not load is skipped.
  const char* const icons[][2] = {{"imgArmorIcon", "equip_armadura.bmp"},
                                  {"imgHelmetIcon", "equip_casco.bmp"},
                                  {"imgShieldIcon", "equip_escudo.bmp"},
                                  {"imgWeaponIcon", "equip_arma.bmp"}};
  for (const auto& [control, file] : icons) {
    const auto path = paths::Resolve(App::Path() + "\\init\\" + file, paths::Mode::Read);
    if (!path) continue;
    const ui::Picture picture = ui::Picture::FromFile(*path);
    if (!picture.Empty()) Image(control).SetPicture(picture);
  }
  // 2. The equipment stats show only when the option file says 1.
  double showEquip = 0;
  try {
    clsIniReader reader;
    reader.Initialize(App::Path() + "\\init\\Configs.ini");
    // Val turns the text into a number: "1" shows the stats, while "0", an empty value or a word
    // gives 0 and hides them.
    showEquip = vb::Val(reader.GetValue("Init", "ShowEquipStats"));
  } catch (const std::exception&) {
    showEquip = 0;
  }
  // The layout shows these labels and icons from the start, so only the hiding needs code.
  if (showEquip != 1) {
    for (const char* name : {"lblArmor", "lblHelm", "lblShielder", "lblWeapon"}) {
      Label(name).SetVisible(false);
    }
    for (const char* name : {"imgArmorIcon", "imgHelmetIcon", "imgShieldIcon", "imgWeaponIcon"}) {
      Image(name).SetVisible(false);
    }
  }
  // 3. Links in the console.
  Mod_General::SetMainConsole(&RecTxt());
  GameIni::StartConsoleLinkDetect(RecTxt(), this);
  // 4.
  MainWindow.MainFormLoaded = true;
  MainWindow.MainPanelTab = 1;
  // 5. The game cursor, the same one the options screen switches.
  if (ClientOptions.Cursors) GameCursorOn(this, {&MainViewPic(), &RecTxt()});
  // 6. Skins and place.
  mod_Gui::LoadGuiPicture(*this, "980.bmp", false);
  mod_Gui::LoadGuiPicture(Image("InvEqu"), "979.bmp", false);
  // Puts the window at the top left with a height of 600 and keeps whatever width it has at this
  // point.
  Move(0, 0, Width(), 600);
  // 7. The spell list over the spell panel's box.
  SpellList.Initialize(Ctl<ui::PictureBox>("picHechiz", 0), ui::ToColorLong(ui::Rgb(200, 190, 190)),
                       16, 60, 8);
  // 8.
  setLockedWindow();
}

void frmMain::PlayClick() {
  // The sound hook may be unset, in which case a click is silent.
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", 0, false);
}

// Runs when the pointer moves over the form itself, and so after it has left a control that reacts
// to hovering. It undoes those hover effects unless they are pinned, ends a drag whose button is
// up, and only then records the new position.
void frmMain::OnFormMouseMove(int Button, float X, float Y) {
  GameIni::UnhookConsoleLinks();
  if (!CoordPinned) {
    Label("lblMapName").SetVisible(true);
    Label("Coord").SetVisible(false);
  }
  if (lblPorcLvl(0).Visible() && !LevelPercentPinned) {
    lblPorcLvl.ForEach([](int, ui::Label& l) { l.SetVisible(false); });
    lblLvl.ForEach([](int, ui::Label& l) { l.SetVisible(true); });
  }
  // A drag released outside the view drops where the pointer last was over it.
  if (DraggingItem && (Button & ui::vbRightButton) == 0) DropDraggedItem(MouseX, MouseY);
  const ui::PictureBox& view = MainViewPic();
  // Recorded after the drop above, so that the drop uses the previous point. The position is
  // relative to the view and held to its edges: with a view at left 10 and 500 wide, X 5 gives 0,
  // X 110 gives 100 and X 700 gives 500.
  MouseX = std::clamp(static_cast<int32_t>(X) - view.Left(), 0, view.Width());
  MouseY = std::clamp(static_cast<int32_t>(Y) - view.Top(), 0, view.Height());
}

void frmMain::RecTxt_Change() {
  // With another program in front, neither the focus nor the scroll position is touched.
  if (!Application::HasForegroundWindow()) return;
  // The focus and the scrolling are guarded apart, so the console still scrolls to its newest line
  // when setting the focus fails.
  IgnoringErrors([this] {
    // An open chat box comes before the grid, and SendTxt before SendCMSTXT, so a new console line
    // does not take the typing away from a message being written.
    if (SendTxt().Visible()) {
      SendTxt().SetFocus();
    } else if (SendCMSTXT().Visible()) {
      SendCMSTXT().SetFocus();
    } else if (!UserStatus.UserTrading && !MainWindow.StatsWindowOpen &&
               !ui::Forms::IsVisible<frmRetos>() && !ui::Forms::IsVisible<frmBuscar>() &&
               !ui::Forms::IsVisible<frmCantidad>() && picInv().Visible()) {
      // Only these windows keep the typing where it is; anywhere else it goes to the grid.
      picInv().SetFocus();
    }
  });
  IgnoringErrors([this] {
    // The caret goes to the end first, because the scroll follows the caret.
    RecTxt().SetSelStart(RecTxt().Length());
    RecTxt().ScrollToCaret();
  });
}

void frmMain::setLockedWindow() {
  // Only a window of its own (windowed mode) can be dragged, and only by its top band. The mode
  // in effect decides: the options screen may have changed the option for the next start.
  if (ClientOptions.LockWindow == 0 && Resolution::Display.WindowedMode) {
    SetOsDragBand(kDragBand);
  } else {
    // An empty value takes away a band set earlier, so the method can be called again whenever the
    // lock option changes.
    SetOsDragBand(std::nullopt);
  }
}

void frmMain::LightSkillStar(bool bTurnOn) {
  Label("Label1").SetVisible(bTurnOn);
}

// Shows the new state of one toggle; it does not ask the server for anything. With Index 1 and
// Mostrar false it prints ">SEGURO DESACTIVADO<<" in red, gives picSM 1 the tooltip "Seguro
// desactivado." and puts an "X" on lblSeguro.
void frmMain::ControlSM(int32_t Index, bool Mostrar) {
  const StatusToggleText& text = StatusToggleTexts(Index);
  const char* line = Mostrar ? text.consoleOn : text.consoleOff;
  if (*line != '\0') {
    PrintToConsole(line, Mostrar ? kOnRed : kOffRed, Mostrar ? kOnGreen : kOffGreen, 0, true,
                   false);
  }
  const char* tip = Mostrar ? text.toolTipOn : text.toolTipOff;
  // Toggle 4 is left out here: its state shows on lblDD and in DragSafeOn instead.
  if (Index <= 3) Ctl("picSM", Index).SetToolTipText(tip);
  if (Index == 1) Label("lblSeguro").SetCaption(Mostrar ? "" : "X");
  if (Index == 4) {
    Label("lblDD").SetCaption(Mostrar ? "" : "X");
    MainWindow.DragSafeOn = Mostrar;
  }
}

// Switches party chat on or off. Leaving is tested first and has no condition, so a player whose
// party is gone can still get out of the mode; entering needs a name in party slot 1.
void frmMain::SetPMSG() {
  if (MainWindow.PartyChatMode) {
    EndPartyChat();
    return;
  }
  if (mDx8_Party::Party.PartyMembers(1).Name.empty()) return;
  MainWindow.PartyChatMode = true;
  const auto path =
      paths::Resolve(App::Path() + "\\GRAFICOS\\Button\\Selected\\PMSG.jpg", paths::Mode::Read);
  // As with clan chat, a file that is not found leaves the button without a picture while the mode
  // stays on.
  Image("imgPMSG").SetPicture(path ? ui::Picture::FromFile(*path) : ui::Picture());
  PrintToConsole("Todo lo que digas sera escuchado por tu Party. ", 0, 200, 200, false, false);
}

void frmMain::EndPartyChat() {
  // The mode is cleared whether or not the window exists; only the button's picture needs the
  // form.
  MainWindow.PartyChatMode = false;
  if (frmMain* main = ui::Forms::Find<frmMain>()) main->Image("imgPMSG").SetPicture(ui::Picture());
}

void frmMain::EndClanChat() {
  // Reached from the button and from the ClanChatEnded hook, so it must work when no main window
  // is there and when the mode is already off.
  MainWindow.ClanChatMode = false;
  if (frmMain* main = ui::Forms::Find<frmMain>()) main->Image("imgCMSG").SetPicture(ui::Picture());
}

// Fills the hooks through which other code changes this window's labels. The lambdas hold no
// pointer to the form but look it up at each call, so they outlast the window and find a new one
// later. Without a form the calls do nothing, except ClanChatEnded, which still clears the mode.
void frmMain::InstallLabelHooks() {
  MainWindowLabels.SetMapCaption = [](const std::string& Caption) {
    if (frmMain* form = ui::Forms::Find<frmMain>()) form->SetMapCaption(Caption);
  };
  MainWindowLabels.SetCoordCaption = [](const std::string& Text) {
    if (frmMain* form = ui::Forms::Find<frmMain>()) form->SetCoordCaption(Text);
  };
  MainWindowLabels.SetNameCaptions = [](const std::string& Text) {
    if (frmMain* form = ui::Forms::Find<frmMain>()) form->SetNameCaptions(Text);
  };
  MainWindowLabels.ShowChatToggle = [](bool Visible) {
    if (frmMain* form = ui::Forms::Find<frmMain>()) form->Label("lblShowChat").SetVisible(Visible);
  };
  MainWindowLabels.ClanChatEnded = [] { EndClanChat(); };
}

void frmMain::SetMapCaption(const std::string& Name) {
  Label("lblMapName").SetCaption(Name);
}

void frmMain::SetCoordCaption(const std::string& Text) {
  Label("Coord").SetCaption(Text);
}

void frmMain::SetNameCaptions(const std::string& Text) {
  // Goes over the whole array, so every member of lblName carries the same text.
  lblName.ForEach([&](int, ui::Label& l) { l.SetCaption(Text); });
}

void frmMain::PrintToConsole(const std::string& Text, int16_t Red, int16_t Green, int16_t Blue,
                             bool Bold, bool Italic) {
  Mod_General::AppendConsoleText(RecTxt(), Text, Red, Green, Blue, Bold, Italic, true);
}

void frmMain::tmr_Timer() {
  // The layout starts this timer at 350, so only the first tick comes that early; from then on it
  // runs at 600.
  if (Timer("tmr").Interval() != 600) Timer("tmr").SetInterval(600);
  // Slots count from 1. The second bound keeps the index inside the table even if HighestCharSlot
  // is larger than kMaxCharacters.
  for (int32_t i = 1; i <= World.HighestCharSlot && i <= kMaxCharacters; ++i) {
    CharacterSlot& slot = World.CharacterTable(i);
    if (!slot.Invisible) continue;
    // Runs through 0 to 7 and starts over: 6 becomes 7 and 7 becomes 0. The eight steps take 8 x
    // 600 ms = 4.8 seconds, and a slot that is not invisible keeps its last step.
    slot.InvisibleStep = static_cast<int16_t>(slot.InvisibleStep >= 7 ? 0 : slot.InvisibleStep + 1);
  }
}

void frmMain::PasaSegundo_Timer() {
  // Zero means that no countdown is running. One set to 3 prints 2, then 1, then the "Ya" line on
  // reaching 0, and the ticks after that print nothing.
  if (MainWindow.CountdownSeconds <= 0) return;
  --MainWindow.CountdownSeconds;
  // Kind 1 is announced as "Hogar" and every other value as "Reto".
  const std::string word = MainWindow.CountdownKind == 1 ? "Hogar" : "Reto";
  if (MainWindow.CountdownSeconds > 0) {
    PrintToConsole(word + "> " + std::to_string(MainWindow.CountdownSeconds), 200, 200, 200, true,
                   false);
  } else {
    PrintToConsole(word + "> \xA1\xA1Ya!!", 255, 10, 10, true, false);
  }
}

void frmMain::TimerPociones_Timer() {
  if (MainWindow.PotionEffectSeconds <= 0) return;
  --MainWindow.PotionEffectSeconds;
  const int32_t left = MainWindow.PotionEffectSeconds;
  // Works on the seconds already counted down, so a start at 21 leaves 20 and does nothing yet;
  // the next tick leaves 19 and begins the blinking.
  if (left >= 20) return;
  // Flips at each tick. In an unbroken run that starts with false, 19 turns the labels red, 18
  // gives them their own colours back, and so on; the even number at the end, 0, leaves them in
  // their own colours.
  PotionBlink = !PotionBlink;
  if (PotionBlink) {
    Label("lblStrg").SetForeColor(ui::Rgb(255, 0, 0));
    Label("lblDext").SetForeColor(ui::Rgb(255, 0, 0));
  } else {
    // The colours are worked out afresh from the current strength and agility, so a value that
    // changed during the blinking is shown rightly.
    Label("lblStrg").SetForeColor(
        static_cast<ui::ColorRef>(Mod_General::StrengthColor(MainWindow.UserStrength)));
    Label("lblDext").SetForeColor(
        static_cast<ui::ColorRef>(Mod_General::AgilityColor(MainWindow.UserAgility)));
  }
  // Two warnings, at 5 and at 3 seconds. The font row supplies only the colour; bold and italic
  // are fixed to off.
  if (left == 5 || left == 3) {
    const GameIni::ConsoleFont& row = GameIni::Fonts.ConsoleFonts(30);
    PrintToConsole("En " + std::to_string(left) + " segundos finalizar\xE1 el efecto de la dopa.",
                   row.Red, row.Green, row.Blue, false, false);
  }
}

void frmMain::timerAntiCuelgue_Timer() {
  // The probe of foreign tools never fails here: nothing of it is built on this system.
  if (modNetwork::IsConnectedInGame() && World.OwnCharIndex != 0) {
    // Sent only in game and with an own character known, so a tick before that does nothing. At
    // the layout's interval of 10000 this makes one message every ten seconds while the timer is
    // enabled.
    Protocol_Writes::WriteKeepAlive();
  }
}
