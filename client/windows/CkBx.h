// A check box drawn into a picture box: a check picture of its own at the top left and the
// caption beside it, with its properties saved as text in a property bag.
#pragma once

#include <map>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Event.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Picture.h"

// Saved design properties: key to text.
using CkBxPropertyBag = std::map<std::string, std::string>;

class CkBx {
 public:
  // Draws into `box`, which the host placed; the properties start at their "absent" defaults
  // (ReadProperties of an empty bag).
  explicit CkBx(ui::PictureBox& box);
  CkBx(const CkBx&) = delete;
  CkBx& operator=(const CkBx&) = delete;

  // A control newly placed: Value 1 and a bold 10-point font.
  void InitProperties();
  void ReadProperties(const CkBxPropertyBag& bag);
  // Writes only the properties that differ from their "absent" defaults.
  void WriteProperties(CkBxPropertyBag& bag) const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Value() const { return value_; }
  // 1 ticks the box; any other value clears it.
  void SetValue(int value);
  const ui::Font& Font() const { return font_; }
  void SetFont(const ui::Font& font);
  ui::ColorRef ForeColor() const { return foreColor_; }
  void SetForeColor(ui::ColorRef color);
  // Moves or resizes the box and redraws.
  void Move(int left, int top, int width, int height);

  // Raised when the user clicks the control while it is enabled.
  ui::Event<> Click;

  // The 13 x 13 check pictures: a white box with a grey border, without and with a tick.
  static const ui::Picture& imgBlankCheck();
  static const ui::Picture& imgChecked();
  // Where the caption goes: (15, 2) to the box's right and bottom edges.
  static constexpr int kCaptionLeft = 15;
  static constexpr int kCaptionTop = 2;

 private:
  void OnBoxClick();
  void Redraw();
  ui::Font HostFont() const;
  ui::ColorRef HostForeColor() const;

  ui::PictureBox& box_;
  ui::Connection click_;
  std::string caption_;
  bool enabled_ = true;
  int value_ = 0;
  ui::Font font_;
  ui::ColorRef foreColor_ = 0;
};
