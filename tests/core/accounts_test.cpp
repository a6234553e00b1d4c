// The remembered accounts store: sealed passwords, the machine binding, rewrites and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "client/core/Resolution.h"
#include "client/core/Resolution_Accounts.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Seams.h"

namespace {

// Splits at '\n' only, so the '\r' of a CRLF stays at the end of its line: "a\r\nb\r\n" gives
// "a\r" and "b\r", with no empty last element. That is harmless as long as both texts compared are
// split here.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test its own client folder and its own XDG_DATA_HOME inside it, so the sealing key of
// the person running the tests is not touched. The environment, the machine serial and the
// accounts state belong to the whole process, which is why they are set before and put back after
// each test.
class AccountsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeDir("INIT");
    folder_.MakeDir("logs");
    folder_.MakeDir("xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied at once because the pointer from getenv may no longer hold the old value
    // after the setenv below.
    if (old != nullptr) oldXdg_ = old;
    hadXdg_ = old != nullptr;
    setenv("XDG_DATA_HOME", folder_.Abs("xdg").c_str(), 1);
    // A fixed serial lets the tests write the expected SERIAL line out literally, whatever machine
    // they run on.
    Resolution::SetMachineSerialForTests("-1234");
    Resolution::Accounts() = {};
  }
  void TearDown() override {
    Resolution::SetMachineSerialForTests(std::nullopt);
    Resolution::Accounts() = {};
    // A variable that was unset must be unset again: setting it to "" would leave a different
    // environment for the tests that follow.
    if (hadXdg_) {
      setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  std::string Store() const { return folder_.ReadFile("INIT/accts.ini"); }
  // Gives 0 if the path cannot be read. A file replaced by renaming a new one over it gets another
  // inode even when the bytes are equal, so an unchanged number tells more than unchanged text.
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // Keeps the nine permission bits and drops the file type. A missing file gives 0, so a check for
  // 0600 or 0700 also proves that the path exists.
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }

  testsupport::TempClientFolder folder_;
  testsupport::MsgBoxRecorder boxes_;
  std::string oldXdg_;
  bool hadXdg_ = false;
};

TEST_F(AccountsStore, AFreshStoreIsMadeForThisMachineAndPrivate) {
  Resolution::LoadSavedAccounts();
  // No store exists before the load, so the load itself writes this one: a count of 0, this
  // machine's serial and a closing blank line, all with CRLF.
  EXPECT_EQ(Store(), "[CUENTAS]\r\nCANTIDAD=0\r\nSERIAL=-1234\r\n\r\n");
  EXPECT_EQ(ModeOf(folder_.Abs("INIT/accts.ini")), 0600u);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AccountsStore, PasswordsComeBackUnchangedThroughAFreshLoad) {
  std::string high;
  for (int c = 128; c <= 255; ++c) high += static_cast<char>(c);
  // The last password passes its length of 3, since a constructor from a plain C string would stop
  // at the NUL and test just "a". The others cover an empty password, characters that mean
  // something in an ini file, bytes above 0x7F and a long run.
  const std::vector<std::string> passwords = {
      "", "=", "[x]", high, std::string(64, 'k'), std::string("a\0b", 3)};
  Resolution::LoadSavedAccounts();
  for (size_t i = 0; i < passwords.size(); ++i) {
    Resolution::SaveAccount("cuenta" + std::to_string(i), passwords[i]);
  }
  ASSERT_TRUE(boxes_.boxes().empty());
  // Nothing readable of the passwords is in the store.
  EXPECT_EQ(Store().find("[x]"), std::string::npos);

  // Emptying the state in memory first means that the passwords compared below can only have come
  // from the file.
  Resolution::Accounts() = {};
  Resolution::LoadSavedAccounts();
  ASSERT_EQ(Resolution::Accounts().SavedAccountCount, passwords.size());
  for (size_t i = 0; i < passwords.size(); ++i) {
    // Saved as "cuenta0", looked up as "CUENTA0": the case of the name does not matter. Entries
    // are numbered from 1, which leaves 0 free to mean not found.
    const uint8_t n = Resolution::FindSavedAccount("CUENTA" + std::to_string(i));
    ASSERT_NE(n, 0);
    EXPECT_EQ(Resolution::Accounts().SavedAccounts[n].Password, passwords[i]) << i;
  }
  EXPECT_EQ(ModeOf(Resolution::AccountsKeyPath()), 0600u);
  EXPECT_EQ(ModeOf(folder_.Abs("xdg/brannoch")), 0700u);
}

TEST_F(AccountsStore, AnAccountWithNoDataFolderYetGetsOneMadeForTheKey) {
  // A fresh user's home may lack every level down to the key's folder.
  setenv("XDG_DATA_HOME", folder_.Abs("fresh/.local/share").c_str(), 1);
  Resolution::LoadSavedAccounts();
  Resolution::SaveAccount("Tester", "secreto");
  EXPECT_TRUE(boxes_.boxes().empty());
  // Four levels are missing here, from "fresh" down to the key's own folder. If one of them could
  // not be made there would be no key to seal with, and the account would not be counted.
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 1);
  EXPECT_EQ(ModeOf(Resolution::AccountsKeyPath()), 0600u);
  EXPECT_EQ(ModeOf(folder_.Abs("fresh/.local/share/brannoch")), 0700u);
  // The levels in between are made as private as the last one.
  EXPECT_EQ(ModeOf(folder_.Abs("fresh/.local")), 0700u);
}

