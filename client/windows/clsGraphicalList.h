// A selectable text list with a scroll thumb, drawn into a picture box (the spell list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Event.h"

class clsGraphicalList {
 public:
  clsGraphicalList();
  clsGraphicalList(const clsGraphicalList&) = delete;
  clsGraphicalList& operator=(const clsGraphicalList&) = delete;

  // Takes the box, the row height and the thumb size, and clears the box. Caption and
  // DrawAvatars have no effect.
  void Initialize(ui::PictureBox& LPic, ui::ColorRef ForeColor, int PixelAlto, int Height,
                  int Width, const std::string& Caption = "", bool DrawAvatars = false);

  void AddItem(const std::string& Item);
  void Clear();
  int ListCount() const { return static_cast<int>(items_.size()); }
  // VbError 9 outside 0..ListCount - 1.
  const std::string& List(int index) const;
  void SetList(int index, const std::string& text);

  int ListIndex() const { return listIndex_; }
  // At or above ListCount: the last row; negative: -1 (none).
  void SetListIndex(int value);
  int Scroll() const { return scroll_; }
  // Kept within 0..max(0, ListCount - VisibleCount).
  void SetScroll(int value);
  bool ShowBarrita() const { return showBarrita_; }
  void SetShowBarrita(bool value);
  bool DownBarrita() const { return downBarrita_; }
  void SetDownBarrita(bool value);
  int Pixel_Alto() const { return pixelAlto_; }
  // Also sets VisibleCount = round(box height / value), halves to even. VbError 11 for 0.
  void SetPixel_Alto(int value);
  int OldY() const { return oldY_; }
  void SetOldY(int value) { oldY_ = value; }
  bool visible() const { return visible_; }
  void Setvisible(bool value);
  ui::ColorRef ForeColor() const { return foreColor_; }
  void SetForeColor(ui::ColorRef value);

  void DrawList();

  int VisibleCount = 0;
  uint8_t BarraHeight = 0;
  uint8_t BarraWidth = 0;

 private:
  ui::PictureBox* box_ = nullptr;
  ui::Connection targetLost_;
  std::vector<std::string> items_;
  int listIndex_ = -1;
  int previous_ = -1;
  int scroll_ = 0;
  int pixelAlto_ = 0;
  bool showBarrita_ = false;
  bool downBarrita_ = false;
  int oldY_ = 0;
  bool visible_ = true;
  ui::ColorRef foreColor_ = 0;
};
