// The remembered accounts store: an INI file of names and sealed passwords, bound to the machine.
#include "client/core/Resolution_Accounts.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "client/core/Application.h"
#include "client/core/FileError.h"
#include "client/core/IniTypes.h"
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

constexpr const char* kLoadFailure =
    "Error #3 - Debes ejecutar el juego como Administrador - Linea: ";
constexpr const char* kSaveFailure = "Error #4 - Ejecuta el juego como Administrador - Linea: ";
constexpr const char* kLoadComponent = "Resolution.LoadSavedAccounts";
constexpr const char* kSaveComponent = "Resolution.SaveAccount";

// The design's box: where it failed and why, then, when the failure is about the store's file,
// a line that names it and says what became of it. Never the name or the password.
void ShowFailure(const char* prefix, int step, int32_t number, const std::string& fileLine) {
  std::string text = std::string(prefix) + std::to_string(step) + " - " + std::to_string(number) +
                     " " + VbError::DescriptionFor(number);
  if (!fileLine.empty()) text += "\r\n" + fileLine;
  ui::MsgBox(text);
}

// A value as the log may show it: a damaged file can hold a line of any length.
std::string Shortened(const std::string& value) {
  constexpr size_t kShown = 24;
  return value.size() <= kShown ? value : value.substr(0, kShown) + "...";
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

// A path of the store's folder as the player finds it in the client folder ("init/accts.ini"
// when the folder is spelt so on disk).
std::string ShownInClientFolder(const std::string& path) {
  const std::string root = paths::ClientFolder() + "/";
  return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

// The store as messages and the log name it.
std::string StoreShown() {
  const std::optional<std::string> path = paths::Resolve(kAccountsStore, paths::Mode::Write);
  return path ? ShownInClientFolder(*path) : std::string(kAccountsStore);
}

// The highest entry number (at most 255) whose name is there: the entries a count may cover.
int EntriesPresent(const clsIniManager& store) {
  for (int i = kMaxAccounts; i >= 1; --i) {
    if (!store.GetValue(kAccountsSection, NameKey(i)).empty()) return i;
  }
  return 0;
}

bool OnlyBlanks(const std::string& text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The store's file parsed into `store`. A file that cannot be read, or whose count is missing
// or no decimal number while it holds anything, is no store this client can read: its error
// names the file, and the caller keeps it whole. An empty file is an empty store.
std::optional<FileError> ReadStore(clsIniManager& store) {
  std::string text;
  try {
    text = IniText::ReadWholeFile(kAccountsStore);
    store.InitializeFromBytes(text);
  } catch (const VbError& e) {
    return FileError(e.number(), FileError::Kind::kDamaged, StoreShown(), "",
                     "no se puede leer: " + e.description());
  }
  const std::string count = store.GetValue(kAccountsSection, "CANTIDAD");
  bool digits = !count.empty();
  for (const char c : count) digits = digits && c >= '0' && c <= '9';
  if (digits || OnlyBlanks(text)) return std::nullopt;
  return FileError(vb::kErrTypeMismatch, FileError::Kind::kDamaged, StoreShown(), "",
                   count.empty() ? "no tiene CANTIDAD en [" + std::string(kAccountsSection) + "]"
                                 : "CANTIDAD no es un numero: " + Shortened(count));
}

// The count to read: the stored one, but never more than the entries present, so a count
// damaged upwards (or left at 255) neither fails the load nor fills the table with blanks that
// leave no room for the next account. A lowered count is said in the log.
uint8_t CountToRead(const clsIniManager& store) {
  const std::string text = store.GetValue(kAccountsSection, "CANTIDAD");
  const int present = EntriesPresent(store);
  // Past three digits the number is above any count the store can hold.
  const int stored = text.empty() ? 0 : text.size() > 3 ? kMaxAccounts + 1 : std::stoi(text);
  if (stored <= present) return static_cast<uint8_t>(stored);
  Application::RegistrarError(
      vb::kErrSubscript,
      FileError(vb::kErrSubscript, FileError::Kind::kDamaged, StoreShown(), "",
                "CANTIDAD=" + Shortened(text) + " pero hay " + std::to_string(present) +
                    " cuentas: se leen " + std::to_string(present))
          .description(),
      kLoadComponent, 3);
  return static_cast<uint8_t>(present);
}

// Moves `path` aside whole, under the first free name of "<path>.bad", "<path>.bad2" and on,
// never over an earlier copy. The name used, or nullopt when it could not be moved (it is then
// left where it is).
std::optional<std::string> MoveAside(const std::string& path) {
  for (int n = 1; n <= 99; ++n) {
    const std::string suffix = n == 1 ? ".bad" : ".bad" + std::to_string(n);
    const std::string target = path + suffix;
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      return target;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
    // A file system without the exclusive rename: the name is checked first.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    return std::nullopt;
  }
  return std::nullopt;
}

// The store moved aside, named as the player finds it in the client folder.
std::optional<std::string> MoveStoreAside() {
  const std::optional<std::string> moved = MoveAside(StorePath());
  if (!moved) return std::nullopt;
  return ShownInClientFolder(*moved);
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
  // Something there that is no key (cut short, unreadable, not a file) could never seal or open
  // a password again: it is moved aside, so that a new key can be made instead of every save
  // failing until the player finds and removes it.
  struct stat st;
  if (::lstat(AccountsKeyPath().c_str(), &st) == 0) {
    const std::optional<std::string> moved = MoveAside(AccountsKeyPath());
    if (!moved) vb::Raise(vb::kErrPermission);
    Application::RegistrarError(vb::kErrPermission,
                                AccountsKeyPath() + " no era una clave: se guard\xF3 aparte como " +
                                    *moved + " y se hace una nueva",
                                kSaveComponent, 0);
  }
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

// The store read for a save; a store this client cannot read is never written over (the next
// start moves it aside): the save raises its error, naming the file.
void OpenForSaving(clsIniManager& store) {
  if (std::optional<FileError> unreadable = ReadStore(store)) {
    throw FileError(unreadable->number(), FileError::Kind::kDamaged, StoreShown(), "",
                    unreadable->detail() + "; no se escribe sobre el");
  }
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
  // Where a store this client could not read went; told once the new store is written.
  std::string movedAside;
  try {
    clsIniManager store;
    step = 2;
    if (!StoreExists()) CreateEmptyStore();
    step = 3;
    if (std::optional<FileError> unreadable = ReadStore(store)) {
      // What the player had is kept whole beside the new store, never written over.
      const std::optional<std::string> copy = MoveStoreAside();
      const std::string what =
          copy ? "se guardo aparte como " + *copy : "no se pudo guardar aparte y se deja como esta";
      Application::RegistrarError(unreadable->number(), unreadable->description() + "; " + what,
                                  kLoadComponent, 3);
      const std::string shown = StoreShown();
      if (!copy) {
        ShowFailure(kLoadFailure, step, unreadable->number(),
                    shown + " no se pudo leer ni guardar aparte.");
        return;
      }
      movedAside = shown + " no se pudo leer: se guard\xF3 aparte como " + *copy + ".";
      CreateEmptyStore();
      store.Initialize(StorePath());
      step = 5;
      store.ChangeValue(kAccountsSection, "SERIAL", MachineSerial());
      store.DumpFile(StorePath());
      ShowFailure(kLoadFailure, 3, unreadable->number(), movedAside);
      return;
    }
    const uint8_t count = CountToRead(store);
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
    // An empty file reads as an empty store; it gets its count, or the next save would take
    // it for a store it cannot read.
    if (store.GetValue(kAccountsSection, "CANTIDAD").empty()) {
      store.ChangeValue(kAccountsSection, "CANTIDAD", "0");
    }
    store.ChangeValue(kAccountsSection, "SERIAL", serial);
    store.DumpFile(StorePath());
  } catch (const VbError& e) {
    ShowFailure(kLoadFailure, step, e.number(), movedAside);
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
      OpenForSaving(store);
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
    OpenForSaving(store);
    store.ChangeValue(kAccountsSection, "CANTIDAD", std::to_string(count));
    store.ChangeValue(kAccountsSection, NameKey(count), upper);
    store.ChangeValue(kAccountsSection, PasswordKey(count), EncipherPassword(password));
    store.DumpFile(StorePath());
    // The table follows the file only once it is written, so a failure changes neither.
    state.SavedAccounts.push_back(SavedAccount{password, upper});
    state.SavedAccountCount = static_cast<uint8_t>(count);
  } catch (const FileError& e) {
    Application::RegistrarError(e.number(), e.description(), kSaveComponent,
                                static_cast<int16_t>(step));
    ShowFailure(kSaveFailure, step, e.number(),
                StoreShown() + " no se pudo leer: no se escribe sobre \xE9l.");
  } catch (const VbError& e) {
    ShowFailure(kSaveFailure, step, e.number(), "");
  }
}

}  // namespace Resolution