TEST_F(AccountsStore, SavingRewritesOnlyWhatChanged) {
  Resolution::LoadSavedAccounts();
  Resolution::SaveAccount("Tester", "uno");
  Resolution::SaveAccount("Otro", "dos");
  const std::string path = folder_.Abs("INIT/accts.ini");
  const std::string before = Store();
  const ino_t inode = Inode(path);

  // The same password under any letter case of the name: one account, no rewrite.
  Resolution::SaveAccount("TESTER", "uno");
  EXPECT_EQ(Inode(path), inode);
  EXPECT_EQ(Store(), before);
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 2);

  // "Tester" was saved first and so holds entry 1. A new password may change the CLAVE1 line and
  // no other, not even the sealed password of the second account.
  Resolution::SaveAccount("tester", "tres");
  const std::vector<std::string> a = Lines(before), b = Lines(Store());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // rfind with position 0 can match only at the start of the line, which makes it a "starts
    // with" test.
    if (a[i].rfind("CLAVE1=", 0) == 0) {
      EXPECT_NE(a[i], b[i]);
    } else {
      EXPECT_EQ(a[i], b[i]);
    }
  }
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Password, "tres");
}

TEST_F(AccountsStore, AStoreFromAnotherMachineIsEmptiedAndTakenOver) {
  folder_.WriteFile("INIT/accts.ini",
                    "[CUENTAS]\r\nCANTIDAD=1\r\nSERIAL=999\r\nNOMBRE1=AJENO\r\nCLAVE1=xxxx\r\n");
  Resolution::LoadSavedAccounts();
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 0);
  // Serial 999 is not this machine's -1234, so the foreign entry is dropped from the file as well
  // as from memory, and the file then carries the local serial.
  EXPECT_NE(Store().find("CANTIDAD=0\r\n"), std::string::npos);
  EXPECT_NE(Store().find("SERIAL=-1234\r\n"), std::string::npos);
  EXPECT_EQ(Store().find("AJENO"), std::string::npos);

  // A full round of save, clear and load shows that the store taken over is usable. The name comes
  // back in upper case, as it is stored.
  Resolution::SaveAccount("Propio", "clave");
  Resolution::Accounts() = {};
  Resolution::LoadSavedAccounts();
  ASSERT_EQ(Resolution::Accounts().SavedAccountCount, 1);
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Name, "PROPIO");
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Password, "clave");
}

