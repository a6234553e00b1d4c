// The start-menu and creation frames, their pacing, and the creation preview table.
#include "client/engine/PreGameScreens.h"

#include <exception>
#include <string>

#include "client/core/ClientConfig.h"
#include "client/core/GameIni_Index.h"
#include "client/engine/Mod_TileEngine.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/VirtualKeys.h"

namespace Mod_TileEngine {

// Draws the start menu and the character creation screen, one frame per call. Each frame begins
// with BeginFrame, reads the front end's state through the PreGameFrontEnd hooks, queues its
// pictures from back to front, lets the panel move on, waits in PacePreGameFrame and then hands
// the result to the screen's own target in Present. PreGame carries what must outlast a frame: the
// two targets, the text alpha, and the preview's body, head and running walk.
// SetCreationPreviewBody only picks the preview's numbers; the next creation frame notices the
// change and starts the new walk.
PreGameHooks PreGameFrontEnd;
PreGameState PreGame;

namespace {

constexpr int16_t kVkCapital = 20;

// Texture numbers of the two screens.
constexpr int32_t kMenuBackground = 9997;
constexpr int32_t kMenuPanel = 9998;
constexpr int32_t kMenuTopBand = 9999;
constexpr int32_t kExitQuestion = 10006;
constexpr int32_t kMenuLight = 12173;
constexpr int32_t kCreationBackground = 10007;
constexpr int32_t kDataPanel = 10009;
constexpr int32_t kDataPageBar = 10010;
constexpr int32_t kRaceBase = 10011;  // race pictures 10012..; also the first page's bar
// Class and race numbers count from 1 and are added to their base: class 1 uses picture 10295 and
// title 10312, race 1 uses title 10329.
constexpr int32_t kClassPictureBase = 10294;
constexpr int32_t kClassTitleBase = 10311;
constexpr int32_t kRaceTitleBase = 10328;

ColorArray Solid(uint32_t argb) {
  return {argb, argb, argb, argb};
}

ColorArray BaseColors() {
  return PreGameFrontEnd.BaseColors ? PreGameFrontEnd.BaseColors() : Solid(kScreenWhite);
}

bool CapsLockOn() {
  if (PreGameFrontEnd.CapsLock) return PreGameFrontEnd.CapsLock();
  return (ui::KeyState(kVkCapital) & 1) != 0;
}

// Takes width before height, while QueueTextureRect is given height first. Keep the swap when
// changing either call.
void Texture(int32_t number, float x, float y, int32_t width, int32_t height,
             const ColorArray& colors) {
  QueueTextureRect(number, x, y, height, width, 0, 0, colors, 0, false, 0);
}

// The box's target, made on first use; nullopt without a device.
const gfx::Target* BoxTarget(gfx::Target& box) {
  gfx::Device* device = Frame.D3DDevice;
  if (!device) return nullptr;
  // An id of 0 means not made yet. A failed creation leaves the box untouched, so the next frame
  // tries again.
  if (box.id == 0) {
    const std::optional<gfx::Target> made =
        device->CreateTarget(ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight);
    if (!made) return nullptr;
    box = *made;
  }
  return &box;
}

// The batch is flushed first so that the quads still queued belong to this frame. Without a device
// or target, EndFrame is skipped.
void Present(gfx::Target& box) {
  QuadBatch.Flush();
  if (const gfx::Target* target = BoxTarget(box)) EndFrame(std::nullopt, *target);
}

// The preview's walk for the body and heading shown; one-frame bodies stand still.
GrhAnim* PreviewWalk(int16_t heading) {
  const GameIni::BodyAnim* body = GameIni::BodyAt(PreGame.PreviewBody);
  // An unknown body or a heading outside 1..4 gives no walk, and DrawPreview then leaves the body
  // out.
  if (!body || heading < 1 || heading > 4) return nullptr;
  // The animation is started only when body or heading changed. Starting it on each call would
  // hold the walk at its beginning.
  if (PreGame.PreviewWalkBody != PreGame.PreviewBody || PreGame.PreviewWalkHeading != heading) {
    PreGame.PreviewWalk = GrhAnim{};
    SetGrhAnimation(PreGame.PreviewWalk, body->Walk.Heading(heading).GrhIndex, 2);
    PreGame.PreviewWalkBody = PreGame.PreviewBody;
    PreGame.PreviewWalkHeading = heading;
  }
  return &PreGame.PreviewWalk;
}

void DrawPreview(const CreationView& view, const ColorArray& colors) {
  if (GrhAnim* walk = PreviewWalk(view.PreviewHeading)) {
    QueueAnimatedGraphic(*walk, 284, 140, true, colors, true, PreGame.FadeLevel);
  }
  const GameIni::AnimSet4* head = GameIni::HeadAt(PreGame.PreviewHead);
  if (head && view.PreviewHeading >= 1 && view.PreviewHeading <= 4) {
    // A copy, so drawing cannot alter the shared head table.
    GrhAnim still = head->Heading(view.PreviewHeading);
    // Races 4 and 5 get their head 10 px lower than the others.
    const float y = view.UserRace > 3 ? 112.0f : 102.0f;
    QueueAnimatedGraphic(still, 284, y, true, colors, false, PreGame.FadeLevel);
  }
}

// x is passed apart from the label so that the caller can shift it; the label's own Left is not
// read here.
void DrawLabel(const CreationLabelView& label, int32_t x, uint32_t color) {
  DrawShadowedText(x, label.Top, label.Text, color, PreGame.FadeLevel, false, label.Shadow ? 1 : 0,
                   2);
}

}  // namespace

// Rows are races and columns genders: race 3 with gender 2 reads kTable[2][1], body 40 and head
// 270. The range check must stay ahead of the lookup, as both indexes are used directly.
void SetCreationPreviewBody(int32_t UserGender, int32_t UserRace) {
  struct Preview {
    int32_t body;
    int32_t head;
  };
  // [race - 1][gender - 1]
  static constexpr Preview kTable[5][2] = {
      {{21, 1}, {39, 72}},    {{21, 102}, {39, 170}}, {{32, 201}, {40, 270}},
      {{53, 401}, {60, 470}}, {{53, 301}, {60, 371}},
  };
  if (UserRace < 1 || UserRace > 5 || UserGender < 1 || UserGender > 2) return;
  const Preview& p = kTable[UserRace - 1][UserGender - 1];
  PreGame.PreviewBody = p.body;
  PreGame.PreviewHead = p.head;
}

// Frame n is held until n * 28 ms have passed since FpsSecondStart, a ceiling of about 36 frames a
// second. With 10 frames counted after 200 ms, 200 / 28 is about 7.1, so it sleeps in 5 ms turns
// until 280 ms. The frame is counted only after the wait, so the comparison uses the frames before
// it.
void PacePreGameFrame() {
  while (Frame.FramesThisSecond >
         static_cast<double>(sys::TickCount() - Frame.FpsSecondStart) / 28.0) {
    sys::SleepMs(5);
  }
  CountFrame();
}

void RenderConnectScreen() {
  // Tells the error message which part failed: 1 beginning the frame, 2 drawing, 3 the panel's
  // movement, 4 pacing, 5 presenting. Keep the assignments in step with the calls.
  int step = 0;
  // Only a VbError is turned into the message and the exit; another kind of exception passes on to
  // the caller.
  try {
    step = 1;
    BeginFrame();
    step = 2;
    // A snapshot for the whole frame. UpdateCaida runs after the drawing, so a movement it makes
    // shows in the next frame.
    const MenuPanelView panel =
        PreGameFrontEnd.MenuPanel ? PreGameFrontEnd.MenuPanel() : MenuPanelView{};
    const ColorArray colors = BaseColors();
    Texture(kMenuBackground, 0, 0, ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight, colors);
    std::array<ScreenLayout::Point, 3> lights{};
    if (PreGameFrontEnd.MenuLightPositions) {
      lights = PreGameFrontEnd.MenuLightPositions();
    } else {
      for (size_t i = 0; i < lights.size(); ++i) {
        lights[i] = {ScreenLayout::kMenuLights[i].x, ScreenLayout::kMenuLights[i].y};
      }
    }
    for (size_t i = 0; i < lights.size(); ++i) {
      // Each light that is on is a 2 x 2 mark, queued before the panel and so beneath it.
      if (panel.MenuLights[i]) {
        Texture(kMenuLight, static_cast<float>(lights[i].x), static_cast<float>(lights[i].y), 2, 2,
                colors);
      }
    }
    // The panel slides in from above: at a drop of 580 its top is at 0, at a drop of 0 it is 580
    // px above the screen.
    Texture(kMenuPanel, ScreenLayout::kMenuPanelX,
            static_cast<float>(panel.PanelDropY - ScreenLayout::kPanelDownY),
            ScreenLayout::kMenuPanelWidth, ScreenLayout::kMenuPanelHeight, colors);
    // Queued after the panel, so the band covers the panel's upper part as it slides.
    Texture(kMenuTopBand, 0, 0, ScreenLayout::kScreenWidth, 170, colors);
    if (panel.ExitPromptShown) {
      const ScreenLayout::Rect& q = ScreenLayout::kExitQuestion;
      Texture(kExitQuestion, static_cast<float>(q.x), static_cast<float>(q.y), q.w, q.h, colors);
    }
    step = 3;
    if (PreGameFrontEnd.UpdateCaida) PreGameFrontEnd.UpdateCaida();
    step = 4;
    PacePreGameFrame();
    step = 5;
    Present(PreGame.ConnectBox);
  } catch (const VbError& error) {
    // Nothing here can lose the device; whatever failed is a fault the client cannot mend.
    ui::MsgBox("Error en linea: " + std::to_string(step) +
               ". Tendr\xE1s que reiniciar el cliente debido a que hubo un cambio de "
               "resoluci\xF3n no esperado.\r\nErr: " +
               std::to_string(error.number()) + " " + error.description());
    // Skipped if the application never came up, since there is then no window to take out of full
    // screen.
    if (ui::App::Get().Initialised()) ui::App::Get().SetFullscreen(false);
    sys::Terminate(1);
  }
}

void RenderCreateCharScreen() {
  BeginFrame();
  // Set before any drawing because the preview and the labels pass it on as their alpha.
  PreGame.FadeLevel = 255;
  // Without a Creation hook the defaults stand: race 1, heading 3 and no class, which skips the
  // large block below.
  CreationView view;
  if (PreGameFrontEnd.Creation) PreGameFrontEnd.Creation(view);
  const MenuPanelView panel =
      PreGameFrontEnd.MenuPanel ? PreGameFrontEnd.MenuPanel() : MenuPanelView{};
  // With the data page open, the screen behind it and its labels are drawn in grey.
  const uint32_t screen = view.CreationDataPage ? kScreenGrey : kScreenWhite;
  ColorArray colors = Solid(screen);

  Texture(kCreationBackground, 0, 0, ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight,
          colors);
  Texture(kRaceBase + view.UserRace, ScreenLayout::kRacePicture.x, ScreenLayout::kRacePicture.y,
          252, 108, colors);
  DrawPreview(view, colors);

  // Until a class is chosen the frame shows only the background, race picture, preview and the
  // label at [27]. The data panel is inside this block too.
  if (view.UserClass != 0) {
    Texture(kClassPictureBase + view.UserClass, ScreenLayout::kClassPicture.x,
            ScreenLayout::kClassPicture.y, 168, 210, colors);
    Texture(kClassTitleBase + view.UserClass, ScreenLayout::kClassTitle.x,
            ScreenLayout::kClassTitle.y, 150, 30, colors);
    Texture(kRaceTitleBase + view.UserRace, ScreenLayout::kRaceTitle.x, ScreenLayout::kRaceTitle.y,
            111, 31, colors);
    const ScreenLayout::Rect& lower = ScreenLayout::kGenderLower;
    const ScreenLayout::Rect& upper = ScreenLayout::kGenderUpper;
    Texture(view.UserGender == 1 ? 10336 : 10334, static_cast<float>(lower.x),
            static_cast<float>(lower.y), lower.w, lower.h, colors);
    Texture(view.UserGender == 1 ? 10335 : 10337, static_cast<float>(upper.x),
            static_cast<float>(upper.y), upper.w, upper.h, colors);
    // Labels 1..29; a "10" among the skill values (labels 5..22) is nudged left to stay centred
    // over its column.
    for (int i = 1; i < kCreationLabelCount; ++i) {
      // Label i is at [i - 1]. The loop stops at 29, as label 30 is the Caps Lock warning, drawn
      // further down under its own condition.
      const CreationLabelView& label = view.GuiLabels[static_cast<size_t>(i - 1)];
      const bool nudge = i >= 5 && i <= 22 && label.Text == "10";
      DrawLabel(label, nudge ? label.Left - 3 : label.Left, screen);
    }
    // Replaces the grey for the panel and bars, which stay bright over the darkened screen. A
    // FadeLevel of 255 gives 0xFFFFFFFF.
    colors = Solid(0xFF000000u | (uint32_t{PreGame.FadeLevel} << 16) |
                   (uint32_t{PreGame.FadeLevel} << 8) | PreGame.FadeLevel);
    const ScreenLayout::Rect& bar = ScreenLayout::kBottomBar;
    if (view.CreationDataPage) {
      Texture(kDataPanel, 0, static_cast<float>(panel.PanelDropY - ScreenLayout::kPanelDownY),
              ScreenLayout::kScreenWidth, ScreenLayout::kScreenHeight, colors);
      if (PreGameFrontEnd.DrawCreationGui) PreGameFrontEnd.DrawCreationGui();
      Texture(kDataPageBar, static_cast<float>(bar.x), static_cast<float>(bar.y), bar.w, bar.h,
              colors);
    } else {
      Texture(kRaceBase, static_cast<float>(bar.x), static_cast<float>(bar.y), bar.w, bar.h,
              colors);
    }
    // The text has a fixed place on the panel, so it waits until the panel is fully down.
    if (view.CreationDataPage && panel.PanelDropY == ScreenLayout::kPanelDownY && CapsLockOn()) {
      const CreationLabelView& warning = view.GuiLabels[29];
      DrawShadowedText(230, 221, warning.Text, kScreenWhite, PreGame.FadeLevel, false, 1, 2);
    }
  }

  // Outside the class check, so it shows with no class chosen. Coming after the panel, it is drawn
  // over it.
  const CreationLabelView& points = view.GuiLabels[27];
  DrawLabel(points, points.Left, view.CreationDataPage ? kScreenGrey : kScreenWhite);

  // The panel takes its own step, then the menu panel's: two steps a frame.
  const int speed = ClientOptions.EfectoCaida >= 1 && ClientOptions.EfectoCaida <= 3
                        ? ClientOptions.EfectoCaida
                        : 1;
  // An option outside 1..3 counts as 1, so the step is 10, 20 or 30 px.
  const int16_t step = static_cast<int16_t>(speed * 10);
  int16_t dropY = panel.PanelDropY;
  // Rising also lifts a panel that is fully down: at speed 2 it goes from 580 to 560. The falling
  // branch leaves a panel at 0 or fully down where it is.
  if (panel.PanelRising && dropY > 0) {
    dropY = static_cast<int16_t>(dropY - step);
  } else if (!panel.PanelRising && dropY > 0 && dropY < ScreenLayout::kPanelDownY) {
    dropY = static_cast<int16_t>(dropY + step);
  }
  // Written back only on a change, and before UpdateCaida, so that its step starts from the new
  // position.
  if (dropY != panel.PanelDropY && PreGameFrontEnd.SetPanelDropY) {
    PreGameFrontEnd.SetPanelDropY(dropY);
  }
  if (PreGameFrontEnd.UpdateCaida) PreGameFrontEnd.UpdateCaida();

  PacePreGameFrame();
  Present(PreGame.CreationBox);
}

}  // namespace Mod_TileEngine
