// regsvr-helper run as a child process: registering, creating and unregistering fixture
// servers, its exit codes and the proof, on a channel of its own, that the entry point
// returned (whatever the library writes on its standard output), concurrent registrations,
// entry points that crash, hang or end the process, and stores that are FIFOs, not TOML or
// beside a planted link.
#include <dlfcn.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registration/ClassStore.h"
#include "platform/registration/Registration.h"
#include "tests/support/StoreFixture.h"
#include "tests/registration/fixtures/FixtureProbe.h"

namespace {

using regtest::Canonical;
using regtest::PythonKeyCount;
using regtest::PythonValue;
using regtest::TempStore;

// Generous: the limit only has to stop a helper that never ends.
constexpr int kPatientMs = 60'000;

// Starts the helper as a child process and judges each run by its exit code or signal, its proof
// text and its two captured streams, then by the store file it left. A TempStore built beforehand
// steers the test and the helper to the same store. In the proof, READY comes before the entry
// point is called and RETURNED with the status after it, so READY alone places the end of the
// process inside the entry point.
reg::HelperRun Helper(const std::vector<std::string>& args, int timeoutMs = kPatientMs) {
  return reg::RunRegistrationHelper(REGSVR_HELPER, args, timeoutMs);
}

// These ids are written out by hand so that an error in formatting a GUID or building a key cannot
// hide by appearing on both sides of a comparison. FixtureIdsMatchTheirText ties them to the
// constants of the fixtures.
const std::string kKeyA = "CLSID\\{0D3C1A52-7E44-4B1F-9A60-2B8C5E71F301}\\InprocServer32";
const std::string kKeyB = "CLSID\\{0D3C1A52-7E44-4B1F-9A60-2B8C5E71F302}\\InprocServer32";
const std::string kClsidA = "{0D3C1A52-7E44-4B1F-9A60-2B8C5E71F301}";
const std::string kIidProbe = "{6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}";

TEST(RegsvrHelper, FixtureIdsMatchTheirText) {
  EXPECT_EQ(FormatGuid(fixture::kClsidA), kClsidA);
  EXPECT_EQ(reg::InprocServerKey(fixture::kClsidA), kKeyA);
  EXPECT_EQ(reg::InprocServerKey(fixture::kClsidB), kKeyB);
  EXPECT_EQ(FormatGuid(fixture::kIidProbe), kIidProbe);
}

// Each step is a process of its own, so the only thing handed from registering to creating and on
// to unregistering is the store file. The order matters: creation works only between the other
// two.
TEST(RegsvrHelper, RegisterCreateUnregister) {
  TempStore temp;
  const reg::HelperRun registered = Helper({"register", REG_FIXTURE_A});
  EXPECT_EQ(registered.exitCode, 0) << registered.stderrText;
  EXPECT_EQ(registered.proofText, "READY\nRETURNED 0x00000000\n");
  EXPECT_EQ(registered.stdoutText, "");  // the proof is not on the standard output
  EXPECT_EQ(PythonValue(temp.path(), kKeyA), Canonical(REG_FIXTURE_A));
  EXPECT_EQ(PythonKeyCount(temp.path()), 1);

  // Asks first for the probe interface and then for the base interface, the one FormatGuid shows
  // for IID_IAvUnknown.
  for (const std::string& iid :
       {kIidProbe, std::string("{00000000-0000-0000-C000-000000000046}")}) {
    const reg::HelperRun created = Helper({"create", kClsidA, iid});
    EXPECT_EQ(created.exitCode, 0) << iid << ": " << created.stderrText;
    EXPECT_EQ(created.proofText, "READY\nRETURNED 0x00000000\n");
  }
  // An interface the class does not have.
  const reg::HelperRun noInterface =
      Helper({"create", kClsidA, "{11111111-2222-3333-4444-555555555555}"});
  EXPECT_EQ(noInterface.exitCode, reg::kHelperCreateFailed);
  EXPECT_EQ(noInterface.proofText, "READY\nRETURNED 0x80004002\n");  // E_NOINTERFACE
  EXPECT_NE(noInterface.stderrText.find("0x80004002"), std::string::npos) << noInterface.stderrText;

  const reg::HelperRun unregistered = Helper({"unregister", REG_FIXTURE_A});
  EXPECT_EQ(unregistered.exitCode, 0) << unregistered.stderrText;
  EXPECT_EQ(unregistered.proofText, "READY\nRETURNED 0x00000000\n");
  EXPECT_EQ(PythonValue(temp.path(), kKeyA), "<absent>");
  EXPECT_EQ(PythonKeyCount(temp.path()), 0);
  // The library file is still there, so this code comes from the missing entry alone.
  EXPECT_EQ(Helper({"create", kClsidA, kIidProbe}).exitCode, reg::kHelperClassNotRegistered);
}

TEST(RegsvrHelper, RegistersTheRealFileBehindALinkAndDotDot) {
  TempStore temp;
  temp.folder().MakeDir("links/sub");
  std::filesystem::create_symlink(REG_FIXTURE_B, temp.folder().Abs("links/alias.so"));
  // "sub/.." leads back to "links", where alias.so points to the fixture. The stored path must be
  // that of the fixture, or the entry would break as soon as the link is removed.
  const reg::HelperRun run = Helper({"register", temp.folder().Abs("links/sub/../alias.so")});
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(PythonValue(temp.path(), kKeyB), Canonical(REG_FIXTURE_B));
}

TEST(RegsvrHelper, ARelativePathInTheStoreIsRefused) {
  TempStore temp;
  // A bare file name of a library that exists. The entry is found, so the result is a failed
  // creation and not an unregistered class.
  const std::string file = std::filesystem::path(REG_FIXTURE_A).filename().string();
  ASSERT_TRUE(reg::ClassStore().SetDefault(kKeyA, file));
  const reg::HelperRun run = Helper({"create", kClsidA, kIidProbe});
  EXPECT_EQ(run.exitCode, reg::kHelperCreateFailed);
  EXPECT_EQ(run.proofText, "");  // refused before anything was loaded
  EXPECT_NE(run.stderrText.find("not an absolute path"), std::string::npos) << run.stderrText;
}

TEST(RegsvrHelper, ExitCodes) {
  TempStore temp;
  temp.folder().WriteFile("notalibrary.so", "just text\n");
  const std::string text = temp.folder().Abs("notalibrary.so");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string proofText;
  };
  // The rows follow a run from front to back: wrong arguments, a path that is relative or names no
  // regular file, a file the loader refuses, an entry point the library lacks, and one that
  // returns a failure. The proof stays empty until the entry point is about to be called, so just
  // one row has any.
  const Case cases[] = {
      {{}, reg::kHelperUsage, ""},
      {{"register"}, reg::kHelperUsage, ""},
      {{"register", REG_FIXTURE_A, "extra"}, reg::kHelperUsage, ""},
      {{"install", REG_FIXTURE_A}, reg::kHelperUsage, ""},
      {{"create", "not-a-guid", kIidProbe}, reg::kHelperUsage, ""},
      {{"create", kClsidA}, reg::kHelperUsage, ""},
      {{"register", ""}, reg::kHelperFileMissing, ""},
      {{"register", "relative/lib.so"}, reg::kHelperFileMissing, ""},
      {{"register", temp.folder().Abs("missing.so")}, reg::kHelperFileMissing, ""},
      {{"register", temp.folder().path()}, reg::kHelperFileMissing, ""},  // a folder
      {{"register", text}, reg::kHelperLoadFailed, ""},
      {{"unregister", REG_FIXTURE_FAIL}, reg::kHelperEntryMissing, ""},
      // SELFREG_E_CLASS, written out by hand.
      {{"register", REG_FIXTURE_FAIL}, reg::kHelperEntryFailed, "READY\nRETURNED 0x80040201\n"},
      {{"create", "{0D3C1A52-7E44-4B1F-9A60-2B8C5E71F3FF}", kIidProbe},
       reg::kHelperClassNotRegistered,
       ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    const reg::HelperRun run = Helper(c.args);
    EXPECT_TRUE(run.started) << shown;
    EXPECT_FALSE(run.timedOut) << shown;
    EXPECT_EQ(run.exitCode, c.exitCode) << shown << ": " << run.stderrText;
    EXPECT_EQ(run.proofText, c.proofText) << shown;
    // Every refusal before the entry point says why on stderr.
    if (c.proofText.empty()) {
      EXPECT_FALSE(run.stderrText.empty()) << shown;
    }
  }
}

TEST(RegsvrHelper, ALoadFailureShowsTheLoaderText) {
  TempStore temp;
  temp.folder().WriteFile("notalibrary.so", "just text\n");
  const std::string text = temp.folder().Abs("notalibrary.so");
  // The loader's own words for this file, from a dlopen made here.
  ASSERT_EQ(dlopen(text.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);
  const std::string loaderText = dlerror();
  // The helper gets the same absolute path as the dlopen above, so the loader's message, which may
  // name the file, can be searched for word for word.
  const reg::HelperRun run = Helper({"register", text});
  EXPECT_EQ(run.exitCode, reg::kHelperLoadFailed);
  EXPECT_NE(run.stderrText.find(loaderText), std::string::npos) << run.stderrText;
}

// A lost update depends on timing, so the race is run three times. Each round needs a new store: a
// key left from the round before would hide the loss.
TEST(RegsvrHelper, TwoHelpersRegisteringAtOnceKeepBothKeys) {
  for (int round = 0; round < 3; ++round) {
    TempStore temp;
    reg::HelperRun a, b;
    // Each thread fills its own HelperRun, and neither is read before both joins.
    std::thread first([&] { a = Helper({"register", REG_FIXTURE_A}); });
    std::thread second([&] { b = Helper({"register", REG_FIXTURE_B}); });
    first.join();
    second.join();
    EXPECT_EQ(a.exitCode, 0) << a.stderrText;
    EXPECT_EQ(b.exitCode, 0) << b.stderrText;
    EXPECT_EQ(PythonValue(temp.path(), kKeyA), Canonical(REG_FIXTURE_A)) << "round " << round;
    EXPECT_EQ(PythonValue(temp.path(), kKeyB), Canonical(REG_FIXTURE_B)) << "round " << round;
  }
}

TEST(RegsvrHelper, AnEntryPointThatCrashesEndsOnlyTheHelper) {
  TempStore temp;
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_ABORT});
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  // A process ended by a signal has no exit code, which is reported as -1 with the signal beside
  // it.
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.signal, SIGABRT);
  EXPECT_EQ(run.proofText, "READY\n");  // it died inside the entry point
  EXPECT_FALSE(temp.Exists());
  // The caller goes on: the next registration works.
  EXPECT_EQ(Helper({"register", REG_FIXTURE_A}).exitCode, 0);
}

