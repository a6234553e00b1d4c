// The class store: where it lives, the file it writes, key matching, limits, unparsable
// stores, stores that are not regular files, stores whose file or folder refuses changes, links
// planted beside the store, the writers' lock and concurrent writers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registration/ClassStore.h"
#include "tests/support/StoreFixture.h"

namespace {

using regtest::PythonKeyCount;
using regtest::PythonValue;
using regtest::ScopedEnv;
using regtest::TempStore;

// Drives reg::ClassStore against files in temporary folders. What it wrote is checked two ways:
// through its own GetDefault, and through PythonValue and PythonKeyCount, which read the file
// apart from the ClassStore object. Most tests build a TempStore first and then a default
// ClassStore that must land on temp.path(), so that order matters. Tests of refused writes compare
// the file with its earlier bytes, and tests of warnings capture standard error around the call
// that should print them.
const std::string kKey = "CLSID\\{805B1811-A6F9-440D-AD78-6E0FF100D854}\\InprocServer32";

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so without the sort two listings of an unchanged folder
  // could compare unequal.
  std::sort(names.begin(), names.end());
  return names;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits: a regular file
// with st_mode 0100600 gives 0600. A path that cannot be examined gives 0, which matches none of
// the modes expected below.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The store variable names the file itself and wins over the rest. XDG_DATA_HOME names a folder to
// which brannoch/classes.toml is added, and HOME comes last, with .local/share in between. An
// empty variable counts as one that is not set, so the second row falls through to XDG_DATA_HOME
// and the fifth to HOME.
TEST(ClassStorePath, FollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> store, xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/t/mine.toml", "/x", "/h", "/t/mine.toml"},
      {"", "/x/data", "/h", "/x/data/brannoch/classes.toml"},
      {std::nullopt, "/x/data", "/h", "/x/data/brannoch/classes.toml"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/brannoch/classes.toml"},
      {std::nullopt, "", "/home/u", "/home/u/.local/share/brannoch/classes.toml"},
      // A relative XDG_DATA_HOME is not valid and is ignored.
      {std::nullopt, "rel/data", "/home/u", "/home/u/.local/share/brannoch/classes.toml"},
  };
  for (const Case& c : cases) {
    // All three variables are given a state in each round, so no row inherits a setting from the
    // row before or from the shell that started the tests.
    ScopedEnv store(reg::kClassStoreVariable, c.store);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(reg::DefaultClassStorePath(), c.expected) << c.expected;
    EXPECT_EQ(reg::ClassStore().path(), c.expected);
  }
}

TEST(ClassStore, FirstWriteMakesAPrivateFolderAndFile) {
  testsupport::TempClientFolder temp;
  // With this variable still set, it would win over XDG_DATA_HOME and the write would land outside
  // the temporary folder.
  ScopedEnv store(reg::kClassStoreVariable, std::nullopt);
  ScopedEnv xdg("XDG_DATA_HOME", temp.Abs("xdg"));
  const std::string file = temp.Abs("xdg/brannoch/classes.toml");

  reg::ClassStore classes;
  ASSERT_EQ(classes.path(), file);
  EXPECT_FALSE(classes.GetDefault(kKey).has_value());  // no store yet
  ASSERT_TRUE(classes.SetDefault(kKey, "/home/u/game/Aveloth.Network.so"));

  // Neither folder existed before SetDefault, so these are the modes the store gave to both levels
  // it had to create: full access for the owner and no bits for group or others.
  EXPECT_EQ(ModeOf(temp.Abs("xdg")), 0700u);
  EXPECT_EQ(ModeOf(temp.Abs("xdg/brannoch")), 0700u);
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(PythonValue(file, kKey), "/home/u/game/Aveloth.Network.so");
  EXPECT_EQ(PythonKeyCount(file), 1);
  EXPECT_EQ(classes.GetDefault(kKey), "/home/u/game/Aveloth.Network.so");
  // Only the store and its lock file are left beside each other: no temporary file.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(temp.Abs("xdg/brannoch"))) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"classes.toml", "classes.toml.lock"}));
}

// Writes two entries and then looks them up under other spellings. The same folding and trimming
// must apply on writing and on reading, otherwise a key stored with a trailing backslash could not
// be found without it.
TEST(ClassStore, KeysMatchIgnoringAsciiCaseAndOneTrailingBackslash) {
  TempStore temp;
  reg::ClassStore classes;
  ASSERT_TRUE(classes.SetDefault("CLSID\\{ABC}\\InprocServer32\\", "/lib/a.so"));
  // The accent is spelled as its UTF-8 bytes C3 A9. The capital letter in the table below is C3
  // 89: its bytes lie outside ASCII, so they are compared as they stand and the lookup finds
  // nothing.
  ASSERT_TRUE(classes.SetDefault("Cl\xC3\xA9", "accent"));  // "Clé"
  // Stored without the trailing "\".
  EXPECT_EQ(PythonValue(temp.path(), "CLSID\\{ABC}\\InprocServer32"), "/lib/a.so");

  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"CLSID\\{ABC}\\InprocServer32", "/lib/a.so"},
      {"clsid\\{abc}\\inprocserver32", "/lib/a.so"},
      {"CLSID\\{abc}\\INPROCSERVER32\\", "/lib/a.so"},
      {"CLSID\\{ABC}\\InprocServer32\\\\", std::nullopt},  // only one "\" is dropped
      {"CLSID\\{ABC}\\InprocServer3", std::nullopt},
      {"CLSID\\{ABC}", std::nullopt},  // a parent key has no value of its own
      {"CL\xC3\xA9", "accent"},        // ASCII letters fold
      {"CL\xC3\x89", std::nullopt},    // "É" is not "é": only ASCII folds
  };
  for (const Case& c : cases) EXPECT_EQ(classes.GetDefault(c.key), c.value) << c.key;

  // Replacing through another spelling keeps one entry, in its first spelling.
  ASSERT_TRUE(classes.SetDefault("clsid\\{abc}\\INPROCSERVER32", "/lib/b.so"));
  // The two are the {ABC} key and the accented one. A count of 3 would mean that the new spelling
  // was added beside the old one.
  EXPECT_EQ(PythonKeyCount(temp.path()), 2);
  EXPECT_EQ(PythonValue(temp.path(), "CLSID\\{ABC}\\InprocServer32"), "/lib/b.so");
}

