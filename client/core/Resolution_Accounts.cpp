// The remembered accounts store: an INI file of names and sealed passwords, bound to the machine.
#include "client/core/Resolution_Accounts.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "client/core/Resolution.h"
#include "client/core/clsIniManager.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace Resolution {

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
constexpr const char* kAssociatedData = "Brannoch-accounts-v1";
constexpr int kMaxAccounts = 255;

std::string NameKey(int i) {
  return "NOMBRE" + std::to_string(i);
}
std::string PasswordKey(int i) {
  return "CLAVE" + std::to_string(i);
}

void ShowFailure(const char* prefix, int step, const VbError& e) {
  // Never the name or the password: only where it failed and why.
  ui::MsgBox(std::string(prefix) + std::to_string(step) + " - " + std::to_string(e.number()) + " " +
             e.description());
}

// Writes the empty store, readable by its owner only; later rewrites keep that mode.
void CreateEmptyStore() {
  const std::string path = paths::ResolveOrRaise(kAccountsStore, paths::Mode::Write);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return;
    vb::Raise(vb::ErrorForErrno(errno));
  }
  const std::string text = std::string("[") + kAccountsSection + "]\r\nCANTIDAD=0\r\n";
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int err = errno;
  ::close(fd);
  if (!ok) vb::Raise(vb::ErrorForErrno(err));
}

bool StoreExists() {
  return paths::Resolve(kAccountsStore, paths::Mode::Read).has_value();
}

std::string StorePath() {
  return paths::ResolveOrRaise(kAccountsStore, paths::Mode::Write);
}

// The count as a byte: 0 when missing or not a number, overflow above 255.
uint8_t CountFrom(const std::string& text) {
  if (text.empty()) return 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
  }
  if (text.size() > 3 || std::stoi(text) > 255) vb::Raise(vb::kErrOverflow);
  return static_cast<uint8_t>(std::stoi(text));
}

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share";
}

bool ReadKey(std::string* key) {
  std::string bytes;
  if (!sys::ReadRegularFile(AccountsKeyPath(), kKeyBytes + 1, &bytes)) return false;
  if (bytes.size() != kKeyBytes) return false;
  *key = std::move(bytes);
  return true;
}

// The key, made on first use: folder 0700, file 0600, never overwriting one made meanwhile.
std::string KeyForSealing() {
  std::string key;
  if (ReadKey(&key)) return key;
  // A fresh account may have no data folder at all yet: every missing level is made.
  if (!sys::MakeFolders(DataHome() + "/brannoch", 0700)) vb::Raise(vb::ErrorForErrno(errno));
  unsigned char fresh[kKeyBytes];
  if (RAND_bytes(fresh, sizeof fresh) != 1) vb::Raise(vb::kErrInternal);
  const int fd = ::open(AccountsKeyPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST && ReadKey(&key)) return key;
    vb::Raise(vb::kErrPermission);
  }
  const bool ok = ::write(fd, fresh, sizeof fresh) == static_cast<ssize_t>(sizeof fresh);
  ::close(fd);
  if (!ok) {
    ::unlink(AccountsKeyPath().c_str());
    vb::Raise(vb::kErrPermission);
  }
  return std::string(reinterpret_cast<const char*>(fresh), sizeof fresh);
}

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

std::string Base64(const std::string& raw) {
  std::string out(4 * ((raw.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(raw),
                                static_cast<int>(raw.size()));
  out.resize(n);
  return out;
}

bool FromBase64(const std::string& text, std::string* raw) {
  if (text.empty() || text.size() % 4 != 0) return false;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text),
                                static_cast<int>(text.size()));
  if (n < 0) return false;
  size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  out.resize(static_cast<size_t>(n) - padding);
  *raw = std::move(out);
  return true;
}

}  // namespace

AccountsState& Accounts() {
  static AccountsState state;
  return state;
}

std::string AccountsKeyPath() {
  return DataHome() + "/brannoch/accounts.key";
}

std::string WindowsDrive() {
  return "/";
}

std::string EncipherPassword(const std::string& text) {
  const std::string key = KeyForSealing();
  std::string nonce(kNonceBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1) {
    vb::Raise(vb::kErrInternal);
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  std::string sealed(text.size(), '\0');
  std::string tag(kTagBytes, '\0');
  int len = 0;
  const std::string aad = kAssociatedData;
  bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(aad), static_cast<int>(aad.size())) == 1;
  if (ok && !text.empty()) {
    ok = EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(sealed.data()), &len,
                           Bytes(text), static_cast<int>(text.size())) == 1;
  }
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), nullptr, &len) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
  if (!ok) vb::Raise(vb::kErrInternal);
  return Base64(nonce + sealed + tag);
}