TEST_F(AccountsStore, UnreadableValuesCountAsNotRemembered) {
  Resolution::LoadSavedAccounts();
  Resolution::SaveAccount("Tester", "secreto");
  std::string text = Store();
  // "CLAVE1=" has 7 characters, so this is the position of the first character of the sealed
  // value.
  const size_t at = text.find("CLAVE1=") + 7;
  text[at] = text[at] == 'A' ? 'B' : 'A';  // one bit of the nonce: the tag fails
  folder_.WriteFile("INIT/accts.ini", text);
  Resolution::LoadSavedAccounts();
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Password, "");

  // Saving again puts a readable value back, so the next failure can come only from the missing
  // key.
  Resolution::SaveAccount("Tester", "secreto");
  ASSERT_EQ(::unlink(Resolution::AccountsKeyPath().c_str()), 0);
  // The account stays in its entry and only its password comes back empty. Neither this nor a
  // value that is not base64 shows a box.
  Resolution::LoadSavedAccounts();
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Password, "");
  EXPECT_EQ(Resolution::DecipherPassword("not base64!"), "");
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AccountsStore, AKeyFileThatIsNoKeyIsMovedAsideAndANewOneMade) {
  // A key cut short (a full disk, a copy gone wrong) or a folder in its place: either way no
  // password could be sealed again until the player found the file.
  struct Damage {
    const char* what;
    bool folder;
  };
  for (const Damage damage : {Damage{"short", false}, Damage{"folder", true}}) {
    SCOPED_TRACE(damage.what);
    const std::string key = Resolution::AccountsKeyPath();
    // Clears the ".bad" copy of the round before as well, so the one checked below was made in
    // this round.
    std::filesystem::remove_all(folder_.Abs("xdg/brannoch"));
    folder_.MakeDir("xdg/brannoch");
    if (damage.folder) {
      folder_.MakeDir("xdg/brannoch/accounts.key");
    } else {
      folder_.WriteFile("xdg/brannoch/accounts.key", "cut");
    }
    folder_.WriteFile("INIT/accts.ini", "");
    Resolution::Accounts() = {};
    Resolution::LoadSavedAccounts();
    Resolution::SaveAccount("Tester", "secreto");
    EXPECT_TRUE(boxes_.boxes().empty());
    EXPECT_EQ(ModeOf(key), 0600u);
    struct stat st {};
    ASSERT_EQ(::stat((key + ".bad").c_str(), &st), 0);
    // The damaged thing is moved as it was: a folder stays a folder, and a short file keeps its
    // bytes.
    EXPECT_EQ(S_ISDIR(st.st_mode), damage.folder);
    if (!damage.folder) {
      EXPECT_EQ(folder_.ReadFile("xdg/brannoch/accounts.key.bad"), "cut");
    }
    EXPECT_NE(folder_.ReadFile("logs/Errores.log").find("accounts.key.bad"), std::string::npos);

    // Loading again proves that the new key was written to disk and is the one that sealed the
    // password, not just a key held in memory.
    Resolution::Accounts() = {};
    Resolution::LoadSavedAccounts();
    const uint8_t n = Resolution::FindSavedAccount("TESTER");
    ASSERT_NE(n, 0);
    EXPECT_EQ(Resolution::Accounts().SavedAccounts[n].Password, "secreto");
  }
}

TEST_F(AccountsStore, TheTwoHundredFiftySixthAccountIsRefused) {
  Resolution::LoadSavedAccounts();
  // The entry number is a uint8_t and 0 means not found, which leaves 1 to 255. These saves fill
  // every one of them.
  for (int i = 1; i <= 255; ++i) Resolution::SaveAccount("c" + std::to_string(i), "p");
  ASSERT_TRUE(boxes_.boxes().empty());
  const std::string before = Store();
  Resolution::SaveAccount("uno-mas", "p");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "Error #4 - Ejecuta el juego como Administrador - Linea: 3 - 6 Overflow");
  // The refusal comes before anything is written, so neither the file nor the count is left half
  // changed.
  EXPECT_EQ(Store(), before);
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 255);
}

TEST_F(AccountsStore, ANameWithALineBreakCannotForgeKeys) {
  Resolution::LoadSavedAccounts();
  // Written as it stands, this name would start a line of its own reading "CANTIDAD=9" and so
  // change the count. The save is refused with one box, which does not repeat the name.
  Resolution::SaveAccount("malo\r\nCANTIDAD=9", "p");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt.rfind("Error #4 - ", 0), 0u);
  EXPECT_EQ(boxes_.boxes()[0].prompt.find("malo"), std::string::npos);
  EXPECT_EQ(Store().find("CANTIDAD=9"), std::string::npos);
}

// ---- A damaged store: what the player had is never lost.

// Four remembered accounts in the store, as this client writes them.
void SaveFourAccounts() {
  Resolution::LoadSavedAccounts();
  for (const char* name : {"uno", "dos", "tres", "cuatro"}) {
    Resolution::SaveAccount(name, std::string("clave-") + name);
  }
  // Leaves the accounts in the file alone, in entries 1 to 4, so what a test sees afterwards comes
  // from its own load.
  Resolution::Accounts() = {};
}

// Replaces what stands between "CANTIDAD=" (9 characters) and the end of that line: with "255",
// "CANTIDAD=4\r\n" becomes "CANTIDAD=255\r\n". The text must hold the key and a CRLF after it.
std::string WithCount(std::string text, const std::string& count) {
  const size_t at = text.find("CANTIDAD=") + 9;
  return text.replace(at, text.find("\r\n", at) - at, count);
}

