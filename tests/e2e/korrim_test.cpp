// Korrim as a whole program: a private home and data folder (so a private system folder), a
// temporary class store, a program folder whose "Korrim.ini" names a loopback library server
// serving fixture libraries; driven through the automation channel. Also libraries that end
// the registration helper from inside their entry point, and class stores that are a FIFO, not
// TOML, or in a folder that refuses changes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installers/korrim/KorrimLayout.h"
#include "tests/e2e/ProgramHarness.h"
#include "tests/support/HttpServer.h"
#include "tests/support/StoreFixture.h"

namespace {

using testsupport::HttpRoute;

// An unreadable path gives an empty string, not an error, so a wrong fixture path shows up later
// as a failed comparison or registration.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The fields of an `inspect` answer after its head: caption or text, then list items.
std::vector<std::string> Fields(const std::string& line) {
  // Each tab starts a field and the next tab, or the line's end, closes it: "head\ta\t\tb" gives
  // "a", "" and "b". Empty fields are kept, so positions hold; a line without a tab gives an empty
  // vector.
  std::vector<std::string> fields;
  size_t start = line.find('\t');
  while (start != std::string::npos) {
    const size_t end = line.find('\t', start + 1);
    fields.push_back(line.substr(start + 1, end == std::string::npos ? end : end - start - 1));
    start = end;
  }
  return fields;
}

// Gives each test its own folders, store path and library server, but leaves the program
// unstarted: a test first puts libraries or a broken store in place, then calls Start. After that
// the helpers drive the window by clicks and read it back through Inspect.
class KorrimProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(harness_.Error(), "");
    program_ = harness_.Root() + "/program";
    work_ = harness_.Root() + "/work";
    store_ = harness_.Root() + "/classes.toml";
    system_ = harness_.DataHome() + "/brannoch/system";
    std::filesystem::create_directories(program_);
    std::filesystem::create_directories(work_);
    // The stream is a temporary, closed at the end of the statement, so the ini is complete on
    // disk before a test starts the program.
    std::ofstream(program_ + "/Korrim.ini") << "[Korrim]\nLibraryServer=" << server_.BaseUrl()
                                            << "\n";
    const std::string good = FileBytes(FIXTURE_MSINET);
    std::string corrupt = FileBytes(FIXTURE_CSWSK32);
    // Overwriting the first four bytes keeps the file's length: the download succeeds, but the
    // result cannot be loaded for registration. RICHTX32.OCX gets no route at all, which step 3 of
    // the first test relies on.
    corrupt.replace(0, 4, "XXXX");
    server_.SetRoute("/libs/MSINET.OCX", HttpRoute::Ok(good));
    server_.SetRoute("/libs/CSWSK32.OCX", HttpRoute::Ok(corrupt));
  }

  // Reads store_ at the time of the call, so a test that wants another store path must set it
  // before this. The dummy video driver lets the program run without a display.
  bool Start(const std::string& videoDriver = "dummy") {
    return harness_.StartProgram(KORRIM_PROGRAM_PATH,
                                 {{"BRANNOCH_CLIENT_DIR", program_},
                                  {"BRANNOCH_CLASS_STORE", store_},
                                  {"SDL_VIDEODRIVER", videoDriver}},
                                 work_);
  }

  std::string Inspect(const std::string& what) {
    harness_.Send("inspect " + what);
    // The space after the name is part of the match: without it, an answer about "fGeneral.tPath"
    // would pass for one about "fGeneral". When no answer comes the result is "", which Fields
    // turns into an empty vector.
    const auto line = harness_.WaitFor(
        [&](const std::string& l) { return l.rfind("inspect " + what + " ", 0) == 0; });
    return line.value_or("");
  }

  // Waits until the list takes clicks again: an action's handler has run to its end.
  bool WaitListEnabled() {
    // There is no sleep: each turn waits for an answer from the program, so the limit is 500
    // answers and not a fixed time.
    for (int i = 0; i < 500; ++i) {
      if (Inspect("fGeneral.lLibrerias").find(" enabled=1 ") != std::string::npos) return true;
    }
    return false;
  }

  // The 29 list lines (UTF-8), read from the running program.
  std::vector<std::string> ListLines() {
    // The wait's result is not checked here; a list that stays disabled is still read, and the
    // caller's comparison decides. Callers index with at(), so a short answer throws instead of
    // reading past the end.
    WaitListEnabled();
    std::vector<std::string> fields = Fields(Inspect("fGeneral.lLibrerias"));
    if (!fields.empty()) fields.erase(fields.begin());  // the list's own text
    return fields;
  }

  void Click(int x, int y) { harness_.Send("click " + std::to_string(x) + " " + std::to_string(y)); }
  // Rows count from 1 while ListLines counts from 0: MSINET.OCX is row 2 here and at(1) there. A
  // failed assertion leaves this helper alone; the calling test goes on to its next line.
  void ClickRow(int row) {
    ASSERT_TRUE(WaitListEnabled());
    Click(100, KorrimLayout::RowCentreY(row));
  }
  // Sends the click without waiting for the list. Where the row's own handler must have finished
  // first, the test calls WaitListEnabled between ClickRow and this.
  void ClickButton(const KorrimLayout::Rect& r) {
    Click(KorrimLayout::CentreX(r), KorrimLayout::CentreY(r));
  }
  // Handles one box, so an action that shows two needs two calls in the order they appear. Line
  // breaks inside a box arrive escaped, as the \\n\\r in the longer texts, which keeps the message
  // on one channel line.
  void Answer(const std::string& text) {
    ASSERT_TRUE(harness_.WaitForLine("msgbox Korrim\t" + text)) << harness_.ErrorOutput();
    harness_.Send("answer Aceptar");
  }

  // Declared before harness_, so it is destroyed after it and the server outlasts the harness
  // whose program downloads from it.
  testsupport::HttpServer server_;
  e2e::ProgramHarness harness_;
  std::string program_, work_, store_, system_;
};

