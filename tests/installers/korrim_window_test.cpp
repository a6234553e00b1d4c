// Korrim's window in process: headless toolkit, scripted boxes, the real regsvr-helper with
// fixture libraries, a loopback library server and a machine of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installers/korrim/KorrimLayout.h"
#include "installers/korrim/Librerias.h"
#include "installers/korrim/RegLib.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextBox.h"
#include "tests/installers/InstallerMachine.h"
#include "tests/support/ElfWriter.h"
#include "tests/support/HttpServer.h"

namespace {

using RegLib::fGeneral;
using testsupport::HttpRoute;

// Where MSINET's class names its library file. PrepareLibraries writes this value to make MSINET
// count as registered, and the download test reads it back to see which copy was registered.
const std::string kMsinetKey = "CLSID\\{48E59293-9880-11CF-9754-00AA00C00908}\\InprocServer32";
// The literal is split because a hex escape takes every hex digit after it: unsplit, the "a" would
// become part of \xED. The same split follows \xA1 and \xBF in the texts below.
const std::string kLibreria = "librer\xED" "a";

// The good fixture's bytes with the ELF magic overwritten.
std::string Corrupt(const std::string& path) {
  // The path goes to the shell in single quotes, so it must not contain one itself.
  std::string bytes = testsupport::RunCommand("cat '" + path + "'");
  // Four bytes replace four, so the length stays that of the good file and only the magic can make
  // it unusable.
  bytes.replace(0, 4, "XXXX");
  return bytes;
}

std::string FileBytes(const std::string& path) {
  return testsupport::RunCommand("cat '" + path + "'");
}

// Gives each test its own machine and server. Libraries and settings belong on the machine before
// Open, because the list is probed when the window loads; anything changed later needs a refresh
// or a new window to be seen.
class KorrimWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points Korrim at server_, so its request log shows every download the window asks of it.
    machine_.program().WriteFile("Korrim.ini",
                                 "[Korrim]\nLibraryServer=" + server_.BaseUrl() + "\n");
    ui::App::Get().InitHeadless(KorrimLayout::kClientWidth, KorrimLayout::kClientHeight);
    ui::SetProgramTitle("Korrim");
    machine_.MakeSystemFolder();
  }
  void TearDown() override {
    // The hook may hold references to a test's locals, and a test that stops at a failed ASSERT
    // leaves it set. It is cleared before Shutdown so nothing can call it after those locals are
    // gone.
    ui::App::Get().BeforeDelivery = nullptr;
    ui::App::Get().Shutdown();
  }

  // Loads and shows the window (its list probed on load).
  RegLib::TfGeneral& Open() {
    // After an Unload this loads the window afresh, which the tests with several cases use to
    // start each one with a new probe and with forced download off.
    RegLib::TfGeneral& form = fGeneral();
    ui::App::Get().SetMainForm(&form);
    form.Show();
    return form;
  }
  // One record of each state: MSINET "¡OK!" (registered, in the system folder), RICHTX32
  // "¡REGISTRAR!" (found in the working folder), CSWSK32 "¡ACTUALIZAR!" (no version note), and
  // the key-less ZLIB found.
  void PrepareLibraries() {
    installertest::CopyFile(FIXTURE_MSINET, machine_.System("MSINET.OCX"));
    // Lying in the system folder is not the same as being registered: the class must also name
    // this very copy for the row to read "OK!".
    ASSERT_TRUE(reg::ClassStore().SetDefault(kMsinetKey, machine_.System("MSINET.OCX")));
    installertest::CopyFile(FIXTURE_RICHTX32, machine_.Cwd("RICHTX32.OCX"));
    machine_.program().WriteFile("cwd/CSWSK32.OCX", Corrupt(FIXTURE_CSWSK32));
    installertest::CopyFile(FIXTURE_ZLIB, machine_.Cwd("ZLIB.DLL"));
  }
  ui::ListBox& List() { return fGeneral().Ctl<ui::ListBox>("lLibrerias"); }
  // Rows are counted from 1 here and from 0 in the list, so Select(2) sets index 1, MSINET. The
  // tests rely on the new index raising the list's click, since nothing else fills the text boxes
  // or sets the buttons.
  void Select(int row) { List().SetListIndex(row - 1); }
  bool Enabled(const char* name) { return fGeneral().Ctl(name).Enabled(); }
  bool Visible(const char* name) { return fGeneral().Ctl(name).Visible(); }
  std::string Text(const char* name) { return fGeneral().Ctl<ui::TextBox>(name).Text(); }
  std::string Line(int row) { return List().List(row - 1); }

  installertest::Machine machine_;
  testsupport::HttpServer server_;
};

