// The animated class cursor with a previous cursor remembered per target.
#include "client/windows/clsAniCursor.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <variant>

#include "platform/paths/Paths.h"
#include "platform/ui/Ani.h"

// Puts an animated cursor on forms and controls and gives each its earlier one back. CursorOn
// records the target's cursor in remembered_ under its form id and control id before replacing it;
// CursorOff and the destructor restore from those records. GameCursorOn and GameCursorOff run this
// through the one shared object held here. The file is loaded before CursorOn, which sets whatever
// cursor_ holds at that moment.
AniCursorState AniCursors;

clsAniCursor::~clsAniCursor() {
  // Only targets still loaded are touched; the others went with their forms.
  for (const Remembered& r : remembered_) {
    // Targets are looked up by id rather than through a kept pointer, which could outlive its
    // form.
    for (ui::Form* form : ui::Forms::Loaded()) {
      if (form->Id() != r.formId) continue;
      if (r.controlId == 0) {
        form->SetClassCursor(r.previous);
      } else if (ui::Control* c = form->FindControlById(r.controlId)) {
        c->SetClassCursor(r.previous);
      }
    }
  }
}

void clsAniCursor::SetAniFile(const std::string& name) {
  if (name.empty()) return;
  const auto path = paths::Resolve(name, paths::Mode::Read);
  if (!path) return;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return;
  // Read at most one byte past the reader's limit, so an oversized file is refused by it.
  std::string bytes;
  bytes.resize(ui::kAniMaxFileBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  auto parsed = ui::ParseAni(bytes);
  if (!std::holds_alternative<ui::AniData>(parsed)) return;
  // Built in a local first, so cursor_ and aniFile_ change together and only once every step has
  // succeeded.
  ui::Cursor cursor = ui::Cursor::FromAni(std::get<ui::AniData>(std::move(parsed)), name);
  if (cursor.Empty()) return;
  cursor_ = std::move(cursor);
  aniFile_ = name;
}

clsAniCursor::Remembered* clsAniCursor::Find(int formId, int controlId) {
  auto it = std::find_if(remembered_.begin(), remembered_.end(), [&](const Remembered& r) {
    return r.formId == formId && r.controlId == controlId;
  });
  // Points into remembered_, so the result holds only until the next push_back or erase.
  return it == remembered_.end() ? nullptr : &*it;
}

void clsAniCursor::Forget(int formId, int controlId) {
  std::erase_if(remembered_, [&](const Remembered& r) {
    return r.formId == formId && r.controlId == controlId;
  });
}

void clsAniCursor::CursorOn(ui::Control& control) {
  const int formId = control.Parent() ? control.Parent()->Id() : 0;
  // A second CursorOn must not remember our own cursor as the previous one.
  if (!Find(formId, control.Id()))
    remembered_.push_back({formId, control.Id(), control.ClassCursor()});
  // Set even when the target is already remembered, so a repeated call brings it a newly loaded
  // cursor.
  control.SetClassCursor(cursor_);
}

void clsAniCursor::CursorOn(ui::Form& form) {
  if (!Find(form.Id(), 0)) remembered_.push_back({form.Id(), 0, form.ClassCursor()});
  form.SetClassCursor(cursor_);
}

void clsAniCursor::CursorOff(ui::Control& control) {
  const int formId = control.Parent() ? control.Parent()->Id() : 0;
  Remembered* r = Find(formId, control.Id());
  if (!r) return;
  control.SetClassCursor(r->previous);
  // Comes last, because r points at the record this erases. A later CursorOn then remembers the
  // target afresh.
  Forget(formId, control.Id());
}

void clsAniCursor::CursorOff(ui::Form& form) {
  Remembered* r = Find(form.Id(), 0);
  if (!r) return;
  form.SetClassCursor(r->previous);
  Forget(form.Id(), 0);
}

void GameCursorOn(ui::Form* window, std::initializer_list<ui::Control*> controls) {
  // An existing object is kept, and with it the cursors it remembers, so repeated calls still lead
  // back to the first ones.
  if (!AniCursors.GameCursor) AniCursors.GameCursor = std::make_unique<clsAniCursor>();
  clsAniCursor& cursor = *AniCursors.GameCursor;
  cursor.SetAniFile(App::Path() + "\\GRAFICOS\\cur.ani");
  if (window) cursor.CursorOn(*window);
  for (ui::Control* c : controls) {
    if (c) cursor.CursorOn(*c);
  }
}

void GameCursorOff(ui::Form* window, std::initializer_list<ui::Control*> controls) {
  if (!AniCursors.GameCursor) return;
  clsAniCursor& cursor = *AniCursors.GameCursor;
  if (window) cursor.CursorOff(*window);
  for (ui::Control* c : controls) {
    if (c) cursor.CursorOff(*c);
  }
  // The destructor also restores targets that are still loaded and were set earlier but not named
  // in this call.
  AniCursors.GameCursor.reset();
}
