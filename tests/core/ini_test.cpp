// Tests of the whole-file INI parsers (clsIniManager, clsIniReader): parse rules, lookups,
// changes and the atomic write-back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/core/clsIniManager.h"
#include "client/core/clsIniReader.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Seams.h"

namespace {

namespace fs = std::filesystem;

// The names of a folder's entries.
std::set<std::string> Entries(const std::string& folder) {
  // A set makes comparisons independent of the order in which the folder is listed. Temporary
  // files left behind appear here as extra names, which the dump tests rely on.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// One text to parse and one lookup in it. An empty expected value stands for a name that is not
// found as well as for an empty value, since GetValue returns "" for both.
struct LookupCase {
  const char* what;
  std::string text;
  std::string section;
  std::string key;
  std::string expected;
};

// Expected values follow the parse rules by hand: "[" first, "]" from the second character,
// section names trimmed and upper-cased; "=" from the second character, key names upper-cased
// and untrimmed, values verbatim; keys before the first section dropped; no comments.
const std::vector<LookupCase>& LookupCases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<LookupCase> cases = {
      {"key before the first section is dropped", "a=1\r\n[s]\r\nb=2\r\n", "s", "a", ""},
      {"key after the section is kept", "a=1\r\n[s]\r\nb=2\r\n", "s", "b", "2"},
      {"blanks inside brackets are trimmed", "[ init ]\r\nk=v\r\n", "init", "k", "v"},
      {"the wanted section name is not trimmed", "[ init ]\r\nk=v\r\n", " init ", "k", ""},
      {"a blank before [ is no section line", "[s]\r\n [x]\r\nk=v\r\n", "x", "k", ""},
      {"so its keys stay in the section before", "[s]\r\n [x]\r\nk=v\r\n", "s", "k", "v"},
      {"key name keeps its trailing blank", "[s]\r\na = b\r\n", "s", "a", ""},
      {"found with the blank, value keeps its own", "[s]\r\na = b\r\n", "s", "a ", " b"},
      {"a line starting with = is ignored", "[s]\r\n=a\r\n", "s", "", ""},
      {"=a=b is key =A", "[s]\r\n=a=b\r\n", "s", "=a", "b"},
      {"two sections of one name: the first wins", "[d]\r\nk=first\r\n[D]\r\nk=second\r\n", "d",
       "k", "first"},
      {"two sections of one name: later keys unreachable", "[d]\r\nk=first\r\n[D]\r\nonly2=x\r\n",
       "d", "only2", ""},
      {"LF-only lines, first key", "[s]\nk=v\nj=w\n", "s", "k", "v"},
      {"LF-only lines, second key", "[s]\nk=v\nj=w\n", "s", "j", "w"},
      {"CR-only lines, first key", "[s]\rk=v\rj=w", "s", "k", "v"},
      {"CR-only lines, last line without an end", "[s]\rk=v\rj=w", "s", "j", "w"},
      {"value verbatim with blanks", "[s]\r\nk= spaced  \r\n", "s", "k", " spaced  "},
      {"letter case never matters for names", "[Sec]\r\nKey=Val\r\n", "sEC", "kEY", "Val"},
      {"Windows-1252 letters upper-case",
       "[\xF1"
       "and\xFA]\r\nclave=1\r\n",
       "\xD1"
       "AND\xDA",
       "CLAVE", "1"},
      {"[] names the empty section", "[]\r\nk=v\r\n", "", "k", "v"},
      {"[ without ] is ignored, even with =", "[s]\r\n[a=b\r\n", "s", "[a", ""},
      {"text after ] is ignored", "[a]junk=1\r\nk=v\r\n", "a", "k", "v"},
      {"no comment syntax", "[s]\r\n;k=v\r\n", "s", ";k", "v"},
      {"empty lines are skipped", "[s]\r\n\r\n\r\n\n\rk=v", "s", "k", "v"},
      {"duplicate keys: the first wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
      {"unsorted keys are all found", "[s]\r\nz=1\r\nb=2\r\nm=3\r\n", "s", "m", "3"},
      {"missing section", "[s]\r\nk=v\r\n", "t", "k", ""},
      {"empty file", "", "s", "k", ""},
  };
  return cases;
}

// Both classes must give the same answers for the same text. Each row gets new objects because a
// reader keeps the sections of earlier loads, which could answer a later row.
TEST(IniParse, LookupTableBothClasses) {
  for (const LookupCase& c : LookupCases()) {
    SCOPED_TRACE(c.what);
    clsIniManager manager;
    manager.InitializeFromBytes(c.text);
    EXPECT_EQ(manager.GetValue(c.section, c.key), c.expected);
    clsIniReader reader;
    reader.InitializeFromBytes(c.text);
    EXPECT_EQ(reader.GetValue(c.section, c.key), c.expected);
  }
}

// Enough equal names, mixed with others, that an unstable sort or a search stopping at any
// equal name would show.
TEST(IniParse, FirstOfManyEqualNamesInFileOrderWins) {
  std::string text;
  for (int i = 0; i < 50; ++i) {
    // The names a to g repeat as well, so the sort has several groups of equal names to keep in
    // file order.
    text += "[" + std::string(1, static_cast<char>('a' + i % 7)) + "]\r\n";
    text += "[dup]\r\nk=" + std::to_string(i) + "\r\n";
  }
  text += "[keys]\r\n";
  // "K" is also the beginning of K0 to K49, so a comparison that stops at the shorter name would
  // find the wrong key.
  for (int i = 0; i < 50; ++i)
    text += "k=" + std::to_string(i) + "\r\nk" + std::to_string(i) + "=x\r\n";
  clsIniManager manager;
  manager.InitializeFromBytes(text);
  clsIniReader reader;
  reader.InitializeFromBytes(text);
  EXPECT_EQ(manager.GetValue("dup", "k"), "0");
  EXPECT_EQ(reader.GetValue("dup", "k"), "0");
  EXPECT_EQ(manager.GetValue("keys", "k"), "0");
  EXPECT_EQ(reader.GetValue("keys", "k"), "0");
  // The change must hit the same duplicate that GetValue finds. If it went to another one, the
  // next lookup would still return "0".
  manager.ChangeValue("DUP", "K", "changed");
  EXPECT_EQ(manager.GetValue("dup", "k"), "changed");
}

// The file on disk is "init/Configs.ini". It must be found through backslashes and another letter
// case, once by a path relative to the client folder and once by an absolute path.
TEST(IniParse, InitializeReadsTheFileThroughTheResolver) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("init");
  folder.WriteFile("init/Configs.ini", "[s]\r\nk=v\r\n");
  clsIniManager manager;
  manager.Initialize("\\INIT\\CONFIGS.INI");
  EXPECT_EQ(manager.GetValue("s", "k"), "v");
  clsIniReader reader;
  reader.Initialize(folder.path() + "\\init\\configs.ini");
  EXPECT_EQ(reader.GetValue("S", "K"), "v");
}

// A missing folder on the way raises the same error as a missing file when reading, whereas
// DumpFile raises kErrPathNotFound for it. A folder in the place of the file raises the access
// error instead.
TEST(IniParse, InitializeErrors) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("afolder");
  clsIniManager manager;
  clsIniReader reader;
  EXPECT_EQ(testsupport::RaisedError([&] { manager.Initialize("missing.ini"); }), vb::kErrFileNotFound);
  EXPECT_EQ(testsupport::RaisedError([&] { reader.Initialize("missing.ini"); }), vb::kErrFileNotFound);
  EXPECT_EQ(testsupport::RaisedError([&] { manager.Initialize("nofolder/x.ini"); }), vb::kErrFileNotFound);
  EXPECT_EQ(testsupport::RaisedError([&] { manager.Initialize("afolder"); }), vb::kErrPathFileAccess);
  EXPECT_EQ(testsupport::RaisedError([&] { reader.Initialize("afolder"); }), vb::kErrPathFileAccess);
}