// Keeps the order in which the boxes appeared, so comparing with a full list catches a missing,
// extra or misplaced box at once.
std::vector<std::string> Texts(const ui::DialogScript& script) {
  std::vector<std::string> texts;
  for (const auto& shown : script.shown()) texts.push_back(shown.text);
  return texts;
}

TEST_F(KorrimWindow, CaptionListAndSystemName) {
  Open();
  // The test program carries no version note.
  EXPECT_EQ(fGeneral().Caption(), "Korrim");
  // An ASSERT, because the last row is read just below and would not exist in a shorter list.
  ASSERT_EQ(List().ListCount(), 29);
  EXPECT_EQ(Line(1), "MSVBVM60.DLL - \xA1" "DESCARGAR!");
  EXPECT_EQ(Line(29), "VBALPROGBAR6.OCX - \xA1" "DESCARGAR!");
  // Nothing is selected after loading, which is why the three action buttons below are still
  // disabled.
  EXPECT_EQ(List().ListIndex(), -1);
  EXPECT_FALSE(fGeneral().Ctl<ui::Label>("lblSO").Caption().empty());
  for (const char* name : {"cmdDescargar", "cmdRegistrar", "cmdReRegistrar"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  for (const char* name : {"pb1", "lDownloading", "cmdDetener"}) {
    EXPECT_FALSE(Visible(name)) << name;
  }
}

TEST_F(KorrimWindow, ClickShowsTheRecord) {
  PrepareLibraries();
  Open();

  const ui::ColorRef red = ui::ToColorLong(ui::Rgb(255, 0, 0));
  const ui::ColorRef lime = ui::ToColorLong(ui::Rgb(0, 255, 0));
  // The version column shows "found -> needed" when the file is too old, " -> needed" when there
  // is none, and the found version alone when it will do. Red goes with the first two. ZLIB has no
  // class to register, so both registration buttons stay off for it although the file is found.
  const struct {
    int row;
    std::string path, version;
    ui::ColorRef colour;
    bool registrar, descargar, reRegistrar;
  } cases[] = {
      {2, machine_.System("MSINET.OCX"), "6.1.98.16", lime, false, false, true},
      {3, machine_.Cwd("RICHTX32.OCX"), "6.1.98.16", lime, true, false, true},
      {4, machine_.Cwd("CSWSK32.OCX"), "0.0.0.0 -> 3.60.0.3650", red, true, true, false},
      {6, "", " -> 6.1.98.34", red, false, true, false},
      {15, machine_.Cwd("ZLIB.DLL"), "1.2.3.0", lime, false, false, false},
  };
  // The menu item toggles, so the unforced pass must come first. The second pass expects the same
  // path, version and colour as the first.
  for (bool forced : {false, true}) {
    if (forced) fGeneral().Descargarlibreraeneldirectorioactual1Click();
    ASSERT_EQ(fGeneral().ForcedDownload(), forced);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.row) + (forced ? " forced" : ""));
      Select(c.row);
      EXPECT_EQ(Text("tPath"), c.path);
      EXPECT_EQ(Text("tVersion"), c.version);
      EXPECT_EQ(fGeneral().Ctl("tVersion").ForeColor(), c.colour);
      EXPECT_EQ(Enabled("cmdRegistrar"), c.registrar);
      // Forcing only adds the download button: MSINET, which needs nothing, can be downloaded
      // then, while CSWSK32 could be already.
      EXPECT_EQ(Enabled("cmdDescargar"), c.descargar || forced);
      EXPECT_EQ(Enabled("cmdReRegistrar"), c.reRegistrar);
    }
  }
}

