// The three update steps against the loopback patch server.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/MsgBox.h"
#include "tests/updater/updater_fixture.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using testsupport::HttpRoute;
using testsupport::ZipWriter;
using Mode = HttpRoute::Mode;

// Builds a one-entry archive whose file name and content both carry the number: Patch(6) holds
// Dat/Patch6.txt with the text "patch 6". A test can therefore tell from the folder alone which
// patches were unpacked.
std::string Patch(int n) {
  return ZipWriter().File("Dat/Patch" + std::to_string(n) + ".txt", "patch " + std::to_string(n)).Bytes();
}

// Both client programs are made current before each test, so the first two steps fetch only their
// digest texts and a test here can concentrate on the numbered patches of the third step.
class PatchStep : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    CurrentPrograms();
  }
};

TEST_F(PatchStep, AppliesEachMissingPatchInOrderAndRecordsTheLast) {
  // The local number is 5 and the server offers 8, so 8 - 5 = 3 patches are due, starting at 6.
  // The file keeps a space on each side of the number and a CR LF, and the same form is expected
  // when 8 is written back.
  folder.WriteFile("INIT/Update.ini", " 5 \r\n");
  server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("8"));
  for (int n : {6, 7, 8}) server.SetRoute("/updater/" + std::to_string(n) + ".zip", HttpRoute::Ok(Patch(n)));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(PatchRequests(), (std::vector<std::string>{"/updater/6.zip", "/updater/7.zip", "/updater/8.zip"}));
  EXPECT_EQ(folder.ReadFile("INIT/Update.ini"), " 8 \r\n");
  for (int n : {6, 7, 8}) {
    EXPECT_EQ(folder.ReadFile("Dat/Patch" + std::to_string(n) + ".txt"), "patch " + std::to_string(n));
    // A patch's archive must not outlive its unpacking, so INIT holds none of the three once the
    // run ends.
    EXPECT_FALSE(folder.Exists("INIT/" + std::to_string(n) + ".zip"));
  }
  EXPECT_TRUE(Logged("Iniciando, se descargar\xE1n 3 actualizaciones."));
  EXPECT_TRUE(Logged("Se han descargado y aplicado todas las actualizaciones."));
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().prompt, kFinalQuestion);
  EXPECT_EQ(boxes.boxes().back().title, "Brannoch - AutoUpdater");
  // ASSERT rather than EXPECT, because the next line indexes the first call and an empty list
  // would be read out of bounds.
  ASSERT_EQ(spawner.calls().size(), 1u);  // answered Yes
  EXPECT_EQ(spawner.calls()[0].path, folder.Abs("Brannoch"));
}

TEST_F(PatchStep, TypicalRunLogsTheLinesInOrder) {
  folder.WriteFile("INIT/Update.ini", " 0 \r\n");
  server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("2"));
  for (int n : {1, 2}) server.SetRoute("/updater/" + std::to_string(n) + ".zip", HttpRoute::Ok(Patch(n)));
  EXPECT_EQ(Run(), 0);
  // The whole log is compared, so an extra, missing or reordered line fails. Both program steps
  // open with the same sentence, which is why it appears twice, and the started and finished pair
  // appears once for each of the two patches.
  const std::vector<std::string> expected = {
      "Verificando si hay cliente nuevo",
      "Comprobando integridad del cliente. -> Listo",
      "Proceso de comprobaci\xF3n del cliente terminado.",
      "Verificando si hay cliente nuevo",
      "Comprobando integridad del cliente facil. -> Listo",
      "Proceso de comprobaci\xF3n del cliente facil terminado.",
      "Accediendo a: Update.ini de la carpeta INIT -> Listo",
      "Verificando si hay parches nuevos -> Listo",
      "Iniciando, se descargar\xE1n 2 actualizaciones.",
      "Descarga iniciada.",
      "Descarga finalizada",
      "Descarga iniciada.",
      "Descarga finalizada",
      "Se han descargado y aplicado todas las actualizaciones.",
      "Proceso de actualizaci\xF3n terminado correctamente.",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(form->Ctl("Label1").Visible());  // shown by the first download
  EXPECT_EQ(form->Ctl<ui::Label>("Label1").Caption(), "[100% Completado.]");
  // The order of requests is part of the expectation: both program digests come before the patch
  // number, the number is asked for twice, and the patches follow in ascending order.
  EXPECT_EQ(server.RequestPaths(),
            (std::vector<std::string>{"/updater/verexe_cliente.txt", "/updater/verexe_cliente_facil.txt",
                                      "/updater/verexe.txt", "/updater/verexe.txt", "/updater/1.zip",
                                      "/updater/2.zip"}));
  // Counts the lines of Configs.ini that start with md5= and the digest of the installed program.
  // Exactly one is expected, so neither a stale digest nor a second copy of the line passes; the
  // newline belongs to grep's output.
  EXPECT_EQ(testsupport::RunCommand("grep -c '^md5=" + Md5Of("Brannoch") + "' '" + folder.Abs("INIT/Configs.ini") + "'"),
            "1\n");
}

