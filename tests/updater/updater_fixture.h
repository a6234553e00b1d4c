// The updater's steps in process: a client folder, the loopback patch server, the headless
// toolkit, scripted message boxes, recorded starts, and every log line recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Seams.h"
#include "tests/support/ZipWriter.h"
#include "updater/CheckForWZKProcess.h"
#include "updater/frmMain.h"
#include "updater/modUnzip_Log.h"

namespace updater_test {

// The accented letters are single Windows-1252 bytes, \xF3 for the o with acute, because the tests
// compare log lines byte by byte; a UTF-8 literal would not match.
inline const std::string kCancelled =
    "Actualizacion cancelada, no se encontr\xF3 el parche, notifique a un Administrador.";
inline const std::string kConnection = " Error en la conexi\xF3n, descarga abortada.";
// The literal is split after \xBF because a hex escape takes in the hex digits that follow it, and
// the D and e of "Desea" are both hex digits.
inline const std::string kFinalQuestion =
    "La descarga se realiz\xF3 exitosamente. \xBF" "Desea ejecutar Brannoch ahora mismo?";

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy set in the environment could draw the loopback requests away from the test server.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(v);
    ui::App::Get().InitHeadless(updater::kClientWidth, updater::kClientHeight);
    folder.MakeDir("INIT");
    folder.WriteFile("INIT/Configs.ini", "[INIT]\r\nMusica=1\r\n[Updater]\r\nAddress=" + server.BaseUrl() + "\r\n");
    folder.WriteFile("INIT/Update.ini", " 0 \r\n");
    // A logical line may come in pieces: those with keepOpen gather in pending, and the closing
    // call moves the whole to lines. The colour is stored per call, so two pieces give one line
    // but two colours.
    modUnzip::SetLogHookForTests([this](const std::string& text, uint32_t colour, bool keepOpen) {
      pending += text;
      colours.push_back(colour);
      if (!keepOpen) {
        lines.push_back(pending);
        pending.clear();
      }
    });
    form = &ui::Forms::Get<updater::frmMain>();
    ui::App::Get().SetMainForm(form);
    // Short limits let a stalled transfer end in about a second.
    form->Transfer.TextLimits.stallMs = 1000;
    form->Transfer.TextLimits.textMs = 2000;
    form->Transfer.DownloadLimits.stallMs = 1000;
  }
  void TearDown() override {
    // The hook captures this, so it must go before the fixture does.
    modUnzip::SetLogHookForTests(nullptr);
    CheckForWZKProcess::SetProbeForTests(nullptr);
    ui::App::Get().Shutdown();
  }

  // A fresh window, log and request record on the same folder, for the next row of a table.
  void Restart() {
    // The folder, the server's routes and the recorders outlive this, so files of the former row
    // stay, except the two ini files that SetUp writes again.
    TearDown();
    lines.clear();
    colours.clear();
    pending.clear();
    server.ClearRequests();
    SetUp();
  }

  // The whole run from the first activation: the exit code, or nullopt when the window idles.
  std::optional<int> Run() {
    return testsupport::ExitCodeOf([&] { form->Activate.Emit(); });
  }
  std::string Md5Of(const std::string& rel) {
    // md5sum prints the digest and then the file name; the first 32 characters are the digest
    // alone.
    std::string out = testsupport::RunCommand("md5sum '" + folder.Abs(rel) + "' | cut -c1-32");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
  // Both programs present, and the server's digests equal theirs.
  void CurrentPrograms() {
    // The two bodies differ, so their digests do too, and a check against the wrong program's
    // digest would show.
    folder.WriteFile("Brannoch", "#!/bin/sh\necho a\n");
    folder.WriteFile("BrannochFacil", "#!/bin/sh\necho f\n");
    server.SetRoute("/updater/verexe_cliente.txt", testsupport::HttpRoute::Ok(Md5Of("Brannoch")));
    server.SetRoute("/updater/verexe_cliente_facil.txt", testsupport::HttpRoute::Ok(Md5Of("BrannochFacil")));
  }
  bool Logged(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::string> PatchRequests() const {
    std::vector<std::string> out;
    // A path must be longer than the extension itself, which also keeps the subtraction from
    // wrapping.
    for (const std::string& p : server.RequestPaths())
      if (p.size() > 4 && p.compare(p.size() - 4, 4, ".zip") == 0) out.push_back(p);
    return out;
  }

  testsupport::TempClientFolder folder;
  testsupport::HttpServer server;
  testsupport::ScopedTerminator terminator;
  testsupport::MsgBoxRecorder boxes;
  testsupport::RecordingSpawner spawner;
  // Valid from SetUp to TearDown; Restart fetches it again, so tests should not keep their own
  // copy across it.
  updater::frmMain* form = nullptr;
  std::vector<std::string> lines;
  std::vector<uint32_t> colours;
  std::string pending;
};

}  // namespace updater_test