// A second Initialize replaces the contents of a manager but adds to those of a reader.
TEST(IniParse, ManagerDropsWhatItHeldReaderKeepsIt) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("one.ini", "[a]\r\nk=1\r\n");
  folder.WriteFile("two.ini", "[b]\r\nk=2\r\n");

  clsIniManager manager;
  manager.Initialize("one.ini");
  manager.Initialize("two.ini");
  EXPECT_EQ(manager.GetValue("a", "k"), "");
  EXPECT_EQ(manager.GetValue("b", "k"), "2");
  // Even a failed read leaves nothing of the old contents.
  EXPECT_EQ(testsupport::RaisedError([&] { manager.Initialize("missing.ini"); }), vb::kErrFileNotFound);
  EXPECT_EQ(manager.GetValue("b", "k"), "");

  clsIniReader reader;
  // The files are read against the order of their section names, so A has to be placed before the
  // B already held.
  reader.Initialize("two.ini");
  reader.Initialize("one.ini");
  EXPECT_EQ(reader.GetValue("a", "k"), "1");
  EXPECT_EQ(reader.GetValue("b", "k"), "2");
}

// A hit returns the index in sorted order, and a miss returns the bitwise complement of the place
// where the name would go. With B at 0 and D at 1, "C" belongs at 1 and gives ~1 = -2. The
// complement keeps a miss at place 0 negative (~0 = -1), where a plain minus sign would give 0,
// the same as a hit.
TEST(IniParse, SearchNotFoundEncodesTheInsertionIndex) {
  clsIniManager manager;
  manager.InitializeFromBytes("[D]\r\nx=1\r\nz=2\r\n[B]\r\n");
  EXPECT_EQ(manager.SearchSectionIndex("B"), 0);
  EXPECT_EQ(manager.SearchSectionIndex("D"), 1);
  EXPECT_EQ(manager.SearchSectionIndex("A"), ~0);
  EXPECT_EQ(manager.SearchSectionIndex("C"), ~1);
  EXPECT_EQ(manager.SearchSectionIndex("E"), ~2);
  // Section 1 is D in sorted order, although it comes first in the file. Its keys are X and Z, so
  // Y would go to place 1.
  EXPECT_EQ(manager.SearchKeyIndex(1, "Y"), ~1);
  EXPECT_EQ(manager.SearchKeyIndex(1, "Z"), 1);
  // B has no keys, so the search in it must cope with an empty list.
  EXPECT_EQ(manager.SearchKeyIndex(0, "X"), ~0);
  // Two sections have the indexes 0 and 1, so 2 is out of range and raises an error, not a "not
  // found" result.
  EXPECT_EQ(testsupport::RaisedError([&] { manager.SearchKeyIndex(2, "X"); }), vb::kErrSubscript);

  clsIniReader reader;
  reader.InitializeFromBytes("[D]\r\nx=1\r\n[B]\r\n");
  EXPECT_EQ(reader.SearchSectionIndex("D"), 1);
  // For a miss in the reader just the sign is checked, not the insertion place.
  EXPECT_LT(reader.SearchSectionIndex("C"), 0);
  EXPECT_LT(reader.SearchSectionIndex("d"), 0);  // callers pass upper case
  EXPECT_LT(reader.SearchKeyIndex(1, "Y"), 0);
}

