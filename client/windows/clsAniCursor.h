// An animated cursor file set as the class cursor of windows and controls, each of which gets
// its own previous cursor back.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"

class clsAniCursor {
 public:
  clsAniCursor() = default;
  clsAniCursor(const clsAniCursor&) = delete;
  clsAniCursor& operator=(const clsAniCursor&) = delete;
  // Gives every form and control it was set on its previous cursor back.
  ~clsAniCursor();

  const std::string& AniFile() const { return aniFile_; }
  // Loads the ".ani" file at `name` (a client path, resolved case-insensitively). An empty name
  // does nothing; a missing or malformed file keeps the cursor and name loaded before.
  void SetAniFile(const std::string& name);
  const ui::Cursor& LoadedCursor() const { return cursor_; }

  // Remembers the target's class cursor (the first time only) and sets the loaded one.
  void CursorOn(ui::Control& control);
  void CursorOn(ui::Form& form);
  // Gives the target the class cursor it had before its CursorOn; nothing for a target this
  // object never set.
  void CursorOff(ui::Control& control);
  void CursorOff(ui::Form& form);

 private:
  struct Remembered {
    int formId = 0;
    int controlId = 0;  // 0: the form itself
    ui::Cursor previous;
  };
  Remembered* Find(int formId, int controlId);
  void Forget(int formId, int controlId);

  std::string aniFile_;
  ui::Cursor cursor_;
  std::vector<Remembered> remembered_;
};

// The game cursor: one object that the options screen's "Cursores WZK" and the main window's
// load share for the main window, its view and its console.
struct AniCursorState {
  std::unique_ptr<clsAniCursor> GameCursor;
  void Reset() { GameCursor.reset(); }
};
extern AniCursorState AniCursors;

// Makes the game cursor when there is none and loads "GRAFICOS/cur.ani" of the client folder
// into it, then sets it on `window` (when given) and each of `controls` (nulls skipped).
void GameCursorOn(ui::Form* window, std::initializer_list<ui::Control*> controls);
// Gives `window` and `controls` back the cursors they had, then releases the game cursor.
void GameCursorOff(ui::Form* window, std::initializer_list<ui::Control*> controls);
