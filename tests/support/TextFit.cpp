// Text fit of a form's controls, measured with the toolkit's own metrics.
#include "tests/support/TextFit.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextMetrics.h"

namespace testsupport {
namespace {

// The drawn classic controls: a 1-pixel frame and a pixel inside it either side of a button;
// check and option boxes put their caption 17 pixels in; a frame's caption sits 8 in, with as
// much again at the right; list rows start 2 in (19 beside a tick) past the 1-pixel border.
constexpr int kButtonMargin = 1;
constexpr int kBoxCaptionX = 17;
constexpr int kFrameCaptionX = 8;
constexpr int kRowX = 2;
constexpr int kTickRowX = 19;
constexpr int kBarWidth = 16;
constexpr int kFrameBorder = 3;

int Width(const ui::Font& font, const std::string& text) {
  return ui::TextMetrics::TextWidth(font, text);
}

// Only a size above the room counts, so a text that fills its room exactly fits. An empty text is
// never reported, even where the room comes out negative on a very narrow control.
void Check(std::vector<Misfit>& out, const std::string& where, const std::string& text, int size,
           int room) {
  if (!text.empty() && size > room) out.push_back({where, text, size, room});
}

// Unexpected() takes this string apart again: the form up to the first dot, the control's name
// after the last one. Changing the separator here breaks the matching there.
std::string Where(const ui::Control& c) {
  return (c.Parent() != nullptr ? c.Parent()->Name() + "." : std::string()) + c.Path();
}

void CheckLabel(std::vector<Misfit>& out, const ui::Label& l) {
  if (l.AutoSize() || l.Caption().empty()) return;
  const ui::Font font = l.Font();
  // Each line is measured by itself, so a caption with line breaks needs only the width of its
  // longest line.
  const auto lines = l.WordWrap() ? l.DisplayLines() : l.Lines();
  for (const std::string& line : lines) Check(out, Where(l), line, Width(font, line), l.Width());
  if (l.WordWrap() && lines.size() > 1) {
    // The last line needs its text height, the ones above it a full line skip each: 3 lines at a
    // skip of 14 and a height of 13 need 2 * 14 + 13 = 41 pixels. A single line is not checked for
    // height.
    const int height = static_cast<int>(lines.size() - 1) * ui::TextMetrics::LineSkip(font) +
                       ui::TextMetrics::TextHeight(font);
    // Here size and room are heights, and the text is the whole caption rather than one line.
    Check(out, Where(l), l.Caption(), height, l.Height());
  }
}

void CheckRows(std::vector<Misfit>& out, const ui::Control& c,
               const std::vector<std::string>& rows) {
  const int room = ListRowRoom(c);
  for (const std::string& row : rows) Check(out, Where(c), row, Width(c.Font(), row), room);
}

}  // namespace

// A bordered plain list 100 pixels wide with a scroll bar leaves 100 - 2 - 2 - 16 = 80 for a row;
// with check boxes the text starts at 19 and 63 are left.
int ListRowRoom(const ui::Control& c) {
  if (const auto* list = dynamic_cast<const ui::ListBox*>(&c)) {
    const int border = list->BorderStyle() != 0 ? 1 : 0;
    const int x = list->Style() == ui::vbListBoxCheckbox ? kTickRowX : kRowX;
    return list->Width() - 2 * border - x - (list->HasScrollBar() ? kBarWidth : 0);
  }
  if (const auto* combo = dynamic_cast<const ui::ComboBox*>(&c)) {
    // The dropped list gets a scroll bar only when it holds more rows than it shows at once, and
    // the bar then takes 16 pixels from every row.
    const bool bar = combo->ListCount() > ui::ComboBox::kDropRows;
    return combo->Width() - 2 - kRowX - (bar ? kBarWidth : 0);
  }
  return c.Width();
}

std::vector<Misfit> TextsThatDoNotFit(const ui::Form& form) {
  std::vector<Misfit> out;
  // A form without a border shows no title, so its caption is not measured.
  if (form.BorderStyle() != ui::vbBSNone) {
    ui::Font caption;
    caption.Name = "Tahoma";
    caption.Size = form.BorderStyle() == ui::vbFixedToolWindow ? 7 : 8;
    caption.Bold = true;
    const int bar = form.CaptionHeight();
    // The control box is counted as a square as wide as the caption is high. A form 200 wide with
    // an 18-pixel caption has 200 - 6 - 18 - 3 = 173 for its title.
    const int room = form.Width() - 2 * kFrameBorder - (form.ControlBox() ? bar : 0) - 3;
    Check(out, form.Name(), form.Caption(), Width(caption, form.Caption()), room);
  }
  // The first type that matches decides how a control is measured; a control of none of these
  // types is passed over.
  for (const ui::Control* c : form.Controls()) {
    const ui::Font font = c->Font();
    if (const auto* l = dynamic_cast<const ui::Label*>(c)) {
      CheckLabel(out, *l);
    } else if (const auto* b = dynamic_cast<const ui::CommandButton*>(c)) {
      // The misfit carries this displayed text, so the textStart of an allowed entry is compared
      // with it and not with Caption().
      const std::string shown = b->DisplayCaption();
      Check(out, Where(*c), shown, Width(font, shown), c->Width() - 2 - 2 * kButtonMargin);
    } else if (const auto* k = dynamic_cast<const ui::CheckBox*>(c)) {
      Check(out, Where(*c), k->Caption(), Width(font, k->Caption()), c->Width() - kBoxCaptionX);
    } else if (const auto* o = dynamic_cast<const ui::OptionButton*>(c)) {
      Check(out, Where(*c), o->Caption(), Width(font, o->Caption()), c->Width() - kBoxCaptionX);
    } else if (const auto* f = dynamic_cast<const ui::Frame*>(c)) {
      Check(out, Where(*c), f->Caption(), Width(font, f->Caption()),
            c->Width() - 2 * kFrameCaptionX);
    } else if (const auto* list = dynamic_cast<const ui::ListBox*>(c)) {
      std::vector<std::string> rows;
      for (int i = 0; i < list->ListCount(); ++i) rows.push_back(list->List(i));
      CheckRows(out, *c, rows);
    } else if (const auto* combo = dynamic_cast<const ui::ComboBox*>(c)) {
      // A combo box is measured twice, as dropped rows and as the closed field, whose room is
      // smaller when the list has no scroll bar. One long text can therefore be reported twice.
      std::vector<std::string> rows;
      for (int i = 0; i < combo->ListCount(); ++i) rows.push_back(combo->List(i));
      CheckRows(out, *c, rows);
      // The field shows the chosen row beside the drop button.
      Check(out, Where(*c), combo->Text(), Width(font, combo->Text()),
            c->Width() - 2 - kBarWidth - kRowX);
    }
  }
  return out;
}

// An entry excuses a misfit only when both its control and its text start match. The misfits left
// over keep their order.
std::vector<Misfit> Unexpected(const std::vector<Misfit>& misfits,
                               const std::vector<LongText>& allowed) {
  std::vector<Misfit> out;
  for (const Misfit& m : misfits) {
    // "frmX.picY.lblZ(2)": the form, and the control's own name without its index.
    const std::string form = m.control.substr(0, m.control.find('.'));
    // For a form's title the string has no dot: rfind gives npos, npos + 1 wraps to 0, and the
    // name is the form's own. An entry "frmX" thus names the title of frmX.
    std::string name = m.control.substr(m.control.rfind('.') + 1);
    name = name.substr(0, name.find('('));
    const bool named = std::any_of(allowed.begin(), allowed.end(), [&](const LongText& a) {
      const std::string entry = a.control;
      // Only the form and the last name are compared, so "frmX.lblZ" also matches
      // "frmX.picY.lblZ(2)", whatever container lies between.
      const size_t dot = entry.find('.');
      const bool control = dot == std::string::npos
                               ? entry == name
                               : entry.substr(0, dot) == form && entry.substr(dot + 1) == name;
      // rfind from position 0 can match only at the start, which makes this a prefix test; an
      // empty textStart matches every text.
      return control && m.text.rfind(a.textStart, 0) == 0;
    });
    if (!named) out.push_back(m);
  }
  return out;
}

// The columns left and right are counted from the edge of the capture, not of the area, which
// gives only the range of rows. The rows returned are capture rows too.
std::vector<int> DarkRunRows(const ui::Rgb24Image& shot, const ui::Rect& area, int left,
                             int right) {
  std::vector<int> rows;
  for (int y = area.y; y < area.y + area.h; ++y) {
    // Starting from false for an empty column range keeps such a call from reporting every row as
    // dark.
    bool dark = left < right;
    for (int x = left; x < right && dark; ++x) {
      const ui::Rgb24Image::Rgb p = shot.Pixel(x, y);
      dark = p.r < 128 && p.g < 128 && p.b < 128;
    }
    if (dark) rows.push_back(y);
  }
  return rows;
}

std::string Describe(const std::vector<Misfit>& misfits) {
  std::ostringstream s;
  for (const Misfit& m : misfits)
    s << m.control << ": \"" << m.text << "\" needs " << m.size << " px, has " << m.room << "\n";
  return s.str();
}

}  // namespace testsupport
