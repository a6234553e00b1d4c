// An image that acts as a button: normal, roll-over, pressed and disabled pictures, and the
// host window's LastPressed that returns the previous button to normal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Event.h"
#include "platform/ui/Picture.h"

struct GraphicalButtonHost;

class clsGraphicalButton {
 public:
  clsGraphicalButton() = default;
  clsGraphicalButton(const clsGraphicalButton&) = delete;
  clsGraphicalButton& operator=(const clsGraphicalButton&) = delete;

  // Pictures from on-disk paths (resolved by the caller; an empty path gives no picture).
  void Initialize(ui::Image& imgButton, const std::string& imgNormalPath,
                  const std::string& imgRollOverPath, const std::string& imgClickPath,
                  GraphicalButtonHost& Formulario, const std::string& imgDisabledPath = "",
                  bool StartDisabled = false, bool MakeClickSound = true,
                  bool ShowHandPointer = true);
  // Pictures already made (callers that read archive bytes).
  void Initialize(ui::Image& imgButton, const ui::Picture& imgNormal,
                  const ui::Picture& imgRollOver, const ui::Picture& imgClick,
                  GraphicalButtonHost& Formulario, const ui::Picture& imgDisabled = {},
                  bool StartDisabled = false, bool MakeClickSound = true,
                  bool ShowHandPointer = true);

  // Back to the normal picture when in roll-over (hosts call it on their own mouse moves).
  void ToggleToNormal();
  void EnableButton(bool ToogleEnable);
  bool IsEnabled() const { return !disabled_; }

  // Plays the press sound; tests record it instead. An empty function restores the engine's
  // effect player.
  using SoundPlayer = std::function<void(const std::string& name)>;
  static void SetSoundPlayer(SoundPlayer player);

 private:
  void Show(const ui::Picture& picture);
  void OnMouseDown();
  void OnMouseMove();
  void OnMouseUp();

  ui::Image* holder_ = nullptr;
  GraphicalButtonHost* host_ = nullptr;
  ui::Picture normal_, rollOver_, click_, disabledPicture_;
  bool rollOverState_ = false;
  bool disabled_ = false;
  std::vector<ui::Connection> links_;
};

// What a window that hosts graphical buttons offers. LastPressed is never null: it starts at a
// button of its own that no image is attached to.
struct GraphicalButtonHost {
  clsGraphicalButton UnattachedButton;
  clsGraphicalButton* LastPressed = &UnattachedButton;
};
