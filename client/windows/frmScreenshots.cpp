// The screenshot window: a hidden form with no controls.
#include "client/windows/frmScreenshots.h"

frmScreenshots::frmScreenshots() : ui::Form("frmScreenshots") {
  Move(0, 0, 802, 602);
}