// In spite of its name, the method takes a section name: "K" is a key in the text and is still not
// found. Letter case does not matter here, unlike in SearchSectionIndex.
TEST(IniParse, KeyExistsLooksAtSectionNamesOnly) {
  clsIniManager manager;
  manager.InitializeFromBytes("[S]\r\nK=v\r\n");
  EXPECT_FALSE(manager.KeyExists("K"));
  EXPECT_TRUE(manager.KeyExists("s"));
  EXPECT_TRUE(manager.KeyExists("S"));
}

// A section holds at most 32767 keys, the largest signed 16-bit number. The next new key raises an
// overflow error, both through ChangeValue and while parsing.
TEST(IniParse, SixteenBitKeyCountIsNeverPassed) {
  std::string text = "[s]\r\n";
  // The keys k0 to k32766 fill the section exactly to its limit. They are not in sorted order as
  // written, since k10 sorts before k2.
  for (int i = 0; i < 32767; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  clsIniManager manager;
  manager.InitializeFromBytes(text);
  EXPECT_EQ(manager.GetValue("s", "k32766"), "32766");
  EXPECT_EQ(manager.GetValue("s", "k0"), "0");
  EXPECT_EQ(testsupport::RaisedError([&] { manager.ChangeValue("s", "one more", "x"); }), vb::kErrOverflow);
  // The refused key must not have been stored before the error was raised.
  EXPECT_EQ(manager.GetValue("s", "one more"), "");
  manager.ChangeValue("s", "k5", "changed");  // replacing stays possible
  EXPECT_EQ(manager.GetValue("s", "k5"), "changed");

  // This is key number 32768, which the parser must refuse.
  text += "extra=1\r\n";
  clsIniManager tooMany;
  EXPECT_EQ(testsupport::RaisedError([&] { tooMany.InitializeFromBytes(text); }), vb::kErrOverflow);
  clsIniReader reader;
  // The reader has earlier contents here, to show that a failed load leaves them readable.
  reader.InitializeFromBytes("[keep]\r\nk=v\r\n");
  EXPECT_EQ(testsupport::RaisedError([&] { reader.InitializeFromBytes(text); }), vb::kErrOverflow);
  EXPECT_EQ(reader.GetValue("keep", "k"), "v");
}

// Writes a generated file (distinct names, no blanks around names or values, no lines that
// configparser would treat as continuations) and checks every value against configparser.
TEST(IniParse, AgreesWithPythonConfigparserOnAPlainFile) {
  testsupport::TempClientFolder folder;
  // The fixed seed repeats the same sequence on each run, so a failing file can be produced again.
  std::mt19937 rng(20240307);
  const std::string nameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  // Besides the letters, values get characters that mean something elsewhere in an INI file, such
  // as "=", ";" and "[", and three bytes above 127.
  const std::string valueChars = nameChars + " .,;#:[]=\xE9\x80\xF1";
  // Both bounds are inclusive, so a lower bound of 0 can give an empty text.
  auto pick = [&](const std::string& from, size_t lo, size_t hi) {
    std::string s;
    const size_t n = std::uniform_int_distribution<size_t>(lo, hi)(rng);
    for (size_t i = 0; i < n; ++i) {
      s += from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    }
    return s;
  };
  std::set<std::string> sectionNames;
  std::string text;
  size_t written = 0;
  // Runs until 60 different sections exist. Names are compared in upper case because the parsers
  // ignore case: "ab" and "AB" would be one name to them, with the first winning, but two to
  // configparser.
  while (sectionNames.size() < 60) {
    const std::string section = pick(nameChars, 1, 8);
    if (!sectionNames.insert(vb::UCase(section)).second) continue;
    text += "[" + section + "]\r\n";
    std::set<std::string> keyNames;
    const int keys = std::uniform_int_distribution<int>(0, 40)(rng);
    // A repeated key is skipped, so a section can end up with fewer keys than were drawn. That is
    // why the lines written are counted one by one.
    for (int i = 0; i < keys; ++i) {
      const std::string key = pick(nameChars, 1, 10);
      if (!keyNames.insert(vb::UCase(key)).second) continue;
      // configparser strips blanks around a value while the INI classes keep them, so the
      // generated values must have none at either end.
      std::string value = pick(valueChars, 0, 20);
      while (!value.empty() && value.back() == ' ') value.pop_back();
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      text += key + "=" + value + "\r\n";
      ++written;
    }
  }
  folder.WriteFile("gen.ini", text);
  // The options bring configparser to the rules of the INI classes: "=" as the sole delimiter, no
  // comments, no interpolation and key names in their own case. The listing is written as raw
  // cp1252 bytes so that characters above 127 come back as they are in the file.
  folder.WriteFile("dump.py",
                   "import configparser, sys\n"
                   "cp = configparser.ConfigParser(interpolation=None, delimiters=('=',),\n"
                   "    comment_prefixes=(), strict=True, default_section='\\x01none')\n"
                   "cp.optionxform = str\n"
                   "cp.read(sys.argv[1], encoding='cp1252')\n"
                   "out = []\n"
                   "for s in cp.sections():\n"
                   "    for k, v in cp.items(s, raw=True):\n"
                   "        out.append(s + '\\t' + k + '\\t' + v + '\\n')\n"
                   "sys.stdout.buffer.write(''.join(out).encode('cp1252'))\n");
  int status = -1;
  const std::string listing = testsupport::RunCommand(
      "python3 '" + folder.Abs("dump.py") + "' '" + folder.Abs("gen.ini") + "'", &status);
  ASSERT_EQ(status, 0);

  clsIniManager manager;
  manager.Initialize("gen.ini");
  clsIniReader reader;
  reader.Initialize("gen.ini");
  std::istringstream lines(listing);
  std::string line;
  size_t checked = 0;
  while (std::getline(lines, line)) {
    // Neither names nor values can contain a tab, so the first two tabs always separate section,
    // key and value.
    const size_t tab1 = line.find('\t');
    const size_t tab2 = line.find('\t', tab1 + 1);
    ASSERT_NE(tab2, std::string::npos) << line;
    const std::string section = line.substr(0, tab1);
    const std::string key = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string value = line.substr(tab2 + 1);
    EXPECT_EQ(manager.GetValue(section, key), value) << section << "/" << key;
    // The section is asked for in lower case to test, on many names, that case is ignored.
    EXPECT_EQ(reader.GetValue(vb::LCase(section), key), value) << section << "/" << key;
    ++checked;
  }
  // Catches a listing that is too short. With an empty one the loop above would check nothing and
  // still pass.
  EXPECT_EQ(checked, written);
}

// ChangeValue creates the section and the key when they are missing. Names are stored and written
// in upper case, the value stays as given, and a blank line closes the section.
TEST(IniChange, ChangeValueOnAnEmptyManagerThenDump) {
  testsupport::TempClientFolder folder;
  clsIniManager manager;
  manager.ChangeValue("s", "k", "v");
  EXPECT_EQ(manager.GetValue("S", "K"), "v");
  EXPECT_TRUE(manager.KeyExists("s"));
  manager.DumpFile("out.ini");
  EXPECT_EQ(folder.ReadFile("out.ini"), "[S]\r\nK=v\r\n\r\n");
}

TEST(IniChange, ChangesLandAtSortedPlacesAndTheFirstDuplicateIsChanged) {
  testsupport::TempClientFolder folder;
  // The file is unsorted and has two sections named MID in different letter case. The dump must
  // sort them without merging them or changing their order.
  folder.WriteFile("accounts.ini",
                   "[Mid]\r\nb=2\r\n[zeta]\r\n[mid]\r\nb=dup\r\n[Alpha]\r\nkey = x \r\n");
  clsIniManager manager;
  manager.Initialize("accounts.ini");
  manager.ChangeValue("mid", "B", "changed");  // the first [MID] in file order
  manager.ChangeValue("MID", "a", "new");      // before B
  manager.ChangeValue("beta", "k", "v");       // a new section between ALPHA and MID
  manager.ChangeValue("alpha", "key ", "y");   // the untrimmed name is the key
  manager.ChangeValue("zz", "", "");           // empty names are names too
  manager.DumpFile("ACCOUNTS.INI");            // the existing file, in another letter case
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"accounts.ini"}));
  // The second MID still has its own value "dup", so it was neither changed nor dropped. ZETA
  // shows a section without keys, which is its header and the blank line, and the empty key of ZZ
  // is written as a bare "=".
  EXPECT_EQ(folder.ReadFile("accounts.ini"),
            "[ALPHA]\r\nKEY =y\r\n\r\n"
            "[BETA]\r\nK=v\r\n\r\n"
            "[MID]\r\nA=new\r\nB=changed\r\n\r\n"
            "[MID]\r\nB=dup\r\n\r\n"
            "[ZETA]\r\n\r\n"
            "[ZZ]\r\n=\r\n\r\n");

  // Reads the written file with the other class, which shows that both agree on the format,
  // including the trailing blank in "KEY ".
  clsIniReader again;
  again.Initialize("accounts.ini");
  EXPECT_EQ(again.GetValue("mid", "b"), "changed");
  EXPECT_EQ(again.GetValue("alpha", "key "), "y");
}