// Backslashes pass through two layers here. In the double-quoted TOML key, four in the C++ source
// become two in the file and one after TOML unescaping. The single-quoted TOML key is taken
// literally, so two in the source are enough. Both keys end up with single backslashes, like the
// ones looked up.
TEST(ClassStore, ReadsAStoreWrittenByHand) {
  TempStore temp;
  temp.folder().MakeDir("store");
  // Both TOML string kinds, a key that differs only in case from the lookup, and values that
  // are not strings (ignored).
  temp.folder().WriteFile("store/classes.toml",
                          "# made by hand\n"
                          "[keys]\n"
                          "\"CLSID\\\\{A}\\\\InprocServer32\" = \"/x/a.so\"\n"
                          "'CLSID\\{B}\\InprocServer32' = '/x/b.so'\n"
                          "\"Number\" = 7\n");
  reg::ClassStore classes;
  EXPECT_EQ(classes.GetDefault("clsid\\{a}\\inprocserver32"), "/x/a.so");
  EXPECT_EQ(classes.GetDefault("CLSID\\{B}\\InprocServer32"), "/x/b.so");
  EXPECT_FALSE(classes.GetDefault("Number").has_value());
}

// Five keys go in and three come out: the key itself, its child and a grandchild whose direct
// parent was never stored. The delete uses lower case and a trailing backslash, so it must fold
// and trim as lookups do. "clsid\{ab}" parts from "clsid\{a}" right after the "a", so that branch
// stays.
TEST(ClassStore, DeleteTreeRemovesTheKeyAndEverythingBelowIt) {
  TempStore temp;
  reg::ClassStore classes;
  for (const char* key : {"CLSID\\{A}", "CLSID\\{A}\\InprocServer32", "CLSID\\{A}\\Sub\\Deeper",
                          "CLSID\\{AB}\\InprocServer32", "Other"}) {
    ASSERT_TRUE(classes.SetDefault(key, "v")) << key;
  }
  ASSERT_TRUE(classes.DeleteTree("clsid\\{a}\\"));
  EXPECT_EQ(PythonKeyCount(temp.path()), 2);
  EXPECT_EQ(PythonValue(temp.path(), "CLSID\\{AB}\\InprocServer32"), "v");  // a sibling, not below
  EXPECT_EQ(PythonValue(temp.path(), "Other"), "v");
  EXPECT_FALSE(classes.GetDefault("CLSID\\{A}\\Sub\\Deeper").has_value());
  // Nothing to delete is not a failure.
  EXPECT_TRUE(classes.DeleteTree("CLSID\\{A}"));
}

