// Speech dialogs above characters (the list's bookkeeping; drawing comes with the renderer).
#pragma once

#include <cstdint>

class clsDialogs {
 public:
  uint8_t DialogCount() const { return dialogCount_; }
  // Forgets every dialog at once (disconnection, the server's remove-all message).
  void RemoveAllDialogs() { dialogCount_ = 0; }

 private:
  uint8_t dialogCount_ = 0;
};

extern clsDialogs CharDialogs;
