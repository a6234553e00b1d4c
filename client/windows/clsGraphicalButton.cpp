// The graphical button's pictures and mouse handling.
#include "client/windows/clsGraphicalButton.h"

#include "client/engine/modEngine_Audio.h"
#include "platform/ui/Cursor.h"

namespace {

// Swaps an image's picture as the mouse moves over, presses and releases it. Initialize stores the
// pictures and connects the image's mouse events to the handlers, which change pictures through
// Show and do nothing while disabled_ is set. Buttons of one window share the host's LastPressed,
// through which the button being entered resets the one before it. The press sound goes through
// the one static player here, or to the engine when that is empty.
clsGraphicalButton::SoundPlayer& Player() {
  static clsGraphicalButton::SoundPlayer player;
  return player;
}

void PlaySound(const std::string& name) {
  if (Player()) {
    Player()(name);
  } else {
    modEngine_Audio::PlayEffect(name, Aveloth::SoundEmitter(), false);
  }
}

}  // namespace

void clsGraphicalButton::SetSoundPlayer(SoundPlayer player) {
  Player() = std::move(player);
}

void clsGraphicalButton::Initialize(ui::Image& imgButton, const std::string& imgNormalPath,
                                    const std::string& imgRollOverPath,
                                    const std::string& imgClickPath,
                                    GraphicalButtonHost& Formulario,
                                    const std::string& imgDisabledPath, bool StartDisabled,
                                    bool MakeClickSound, bool ShowHandPointer) {
  Initialize(imgButton, ui::Picture::FromFile(imgNormalPath),
             ui::Picture::FromFile(imgRollOverPath), ui::Picture::FromFile(imgClickPath),
             Formulario, ui::Picture::FromFile(imgDisabledPath), StartDisabled, MakeClickSound,
             ShowHandPointer);
}

void clsGraphicalButton::Initialize(ui::Image& imgButton, const ui::Picture& imgNormal,
                                    const ui::Picture& imgRollOver, const ui::Picture& imgClick,
                                    GraphicalButtonHost& Formulario, const ui::Picture& imgDisabled,
                                    bool StartDisabled, bool /*MakeClickSound*/,
                                    bool ShowHandPointer) {
  // The click sound plays on every press whatever MakeClickSound says, as it always did.
  holder_ = &imgButton;
  host_ = &Formulario;
  normal_ = imgNormal;
  rollOver_ = imgRollOver;
  click_ = imgClick;
  disabledPicture_ = imgDisabled;
  rollOverState_ = false;
  // Drops the connections of an earlier Initialize, so links_ holds just those to the current
  // image.
  links_.clear();
  links_.push_back(imgButton.MouseDown.Connect([this](int, int, float, float) { OnMouseDown(); }));
  links_.push_back(imgButton.MouseMove.Connect([this](int, int, float, float) { OnMouseMove(); }));
  links_.push_back(imgButton.MouseUp.Connect([this](int, int, float, float) { OnMouseUp(); }));
  if (ShowHandPointer) {
    imgButton.SetMouseIcon(ui::Cursor::SharedHand());
    imgButton.SetMousePointer(ui::vbCustom);
  }
  disabled_ = StartDisabled;
  Show(disabled_ ? disabledPicture_ : normal_);
}

void clsGraphicalButton::Show(const ui::Picture& picture) {
  if (holder_) holder_->SetPicture(picture);
}

void clsGraphicalButton::OnMouseDown() {
  if (disabled_) return;
  Show(click_);
  PlaySound("Click.wav");
}

void clsGraphicalButton::OnMouseMove() {
  // Moves within the image keep arriving; after the first, rollOverState_ ends them here until it
  // is cleared.
  if (disabled_ || rollOverState_) return;
  // Must come before rollOverState_ is set, because LastPressed can be this same button, which
  // would then fall back to its normal picture. At first it is UnattachedButton, which is not in
  // roll-over, so nothing happens.
  host_->LastPressed->ToggleToNormal();
  Show(rollOver_);
  rollOverState_ = true;
  host_->LastPressed = this;
}

void clsGraphicalButton::OnMouseUp() {
  if (disabled_) return;
  Show(rollOver_);
}

void clsGraphicalButton::ToggleToNormal() {
  // A disabled button keeps its disabled picture even when the host resets it.
  if (disabled_ || !rollOverState_) return;
  Show(normal_);
  rollOverState_ = false;
}

void clsGraphicalButton::EnableButton(bool ToogleEnable) {
  // Enabling an enabled button changes nothing, so a repeated call does not wipe its roll-over
  // picture.
  if (disabled_ == !ToogleEnable) return;
  rollOverState_ = false;
  disabled_ = !ToogleEnable;
  Show(disabled_ ? disabledPicture_ : normal_);
}
