// The remembered accounts store: sealed passwords, the machine binding, rewrites and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "client/core/Resolution.h"
#include "client/core/Resolution_Accounts.h"
#include "tests/support/Seams.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AccountsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeDir("INIT");
    folder_.MakeDir("xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    if (old != nullptr) oldXdg_ = old;
    hadXdg_ = old != nullptr;
    setenv("XDG_DATA_HOME", folder_.Abs("xdg").c_str(), 1);
    Resolution::SetMachineSerialForTests("-1234");
    Resolution::Accounts() = {};
  }
  void TearDown() override {
    Resolution::SetMachineSerialForTests(std::nullopt);
    Resolution::Accounts() = {};
    if (hadXdg_) {
      setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  std::string Store() const { return folder_.ReadFile("INIT/accts.ini"); }
  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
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
  EXPECT_EQ(Store(), "[CUENTAS]\r\nCANTIDAD=0\r\nSERIAL=-1234\r\n\r\n");
  EXPECT_EQ(ModeOf(folder_.Abs("INIT/accts.ini")), 0600u);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AccountsStore, PasswordsComeBackUnchangedThroughAFreshLoad) {
  std::string high;
  for (int c = 128; c <= 255; ++c) high += static_cast<char>(c);
  const std::vector<std::string> passwords = {
      "", "=", "[x]", high, std::string(64, 'k'), std::string("a\0b", 3)};
  Resolution::LoadSavedAccounts();
  for (size_t i = 0; i < passwords.size(); ++i) {
    Resolution::SaveAccount("cuenta" + std::to_string(i), passwords[i]);
  }
  ASSERT_TRUE(boxes_.boxes().empty());
  // Nothing readable of the passwords is in the store.
  EXPECT_EQ(Store().find("[x]"), std::string::npos);

  Resolution::Accounts() = {};
  Resolution::LoadSavedAccounts();
  ASSERT_EQ(Resolution::Accounts().SavedAccountCount, passwords.size());
  for (size_t i = 0; i < passwords.size(); ++i) {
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
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 1);
  EXPECT_EQ(ModeOf(Resolution::AccountsKeyPath()), 0600u);
  EXPECT_EQ(ModeOf(folder_.Abs("fresh/.local/share/brannoch")), 0700u);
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

  Resolution::SaveAccount("tester", "tres");
  const std::vector<std::string> a = Lines(before), b = Lines(Store());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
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
  EXPECT_NE(Store().find("CANTIDAD=0\r\n"), std::string::npos);
  EXPECT_NE(Store().find("SERIAL=-1234\r\n"), std::string::npos);
  EXPECT_EQ(Store().find("AJENO"), std::string::npos);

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
  const size_t at = text.find("CLAVE1=") + 7;
  text[at] = text[at] == 'A' ? 'B' : 'A';  // one bit of the nonce: the tag fails
  folder_.WriteFile("INIT/accts.ini", text);
  Resolution::LoadSavedAccounts();
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Password, "");

  Resolution::SaveAccount("Tester", "secreto");
  ASSERT_EQ(::unlink(Resolution::AccountsKeyPath().c_str()), 0);
  Resolution::LoadSavedAccounts();
  EXPECT_EQ(Resolution::Accounts().SavedAccounts[1].Password, "");
  EXPECT_EQ(Resolution::DecipherPassword("not base64!"), "");
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(AccountsStore, TheTwoHundredFiftySixthAccountIsRefused) {
  Resolution::LoadSavedAccounts();
  for (int i = 1; i <= 255; ++i) Resolution::SaveAccount("c" + std::to_string(i), "p");
  ASSERT_TRUE(boxes_.boxes().empty());
  const std::string before = Store();
  Resolution::SaveAccount("uno-mas", "p");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "Error #4 - Ejecuta el juego como Administrador - Linea: 3 - 6 Overflow");
  EXPECT_EQ(Store(), before);
  EXPECT_EQ(Resolution::Accounts().SavedAccountCount, 255);
}

TEST_F(AccountsStore, ANameWithALineBreakCannotForgeKeys) {
  Resolution::LoadSavedAccounts();
  Resolution::SaveAccount("malo\r\nCANTIDAD=9", "p");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt.rfind("Error #4 - ", 0), 0u);
  EXPECT_EQ(boxes_.boxes()[0].prompt.find("malo"), std::string::npos);
  EXPECT_EQ(Store().find("CANTIDAD=9"), std::string::npos);
}

}  // namespace