// The folder decision before a download, proven by the boxes, the server's request log and
// where the file lands.
TEST_F(KorrimWindow, DownloadFolderDecision) {
  // Serves as the route's body and as the yardstick for what lands, so a leftover "old" file
  // cannot pass for the download.
  const std::string good = FileBytes(FIXTURE_MSINET);
  server_.SetRoute("/libs/MSINET.OCX", HttpRoute::Ok(good));
  const std::string q1System = "La " + kLibreria + " " + machine_.System("MSINET.OCX") +
                               " ya existe.\n\r\xBF" "Est\xE1 seguro que desea reemplazarla?";
  const std::string q1Current = "La " + kLibreria + " " + machine_.Cwd("MSINET.OCX") +
                                " ya existe.\n\r\xBF" "Est\xE1 seguro que desea reemplazarla?";
  const std::string retry = "Se intentar\xE1 descargar en la carpeta del programa.";
  const std::string done = "Descargado con exito en ";
  const std::string registered = " ha sido registrada con exito.";
  const std::string blocked = "No es posible descargar la " + kLibreria + "!";

  // The boxes serve twice: their answers drive the script and their texts are the expected list.
  // Several flags may be set together, as in "no and no", where both folders hold the file.
  struct Case {
    const char* name;
    bool forced;
    // What lies in the folders: the file, an undeletable entry of its name (a folder holding a
    // file), a stale "temp.chk" (the folder counts as not writable).
    bool systemFile, systemUndeletable, systemStale, currentFile, currentStale;
    std::vector<std::pair<std::string, int>> boxes;  // text, answer
    std::string landsIn;                            // "" when no request may be made
  };
  const std::string s = machine_.System("MSINET.OCX");
  const std::string c = machine_.Cwd("MSINET.OCX");
  const std::string regS = "Librer\xED" "a " + s + registered;
  const std::string regC = "Librer\xED" "a " + c + registered;
  // Unforced, the system folder comes first and the current folder is the fallback, whether the
  // user refuses, the deletion fails or the folder cannot be written. Forced, the system folder is
  // passed over and there is no fallback, so an unwritable current folder ends in the blocked
  // message at once.
  const Case cases[] = {
      {"fresh", false, false, false, false, false, false,
       {{done + s + ".", ui::vbOK}, {regS, ui::vbOK}}, s},
      {"replace in the system folder", false, true, false, false, false, false,
       {{q1System, ui::vbYes}, {done + s + ".", ui::vbOK}, {regS, ui::vbOK}}, s},
      {"deletion fails", false, false, true, false, false, false,
       {{q1System, ui::vbYes},
        {"La libreria " + s + " no pudo ser eliminada!\n\r" + retry, ui::vbOK},
        {done + c + ".", ui::vbOK},
        {regC, ui::vbOK}},
       c},
      {"no and no", false, true, false, false, true, false,
       {{q1System, ui::vbNo}, {q1Current, ui::vbNo}, {blocked, ui::vbOK}}, ""},
      {"stale temp.chk", false, false, false, true, false, false,
       {{"No es posible escribir en la carpeta " + machine_.System() + "\n\r" + retry, ui::vbOK},
        {done + c + ".", ui::vbOK},
        {regC, ui::vbOK}},
       c},
      {"forced, replace", true, false, false, false, true, false,
       {{q1Current, ui::vbYes}, {done + c + ".", ui::vbOK}, {regC, ui::vbOK}}, c},
      {"forced, unwritable", true, false, false, false, false, true,
       {{"No es posible escribir en la carpeta " + machine_.Cwd(), ui::vbOK}, {blocked, ui::vbOK}},
       ""},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // An earlier case may have left a folder under the library's name, so whole trees are removed.
    // This has to come before the case lays its own files.
    std::filesystem::remove_all(machine_.System());
    std::filesystem::remove_all(machine_.Cwd("MSINET.OCX"));
    std::filesystem::remove(machine_.Cwd("temp.chk"));
    // Without this, the registration made by an earlier case could satisfy the check of the stored
    // value below.
    std::filesystem::remove(machine_.store().path());
    machine_.MakeSystemFolder();
    if (t.systemFile) machine_.program().WriteFile("data/brannoch/system/MSINET.OCX", "old");
    if (t.systemUndeletable) {
      // A folder that is not empty cannot be removed by a plain delete, yet its name exists, so
      // the replace question is still asked and the deletion after it fails.
      machine_.program().MakeDir("data/brannoch/system/MSINET.OCX");
      machine_.program().WriteFile("data/brannoch/system/MSINET.OCX/inside", "");
    }
    if (t.systemStale) machine_.program().WriteFile("data/brannoch/system/temp.chk", "");
    if (t.currentFile) machine_.program().WriteFile("cwd/MSINET.OCX", "old");
    if (t.currentStale) machine_.program().WriteFile("cwd/temp.chk", "");
    // One server lives through all the cases, so the counts below would otherwise include earlier
    // downloads.
    server_.ClearRequests();
    Open();
    if (t.forced) fGeneral().Descargarlibreraeneldirectorioactual1Click();
    Select(2);
    ui::DialogScript script;
    // All answers are queued beforehand, because the click handler runs the whole download, boxes
    // included, before it returns.
    for (const auto& [text, answer] : t.boxes) script.Expect(answer, text);
    fGeneral().cmdDescargarClick();
    std::vector<std::string> expected;
    for (const auto& box : t.boxes) expected.push_back(box.first);
    EXPECT_EQ(Texts(script), expected);
    if (t.landsIn.empty()) {
      // Every box that blocks the download must come before the network is touched.
      EXPECT_EQ(server_.RequestCount(), 0u);
    } else {
      EXPECT_EQ(server_.RequestPaths(), std::vector<std::string>{"/libs/MSINET.OCX"});
      EXPECT_EQ(FileBytes(t.landsIn), good);
      // Read from the store's file and compared in canonical form, to prove that the copy just
      // downloaded is the one registered.
      EXPECT_EQ(regtest::PythonValue(machine_.store().path(), kMsinetKey),
                regtest::Canonical(t.landsIn));
    }
    EXPECT_FALSE(std::filesystem::exists(t.landsIn + ".part"));
    // Closed so that the next case's Open probes the folders it has just prepared.
    fGeneral().Unload();
  }
}