// Each length limit is tried on both sides: a key of 1024 characters and a value of 4096 are
// accepted, one more of either is refused.
TEST(ClassStore, RefusesKeysAndValuesBeyondItsLimits) {
  TempStore temp;
  reg::ClassStore classes;
  ASSERT_TRUE(classes.SetDefault("Existing", "value"));
  const std::string before = temp.Read();

  EXPECT_TRUE(classes.SetDefault(std::string(1024, 'k'), "v"));
  EXPECT_TRUE(classes.SetDefault("LongValue", std::string(4096, 'v')));
  // Reading the longest value back shows that it was stored whole and not cut to fit.
  EXPECT_EQ(classes.GetDefault("LongValue"), std::string(4096, 'v'));
  const std::string afterAccepted = temp.Read();

  struct Case {
    std::string key, value;
  };
  // The two strings with a NUL need explicit lengths, because a std::string made from the bare
  // literal would stop at the NUL: 3 + 1 + 3 = 7 and 3 + 1 + 5 = 9. The byte E9 opens a three-byte
  // UTF-8 sequence that never continues, and C0 AF spells "/" in two bytes where UTF-8 allows only
  // one.
  const Case refused[] = {
      {std::string(1025, 'k'), "v"},
      {"Key", std::string(4097, 'v')},
      {"", "v"},
      {"\\", "v"},  // empty once the trailing "\" goes
      {std::string("Nul\0Key", 7), "v"},
      {"Key", std::string("nul\0value", 9)},
      {"Key", "caf\xE9"},    // a Windows-1252 byte, not UTF-8
      {"Key\xC0\xAF", "v"},  // an overlong form
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(classes.SetDefault(c.key, c.value)) << c.key.size() << " " << c.value.size();
  }
  // An empty key is an error here and does not stand for the whole store; the comparison below
  // shows that nothing was removed.
  EXPECT_FALSE(classes.DeleteTree(""));
  EXPECT_FALSE(classes.GetDefault(std::string(1025, 'k')).has_value());
  // The snapshot was taken after the last accepted write, so equality means that none of the
  // refused calls touched the file. The inequality below shows that Read does notice a change.
  EXPECT_TRUE(temp.Read() == afterAccepted);
  EXPECT_NE(before, afterAccepted);
}

// A store of exactly `bytes` bytes, laid out as the store writes it: "[keys]", then lines
// k000 = "xxx…" of about 4 KiB (the last one shorter to fill up).
std::string BigStore(size_t bytes) {
  std::string text = "[keys]\n";
  // A pass adds at most 4010 bytes and never more than the room left, so the text ends exactly at
  // the requested size. For 1048576 bytes, the 7-byte header and 261 full lines make 1046617, and
  // the last line, k261, fills the remaining 1959 with 1949 letters. Three digits are therefore
  // enough for the sizes used here.
  for (int i = 0; text.size() < bytes; ++i) {
    char key[16];
    snprintf(key, sizeof key, "k%03d", i);
    const size_t overhead = std::string(key).size() + 6;  // ' = "', '"', newline
    const size_t room = bytes - text.size();
    // The loop condition leaves at least one byte of room, so room - 1 cannot wrap around. With 3
    // bytes left, the old newline turns into a blank and two blanks and a new newline follow:
    // exactly 3 bytes more, and still valid TOML.
    if (room < overhead) {
      text.back() = ' ';  // too small for another line: pad with blanks before the newline
      text += std::string(room - 1, ' ') + "\n";
      break;
    }
    // The type is spelled out for std::min because 4000 is an int while the other operand is a
    // size_t. The subtraction cannot wrap, since shorter room was handled above; room equal to the
    // overhead gives an empty value.
    text += std::string(key) + " = \"" + std::string(std::min<size_t>(4000, room - overhead), 'x') +
            "\"\n";
  }
  return text;
}

