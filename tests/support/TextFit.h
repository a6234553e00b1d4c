// Whether the texts a form shows fit their controls, measured at the faces the machine
// resolves: captions of labels, buttons, check and option boxes and frames, list and combo
// rows, and the title a drawn frame shows.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Capture.h"
#include "platform/ui/Form.h"

namespace testsupport {

// One text wider (or, for a wrapping label, taller) than the room its control gives it.
struct Misfit {
  std::string control;  // the form's name and the control's path ("frmX.picY.lblZ(2)")
  std::string text;
  int size = 0;  // measured pixels
  int room = 0;  // pixels the control gives it
};

// A text longer than its control by design, named by a window's layout table: the control's
// name ("lblZ", every element of an array; "frmX.lblZ" on that form only), the start of the
// texts meant ("" for all of them) and why.
struct LongText {
  const char* control;
  const char* textStart;
  const char* reason;
};

// Every text of the form's controls (visible or not) that does not fit, and the form's title
// when the toolkit draws its frame. Auto-sized labels fit by design; a word-wrapping label
// fits when every line it wraps to does and the lines fit its height.
std::vector<Misfit> TextsThatDoNotFit(const ui::Form& form);
// The misfits no entry of `allowed` names.
std::vector<Misfit> Unexpected(const std::vector<Misfit>& misfits,
                               const std::vector<LongText>& allowed);
// One line per misfit, for failure messages.
std::string Describe(const std::vector<Misfit>& misfits);

// The room a list box gives each row's text, and a combo box's dropped list.
int ListRowRoom(const ui::Control& list);

// The pixel rows of `area` in a capture where every column of [left, right) is dark (each
// channel below 128): an underscore drawn there, dark on a light row, shows as such rows.
std::vector<int> DarkRunRows(const ui::Rgb24Image& shot, const ui::Rect& area, int left, int right);

}  // namespace testsupport