// Each row pairs a local number file with the server's text. Local 9 against server 4 is ahead of
// the server, so counting restarts at zero and patches 1 to 4 are fetched. Local -3 is reset too:
// it asks for 1 and 2, not for -2 onwards. A server text of "ab" or "-1" requests nothing and
// leaves the local number alone.
TEST_F(PatchStep, NumberFileAndServerNumberTable) {
  const struct {
    const char* what;
    const char* updateIni;  // nullptr: no file
    const char* verexe;     // nullptr: 404
    std::vector<int> patches;
    // Holds the expected exit code in the type Run() returns, where an empty value means that the
    // updater did not exit. The rows use 0 for a normal end and 1 for an unusable number file.
    std::optional<int> exit;
    const char* finalIni;
    std::vector<std::string> requested;
    const char* logged;
  } cases[] = {
      {"incoherence resets", " 9 \r\n", "4", {1, 2, 3, 4}, 0, " 4 \r\n",
       {"/updater/1.zip", "/updater/2.zip", "/updater/3.zip", "/updater/4.zip"},
       "Se encontr\xF3 una incoherencia, se ha reseteado las actualizaciones..."},
      {"current", " 2 \r\n", "2", {}, 0, " 2 \r\n", {}, "Proceso de actualizaci\xF3n terminado correctamente."},
      {"too long", " 0 \r\n", "100", {}, 0, " 0 \r\n", {}, "ERROR: No se encontr\xF3 el archivo para el updater"},
      {"not a number", " 1 \r\n", "ab", {}, 0, " 1 \r\n", {}, "Proceso de actualizaci\xF3n terminado correctamente."},
      {"negative server number", " 1 \r\n", "-1", {}, 0, " 1 \r\n", {},
       "Proceso de actualizaci\xF3n terminado correctamente."},
      {"negative local number", " -3 \r\n", "2", {1, 2}, 0, " 2 \r\n", {"/updater/1.zip", "/updater/2.zip"},
       "Se encontr\xF3 una incoherencia, se ha reseteado las actualizaciones..."},
      {"missing number file", nullptr, "2", {}, 1, nullptr, {}, nullptr},
      {"non-numeric number file", "x\r\n", "2", {}, 1, "x\r\n", {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // A row without a number file has to delete it explicitly, so that no file left from the row's
    // preparation can take its place.
    if (c.updateIni) folder.WriteFile("INIT/Update.ini", c.updateIni);
    else fs::remove(folder.Abs("INIT/Update.ini"));
    if (c.verexe) server.SetRoute("/updater/verexe.txt", HttpRoute::Ok(c.verexe));
    else server.RemoveRoute("/updater/verexe.txt");
    for (int n : c.patches) server.SetRoute("/updater/" + std::to_string(n) + ".zip", HttpRoute::Ok(Patch(n)));
    // The list of boxes is compared by growth, not by total, so boxes recorded before this run do
    // not count against the row.
    const size_t boxesBefore = boxes.boxes().size();
    EXPECT_EQ(Run(), c.exit);
    EXPECT_EQ(PatchRequests(), c.requested);
    // A null here means that the row makes no claim about the file, as when it was missing from
    // the start.
    if (c.finalIni) {
      EXPECT_EQ(folder.ReadFile("INIT/Update.ini"), c.finalIni);
    }
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    // With an unusable number file the updater shows one critical box and exits with 1. The box is
    // the only sign checked, since these rows expect no log line.
    if (c.exit == 1) {
      ASSERT_EQ(boxes.boxes().size(), boxesBefore + 1);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the result is 0 if the prompt begins with "Error " and npos otherwise. The rest of the
      // message is left open.
      EXPECT_EQ(boxes.boxes().back().prompt.rfind("Error ", 0), 0u) << boxes.boxes().back().prompt;
      EXPECT_EQ(boxes.boxes().back().flags, ui::vbCritical);
    }
  }
}

TEST_F(PatchStep, UnreachableServerAsksWhetherToPlay) {
  // Both answers must end with exit code 0; they differ only in whether the client is started. The
  // counts are taken before each run because the second answer reuses the same recorders.
  for (int answer : {ui::vbYes, ui::vbNo}) {
    SCOPED_TRACE(answer);
    boxes.Script(answer);
    const size_t startsBefore = spawner.calls().size();
    const size_t boxesBefore = boxes.boxes().size();
    // The steps run only while this flag is false. The same form is used for several runs here, so
    // it has to be cleared before each of them.
    form->Steps.Started = false;
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(boxes.boxes().size(), boxesBefore + 1);
    EXPECT_EQ(boxes.boxes().back().prompt, "No se pudo acceder a la web, desea jugar de todos modos?");
    EXPECT_EQ(spawner.calls().size(), startsBefore + (answer == ui::vbYes ? 1u : 0u));
  }
  // Yes with the program missing starts nothing.
  fs::remove(folder.Abs("Brannoch"));
  form->Steps.Started = false;
  const size_t startsBefore = spawner.calls().size();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(spawner.calls().size(), startsBefore);
}

// A broken patch 2: patch 1 stays applied and recorded, nothing of patch 2 is left, no question
// is asked, and the idle window closes with code 2.
TEST_F(PatchStep, BrokenSecondPatchKeepsTheNumberAtTheFirst) {
  // The announced length of 3,000,000,000 is above the largest signed 32-bit value, 2,147,483,647,
  // so it would turn negative if stored in one. The updater is expected to cancel such a download.
  HttpRoute huge = HttpRoute::WithMode("", Mode::AnnounceLength);
  huge.announcedLength = 3'000'000'000;
  ZipWriter::Entry badCrc;
  badCrc.name = "Dat/Patch2.txt";
  badCrc.data = "patch 2";
  // The stored checksum does not belong to the text "patch 2", so the archive arrives whole and
  // the fault shows up only when the entry is unpacked.
  badCrc.crc = 1;
  const std::string good2 = Patch(2);
  // Each variant pairs a way for patch 2 to fail with the last log line expected. Transfers that
  // break off or stall end with the connection message; bad answers, unsuitable lengths and bad
  // archives end with the cancelled one.
  const struct {
    const char* what;
    HttpRoute route;
    std::string line;
  } variants[] = {
      {"404", [] { HttpRoute r = HttpRoute::Ok(testsupport::NotFoundPage()); r.status = 404; return r; }(), kCancelled},
      {"html page", HttpRoute::Ok(testsupport::NotFoundPage()), kCancelled},
      {"truncated", HttpRoute::WithMode(good2, Mode::Truncate, good2.size() / 2), kConnection},
      {"no length", HttpRoute::WithMode(good2, Mode::CloseDelimited), kCancelled},
      {"stalled", HttpRoute::WithMode(good2, Mode::Stall, 10), kConnection},
      {"3,000,000,000", huge, kCancelled},
      {"zip slip", HttpRoute::Ok(ZipWriter().File("Dat/x.txt", "x").File("../escape.txt", "x").Bytes()), kCancelled},
      {"CRC error", HttpRoute::Ok(ZipWriter().Add(badCrc).Bytes()), kCancelled},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.what);
    Restart();
    // Patch 3 is offered by number but gets no route in this loop. The run must stop at the failed
    // patch 2 and never go on to it.
    server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("3"));
    server.SetRoute("/updater/1.zip", HttpRoute::Ok(Patch(1)));
    server.SetRoute("/updater/2.zip", v.route);
    const size_t boxesBefore = boxes.boxes().size();
    EXPECT_EQ(Run(), std::nullopt);  // idle
    // The number is recorded after each patch, not at the end of the run, so a later run can
    // resume at 2 instead of applying patch 1 again.
    EXPECT_EQ(folder.ReadFile("INIT/Update.ini"), " 1 \r\n");
    EXPECT_EQ(folder.ReadFile("Dat/Patch1.txt"), "patch 1");
    EXPECT_FALSE(folder.Exists("Dat/Patch2.txt"));
    // In the zip slip archive this harmless entry comes before the escaping one. Its absence shows
    // that an archive is applied entirely or not at all.
    EXPECT_FALSE(folder.Exists("Dat/x.txt"));
    // The entry ../escape.txt would land in the parent of the client folder, so that is where the
    // test looks.
    EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path() / "escape.txt"));
    for (const char* left : {"INIT/2.zip", "INIT/2.zip.part", ".unzip-staging"}) EXPECT_FALSE(folder.Exists(left)) << left;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), v.line);
    EXPECT_FALSE(Logged("Proceso de actualizaci\xF3n terminado correctamente."));
    EXPECT_EQ(boxes.boxes().size(), boxesBefore);
    // Searches all files of the folder for the text of the error page, in case it was saved under
    // some other name. grep returns a failure status when nothing matches, which is the wanted
    // result, so "|| true" hides it and only the empty output counts.
    EXPECT_EQ(testsupport::RunCommand("grep -rl '" + std::string(testsupport::kNotFoundMarker) + "' '" +
                                      folder.path() + "' || true"),
              "");
    // The idle window's close box ends the updater with code 2.
    const auto closed = testsupport::ExitCodeOf([] {
      ui::EventInjector().CloseRequest();
      ui::DoEvents();
    });
    EXPECT_EQ(closed, 2);
  }
}