TEST(IniChange, SortOrderIsByCharacterCodeNotByByte) {
  // Upper-cased names and their code points: "Z" U+005A, e-acute 0xE9 -> 0xC9 U+00C9,
  // s-caron 0x9A -> 0x8A U+0160, euro 0x80 U+20AC. Byte order would put the euro second.
  testsupport::TempClientFolder folder;
  clsIniManager manager;
  // The keys follow the same order as the sections. By byte, K with 0x80 would come before K with
  // 0xC9, but the euro sign is U+20AC and sorts after U+00C9.
  manager.InitializeFromBytes(
      "[\x80]\r\n[\x9A]\r\n[Z]\r\n[\xE9]\r\nk\x80=1\r\nkz=2\r\nk\xE9=3\r\n");
  manager.DumpFile("order.ini");
  EXPECT_EQ(folder.ReadFile("order.ini"),
            "[Z]\r\n\r\n[\xC9]\r\nKZ=2\r\nK\xC9=3\r\nK\x80=1\r\n\r\n[\x8A]\r\n\r\n[\x80]\r\n\r\n");
}

// A dump that puts a new file in the place of the old one has to carry its mode over. Otherwise a
// file kept for its owner alone could become readable by others.
TEST(IniChange, DumpKeepsTheTargetsPermissions) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("private.ini", "[a]\r\nk=1\r\n");
  ASSERT_EQ(chmod(folder.Abs("private.ini").c_str(), 0600), 0);
  clsIniManager manager;
  manager.Initialize("private.ini");
  manager.ChangeValue("a", "k", "2");
  manager.DumpFile("private.ini");
  struct stat st;
  ASSERT_EQ(stat(folder.Abs("private.ini").c_str(), &st), 0);
  // The mask removes the file type, which st_mode holds next to the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(folder.ReadFile("private.ini"), "[A]\r\nK=2\r\n\r\n");
}

