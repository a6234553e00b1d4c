// The open-file dialog against a temporary folder: listing order, filters, folder moves, the
// missing-file message, Cancel and Esc, names kept byte for byte, unreadable folders, and the
// dialog script.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// The literal is split after \xED because the following a is a hex digit and would be taken into
// the escape.
const char kFilter[] =
    "Liber\xED"
    "as (*.ocx;*.dll)|*.ocx;*.dll|Todos los archivos (*.*)|*.*";
const char kBadName[] = "x\xFFy.dll";  // not valid UTF-8

TEST(FileFilterTest, PairsWithoutPatternsAreDroppedAndPatternsTrimmed) {
  // The added "Nada" has an empty pattern list, so the pair is dropped and the two real ones
  // remain.
  const auto filters = ui::ParseFileFilter(std::string(kFilter) + "|Nada|");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description,
            "Liber\xED"
            "as (*.ocx;*.dll)");
  EXPECT_EQ(filters[0].patterns, (V{"*.ocx", "*.dll"}));
  EXPECT_EQ(filters[1].patterns, (V{"*.*"}));
  // Blanks around each pattern go, and so does the blank piece between the two semicolons, which
  // leaves two patterns.
  EXPECT_EQ(ui::ParseFileFilter(" Uno | *.a ; ;*.b ")[0].patterns, (V{"*.a", "*.b"}));
  EXPECT_TRUE(ui::ParseFileFilter("").empty());
}

TEST(FileFilterTest, WildcardsIgnoreCaseAndStarDotStarTakesEveryName) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*.*" takes README although it has no dot, while "*.dll" must match to the very end and so
  // refuses "a.dll.bak". The case folding reaches beyond ASCII: \xC1 and \xE1 are the capital and
  // small accented a of Windows-1252.
  const Case cases[] = {
      {"*.dll", "a.DLL", true},   {"*.dll", "x?y.dll", true},  {"*.dll", "a.dll.bak", false},
      {"*.ocx", "C.ocx", true},   {"*.*", "README", true},     {"*", "anything", true},
      {"?.so", "b.so", true},     {"?.so", "bb.so", false},    {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false}, {"\xC1*", "\xE1rbol", true}, {"*.dll", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::MatchesFilePattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileFilterTest, NamesShowInWindows1252WithQuestionMarksForTheRest) {
  struct Case {
    std::string raw;
    std::string shown;
  };
  // A valid character that Windows-1252 lacks becomes one question mark, however many bytes it
  // takes. In malformed UTF-8 each byte gets its own: the overlong pair gives two, the encoded
  // surrogate three.
  const Case cases[] = {
      {"plain.dll", "plain.dll"}, {"se\xC3\xB1or", "se\xF1or"},
      {"x\xFFy.dll", "x?y.dll"},  {"\xE2\x86\x92.txt", "?.txt"},  // outside Windows-1252
      {"\xC0\xAF", "??"},                                         // an overlong form
      {"\xE2\x82", "??"},                                         // cut short
      {"\xE2\x82\xAC", "\x80"},                                   // the euro sign is in it
      {"\xED\xA0\x80", "???"},                                    // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(ui::DisplayFileName(c.raw), c.shown) << c.raw;
}

// The fixture folder: readable by everybody but "zeta".
class FileDialogTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/filedialog-test-XXXXXX";
    dir = mkdtemp(templ);
    // mkdtemp makes the folder for its owner only; it is opened up so that a test which gives up
    // its privileges can still list it.
    chmod(dir.c_str(), 0755);
    for (const char* name : {"a.DLL", "b.so", "C.ocx", ".hidden", kBadName})
      std::ofstream(dir + "/" + name) << "x";
    fs::create_directory(dir + "/Sub");
    std::ofstream(dir + "/Sub/inner.dll") << "x";
    fs::create_directory(dir + "/zeta");
    // Mode 0 makes the folder unreadable, but not for root, who is not held back by permission
    // bits.
    chmod((dir + "/zeta").c_str(), 0);
    ui::SetBeepHandler([this] { ++beeps; });
  }
  void TearDown() override {
    ui::TestHooks::OnModal(nullptr);
    // The handler captures this fixture, so it must not stay installed once the fixture is gone.
    ui::SetBeepHandler(nullptr);
    ui::SetMsgBoxSink(nullptr);
    fs::remove_all(dir);
    ToolkitTest::TearDown();
  }
  // Runs the dialog; `steps` drives it once it shows.
  std::optional<std::string> Run(std::function<void(ui::Form&)> steps, bool mustExist = true) {
    ui::TestHooks::OnModal([steps](ui::Form& f) {
      // The hook is not tied to one form; the name check keeps the steps from being run on some
      // other modal form.
      if (f.Name() == "ui.filedialog") steps(f);
    });
    // Open returns only when the dialog has ended, so the steps have to finish with an answer or a
    // cancel.
    return ui::FileDialog::Open(dir, kFilter, mustExist);
  }
  static V Rows(ui::Form& f) {
    auto& list = f.Ctl<ui::ListBox>("lstFiles");
    V rows;
    for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
    return rows;
  }
  // The centre of a row of the list, in window pixels.
  static ui::Point RowAt(ui::Form& f, int row) {
    auto& list = f.Ctl<ui::ListBox>("lstFiles");
    const ui::Rect r = list.WindowRect();
    // Rows are counted from the first visible one. With the list at y 50, TopIndex 0 and rows 16
    // high, row 2 gives 50 + 1 + 32 + 8 = 91. A row scrolled out of view would give a point
    // outside the list.
    return {r.x + 40,
            r.y + 1 + (row - list.TopIndex()) * list.ItemHeight() + list.ItemHeight() / 2};
  }
  void DoubleClickRow(ui::Form& f, int row) {
    const ui::Point p = RowAt(f, row);
    // The time gap keeps the first press from pairing with the click of an earlier call.
    clock.AdvanceMs(1000);
    inject.DoubleClick(p.x, p.y);
    ui::DoEvents();
  }
  std::string Folder(ui::Form& f) { return f.Ctl<ui::Label>("lblPath").Caption(); }

  std::string dir;
  int beeps = 0;
};

