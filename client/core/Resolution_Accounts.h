// The remembered accounts: names with their passwords kept on this machine, bound to it by the
// machine number, the passwords sealed with a per-user key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Resolution {

struct SavedAccount {
  std::string Password;  // plain, as typed at login
  std::string Name;      // upper case
};

// SavedAccounts(1..SavedAccountCount); index 0 of the vector is unused. At most 255 entries.
struct AccountsState {
  std::vector<SavedAccount> SavedAccounts = std::vector<SavedAccount>(1);
  uint8_t SavedAccountCount = 0;
};
AccountsState& Accounts();

// The store in the client folder, through the path resolver.
inline constexpr const char* kAccountsStore = "INIT/accts.ini";
inline constexpr const char* kAccountsSection = "CUENTAS";

// Reads the store into the table (once, near the end of start-up). A store made on another
// machine is emptied and taken over by this one. A count above the entries present reads as
// the entries present. A store this client cannot read (unreadable, or its count missing or no
// number while it holds anything) is moved aside whole as "accts.ini.bad" (".bad2" and on when
// taken) and a new one written; the "Error #3 ..." box then names the file and the copy.
// Failures show "Error #3 ..."; those about the file are logged naming it.
void LoadSavedAccounts();
// Index of the entry whose name equals `name` upper-cased, 0 when absent.
uint8_t FindSavedAccount(const std::string& name);
// Adds or updates an entry and rewrites the store; the same password again changes nothing.
// Failures (a 256th account included) show "Error #4 ..." and change nothing; a store this
// client cannot read is never written over (the box and the log name it).
void SaveAccount(const std::string& name, const std::string& password);

// base64(nonce || AES-256-GCM ciphertext || tag) under the per-user key, which is made on the
// first call. Raises 70 when the key cannot be made.
std::string EncipherPassword(const std::string& text);
// The text back; "" for anything that does not decode, fails its tag, or when there is no key.
std::string DecipherPassword(const std::string& text);
// Where the key lives: ${XDG_DATA_HOME:-$HOME/.local/share}/brannoch/accounts.key.
std::string AccountsKeyPath();

// The root of the system folder, kept for the callers that ask for it.
std::string WindowsDrive();

}  // namespace Resolution