// The close box while the steps run stops the transfer in progress and every step after it:
// no question, no number, nothing of the transfer left; the idle window then closes with code 2.
TEST_F(PatchStep, CloseBoxStopsTheTransferInProgressAndTheSteps) {
  const struct {
    const char* what;
    std::string trigger;  // the log text during whose transfer the close box is pressed
  } cases[] = {
      {"a patch download", "Descarga iniciada."},
      {"the patch number's fetch", "Verificando si hay parches nuevos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("1"));
    // The pause of 20,000 ms keeps the patch download from finishing by itself, so the close
    // request arrives while the transfer is still open.
    HttpRoute drip = HttpRoute::WithMode(Patch(1), Mode::Drip, 1);
    drip.dripMs = 20'000;
    server.SetRoute("/updater/1.zip", drip);
    // The hook presses the close box from inside the updater's own logging, which ties the moment
    // to a log text instead of a timer. It also rebuilds the lines for the checks: text logged
    // with keepOpen waits in pending until a later text completes the line.
    modUnzip::SetLogHookForTests([this, &c](const std::string& text, uint32_t, bool keepOpen) {
      if (text == c.trigger) ui::EventInjector().CloseRequest();
      pending += text;
      if (!keepOpen) {
        lines.push_back(pending);
        pending.clear();
      }
    });
    const size_t boxesBefore = boxes.boxes().size();
    EXPECT_EQ(Run(), std::nullopt);  // idle
    ASSERT_FALSE(lines.empty());
    // "Descarga iniciada." closes its line, so the cancel message stands alone with its leading
    // space. The number's fetch leaves its line open, so there the same message is appended to it.
    EXPECT_EQ(lines.back(), c.trigger == "Descarga iniciada."
                                ? " Descarga cancelada."
                                : "Verificando si hay parches nuevos Descarga cancelada.");
    EXPECT_EQ(folder.ReadFile("INIT/Update.ini"), " 0 \r\n");
    for (const char* left : {"INIT/1.zip", "INIT/1.zip.part", "Dat/Patch1.txt", ".unzip-staging"})
      EXPECT_FALSE(folder.Exists(left)) << left;
    EXPECT_EQ(boxes.boxes().size(), boxesBefore);
    EXPECT_EQ(spawner.calls().size(), 0u);
    const auto closed = testsupport::ExitCodeOf([] {
      ui::EventInjector().CloseRequest();
      ui::DoEvents();
    });
    EXPECT_EQ(closed, 2);
  }
}

// ---- Steps 1 and 2.
class ProgramStep : public UpdaterTest {
 protected:
  // Leaves only the main program open for a test to vary: the second program matches its digest,
  // and a server number of 0 offers no patches. The new program is written to the folder just long
  // enough to take its digest, then removed so that it cannot be mistaken for an installed file.
  void SetUp() override {
    UpdaterTest::SetUp();
    folder.WriteFile("BrannochFacil", "#!/bin/sh\necho f\n");
    server.SetRoute("/updater/verexe_cliente_facil.txt", HttpRoute::Ok(Md5Of("BrannochFacil")));
    server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("0"));
    newProgram = "#!/bin/sh\necho new\n";
    folder.WriteFile("expected", newProgram);
    newDigest = Md5Of("expected");
    fs::remove(folder.Abs("expected"));
  }
  // Returns the value after md5= with CR and LF stripped, so that it compares directly with a
  // digest. A key without a value and a missing key both give an empty string.
  std::string Md5Key() {
    return testsupport::RunCommand("sed -n 's/^md5=//p' '" + folder.Abs("INIT/Configs.ini") + "' | tr -d '\\r\\n'");
  }
  std::string newProgram, newDigest;
};