// exit runs the handlers registered with atexit, while _exit skips them, so after _exit(0) the
// helper has no chance to change the code. An exit code of 0 can therefore not prove success, and
// the absent RETURNED line has to decide.
TEST(RegsvrHelper, AnEntryPointThatEndsTheProcessRegistersNothing) {
  const struct {
    const char* name;
    const char* library;
  } cases[] = {{"exit(0)", REG_FIXTURE_EXIT}, {"_exit(0)", REG_FIXTURE_QUICK_EXIT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempStore temp;
    const reg::HelperRun run = Helper({"register", c.library});
    EXPECT_FALSE(run.timedOut);
    // It died inside the entry point: no line says that the entry point returned.
    EXPECT_EQ(run.proofText, "READY\n");
    EXPECT_FALSE(reg::HelperSucceeded(run));
    EXPECT_FALSE(temp.Exists());
  }
  // exit() runs the helper's own exit handlers, so it leaves with a code of its own.
  TempStore temp;
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_EXIT});
  EXPECT_EQ(run.exitCode, reg::kHelperEntryEnded);
  EXPECT_NE(run.stderrText.find("DllRegisterServer ended the process"), std::string::npos)
      << run.stderrText;
}

// A pipe holds a limited amount, and a child that fills it waits until somebody reads. A caller
// that stopped reading once it had kept enough would leave the library stuck in its own output, so
// reading has to go on after the kept part is full.
TEST(RegsvrHelper, ALibraryThatWritesMegabytesBeforeItReturnsIsRegistered) {
  TempStore temp;
  const auto start = std::chrono::steady_clock::now();
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_LOUD});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(run.timedOut);
  // Cut short because this text can be 64 KiB long.
  EXPECT_EQ(run.exitCode, 0) << run.stderrText.substr(0, 200);
  EXPECT_EQ(run.proofText, "READY\nRETURNED 0x00000000\n");
  EXPECT_TRUE(reg::HelperSucceeded(run));
  EXPECT_EQ(PythonValue(temp.path(), kKeyA), Canonical(REG_FIXTURE_LOUD));
  // Both streams were read to their end, only their first 64 KiB kept.
  EXPECT_EQ(run.stdoutText.size(), size_t{64} * 1024);
  EXPECT_EQ(run.stderrText.size(), size_t{64} * 1024);
  // "registering" has 11 letters. Finding it at position 0 shows that the beginning of the output
  // was kept and not its tail.
  EXPECT_EQ(run.stdoutText.compare(0, 11, "registering"), 0) << run.stdoutText.substr(0, 40);
  // Far inside the installers' 10 s bound: the output never waited for room in a pipe.
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(RegsvrHelper, AProofWrittenByTheLibraryOnItsOutputProvesNothing) {
  TempStore temp;
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_FORGE});
  // It printed the success lines and ended the helper with code 0 before returning.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.stdoutText, "READY\nRETURNED 0x00000000\n");
  EXPECT_EQ(run.proofText, "READY\n");
  // No status at all is different from a failure status: nothing shows that the entry point came
  // back.
  EXPECT_EQ(reg::HelperReturnedStatus(run), std::nullopt);
  EXPECT_FALSE(reg::HelperSucceeded(run));
  EXPECT_FALSE(temp.Exists());

  // Only the whole proof counts: the two lines and nothing else, with the exit code that fits.
  reg::HelperRun made;
  made.started = true;
  made.exitCode = reg::kHelperOk;
  // A status counts only when it agrees with the exit code: zero with kHelperOk, SELFREG_E_CLASS
  // with kHelperEntryFailed. Crossing the two gives nothing. A missing READY, a missing final
  // newline or a repeated line also spoils the proof, so output cut off halfway is not taken for a
  // result.
  const struct {
    std::string proof;
    int exitCode;
    std::optional<int32_t> status;
  } cases[] = {
      {"READY\nRETURNED 0x00000000\n", reg::kHelperOk, S_OK},
      {"READY\nRETURNED 0x80040201\n", reg::kHelperEntryFailed, SELFREG_E_CLASS},
      {"READY\nRETURNED 0x80040201\n", reg::kHelperOk, std::nullopt},
      {"READY\nRETURNED 0x00000000\n", reg::kHelperEntryFailed, std::nullopt},
      {"RETURNED 0x00000000\n", reg::kHelperOk, std::nullopt},
      {"READY\nRETURNED 0x00000000", reg::kHelperOk, std::nullopt},
      {"READY\nRETURNED 0x00000000\nRETURNED 0x00000000\n", reg::kHelperOk, std::nullopt},
      {"READY\nREADY\nRETURNED 0x00000000\n", reg::kHelperOk, std::nullopt},
      {"READY\nRETURNED 0x0000000a\n", reg::kHelperEntryFailed, std::nullopt},
      {"", reg::kHelperOk, std::nullopt},
  };
  for (const auto& c : cases) {
    made.proofText = c.proof;
    made.exitCode = c.exitCode;
    EXPECT_EQ(reg::HelperReturnedStatus(made), c.status) << c.proof << " exit " << c.exitCode;
  }
}

