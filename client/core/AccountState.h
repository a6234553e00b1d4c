// The account the player is logging in with or creating, shared by the login panel, the
// creation screen, the validator and the message writers.
#pragma once

#include <string>

struct AccountState {
  std::string AccountName;
  std::string AccountPassword;  // never logged, shown or traced
  std::string AccountEmail;
  std::string AccountPin;  // never logged, shown or traced

  void Reset() { *this = AccountState{}; }
};

extern AccountState Account;