// The error must come without the missing folder being created and without a file being left in
// the client folder.
TEST(IniDump, MissingFolderRaisesAndCreatesNothing) {
  testsupport::TempClientFolder folder;
  clsIniManager manager;
  manager.ChangeValue("s", "k", "v");
  EXPECT_EQ(testsupport::RaisedError([&] { manager.DumpFile("nofolder/out.ini"); }), vb::kErrPathNotFound);
  EXPECT_TRUE(Entries(folder.path()).empty());
}

TEST(IniDump, ReadOnlyFolderLeavesTheOldFileIntact) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("ro");
  const std::string old = "[OLD]\r\nK=kept\r\n\r\n";
  folder.WriteFile("ro/store.ini", old);
  clsIniManager manager;
  manager.Initialize("ro/store.ini");
  manager.ChangeValue("old", "k", "overwritten");
  ASSERT_EQ(chmod(folder.path().c_str(), 0711), 0);  // "nobody" may pass through
  // Write permission is taken away after store.ini has been written, because creating the file
  // needed it.
  ASSERT_EQ(chmod(folder.Abs("ro").c_str(), 0555), 0);

  // Declared outside the block so that the results are checked after the scope has ended, when the
  // test's own privileges are back.
  int32_t raised = 0;
  {
    // Root is not held back by permission bits, so the dump has to run without its privileges for
    // the read-only folder to matter.
    testsupport::UnprivilegedScope unprivileged;
    if (!unprivileged.ok()) GTEST_SKIP() << "cannot run without root's privileges here";
    // The precondition: the folder can be reached but nothing can be created in it.
    ASSERT_EQ(faccessat(AT_FDCWD, folder.Abs("ro").c_str(), X_OK, AT_EACCESS), 0);
    // AT_EACCESS tests with the effective user, the one that counts when files are created.
    // Without it the real user would be tested.
    ASSERT_NE(faccessat(AT_FDCWD, folder.Abs("ro").c_str(), W_OK, AT_EACCESS), 0);
    raised = testsupport::RaisedError([&] { manager.DumpFile("ro/store.ini"); });
  }
  // A folder that refuses new files gives the permission error, while a write that breaks off
  // gives kErrPathFileAccess in the next test.
  EXPECT_EQ(raised, vb::kErrPermission);
  EXPECT_EQ(folder.ReadFile("ro/store.ini"), old);
  EXPECT_EQ(Entries(folder.Abs("ro")), (std::set<std::string>{"store.ini"}));
}