std::string DecipherPassword(const std::string& text) {
  std::string raw;
  std::string key;
  if (!FromBase64(text, &raw) || raw.size() < kNonceBytes + kTagBytes || !ReadKey(&key)) return "";
  const std::string nonce = raw.substr(0, kNonceBytes);
  const std::string sealed = raw.substr(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
  std::string tag = raw.substr(raw.size() - kTagBytes);
  const std::string aad = kAssociatedData;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  std::string plain(sealed.size(), '\0');
  int len = 0;
  bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(aad), static_cast<int>(aad.size())) == 1;
  if (ok && !sealed.empty()) {
    ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                           Bytes(sealed), static_cast<int>(sealed.size())) == 1;
  }
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), nullptr, &len) == 1;
  return ok ? plain : "";
}

void LoadSavedAccounts() {
  AccountsState& state = Accounts();
  state = AccountsState{};
  int step = 1;
  try {
    clsIniManager store;
    step = 2;
    if (!StoreExists()) CreateEmptyStore();
    step = 3;
    store.Initialize(StorePath());
    const uint8_t count = CountFrom(store.GetValue(kAccountsSection, "CANTIDAD"));
    step = 4;
    const std::string serial = MachineSerial();
    if (count > 0 && store.GetValue(kAccountsSection, "SERIAL") != serial) {
      // A store from another machine: emptied and taken over in one rewrite, so a save in this
      // run is not written under the foreign number and wiped again at the next start.
      for (int i = 1; i <= count; ++i) {
        store.ChangeValue(kAccountsSection, NameKey(i), "");
        store.ChangeValue(kAccountsSection, PasswordKey(i), "");
      }
      store.ChangeValue(kAccountsSection, "CANTIDAD", "0");
      store.ChangeValue(kAccountsSection, "SERIAL", serial);
      store.DumpFile(StorePath());
      return;
    }
    if (count > 0) {
      for (int i = 1; i <= count; ++i) {
        SavedAccount entry;
        entry.Name = store.GetValue(kAccountsSection, NameKey(i));
        entry.Password = DecipherPassword(store.GetValue(kAccountsSection, PasswordKey(i)));
        state.SavedAccounts.push_back(std::move(entry));
        state.SavedAccountCount = static_cast<uint8_t>(i);
      }
      return;
    }
    step = 5;
    store.ChangeValue(kAccountsSection, "SERIAL", serial);
    store.DumpFile(StorePath());
  } catch (const VbError& e) {
    ShowFailure("Error #3 - Debes ejecutar el juego como Administrador - Linea: ", step, e);
  }
}

uint8_t FindSavedAccount(const std::string& name) {
  const AccountsState& state = Accounts();
  const std::string wanted = vb::UCase(name);
  for (int i = 1; i <= state.SavedAccountCount; ++i) {
    if (state.SavedAccounts[i].Name == wanted) return static_cast<uint8_t>(i);
  }
  return 0;
}

void SaveAccount(const std::string& name, const std::string& password) {
  AccountsState& state = Accounts();
  int step = 1;
  try {
    const std::string upper = vb::UCase(name);
    step = 2;
    if (const uint8_t found = FindSavedAccount(upper); found != 0) {
      if (state.SavedAccounts[found].Password == password) return;
      if (!StoreExists()) CreateEmptyStore();
      clsIniManager store;
      store.Initialize(StorePath());
      store.ChangeValue(kAccountsSection, PasswordKey(found), EncipherPassword(password));
      store.DumpFile(StorePath());
      state.SavedAccounts[found].Password = password;
      return;
    }
    step = 3;
    if (state.SavedAccountCount >= kMaxAccounts) vb::Raise(vb::kErrOverflow);
    // The store keeps names verbatim, one per line: a line break in a name would forge keys.
    for (unsigned char c : upper) {
      if (c < 32) vb::Raise(vb::kErrInvalidCall);
    }
    const int count = state.SavedAccountCount + 1;
    if (!StoreExists()) CreateEmptyStore();
    clsIniManager store;
    store.Initialize(StorePath());
    store.ChangeValue(kAccountsSection, "CANTIDAD", std::to_string(count));
    store.ChangeValue(kAccountsSection, NameKey(count), upper);
    store.ChangeValue(kAccountsSection, PasswordKey(count), EncipherPassword(password));
    store.DumpFile(StorePath());
    // The table follows the file only once it is written, so a failure changes neither.
    state.SavedAccounts.push_back(SavedAccount{password, upper});
    state.SavedAccountCount = static_cast<uint8_t>(count);
  } catch (const VbError& e) {
    ShowFailure("Error #4 - Ejecuta el juego como Administrador - Linea: ", step, e);
  }
}

}  // namespace Resolution