// Each way a download can end: the boxes, what is left in both folders (never a ".part"), and
// the window back in its resting state.
TEST_F(KorrimWindow, DownloadOutcomes) {
  const std::string good = FileBytes(FIXTURE_MSINET);
  // The marker lets the scan of both folders below recognise an error page that was saved as if it
  // were a library.
  const std::string page = "<html>500 " + std::string(testsupport::kNotFoundMarker) + "</html>";
  const std::string target = machine_.System("MSINET.OCX");
  const std::string failed = "Ha ocurrido un error en la descarga de MSINET.OCX.";
  enum class Act { kNone, kDetener, kCloseBox };
  // Two boxes, the download and then the registration, stand for success; a single box stands for
  // failure. The checks below tell the outcomes apart by that count.
  struct Case {
    const char* name;
    HttpRoute route;
    Act act;
    std::vector<std::string> boxes;
  };
  HttpRoute serverError = HttpRoute::Ok(page);
  serverError.status = 500;
  HttpRoute truncated = HttpRoute::WithMode(std::string(4096, 'x'), HttpRoute::Mode::Truncate, 1000);
  // Sends 1024 of the announced 4096 bytes and then holds, which keeps the download open long
  // enough for a click or a close request.
  HttpRoute held = HttpRoute::WithMode(std::string(4096, 'y'), HttpRoute::Mode::Stall, 1024);
  // The "no length" case carries the complete good file and still has to fail: when only the
  // closing of the connection marks the end, a whole body cannot be told from a cut one.
  const Case cases[] = {
      {"200", HttpRoute::Ok(good), Act::kNone,
       {"Descargado con exito en " + target + ".",
        "Librer\xED" "a " + target + " ha sido registrada con exito."}},
      {"404", HttpRoute(), Act::kNone, {failed}},
      {"500 with a page", serverError, Act::kNone, {failed}},
      {"truncated", truncated, Act::kNone, {failed}},
      {"no length", HttpRoute::WithMode(good, HttpRoute::Mode::CloseDelimited), Act::kNone,
       {failed}},
      {"held, Detener", held, Act::kDetener, {failed}},
      {"held, close box", held, Act::kCloseBox, {failed}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The file from the "200" case would otherwise bring up the replace question in the next one
    // and change the boxes.
    std::filesystem::remove(target);
    std::filesystem::remove(machine_.store().path());
    if (std::string(t.name) == "404") {
      // Routes outlast a case, so the one set for "200" has to be taken away for the server to
      // answer 404. The route in the case's own entry is not used.
      server_.RemoveRoute("/libs/MSINET.OCX");
    } else {
      server_.SetRoute("/libs/MSINET.OCX", t.route);
    }
    Open();
    Select(2);
    bool sawHeldProgress = false;
    ui::EventInjector inject;
    // The click handler does not return until the download ends, so acting in the middle of it is
    // possible only from this hook, which runs while the window handles its events.
    ui::App::Get().BeforeDelivery = [&] {
      if (t.act == Act::kNone || sawHeldProgress) return;
      auto& form = fGeneral();
      const auto& bar = form.Ctl<ui::ProgressBar>("pb1");
      // Waits for the point where the server holds; acting earlier would leave the progress
      // display unchecked.
      if (form.Ctl<ui::Label>("lDownloading").Caption() != "1024/4096 bytes") return;
      // Becomes true only if the bar agrees with the label, and then also keeps the hook from
      // acting a second time.
      sawHeldProgress = bar.Value() == 1024 && bar.Max() == 4096 && bar.Visible();
      if (t.act == Act::kDetener) {
        inject.Click(form, "cmdDetener");
      } else {
        inject.CloseRequest();
      }
    };
    ui::DialogScript script;
    for (const std::string& text : t.boxes) script.Expect(ui::vbOK, text);
    fGeneral().cmdDescargarClick();
    // The hook refers to locals of this pass of the loop, so it must go before they do.
    ui::App::Get().BeforeDelivery = nullptr;
    EXPECT_EQ(Texts(script), t.boxes);
    if (t.act != Act::kNone) {
      EXPECT_TRUE(sawHeldProgress);
    }
    EXPECT_EQ(std::filesystem::exists(target), t.boxes.size() == 2);
    if (t.boxes.size() == 2) {
      EXPECT_EQ(FileBytes(target), good);
    }
    // Both folders are searched, since a partial file left in the one not chosen would be just as
    // wrong.
    for (const std::string& folder : {machine_.System(), machine_.Cwd()}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
        EXPECT_EQ(FileBytes(entry.path()).find(testsupport::kNotFoundMarker), std::string::npos);
      }
    }
    if (t.act == Act::kCloseBox) {
      // The window closes once the download has ended.
      EXPECT_FALSE(ui::Forms::IsLoaded<RegLib::TfGeneral>());
      continue;
    }
    EXPECT_FALSE(Visible("pb1"));
    EXPECT_FALSE(Visible("lDownloading"));
    EXPECT_FALSE(Visible("cmdDetener"));
    EXPECT_TRUE(Enabled("lLibrerias"));
    EXPECT_TRUE(Enabled("btnExtra"));
    EXPECT_FALSE(Enabled("cmdDescargar"));  // until the next list click
    // The row follows what is on disk: registered after the good download, and back to the
    // download text when nothing was kept.
    EXPECT_EQ(Line(2), t.boxes.size() == 2 ? "MSINET.OCX - \xA1" "OK!"
                                           : "MSINET.OCX - \xA1" "DESCARGAR!");
    fGeneral().Unload();
  }
}