// The server's text is first judged by length. A digest has 32 characters; 19 and 34 are refused
// without a download, while 33, a digest plus CR, still counts as current. A text of 20 is
// accepted, differs from the local digest and causes a download, but the unpacked program then
// fails the check against it. The comparison is case-sensitive, so a lower-case digest also leads
// to a download.
TEST_F(ProgramStep, Table) {
  const std::string good = ZipWriter().WindowsFile("Brannoch", "#!/bin/sh\necho new\n").Bytes();
  const struct {
    const char* what;
    const char* program;  // nullptr: missing
    // Builds the server's text from the digest of the present program and that of the new one,
    // because neither is known when the table is written. For a missing program the first argument
    // is empty.
    std::function<std::string(const std::string& current, const std::string& fresh)> text;
    std::string archive;  // "" : 404
    bool downloads;
    bool installed;
    const char* logged;
  } cases[] = {
      {"current", "#!/bin/sh\necho old\n", [](auto cur, auto) { return cur; }, "", false, false,
       "Comprobando integridad del cliente. -> Listo"},
      {"current + CR", "#!/bin/sh\necho old\n", [](auto cur, auto) { return cur + "\r"; }, "", false, false,
       "Comprobando integridad del cliente. -> Listo"},
      {"lower case", "#!/bin/sh\necho new\n",
       [](auto cur, auto) { for (char& c : cur) c = static_cast<char>(std::tolower(c)); return cur; }, good, true,
       true, "Descarga finalizada"},
      {"20 characters", "#!/bin/sh\necho old\n", [](auto, auto fresh) { return fresh.substr(0, 20); }, good, true,
       false, "ERROR: No se pudo verificar la integridad del cliente!."},
      {"19 characters", "#!/bin/sh\necho old\n", [](auto, auto fresh) { return fresh.substr(0, 19); }, good, false,
       false, "ERROR: No se pudo revisar si hay cliente nuevo!."},
      {"34 characters", "#!/bin/sh\necho old\n", [](auto, auto fresh) { return fresh + "\r\n"; }, good, false, false,
       "ERROR: No se pudo revisar si hay cliente nuevo!."},
      {"missing", nullptr, [](auto, auto fresh) { return fresh; }, good, true, true, "Descarga finalizada"},
      {"missing, wrong program inside", nullptr, [](auto, auto fresh) { return fresh; },
       ZipWriter().WindowsFile("Brannoch", "other").Bytes(), true, false,
       "ERROR: No se pudo verificar la integridad del cliente!."},
      {"missing, zip slip", nullptr, [](auto, auto fresh) { return fresh; },
       ZipWriter().WindowsFile("Brannoch", "#!/bin/sh\necho new\n").File("../escape.txt", "x").Bytes(), true, false,
       "ERROR: No se pudo verificar la integridad del cliente!."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // The program is removed before every row, so a row that wants it missing does not inherit
    // one, and the others write exactly their own bytes.
    fs::remove(folder.Abs("Brannoch"));
    std::string current;
    if (c.program) {
      folder.WriteFile("Brannoch", c.program);
      current = Md5Of("Brannoch");
    }
    server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(c.text(current, newDigest)));
    if (!c.archive.empty()) server.SetRoute("/updater/VXN.zip", HttpRoute::Ok(c.archive));
    else server.RemoveRoute("/updater/VXN.zip");
    EXPECT_EQ(Run(), 0);
    const auto paths = server.RequestPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/updater/VXN.zip"), c.downloads ? 1 : 0);
    EXPECT_TRUE(Logged(c.logged));
    if (c.installed) {
      EXPECT_EQ(folder.ReadFile("Brannoch"), newProgram);
      struct stat st{};
      ASSERT_EQ(::stat(folder.Abs("Brannoch").c_str(), &st), 0);
      // All three execute bits, for owner, group and others, must be set, or the updater could not
      // start the program it has just installed.
      EXPECT_EQ(st.st_mode & 0111, 0111u);
    } else if (c.program) {
      EXPECT_EQ(folder.ReadFile("Brannoch"), c.program);
    } else {
      EXPECT_FALSE(folder.Exists("Brannoch"));
    }
    EXPECT_FALSE(folder.Exists("VXN.zip"));
    EXPECT_FALSE(fs::exists(fs::path(folder.path()).parent_path() / "escape.txt"));
  }
}