// A write cut short (here by the file-size limit, which binds root too) must leave the old
// file as it was and no temporary file behind.
TEST(IniDump, FailedWriteLeavesTheOldFileIntact) {
  testsupport::TempClientFolder folder;
  const std::string old = "[OLD]\r\nK=kept\r\n\r\n";
  folder.WriteFile("store.ini", old);
  clsIniManager manager;
  manager.Initialize("store.ini");
  // With 4096 characters in the value, the output goes well past the limit of 1024 bytes set
  // below, so the write is bound to fail part of the way.
  manager.ChangeValue("old", "k", std::string(4096, 'x'));

  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit low = saved;
  // The soft limit alone is lowered. The hard limit stays, so the old value can be set again
  // without special rights.
  low.rlim_cur = 1024;
  // Going over the limit sends SIGXFSZ, which ends the process by default. When it is ignored, the
  // write returns an error that DumpFile can report.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  const int32_t raised = testsupport::RaisedError([&] { manager.DumpFile("store.ini"); });
  // The limit is lifted before anything is checked, because it applies to every file the process
  // writes, including test output sent to a file.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(raised, vb::kErrPathFileAccess);
  EXPECT_EQ(folder.ReadFile("store.ini"), old);
  // store.ini is the single entry, so the unfinished temporary file has been removed.
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"store.ini"}));
}

}  // namespace