// The steps share one run and build on each other: step 4 counts the key that step 2 registered,
// step 5 registers that same library again, and the final check covers the requests of all of
// them.
TEST_F(KorrimProgram, DownloadsRegistersAndReportsFailures) {
  ASSERT_TRUE(Start()) << harness_.Error();
  ASSERT_TRUE(harness_.WaitForLine("form fGeneral shown")) << harness_.ErrorOutput();
  {
    SCOPED_TRACE("step 1: caption, list, system name");
    EXPECT_EQ(Fields(Inspect("fGeneral")), std::vector<std::string>{"Korrim v1.0.0.0"});
    // Python reads the system's name independently of the program; end="" drops the newline that
    // would spoil the exact comparison.
    const std::string python = testsupport::RunCommand(
        "python3 -c 'import platform; print(platform.freedesktop_os_release()[\"PRETTY_NAME\"], "
        "end=\"\")'");
    EXPECT_EQ(Fields(Inspect("fGeneral.lblSO")), std::vector<std::string>{python});
    const std::vector<std::string> lines = ListLines();
    ASSERT_EQ(lines.size(), 29u);
    for (const std::string& line : lines) {
      EXPECT_NE(line.find(" - \xC2\xA1" "DESCARGAR!"), std::string::npos) << line;
    }
    EXPECT_EQ(lines.front(), "MSVBVM60.DLL - \xC2\xA1" "DESCARGAR!");
    EXPECT_EQ(lines.back(), "VBALPROGBAR6.OCX - \xC2\xA1" "DESCARGAR!");
  }
  {
    SCOPED_TRACE("step 2: MSINET.OCX downloaded and registered");
    ClickRow(2);
    ClickButton(KorrimLayout::kDescargar);
    // One press of the button both downloads and registers, so two boxes follow.
    Answer("Descargado con exito en " + system_ + "/MSINET.OCX.");
    Answer("Librer\xC3\xAD" "a " + system_ + "/MSINET.OCX ha sido registrada con exito.");
    EXPECT_EQ(regtest::PythonValue(
                  store_, "CLSID\\{48E59293-9880-11CF-9754-00AA00C00908}\\InprocServer32"),
              system_ + "/MSINET.OCX");
    EXPECT_EQ(ListLines().at(1), "MSINET.OCX - \xC2\xA1" "OK!");
  }
  {
    SCOPED_TRACE("step 3: RICHTX32.OCX is not on the server");
    ClickRow(3);
    ClickButton(KorrimLayout::kDescargar);
    Answer("Ha ocurrido un error en la descarga de RICHTX32.OCX.");
    // A failed download must leave neither the library nor its partial file, in the system folder
    // or in the folder the program was started in.
    for (const std::string& folder : {system_, work_}) {
      EXPECT_FALSE(std::filesystem::exists(folder + "/RICHTX32.OCX"));
      EXPECT_FALSE(std::filesystem::exists(folder + "/RICHTX32.OCX.part"));
    }
    EXPECT_EQ(ListLines().at(2), "RICHTX32.OCX - \xC2\xA1" "DESCARGAR!");
  }
  {
    SCOPED_TRACE("step 4: CSWSK32.OCX downloads but cannot be registered");
    ClickRow(4);
    ClickButton(KorrimLayout::kDescargar);
    Answer("Descargado con exito en " + system_ + "/CSWSK32.OCX.");
    Answer("No es posible registrar la librer\xC3\xAD" "a " + system_ + "/CSWSK32.OCX.");
    EXPECT_FALSE(harness_.Query().empty());  // still answering
    // The one key is MSINET.OCX's from step 2: the refused registration added nothing.
    EXPECT_EQ(regtest::PythonKeyCount(store_), 1);
    // The damaged file stays in the system folder, so the line moves from DESCARGAR to ACTUALIZAR:
    // a file is there, but not of the wanted version.
    EXPECT_EQ(ListLines().at(3), "CSWSK32.OCX - \xC2\xA1" "ACTUALIZAR!");
    ClickRow(4);
    // The path and version boxes are read once the row's click has been handled; sooner, they
    // could still hold their earlier contents.
    ASSERT_TRUE(WaitListEnabled());
    EXPECT_EQ(Fields(Inspect("fGeneral.tPath")),
              std::vector<std::string>{system_ + "/CSWSK32.OCX"});
    EXPECT_EQ(Fields(Inspect("fGeneral.tVersion")),
              std::vector<std::string>{"0.0.0.0 -> 3.60.0.3650"});
  }
  {
    SCOPED_TRACE("step 5: Forzar registro on MSINET.OCX");
    ClickRow(2);
    ClickButton(KorrimLayout::kReRegistrar);
    Answer("Librer\xC3\xAD" "a Registrada!");
  }
  {
    SCOPED_TRACE("step 6: the close box ends the program");
    harness_.Send("close");
    EXPECT_TRUE(harness_.WaitForLine("exit 0"));
    EXPECT_EQ(harness_.WaitExit(), 0);
  }
  // The paths are compared in order and number: the missing library was asked for once, and the
  // forced registration in step 5 downloaded nothing.
  EXPECT_EQ(server_.RequestPaths(),
            (std::vector<std::string>{"/libs/MSINET.OCX", "/libs/RICHTX32.OCX",
                                      "/libs/CSWSK32.OCX"}));
}