TEST_F(ProgramStep, AFolderInThePlaceOfTheProgramIsNeitherReadNorReplaced) {
  folder.MakeDir("Brannoch/sub");
  folder.WriteFile("Brannoch/sub/keep.txt", "keep");
  server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(newDigest));
  server.SetRoute("/updater/VXN.zip", HttpRoute::Ok(ZipWriter().WindowsFile("Brannoch", newProgram).Bytes()));
  EXPECT_EQ(Run(), 0);
  const auto paths = server.RequestPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/updater/VXN.zip"), 1);  // counts as missing
  EXPECT_TRUE(Logged("ERROR: No se pudo verificar la integridad del cliente!."));
  EXPECT_EQ(folder.ReadFile("Brannoch/sub/keep.txt"), "keep");
  EXPECT_FALSE(folder.Exists("VXN.zip"));
}

// A program that exists but cannot be read is not treated as missing: no archive is requested, the
// step still reaches its closing line, and the stored digest is emptied.
TEST_F(ProgramStep, AnUnreadableProgramIsKeptAndItsDigestLeftEmpty) {
  folder.WriteFile("Brannoch", "#!/bin/sh\necho old\n");
  server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(newDigest));
  // The key starts as "before" so that an empty value afterwards proves the step rewrote it. The
  // server's address is written along with it, since the updater needs it to find the loopback
  // server.
  folder.WriteFile("INIT/Configs.ini", "[INIT]\r\nmd5=before\r\n[Updater]\r\nAddress=" + server.BaseUrl() + "\r\n");
  // The unprivileged user must reach and write the folder; only the program is closed to it.
  ASSERT_EQ(testsupport::RunCommand("chmod -R a+rwX '" + folder.path() + "' && chmod 000 '" +
                                    folder.Abs("Brannoch") + "' && echo ok"),
            "ok\n");
  std::optional<int> exit;
  {
    // Root may read a file whatever its mode, so the closed program has an effect only under
    // another user. The scope ends before the checks, which read that same file again.
    testsupport::UnprivilegedScope unprivileged;
    ASSERT_TRUE(unprivileged.ok());
    // Calls the first step directly instead of running all three, so that only this step's work
    // happens under the reduced rights.
    exit = testsupport::ExitCodeOf([&] { form->CheckClient(); });
  }
  EXPECT_EQ(exit, std::nullopt);
  EXPECT_TRUE(Logged("ERROR: No se pudo verificar la integridad del cliente!."));
  EXPECT_EQ(Md5Key(), "");
  const auto paths = server.RequestPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/updater/VXN.zip"), 0);
  EXPECT_EQ(folder.ReadFile("Brannoch"), "#!/bin/sh\necho old\n");
  EXPECT_EQ(lines.back(), "Proceso de comprobaci\xF3n del cliente terminado.");
}