TEST_F(AccountsStore, ACountAboveTheEntriesReadsTheEntriesAndTheNextAccountIsAdded) {
  SaveFourAccounts();
  const std::string good = Store();
  ASSERT_TRUE(boxes_.boxes().empty());
  // The largest 32-bit value, the largest entry number, one more than the four entries present,
  // and a number too long for any integer type.
  const std::vector<std::string> counts = {"4294967295", "255", "5", std::string(100000, '9')};
  for (const std::string& count : counts) {
    SCOPED_TRACE(count.substr(0, 12));
    // Each round starts from the good text and without a log, so the record read below belongs to
    // this count.
    folder_.WriteFile("INIT/accts.ini", WithCount(good, count));
    ::unlink(folder_.Abs("logs/Errores.log").c_str());
    Resolution::Accounts() = {};
    Resolution::LoadSavedAccounts();
    EXPECT_TRUE(boxes_.boxes().empty());
    const Resolution::AccountsState& state = Resolution::Accounts();
    ASSERT_EQ(state.SavedAccountCount, 4);
    EXPECT_EQ(state.SavedAccounts[4].Name, "CUATRO");
    EXPECT_TRUE(state.SavedAccounts[4].Password == "clave-cuatro");
    // The maintainer reads what was wrong and with which file.
    const std::string log = folder_.ReadFile("logs/Errores.log");
    EXPECT_NE(log.find("INIT/accts.ini"), std::string::npos) << log;
    EXPECT_NE(log.find("se leen 4"), std::string::npos) << log;

    // The new account must take entry 5, right after the four that were read. Counting on from the
    // false number would leave it where no load finds it.
    Resolution::SaveAccount("cinco", "clave-cinco");
    EXPECT_TRUE(boxes_.boxes().empty());
    Resolution::Accounts() = {};
    Resolution::LoadSavedAccounts();
    ASSERT_EQ(Resolution::Accounts().SavedAccountCount, 5);
    EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Name, "UNO");
    EXPECT_EQ(Resolution::Accounts().SavedAccounts[5].Name, "CINCO");
  }
}

TEST_F(AccountsStore, AnAccountWhoseNameIsLostLeavesAGapAndTheOthersStay) {
  SaveFourAccounts();
  std::string text = WithCount(Store(), "4294967295");
  const size_t at = text.find("NOMBRE2=") + 8;
  // Leaves "NOMBRE2=" with nothing after it, while the entries around it stay complete.
  text.erase(at, text.find("\r\n", at) - at);
  folder_.WriteFile("INIT/accts.ini", text);
  Resolution::LoadSavedAccounts();
  const Resolution::AccountsState& state = Resolution::Accounts();
  // The count stays 4 and "TRES" keeps entry 3: the gap is not closed by moving later accounts
  // down, since names and passwords are tied to their numbers.
  ASSERT_EQ(state.SavedAccountCount, 4);
  EXPECT_EQ(state.SavedAccounts[3].Name, "TRES");
  EXPECT_EQ(Resolution::FindSavedAccount("dos"), 0);
}

// The label also becomes part of the test's name, where googletest accepts only letters, digits
// and underscores.
struct DamagedStore {
  const char* what;
  std::string bytes;
  int number;  // in the box
};

// googletest finds this by the parameter's type. Without it, a failure would print the raw bytes
// of the object instead of the label.
void PrintTo(const DamagedStore& d, std::ostream* os) {
  *os << d.what;
}

class UnreadableStore : public AccountsStore, public ::testing::WithParamInterface<DamagedStore> {};

TEST_P(UnreadableStore, IsMovedAsideWholeAndANewStoreIsWritten) {
  const DamagedStore& damaged = GetParam();
  folder_.WriteFile("INIT/accts.ini", damaged.bytes);
  Resolution::LoadSavedAccounts();

  // The copy must match byte for byte, since it is all that is left of the old accounts.
  EXPECT_EQ(folder_.ReadFile("INIT/accts.ini.bad"), damaged.bytes);
  EXPECT_EQ(Store(), "[CUENTAS]\r\nCANTIDAD=0\r\nSERIAL=-1234\r\n\r\n");
  EXPECT_EQ(ModeOf(folder_.Abs("INIT/accts.ini")), 0600u);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "Error #3 - Debes ejecutar el juego como Administrador - Linea: 3 - " +
                std::to_string(damaged.number) + " " + VbError::DescriptionFor(damaged.number) +
                "\r\nINIT/accts.ini no se pudo leer: se guard\xF3 aparte como "
                "INIT/accts.ini.bad.");
  const std::string log = folder_.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("INIT/accts.ini.bad"), std::string::npos) << log;

  // A new account is remembered in the new store.
  Resolution::SaveAccount("nuevo", "clave");
  Resolution::Accounts() = {};
  Resolution::LoadSavedAccounts();
  ASSERT_EQ(Resolution::Accounts().SavedAccountCount, 1);
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Name, "NUEVO");
  // Still the single box of the first load: the new store reads cleanly.
  EXPECT_EQ(boxes_.boxes().size(), 1u);
}