// The file starts 1000 bytes under the limit. A value of 2000 is allowed by itself but would push
// the file over, so the write is refused as a whole. A one-letter value still fits, which shows
// that the refusal depends on the resulting size and does not stick to the object.
TEST(ClassStore, NeverWritesAFileAboveOneMebibyte) {
  TempStore temp;
  temp.folder().MakeDir("store");
  const std::string big = BigStore(1024 * 1024 - 1000);
  ASSERT_EQ(big.size(), 1024u * 1024u - 1000u);
  temp.folder().WriteFile("store/classes.toml", big);
  reg::ClassStore classes;
  // Makes sure that the built text is really read. If it were taken for an empty store, the writes
  // below would say nothing about the size limit.
  ASSERT_EQ(classes.GetDefault("k000"), std::string(4000, 'x'));

  EXPECT_FALSE(classes.SetDefault("one more", std::string(2000, 'y')));
  EXPECT_TRUE(temp.Read() == big);  // untouched (compared whole: too long to print)
  EXPECT_TRUE(classes.SetDefault("small", "y"));
  const std::string after = temp.Read();
  EXPECT_GT(after.size(), 1024u * 1024u - 1000u);
  EXPECT_LE(after.size(), 1024u * 1024u);
  EXPECT_EQ(PythonValue(temp.path(), "small"), "y");
}

// The limit is inclusive: 1048577 bytes read as empty, 1048576 are read in full.
TEST(ClassStore, AFileAboveOneMebibyteReadsAsEmpty) {
  TempStore temp;
  temp.folder().MakeDir("store");
  const std::string text = BigStore(1024 * 1024 + 1);
  temp.folder().WriteFile("store/classes.toml", text);
  EXPECT_EQ(PythonValue(temp.path(), "k000"), std::string(4000, 'x'));  // valid TOML all the same
  EXPECT_FALSE(reg::ClassStore().GetDefault("k000").has_value());
  // One byte less is read.
  temp.folder().WriteFile("store/classes.toml", BigStore(1024 * 1024));
  EXPECT_EQ(reg::ClassStore().GetDefault("k000"), std::string(4000, 'x'));
}

// The three texts fail at different stages: the first breaks TOML syntax, the second makes "keys"
// a number where a table is needed, and the third holds a byte that is not UTF-8. All must be
// treated alike.
TEST(ClassStore, AnUnparsableStoreReadsAsEmptyAndIsMovedAsideOnTheNextWrite) {
  for (const std::string& bad : {std::string("[keys]\n\"A\" = = \"broken\n"),
                                 std::string("keys = 3\n"),  // parses, but not our layout
                                 std::string("[keys]\n\"A\" = \"caf\xE9\"\n")}) {
    TempStore temp;
    temp.folder().MakeDir("store");
    temp.folder().WriteFile("store/classes.toml", bad);
    reg::ClassStore classes;
    EXPECT_FALSE(classes.GetDefault("A").has_value());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(classes.DeleteTree("A"));  // no change: the store stays where it is
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(temp.Read(), bad);

    // Moving it aside is said in one line.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(classes.SetDefault("B", "/new"));
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "class store: " + temp.path() + " was not TOML; moved aside to " + temp.path() + ".bad\n");
    // The old bytes survive under the new name. The count of 1 below shows that the new store
    // starts out empty and takes over nothing from the unreadable one.
    EXPECT_EQ(temp.folder().ReadFile("store/classes.toml.bad"), bad);
    EXPECT_EQ(PythonKeyCount(temp.path()), 1);
    EXPECT_EQ(PythonValue(temp.path(), "B"), "/new");
    EXPECT_EQ(classes.GetDefault("B"), "/new");
  }
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing. Both calls
// therefore run inside ReturnsWithoutAWriter, whose result tells whether the call came back by
// itself. A folder takes the same route and must give the same answers.
TEST(ClassStore, AStoreThatIsNotARegularFileIsNeitherWaitedForNorReplaced) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
    TempStore temp;
    temp.folder().MakeDir("store");
    if (fifo) {
      ASSERT_EQ(mkfifo(temp.path().c_str(), 0600), 0);
    } else {
      temp.folder().MakeDir("store/classes.toml");
    }
    reg::ClassStore classes;
    // Starts with a value that GetDefault must overwrite, as "written" does below with true, so a
    // call that never finished cannot pass for the expected result.
    std::optional<std::string> value = "unset";
    EXPECT_TRUE(
        regtest::ReturnsWithoutAWriter(temp.path(), [&] { value = classes.GetDefault("A"); }));
    EXPECT_EQ(value, std::nullopt);

    bool written = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(regtest::ReturnsWithoutAWriter(temp.path(),
                                               [&] { written = classes.SetDefault("A", "1"); }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "class store: " + temp.path() + " is not a regular file; left alone\n");
    EXPECT_FALSE(written);
    struct stat st;
    ASSERT_EQ(lstat(temp.path().c_str(), &st), 0);
    // A writer that renamed a finished file over this path would turn the FIFO into a regular
    // file, so the type itself has to be checked.
    EXPECT_EQ(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
    EXPECT_FALSE(temp.folder().Exists("store/classes.toml.bad"));
  }
}