TEST_F(KorrimProgram, ALibraryThatEndsTheHelperIsNotReportedRegistered) {
  const std::string library = work_ + "/MSINET.OCX";
  // Copied before the start so that the first reading of the list already finds it in the working
  // folder.
  ASSERT_TRUE(std::filesystem::copy_file(REG_FIXTURE_EXIT, library));
  ASSERT_TRUE(Start()) << harness_.Error();
  ASSERT_TRUE(harness_.WaitForLine("form fGeneral shown")) << harness_.ErrorOutput();
  // The fixture has no version note: found, of another version, not registered.
  EXPECT_EQ(ListLines().at(1), "MSINET.OCX - \xC2\xA1" "ACTUALIZAR!");
  for (const char* fixture : {REG_FIXTURE_EXIT, REG_FIXTURE_QUICK_EXIT}) {
    SCOPED_TRACE(fixture);
    // The library is already there, from the copy above or the previous turn, and without
    // overwrite_existing copy_file would fail. The program keeps running while the file under it
    // is replaced.
    std::filesystem::copy_file(fixture, library,
                               std::filesystem::copy_options::overwrite_existing);
    ClickRow(2);
    ASSERT_TRUE(WaitListEnabled());
    ClickButton(KorrimLayout::kRegistrar);
    Answer("No es posible registrar la librer\xC3\xAD" "a " + library + ".");
  }
  // Neither attempt may even create the store; a helper that ends early counts as a failed
  // registration.
  EXPECT_FALSE(std::filesystem::exists(store_));
  EXPECT_EQ(ListLines().at(1), "MSINET.OCX - \xC2\xA1" "ACTUALIZAR!");
  harness_.Send("close");
  EXPECT_EQ(harness_.WaitExit(), 0);
}