// The digest differs, so a download is tried, but this test sets no route for the archive. The
// step must stop without its closing line and keep the old program, while the updater still exits
// with 0.
TEST_F(ProgramStep, OutdatedProgramWhoseArchiveIsMissingEndsTheStep) {
  folder.WriteFile("Brannoch", "#!/bin/sh\necho old\n");
  server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(newDigest));
  folder.WriteFile("INIT/Configs.ini", "[INIT]\r\nmd5=before\r\n[Updater]\r\nAddress=" + server.BaseUrl() + "\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(Logged(kCancelled));
  EXPECT_FALSE(Logged("Proceso de comprobaci\xF3n del cliente terminado."));
  EXPECT_EQ(folder.ReadFile("Brannoch"), "#!/bin/sh\necho old\n");
}

TEST_F(ProgramStep, RunningClientIsWaitedForOrTheUpdaterEnds) {
  folder.WriteFile("Brannoch", "#!/bin/sh\necho old\n");
  server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(newDigest));
  server.SetRoute("/updater/VXN.zip", HttpRoute::Ok(ZipWriter().WindowsFile("Brannoch", newProgram).Bytes()));
  int probes = 0;
  // The first probe reports a running client and later ones report none. One Retry is therefore
  // enough: the box appears, the second probe returns 0 and the new program is installed.
  CheckForWZKProcess::SetProbeForTests([&](const std::string&) { return ++probes == 1 ? int64_t{42} : int64_t{0}; });
  boxes.Script(ui::vbRetry);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(folder.ReadFile("Brannoch"), newProgram);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes()[0].title, "Error");
  EXPECT_EQ(boxes.boxes()[0].flags, ui::vbRetryCancel);

  Restart();
  folder.WriteFile("Brannoch", "#!/bin/sh\necho old\n");
  server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(newDigest));
  server.SetRoute("/updater/VXN.zip", HttpRoute::Ok(ZipWriter().WindowsFile("Brannoch", newProgram).Bytes()));
  // Here the client never goes away, so Cancel is the way out. The old program stays, and the
  // downloaded archive stays too, unlike in the table's cases.
  CheckForWZKProcess::SetProbeForTests([](const std::string&) { return int64_t{42}; });
  boxes.Script(ui::vbCancel);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(folder.ReadFile("Brannoch"), "#!/bin/sh\necho old\n");
  EXPECT_TRUE(folder.Exists("VXN.zip"));
}