// The cases freeze either the store file or its folder, with and without a lock file already
// there, and expect the same message from all four. A refused write must leave the content, the
// folder listing and the readers' view as they were.
TEST(ClassStore, AStoreWhoseFileOrFolderRefusesChangesIsLeftAloneAndSaysSo) {
  const struct {
    const char* name;
    const char* frozen;  // relative to the temporary folder
    bool lockMade;       // a writer made the lock file before the store was frozen
    const char* text;    // the store's content
  } cases[] = {
      {"the file", "store/classes.toml", true, "[keys]\nA = \"1\"\n"},
      {"the file, not TOML", "store/classes.toml", true, "not = = toml\n"},
      {"the folder", "store", true, "[keys]\nA = \"1\"\n"},
      {"the folder, no lock yet", "store", false, "[keys]\nA = \"1\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempStore temp;
    temp.folder().MakeDir("store");
    if (c.lockMade) {
      // Only the lock file left by this write matters; the entry "Z" is overwritten by the next
      // WriteFile.
      ASSERT_TRUE(reg::ClassStore().SetDefault("Z", "0"));
    }
    temp.folder().WriteFile("store/classes.toml", c.text);
    const std::vector<std::string> before = Listing(temp.folder().Abs("store"));
    // Freezing comes after all the preparation, which itself has to change the folder. GTEST_SKIP
    // leaves the whole test, so the remaining cases are not tried either.
    regtest::Frozen frozen(temp.folder().Abs(c.frozen));
    if (!frozen.Holds()) GTEST_SKIP() << "nothing here makes a file or folder refuse changes";

    reg::ClassStore classes;
    const bool toml = std::string(c.text).starts_with("[keys]");
    // Removing from a store that is not TOML changes nothing, so writes nothing.
    for (const bool set : toml ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
      testing::internal::CaptureStderr();
      // "A" is present in the TOML cases, so setting and deleting both need a real change. The
      // refused set leaves it in place for the delete that follows.
      EXPECT_FALSE(set ? classes.SetDefault("A", "2") : classes.DeleteTree("A"));
      EXPECT_EQ(testing::internal::GetCapturedStderr(),
                "class store: " + temp.path() + " cannot be written; left alone\n");
    }
    EXPECT_EQ(temp.Read(), c.text);
    EXPECT_EQ(Listing(temp.folder().Abs("store")), before);  // no temporary file left behind
    // Readers are not concerned.
    EXPECT_EQ(classes.GetDefault("A"),
              toml ? std::optional<std::string>("1") : std::optional<std::string>());
  }
}

TEST(ClassStore, LinksPlantedBesideTheStoreAreNotFollowed) {
  {
    SCOPED_TRACE("the temporary file of this process");
    TempStore temp;
    ASSERT_TRUE(reg::ClassStore().SetDefault("A", "1"));
    temp.folder().WriteFile("victim", "precious\n");
    // Writer and test share one process, so the name can be worked out here: with process id 4242
    // it is classes.toml.4242.tmp. The SetDefault above has already made the folder that the link
    // goes into.
    const std::string planted = temp.path() + "." + std::to_string(getpid()) + ".tmp";
    ASSERT_EQ(symlink(temp.folder().Abs("victim").c_str(), planted.c_str()), 0);

    EXPECT_TRUE(reg::ClassStore().SetDefault("B", "2"));
    // A write through the link would have replaced these bytes. Since "B" is stored all the same,
    // a name that is already taken does not stop the writer.
    EXPECT_EQ(temp.folder().ReadFile("victim"), "precious\n");
    struct stat st;
    // lstat looks at the path itself. Had the planted link been renamed over the store, stat would
    // follow it and report a regular file.
    ASSERT_EQ(lstat(temp.path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(PythonValue(temp.path(), "A"), "1");
    EXPECT_EQ(PythonValue(temp.path(), "B"), "2");
    ASSERT_EQ(lstat(planted.c_str(), &st), 0);  // left where it was
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  // Creating a file through a dangling link makes the file it points to, so "made-through-link"
  // would betray a lock that was followed. With either kind of obstacle no lock can be taken, and
  // the store file must not appear.
  for (const bool dangling : {true, false}) {
    SCOPED_TRACE(dangling ? "the lock file, a link to a missing file" : "the lock file, a FIFO");
    TempStore temp;
    temp.folder().MakeDir("store");
    const std::string lock = temp.path() + ".lock";
    if (dangling) {
      ASSERT_EQ(symlink(temp.folder().Abs("made-through-link").c_str(), lock.c_str()), 0);
    } else {
      ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reg::ClassStore().SetDefault("A", "1"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "class store: " + lock + " is not a regular file; nothing written\n");
    EXPECT_FALSE(temp.folder().Exists("made-through-link"));
    EXPECT_FALSE(temp.Exists());
  }
}

// flock locks belong to an open file description, so the one held here also shuts out a writer in
// the same process that opens the lock file for itself. The first SetDefault is needed because
// open has no O_CREAT and relies on the lock file being there.
TEST(ClassStore, WritersWaitForTheLockAndGiveUpReadersDoNot) {
  TempStore temp;
  ASSERT_TRUE(reg::ClassStore().SetDefault("A", "1"));
  const int fd = open((temp.path() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);

  // The short wait makes both writers give up while the lock is held. The read still answers, with
  // the old value, so it does not depend on the lock.
  reg::ClassStore impatient(temp.path(), 50);
  EXPECT_FALSE(impatient.SetDefault("A", "2"));
  EXPECT_FALSE(impatient.DeleteTree("A"));
  EXPECT_EQ(impatient.GetDefault("A"), "1");

  // Closing the only descriptor drops the lock. The same object can then write, so having given up
  // once leaves no lasting state in it.
  close(fd);
  EXPECT_TRUE(impatient.SetDefault("A", "2"));
  EXPECT_EQ(PythonValue(temp.path(), "A"), "2");
}

// Each write adds one key to a file shared by all threads. If two writers started from the same
// old content, the later one would drop the other's key and the final count would fall short.
TEST(ClassStore, ConcurrentWritersKeepEveryKey) {
  TempStore temp;
  constexpr int kThreads = 8;
  constexpr int kKeysEach = 12;
  std::vector<std::thread> writers;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it while the threads run. Each thread has its
    // own ClassStore and its own element of failures, so they share nothing in memory that needs a
    // lock.
    writers.emplace_back([&, t] {
      reg::ClassStore classes(temp.path());
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = "T" + std::to_string(t) + "\\K" + std::to_string(k);
        if (!classes.SetDefault(key, key)) ++failures[t];
      }
    });
  }
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  // 8 threads with 12 keys each make 96.
  EXPECT_EQ(PythonKeyCount(temp.path()), kThreads * kKeysEach);
  EXPECT_EQ(PythonValue(temp.path(), "T7\\K11"), "T7\\K11");
}

}  // namespace