TEST(RegsvrHelper, RunByHandItSaysNothingOnSuccessAndItsReasonsOnError) {
  TempStore temp;
  // Single quotes keep the shell from touching the text, which works only as long as the text
  // holds no single quote itself.
  const auto quote = [](const std::string& s) { return "'" + s + "'"; };
  int status = -1;
  // No proof channel asked for: nothing on the standard output, none on the standard error.
  EXPECT_EQ(testsupport::RunCommand(
                quote(REGSVR_HELPER) + " register " + quote(REG_FIXTURE_A) + " 2>&1", &status),
            "");
  EXPECT_EQ(status, reg::kHelperOk);
  EXPECT_EQ(PythonValue(temp.path(), kKeyA), Canonical(REG_FIXTURE_A));
  const std::string missing = temp.folder().Abs("missing.so");
  EXPECT_EQ(testsupport::RunCommand(
                quote(REGSVR_HELPER) + " register " + quote(missing) + " 2>/dev/null", &status),
            "");
  EXPECT_EQ(status, reg::kHelperFileMissing);
  // Redirections apply from left to right: standard error first joins the captured output, then
  // standard output alone is thrown away. In the other order both would be lost.
  EXPECT_EQ(testsupport::RunCommand(
                quote(REGSVR_HELPER) + " register " + quote(missing) + " 2>&1 >/dev/null", &status),
            "not a regular file: " + missing + "\n");

  // A proof channel must be an open descriptor other than the standard streams.
  for (const char* fd : {"0", "1", "2", "9", "x", "3x", ""}) {
    // "9>&-" closes descriptor 9 for the helper, so the row "9" is a well-formed number that is
    // not open. "3x" starts like a number but must be refused as a whole.
    EXPECT_EQ(
        testsupport::RunCommand(quote(REGSVR_HELPER) + " --proof-fd '" + std::string(fd) +
                                    "' register " + quote(REG_FIXTURE_A) + " 9>&- 2>/dev/null",
                                &status),
        "")
        << fd;
    EXPECT_EQ(status, reg::kHelperUsage) << fd;
  }
  // Given one, the proof goes there and only there.
  EXPECT_EQ(testsupport::RunCommand(quote(REGSVR_HELPER) + " --proof-fd 9 register " +
                                        quote(REG_FIXTURE_A) + " 9>&1 >/dev/null 2>/dev/null",
                                    &status),
            "READY\nRETURNED 0x00000000\n");
  EXPECT_EQ(status, reg::kHelperOk);
}