std::string Random(size_t n) {
  std::string out;
  // The fixed start value makes the bytes the same in every run. The top byte of each step is used
  // because the low bits of such a generator repeat after a short period.
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    out.push_back(static_cast<char>(x >> 24));
  }
  return out;
}

// Most cases expect 13, a type mismatch, because the count cannot be found or is no number. The
// section with 33000 keys expects 6, an overflow.
INSTANTIATE_TEST_SUITE_P(
    Damages, UnreadableStore,
    ::testing::Values(
        DamagedStore{"random_bytes", Random(300), 13},
        DamagedStore{"count_not_a_number",
                     "[CUENTAS]\r\nCANTIDAD=tres\r\nSERIAL=-1234\r\nNOMBRE1=UNO\r\n", 13},
        DamagedStore{"section_name_flipped",
                     "[CUENTQS]\r\nCANTIDAD=1\r\nSERIAL=-1234\r\nNOMBRE1=UNO\r\nCLAVE1=x\r\n", 13},
        DamagedStore{"cut_before_the_count", "[CUENTAS]\r\nCANT", 13},
        DamagedStore{"a_section_of_too_many_keys",
                     [] {
                       std::string s = "[CUENTAS]\r\n";
                       for (int i = 0; i < 33000; ++i) s += "K" + std::to_string(i) + "=1\r\n";
                       return s;
                     }(),
                     6}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AccountsStore, AnEarlierCopyIsNeverWrittenOver) {
  folder_.WriteFile("INIT/accts.ini", "primero");
  Resolution::LoadSavedAccounts();
  folder_.WriteFile("INIT/accts.ini", "segundo");
  Resolution::LoadSavedAccounts();
  EXPECT_EQ(folder_.ReadFile("INIT/accts.ini.bad"), "primero");
  EXPECT_EQ(folder_.ReadFile("INIT/accts.ini.bad2"), "segundo");
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  // The full stop after "bad2" belongs to the message. The box must name the copy made this time,
  // not the first one.
  EXPECT_NE(boxes_.boxes()[1].prompt.find("INIT/accts.ini.bad2."), std::string::npos);
}

TEST_F(AccountsStore, AnEmptyFileIsAnEmptyStore) {
  folder_.WriteFile("INIT/accts.ini", "");
  Resolution::LoadSavedAccounts();
  // A file of no bytes has nothing to rescue, so no copy is made and no box shown, unlike a file
  // whose text cannot be read.
  EXPECT_FALSE(folder_.Exists("INIT/accts.ini.bad"));
  EXPECT_EQ(Store(), "[CUENTAS]\r\nCANTIDAD=0\r\nSERIAL=-1234\r\n\r\n");
  // and it takes the next account
  Resolution::SaveAccount("Tester", "secreto");
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 1);
  EXPECT_NE(Store().find("NOMBRE1=TESTER\r\n"), std::string::npos);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AccountsStore, ASaveNeverWritesOverAStoreItCannotRead) {
  Resolution::LoadSavedAccounts();
  // The file is damaged after a good load, so the save can notice it only by reading the file
  // again before it writes.
  folder_.WriteFile("INIT/accts.ini", "[CUENTAS]\r\nCANTIDAD=?\r\nNOMBRE1=UNO\r\n");
  Resolution::SaveAccount("nuevo", "clave");
  EXPECT_EQ(Store(), "[CUENTAS]\r\nCANTIDAD=?\r\nNOMBRE1=UNO\r\n");
  // The account is not kept in memory either, so memory and file still agree after the refusal.
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 0);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "Error #4 - Ejecuta el juego como Administrador - Linea: 3 - 13 Type mismatch\r\n"
            "INIT/accts.ini no se pudo leer: no se escribe sobre \xE9l.");
}

}  // namespace