TEST_F(KorrimProgram, AStoreThatIsAFifoIsReportedAndLeftAlone) {
  // Opening a FIFO to read normally blocks until a writer comes, so a program that opened its
  // store without looking at its type could hang here before showing its window.
  ASSERT_EQ(mkfifo(store_.c_str(), 0600), 0);
  const std::string library = work_ + "/MSINET.OCX";
  ASSERT_TRUE(std::filesystem::copy_file(FIXTURE_MSINET, library));
  ASSERT_TRUE(Start()) << harness_.Error();
  ASSERT_TRUE(harness_.WaitForLine("form fGeneral shown")) << harness_.ErrorOutput();
  EXPECT_EQ(ListLines().at(1), "MSINET.OCX - \xC2\xA1" "REGISTRAR!");
  // Checked before any click: the store is reported at startup, not first when something is
  // registered.
  EXPECT_NE(harness_.ErrorOutput().find("Korrim: class store: " + store_ +
                                        " is not a regular file; left alone\n"),
            std::string::npos)
      << harness_.ErrorOutput();

  ClickRow(2);
  ASSERT_TRUE(WaitListEnabled());
  ClickButton(KorrimLayout::kRegistrar);
  Answer("No es posible registrar la librer\xC3\xAD" "a " + library +
         ".\\n\\rEl registro de clases " + store_ + " no es un archivo regular.");
  struct stat st;
  // lstat does not follow links, so a link put in the FIFO's place would be noticed too.
  ASSERT_EQ(lstat(store_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  harness_.Send("close");
  EXPECT_EQ(harness_.WaitExit(), 0);
}

TEST_F(KorrimProgram, AStoreThatRefusesChangesIsNamedInTheBox) {
  // The store gets a folder of its own, so that refusing changes there leaves the program, working
  // and system folders usable.
  store_ = harness_.Root() + "/store/classes.toml";
  std::filesystem::create_directories(harness_.Root() + "/store");
  regtest::Frozen frozen(harness_.Root() + "/store");
  // Where the folder still accepts changes the refusal could not happen, so the test is skipped
  // instead of failing.
  if (!frozen.Holds()) GTEST_SKIP() << "nothing here makes a folder refuse changes";
  const std::string library = work_ + "/MSINET.OCX";
  ASSERT_TRUE(std::filesystem::copy_file(FIXTURE_MSINET, library));
  ASSERT_TRUE(Start()) << harness_.Error();
  ASSERT_TRUE(harness_.WaitForLine("form fGeneral shown")) << harness_.ErrorOutput();
  EXPECT_EQ(ListLines().at(1),
            "MSINET.OCX - \xC2\xA1"
            "REGISTRAR!");

  ClickRow(2);
  ASSERT_TRUE(WaitListEnabled());
  ClickButton(KorrimLayout::kRegistrar);
  Answer(
      "No es posible registrar la librer\xC3\xAD"
      "a " +
      library + ".\\n\\rEl registro de clases " + store_ + " no se puede escribir.");
  // Looked for after the attempt to register, since that is what needs to write the store.
  EXPECT_NE(harness_.ErrorOutput().find("Korrim: class store: " + store_ +
                                        " cannot be written; left alone\n"),
            std::string::npos)
      << harness_.ErrorOutput();
  EXPECT_FALSE(std::filesystem::exists(store_));
  EXPECT_EQ(ListLines().at(1),
            "MSINET.OCX - \xC2\xA1"
            "REGISTRAR!");
  harness_.Send("close");
  EXPECT_EQ(harness_.WaitExit(), 0);
}

TEST_F(KorrimProgram, AStoreThatIsNotTomlIsMovedAsideAndSaysSo) {
  std::ofstream(store_) << "not = = toml\n";
  const std::string library = work_ + "/MSINET.OCX";
  ASSERT_TRUE(std::filesystem::copy_file(FIXTURE_MSINET, library));
  ASSERT_TRUE(Start()) << harness_.Error();
  ASSERT_TRUE(harness_.WaitForLine("form fGeneral shown")) << harness_.ErrorOutput();
  // The unreadable store counts as one with nothing registered: the library is found in the right
  // version and offered for registration.
  EXPECT_EQ(ListLines().at(1), "MSINET.OCX - \xC2\xA1" "REGISTRAR!");
  EXPECT_NE(harness_.ErrorOutput().find("Korrim: class store: " + store_ + " is not TOML\n"),
            std::string::npos)
      << harness_.ErrorOutput();

  ClickRow(2);
  ASSERT_TRUE(WaitListEnabled());
  ClickButton(KorrimLayout::kRegistrar);
  // Unlike the FIFO and the refusing folder, this store does not stop the registration: the old
  // file is moved away, a new store is written, and one box tells both.
  Answer("Librer\xC3\xAD" "a " + library + " ha sido registrada con exito.\\n\\rEl registro de clases " +
         store_ + " no era TOML y se ha movido a " + store_ + ".bad.");
  EXPECT_EQ(ListLines().at(1), "MSINET.OCX - \xC2\xA1" "OK!");
  // The old contents must survive the move byte for byte, so the user loses nothing.
  EXPECT_EQ(FileBytes(store_ + ".bad"), "not = = toml\n");
  EXPECT_EQ(regtest::PythonValue(
                store_, "CLSID\\{48E59293-9880-11CF-9754-00AA00C00908}\\InprocServer32"),
            regtest::Canonical(library));
  EXPECT_NE(harness_.ErrorOutput().find("Korrim: class store: " + store_ +
                                        " was not TOML; moved aside to " + store_ + ".bad\n"),
            std::string::npos)
      << harness_.ErrorOutput();
  harness_.Send("close");
  EXPECT_EQ(harness_.WaitExit(), 0);
}

TEST_F(KorrimProgram, WithoutADisplayItEndsWithCode1) {
  // Start still succeeds, because the process does run; the unknown video driver shows afterwards,
  // as exit code 1 and a message on the error output.
  ASSERT_TRUE(Start("no-such-driver")) << harness_.Error();
  EXPECT_TRUE(harness_.WaitForLine("exit 1"));
  EXPECT_EQ(harness_.WaitExit(), 1);
  EXPECT_NE(harness_.ErrorOutput().find("Korrim: "), std::string::npos) << harness_.ErrorOutput();
  EXPECT_EQ(server_.RequestCount(), 0u);
}

}  // namespace