TEST(RegsvrHelper, ALinkPlantedAsTheStoreLockIsNotFollowed) {
  TempStore temp;
  temp.folder().MakeDir("store");
  const std::string lock = temp.path() + ".lock";
  ASSERT_EQ(symlink(temp.folder().Abs("made-through-link").c_str(), lock.c_str()), 0);
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_A});
  // The entry point ran and returned, but the store had turned the write down. The refusal travels
  // as SELFREG_E_CLASS in the proof, as this exit code, and as the store's own line on the
  // helper's standard error.
  EXPECT_EQ(run.exitCode, reg::kHelperEntryFailed);
  EXPECT_EQ(run.proofText, "READY\nRETURNED 0x80040201\n");  // SELFREG_E_CLASS
  EXPECT_NE(
      run.stderrText.find("class store: " + lock + " is not a regular file; nothing written\n"),
      std::string::npos)
      << run.stderrText;
  EXPECT_FALSE(temp.folder().Exists("made-through-link"));
  EXPECT_FALSE(temp.Exists());
}

TEST(RegsvrHelper, AStoreThatIsAFifoIsReportedAtOnce) {
  TempStore temp;
  temp.folder().MakeDir("store");
  ASSERT_EQ(mkfifo(temp.path().c_str(), 0600), 0);
  // Kept without its newline because the create run is only required to contain this text, while
  // the register run must print it as a complete line.
  const std::string line = "class store: " + temp.path() + " is not a regular file; left alone";
  // Bounded well below the installers' 10 s: a helper blocked opening the FIFO is cut off.
  const reg::HelperRun registered = Helper({"register", REG_FIXTURE_A}, 5000);
  EXPECT_FALSE(registered.timedOut);
  EXPECT_EQ(registered.exitCode, reg::kHelperEntryFailed);
  EXPECT_NE(registered.stderrText.find(line + "\n"), std::string::npos) << registered.stderrText;

  const reg::HelperRun created = Helper({"create", kClsidA, kIidProbe}, 5000);
  EXPECT_FALSE(created.timedOut);
  // A store that cannot be read counts as empty, so the class is simply not registered; the text
  // on standard error gives the real cause.
  EXPECT_EQ(created.exitCode, reg::kHelperClassNotRegistered);
  EXPECT_NE(created.stderrText.find(line), std::string::npos) << created.stderrText;
  struct stat st;
  ASSERT_EQ(lstat(temp.path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(RegsvrHelper, AStoreThatRefusesChangesIsReported) {
  TempStore temp;
  temp.folder().MakeDir("store");
  // The folder is frozen while still empty, so the helper can make neither a lock file nor a store
  // in it. The path named in its message is that of a store that does not exist yet.
  regtest::Frozen frozen(temp.folder().Abs("store"));
  if (!frozen.Holds()) GTEST_SKIP() << "nothing here makes a folder refuse changes";
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_A});
  EXPECT_EQ(run.exitCode, reg::kHelperEntryFailed);
  EXPECT_EQ(run.proofText, "READY\nRETURNED 0x80040201\n");  // SELFREG_E_CLASS
  EXPECT_NE(run.stderrText.find("class store: " + temp.path() + " cannot be written; left alone\n"),
            std::string::npos)
      << run.stderrText;
  EXPECT_FALSE(temp.Exists());
}

TEST(RegsvrHelper, AStoreThatIsNotTomlIsMovedAsideAndSaysSo) {
  TempStore temp;
  temp.folder().MakeDir("store");
  temp.folder().WriteFile("store/classes.toml", "not = = toml\n");
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_A});
  // An unreadable store does not make registration fail. The helper starts a new one and mentions
  // the move on standard error, so a message there is no sign of failure by itself.
  EXPECT_EQ(run.exitCode, 0) << run.stderrText;
  EXPECT_EQ(run.proofText, "READY\nRETURNED 0x00000000\n");
  EXPECT_NE(run.stderrText.find("class store: " + temp.path() + " was not TOML; moved aside to " +
                                temp.path() + ".bad\n"),
            std::string::npos)
      << run.stderrText;
  EXPECT_EQ(temp.folder().ReadFile("store/classes.toml.bad"), "not = = toml\n");
  EXPECT_EQ(PythonValue(temp.path(), kKeyA), Canonical(REG_FIXTURE_A));
}

TEST(RegsvrHelper, AnEntryPointThatHangsIsKilledAndReaped) {
  TempStore temp;
  const reg::HelperRun run = Helper({"register", REG_FIXTURE_HANG}, 1000);
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.timedOut);
  // The kill at the time limit shows up like any other signal, so timedOut is needed to tell it
  // from a library that crashed.
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_EQ(run.proofText, "READY\n");  // the time ran out inside the entry point
  // Nothing is left to reap: no child of this process remains.
  errno = 0;
  // With WNOHANG, waitpid returns 0 while a child is still running and the child's id if one is
  // waiting to be reaped. Only -1 with ECHILD means that there is none. errno is cleared first so
  // that an old value cannot pass, and the check holds only while this process has no other
  // children.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(RegsvrHelper, AProgramThatCannotStartIsReported) {
  testsupport::TempClientFolder temp;
  const reg::HelperRun run = reg::RunRegistrationHelper(temp.Abs("no-such-helper"), {}, 1000);
  // The exit code is -1 after a signal too, so "started" is what tells a program that never ran
  // from one that was killed.
  EXPECT_FALSE(run.started);
  EXPECT_EQ(run.exitCode, -1);
}

}  // namespace