const V kAllRows = {"..", "Sub/", "zeta/", "a.DLL", "b.so", "C.ocx", "x?y.dll"};

TEST_F(FileDialogTest, ListsFoldersThenMatchingFilesAndSwitchesFilters) {
  V first, second;
  std::string caption;
  const auto result = Run([&](ui::Form& f) {
    caption = f.Caption();
    first = Rows(f);
    // Index 1 is the "*.*" pair of kFilter. The rows are read straight after, without DoEvents, so
    // the list has to be refilled within this call.
    f.Ctl<ui::ComboBox>("cboType").SetListIndex(1);
    second = Rows(f);
    inject.PressKey(0x1B);  // Esc
  });
  EXPECT_EQ(result, std::nullopt);
  EXPECT_EQ(caption, "Abrir");
  EXPECT_EQ(first, (V{"..", "Sub/", "zeta/", "a.DLL", "C.ocx", "x?y.dll"}));
  EXPECT_EQ(second, kAllRows);
  // Closing must also unload the form: none of that name may be left among the loaded ones.
  for (ui::Form* f : ui::Forms::Loaded()) EXPECT_NE(f->Name(), "ui.filedialog");
}

TEST_F(FileDialogTest, FoldersAreEnteredAndLeftAndAnUnreadableOneBeeps) {
  // A privileged user could open zeta in spite of its mode, so the test runs without those rights
  // and stops here if they cannot be dropped.
  testsupport::UnprivilegedScope nobody;
  ASSERT_TRUE(nobody.ok());
  std::string inSub, back, afterZeta;
  V subRows;
  const auto result = Run([&](ui::Form& f) {
    // Row numbers refer to the list as it stands at each step: Sub/ is row 1 of the start folder,
    // ".." is row 0 inside Sub, and zeta/ is row 2 once back.
    DoubleClickRow(f, 1);  // Sub/
    inSub = Folder(f);
    subRows = Rows(f);
    DoubleClickRow(f, 0);  // ..
    back = Folder(f);
    DoubleClickRow(f, 2);  // zeta/, unreadable
    afterZeta = Folder(f);
    inject.Click(f, "cmdCancel");
  });
  EXPECT_EQ(result, std::nullopt);
  EXPECT_EQ(inSub, dir + "/Sub");
  EXPECT_EQ(subRows, (V{"..", "inner.dll"}));
  EXPECT_EQ(back, dir);
  EXPECT_EQ(afterZeta, dir);
  EXPECT_EQ(beeps, 1);
}