TEST_F(KorrimWindow, UnusableLibraryServerMakesNoRequest) {
  // Replaces the settings written by SetUp, and does so before the window opens.
  machine_.program().WriteFile("Korrim.ini", "[Korrim]\nLibraryServer=file:///etc/\n");
  // With this route in place the server has something to give, so the count of zero below is not
  // just owed to a missing file.
  server_.SetRoute("/libs/MSINET.OCX", HttpRoute::Ok("x"));
  Open();
  Select(2);
  ui::DialogScript script;
  script.Expect(ui::vbOK, "Ha ocurrido un error en la descarga de MSINET.OCX.");
  fGeneral().cmdDescargarClick();
  EXPECT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(KorrimWindow, RegistrationActions) {
  PrepareLibraries();
  // Stands in row 6 under the name of a listed library, so the ordinary register button will load
  // it.
  installertest::CopyFile(FIXTURE_CTOR_ABORT, machine_.Cwd("MSCOMCTL.OCX"));
  Open();
  const std::string rich = machine_.Cwd("RICHTX32.OCX");
  const std::string cswsk = machine_.Cwd("CSWSK32.OCX");
  const std::string notRegistrable = "No es posible registrar la " + kLibreria + " ";

  {
    SCOPED_TRACE("Registrar");
    ui::DialogScript script;
    script.Expect(ui::vbOK).Expect(ui::vbOK).Expect(ui::vbOK);
    Select(3);
    fGeneral().cmdRegistrarClick();
    // The row changes without a refresh by the test, so registering must update the list itself.
    EXPECT_EQ(Line(3), "RICHTX32.OCX - \xA1" "OK!");
    Select(4);
    fGeneral().cmdRegistrarClick();
    // A library that aborts while loading: the failure message, and this process lives on.
    Select(6);
    fGeneral().cmdRegistrarClick();
    EXPECT_EQ(Texts(script),
              (std::vector<std::string>{"Librer\xED" "a " + rich + " ha sido registrada con exito.",
                                        notRegistrable + cswsk + ".",
                                        notRegistrable + machine_.Cwd("MSCOMCTL.OCX") + "."}));
  }
  {
    SCOPED_TRACE("Forzar registro");
    ui::DialogScript script;
    script.Expect(ui::vbOK).Expect(ui::vbOK).Expect(ui::vbOK).Expect(ui::vbOK);
    // One row for each answer: ZLIB needs no registration, MSINET is registered again, CSWSK32
    // fails, and row 7 has no file. The handler is called directly, so it must make these checks
    // itself even where the button would be disabled, as it is for ZLIB.
    for (int row : {15, 2, 4, 7}) {
      Select(row);
      fGeneral().cmdReRegistrarClick();
    }
    EXPECT_EQ(Texts(script),
              (std::vector<std::string>{"Esta " + kLibreria + " no requiere registrarse.",
                                        "Librer\xED" "a Registrada!",
                                        notRegistrable + cswsk + ".",
                                        "Primero necesitas descargar la " + kLibreria + "!"}));
  }
  {
    SCOPED_TRACE("register all");
    // The library that aborts is taken out first, and the refresh makes the list forget it before
    // everything is registered.
    std::filesystem::remove(machine_.Cwd("MSCOMCTL.OCX"));
    fGeneral().mnuRefreshClick();
    ui::DialogScript script;
    script.Expect(ui::vbOK);
    // One box sums up the whole run and names only the libraries that succeeded; a failure adds no
    // line and no box of its own.
    fGeneral().Registrartodaslaslibreras1Click();
    // Row order: MSINET (system folder), RICHTX32 (now registered), CSWSK32 fails, ZLIB has no
    // entry point.
    EXPECT_EQ(Texts(script), std::vector<std::string>{"Resultado:\n\r\n\r" +
                                                      machine_.System("MSINET.OCX") +
                                                      " registrada.\n\r" + rich + " registrada."});
  }
}

TEST_F(KorrimWindow, PopupMenu) {
  Open();
  std::vector<std::string> captions;
  for (const auto& item : fGeneral().Menu("pm1").Items()) captions.push_back(item->Caption());
  // The order matters beyond the texts: the click below picks the third item by its index, 2.
  EXPECT_EQ(captions, (std::vector<std::string>{
                          "Actualizar listado...",
                          "Registrar todas las " + kLibreria + "s...",
                          "Forzar &descargar las " + kLibreria + "s en el directorio actual.",
                          "-",
                          "&Examinar y registrar otra " + kLibreria + "..."}));
  EXPECT_FALSE(fGeneral().ForcedDownload());

  // btnExtra opens the menu 15 pixels below its corner; the third item is chosen by a click.
  ui::EventInjector inject;
  ui::Rect firstItem;
  // The menu is modal, so the hook has to be in place before the button is clicked. It notes the
  // first item's place while the menu still exists, then queues the click that closes it.
  ui::TestHooks::OnModal([&](ui::Form& f) {
    auto* menu = dynamic_cast<ui::MenuForm*>(&f);
    ASSERT_NE(menu, nullptr);
    firstItem = menu->ItemRect(0);
    const ui::Rect forced = menu->ItemRect(2);
    inject.Click(forced.x + forced.w / 2, forced.y + forced.h / 2);
  });
  inject.Click(fGeneral(), "btnExtra");
  // Delivers the queued click on the button, and returns only after the menu has opened, taken its
  // own click and closed.
  ui::DoEvents();
  // The hook refers to firstItem and inject, and would also catch any later dialog.
  ui::TestHooks::OnModal(nullptr);
  // Wider than the room right of the button: moved left to stay inside the window.
  EXPECT_LE(firstItem.x, KorrimLayout::kExtra.x + KorrimLayout::kMenuOffset + 3);
  EXPECT_LE(firstItem.x + firstItem.w, KorrimLayout::kClientWidth);
  // The 3 pixels either way leave room for the menu's border around its first item.
  EXPECT_GE(firstItem.y, KorrimLayout::kExtra.y + KorrimLayout::kMenuOffset - 3);
  EXPECT_LE(firstItem.y, KorrimLayout::kExtra.y + KorrimLayout::kMenuOffset + 3);
  EXPECT_TRUE(fGeneral().ForcedDownload());
  EXPECT_TRUE(fGeneral().Menu("Descargarlibreraeneldirectorioactual1").Checked());
  // Unchecked again by the same item.
  fGeneral().Descargarlibreraeneldirectorioactual1Click();
  EXPECT_FALSE(fGeneral().ForcedDownload());
}

TEST_F(KorrimWindow, BrowseAndRegister) {
  // A Linux library by its own name, reached through the second filter.
  installertest::CopyFile(FIXTURE_MSINET, machine_.Cwd("Aveloth.Network.so"));
  machine_.program().WriteFile("cwd/broken.ocx", Corrupt(FIXTURE_MSINET));
  Open();
  // Sets a selection so that the index of -1 afterwards can only come from a rebuilt list.
  Select(5);
  ui::DialogScript script;
  // Steps are used up in order over three calls: the first two each take a file and a box, the
  // third takes the cancelled dialog and must show no box.
  script.ExpectFile(machine_.Cwd("Aveloth.Network.so"))
      .Expect(ui::vbOK)
      .ExpectFile(machine_.Cwd("broken.ocx"))
      .Expect(ui::vbOK)
      .ExpectFile(std::nullopt);
  fGeneral().Exploraryregistrarotralibrera1Click();
  // The registration went through: MSINET's class now names the library.
  EXPECT_EQ(Line(2), "MSINET.OCX - \xA1" "OK!");
  EXPECT_EQ(List().ListIndex(), -1);  // rebuilt
  fGeneral().Exploraryregistrarotralibrera1Click();
  // The second call has cleared the selection too, so it is set again to show that even a
  // cancelled dialog rebuilds the list.
  Select(5);
  fGeneral().Exploraryregistrarotralibrera1Click();  // cancelled: no box, the list rebuilt
  EXPECT_EQ(List().ListIndex(), -1);
  EXPECT_EQ(List().ListCount(), 29);
  std::vector<std::string> boxes;
  for (const auto& shown : script.shown()) {
    // The script records the file dialogs as well, and only the message boxes are compared here.
    if (shown.kind == "msgbox") boxes.push_back(shown.text);
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Librer\xED" "a " + machine_.Cwd("Aveloth.Network.so") + " registrada!",
                       "No es posible registrar la " + kLibreria + " " +
                           machine_.Cwd("broken.ocx") + "!"}));
  // Nothing may be left over, which proves that the third dialog really opened and was cancelled.
  EXPECT_EQ(script.remaining(), 0u);
}

}  // namespace
