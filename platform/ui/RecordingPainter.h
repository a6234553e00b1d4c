// The headless painter: records each compose's draw operations, presents and cursor changes.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Painter.h"

namespace ui {

class RecordingPainter final : public Painter {
 public:
  struct Op {
    DrawKind kind;
    std::string form;
    std::string control;
    Rect rect;
    std::string pictureSource;
    std::string text;
    ColorRef foreColor;
    ColorRef backColor;
    int alpha;
    int value;
  };
  void BeginCompose(int width, int height) override;
  void BeginLayer(const Rect& rect, int alpha) override;
  void EndLayer() override;
  void Draw(const DrawOp& op) override;
  void EndCompose() override {}
  void Present() override { ++presents_; }
  Rgb24Image Read(const Rect& rect) override;
  void CursorChanged(const std::string& description) override;

  // The operations of the last compose, in drawing order.
  const std::vector<Op>& ops() const { return ops_; }
  // The first operation of a control path ("lblName", "picMain.lblX(2)") or form (""), or null.
  const Op* Find(const std::string& form, const std::string& control) const;
  int presents() const { return presents_; }
  int composes() const { return composes_; }
  const std::vector<std::string>& cursorChanges() const { return cursors_; }

 private:
  std::vector<Op> ops_;
  std::vector<int> layerAlpha_;
  int presents_ = 0;
  int composes_ = 0;
  std::vector<std::string> cursors_;
};

}  // namespace ui