TEST_F(FileDialogTest, AMissingTypedNameIsRefusedWithAMessageAndTheDialogStays) {
  testsupport::MsgBoxRecorder boxes;
  bool stillShown = false;
  const auto result = Run([&](ui::Form& f) {
    // Nothing is clicked first, so the name box must hold the focus when the dialog opens.
    inject.Type("nada.dll");
    inject.PressKey(0x0D);
    // The Enter is handled here, while the steps still run, so that the visibility read next is
    // the state after the refusal.
    ui::DoEvents();
    stillShown = f.IsVisible();
    inject.Click(f, "cmdCancel");
  });
  EXPECT_EQ(result, std::nullopt);
  EXPECT_TRUE(stillShown);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].prompt, "El archivo no existe.");
  EXPECT_EQ(boxes.boxes()[0].flags, ui::vbExclamation);
  EXPECT_EQ(boxes.boxes()[0].title, "Abrir");
  // Without mustExist the typed path comes back.
  EXPECT_EQ(Run(
                [&](ui::Form&) {
                  inject.Type("nada.dll");
                  inject.PressKey(0x0D);
                },
                false),
            dir + "/nada.dll");
}

TEST_F(FileDialogTest, AChosenRowComesBackByteForByte) {
  const auto bad = Run([&](ui::Form& f) {
    const ui::Point p = RowAt(f, 5);  // x?y.dll under the first filter
    inject.Click(p.x, p.y);
    ui::DoEvents();
    EXPECT_EQ(f.Ctl<ui::TextBox>("txtName").Text(), "x?y.dll");
    inject.PressKey(0x0D);
  });
  // The text box shows only the lossy "x?y.dll", from which the 0xFF byte cannot be recovered. The
  // dialog therefore has to answer with the raw name behind the chosen row and not with the shown
  // text.
  EXPECT_EQ(bad, dir + "/" + kBadName);
  // A double click on a file row is "Abrir".
  EXPECT_EQ(Run([&](ui::Form& f) { DoubleClickRow(f, 3); }), dir + "/a.DLL");
}

TEST_F(FileDialogTest, TypedFoldersAreEnteredAndTypedPathsTaken) {
  std::string entered, nameAfter;
  const auto result = Run([&](ui::Form& f) {
    inject.Type("Sub");
    inject.PressKey(0x0D);
    ui::DoEvents();
    // A typed folder name is taken relative to the shown folder, and Enter goes into it without
    // ending the dialog. The name box is emptied on the way, so the next typed text does not
    // continue "Sub".
    entered = Folder(f);
    nameAfter = f.Ctl<ui::TextBox>("txtName").Text();
    // An absolute path is not joined to the folder now shown, which is Sub. It also passes
    // although b.so is not in the first filter: the filter limits the list, not what may be typed.
    inject.Type(dir + "/b.so");
    inject.PressKey(0x0D);
  });
  EXPECT_EQ(entered, dir + "/Sub");
  EXPECT_EQ(nameAfter, "");
  EXPECT_EQ(result, dir + "/b.so");
}

TEST_F(FileDialogTest, AMissingStartFolderFallsBackToTheCurrentOne) {
  std::string shown;
  // Run always starts in dir, so this test sets its own hook and calls Open with a folder that
  // does not exist.
  ui::TestHooks::OnModal([&](ui::Form& f) {
    shown = Folder(f);
    inject.PressKey(0x1B);
  });
  EXPECT_EQ(ui::FileDialog::Open(dir + "/none", kFilter, true), std::nullopt);
  EXPECT_EQ(shown, fs::current_path().string());
}

TEST_F(FileDialogTest, TheScriptAnswersWithoutALoop) {
  ui::DialogScript script;
  // The answers are taken in this order, a file and then a cancel. The third Open below finds none
  // left and throws instead of showing a dialog, and the modal depth of 0 confirms that no loop
  // was left running.
  script.ExpectFile(dir + "/C.ocx", "filedialog-test").ExpectFile(std::nullopt);
  EXPECT_EQ(ui::FileDialog::Open(dir, kFilter, true), dir + "/C.ocx");
  EXPECT_EQ(ui::FileDialog::Open(dir, kFilter, true, "Otra"), std::nullopt);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].kind, "filedialog");
  EXPECT_EQ(script.shown()[0].text, dir);
  EXPECT_EQ(script.shown()[1].title, "Otra");
  EXPECT_THROW(ui::FileDialog::Open(dir, kFilter, true), ui::UnscriptedDialog);
  EXPECT_EQ(ui::App::Get().ModalDepth(), 0);
}

}  // namespace
}  // namespace toolkit_test
