// The screenshot window: hidden and empty, loaded at start-up. Screenshots read the composed
// window back instead of copying it into a canvas here.
#pragma once

#include "platform/ui/Form.h"

class frmScreenshots : public ui::Form {
 public:
  frmScreenshots();
};
