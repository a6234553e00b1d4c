// The per-user settings store under the user's configuration folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

// Sets or clears an environment variable while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty old_ means the variable was unset before, so it is unset again rather than left as
    // an empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept and the destructor reads it again, so the name must outlive this
  // object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

const char kApp[] = "VeltrimOnlineCliente";

TEST(Settings, StoredUnderXdgConfigHome) {
  testsupport::TempClientFolder dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", dir.Abs("config"));
  sys::SaveSetting(kApp, "Init", "Path", "/games/brannoch/");
  EXPECT_EQ(dir.ReadFile("config/VeltrimOnlineCliente/settings.ini"),
            "[Init]\r\nPath=/games/brannoch/\r\n");
  // Saving Path again replaces its value in place, Lang joins the existing section, and Audio
  // opens a new section at the end.
  sys::SaveSetting(kApp, "Init", "Path", "/other/");
  sys::SaveSetting(kApp, "Init", "Lang", "es");
  sys::SaveSetting(kApp, "Audio", "On", "1");
  EXPECT_EQ(dir.ReadFile("config/VeltrimOnlineCliente/settings.ini"),
            "[Init]\r\nPath=/other/\r\nLang=es\r\n[Audio]\r\nOn=1\r\n");
  struct stat st;
  ASSERT_EQ(stat(dir.Abs("config/VeltrimOnlineCliente").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Section and key match whatever their case: "init" and "path" find what was saved as Init and
  // Path.
  EXPECT_EQ(sys::GetSetting(kApp, "init", "path", "none"), "/other/");
  EXPECT_EQ(sys::GetSetting(kApp, "Init", "Missing", "none"), "none");
  EXPECT_EQ(sys::GetSetting("OtherApp", "Init", "Path", "none"), "none");
}

TEST(Settings, FallsBackToHomeConfig) {
  testsupport::TempClientFolder dir;
  ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv home("HOME", dir.path());
  sys::SaveSetting(kApp, "Init", "Path", "/x/");
  EXPECT_EQ(dir.ReadFile(".config/VeltrimOnlineCliente/settings.ini"), "[Init]\r\nPath=/x/\r\n");
  EXPECT_EQ(sys::GetSetting(kApp, "Init", "Path", ""), "/x/");
}

TEST(Settings, WithoutAHomeNothingHappens) {
  ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  // With neither variable there is no folder to use, so saving must stay silent and reading must
  // give the caller's default.
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_NO_THROW(sys::SaveSetting(kApp, "Init", "Path", "/x/"));
  EXPECT_EQ(sys::GetSetting(kApp, "Init", "Path", "def"), "def");
}

}  // namespace