TEST(RunningClientProbe, SeesTheFoldersProgramRun) {
  testsupport::TempClientFolder folder;
  fs::copy_file("/bin/sleep", folder.Abs("Brannoch"));
  // The probe takes a window title but answers with a process id, or 0 when no client runs.
  // Checking for 0 first shows that the later match comes from the child.
  EXPECT_EQ(CheckForWZKProcess::FindClientWindow("Juego Brannoch"), 0);
  // The child becomes a copy of sleep under the client's name, giving the probe a real process to
  // find. If exec fails, _exit ends the child at once, without running the test program's exit
  // handlers a second time.
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(folder.Abs("Brannoch").c_str(), "Brannoch", "30", nullptr);
    ::_exit(127);
  }
  bool seen = false;
  // Up to 200 tries with 10 ms between them, about two seconds in all, and the loop stops at the
  // first match.
  for (int i = 0; i < 200 && !seen; ++i) {
    seen = CheckForWZKProcess::FindClientWindow("Juego Brannoch") == child;
    if (!seen) ::usleep(10'000);  // the child's exec is not yet done
  }
  // Not an ASSERT, because the test must go on to kill and reap the child even when the probe
  // never saw it.
  EXPECT_TRUE(seen);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // waitpid has already reaped the child, so no process entry is left, not even a zombie, and the
  // probe must return to 0.
  EXPECT_EQ(CheckForWZKProcess::FindClientWindow("Juego Brannoch"), 0);
}

}  // namespace
}  // namespace updater_test
