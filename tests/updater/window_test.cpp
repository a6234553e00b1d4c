// The updater window: layout, the log, the progress formulas and every end of a download.
#include <sys/stat.h>

#include <filesystem>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RichTextBox.h"
#include "tests/updater/updater_fixture.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;
using testsupport::HttpRoute;
using Mode = HttpRoute::Mode;

// The full bar is 3135 twips, or 209 pixels at 15 twips each. For 1024 of 1500 bytes, 3135 * 1024
// / 1500 is 2140.16, so 2140 twips, and 2140 / 15 is 142.67, so 143 pixels. The half row gives
// 1567.5 and rounds up to 1568. Sizes are in millions of bytes with a decimal comma, and a very
// small one turns to exponent form. The last length is the largest int32_t.
TEST(UpdaterProgress, FormulaTable) {
  const struct {
    int64_t received;
    int32_t length;
    const char* status;
    int64_t twips;
    int pixels;
    const char* size;
  } cases[] = {
      {1024, 1500, "[68% Completado.]", 2140, 143, "0,001024MBs de 0,0015MBs"},
      {1500, 1500, "[100% Completado.]", 3135, 209, "0,0015MBs de 0,0015MBs"},
      {750, 1500, "[50% Completado.]", 1568, 105, "0,00075MBs de 0,0015MBs"},
      {0, 1500, "[0% Completado.]", 0, 0, "0MBs de 0,0015MBs"},
      {1, 2147483647, "[0% Completado.]", 0, 0, "1E-06MBs de 2147,483647MBs"},
  };
  for (const auto& c : cases) {
    const updater::ProgressView v = updater::ProgressFor(c.received, c.length);
    EXPECT_EQ(v.Status, c.status) << c.received;
    EXPECT_EQ(v.BarTwips, c.twips) << c.received;
    EXPECT_EQ(v.BarPixels, c.pixels) << c.received;
    EXPECT_EQ(v.Size, c.size) << c.received;
  }
}

class UpdaterWindow : public UpdaterTest {
 protected:
  ui::Label& Label(const char* name) { return form->Ctl<ui::Label>(name); }
  ui::RichTextBox& Log() { return form->Ctl<ui::RichTextBox>("RichTextBox1"); }
};

TEST_F(UpdaterWindow, Layout) {
  // Each _Sombra label sits one pixel right of and below its partner with the same size, so a move
  // of one needs the same move of the other.
  const struct {
    const char* name;
    ui::Rect rect;
    bool visible;
  } controls[] = {
      {"Picture1", {48, 207, 209, 17}, true},       {"Label1", {60, 181, 201, 17}, false},
      {"Label1_Sombra", {61, 182, 201, 17}, false}, {"LSize", {60, 170, 201, 17}, false},
      {"LSize_Sombra", {61, 171, 201, 17}, false},  {"RichTextBox1", {171, 251, 448, 80}, true},
  };
  for (const auto& c : controls) {
    const ui::Control& control = form->Ctl(c.name);
    EXPECT_EQ(control.Left(), c.rect.x) << c.name;
    EXPECT_EQ(control.Top(), c.rect.y) << c.name;
    EXPECT_EQ(control.Width(), c.rect.w) << c.name;
    EXPECT_EQ(control.Height(), c.rect.h) << c.name;
    EXPECT_EQ(control.Visible(), c.visible) << c.name;
  }
  EXPECT_EQ(Label("Label1").Caption(), "Buscando actualizaciones");
  EXPECT_EQ(Label("LSize").Caption(), "0 MBs de 0 MBs");
  EXPECT_GE(form->Ctl("RichTextBox1").Top(), updater::kClientHeight);  // never seen
  EXPECT_EQ(form->Caption(), "AutoUpdater Brannoch");
}

TEST_F(UpdaterWindow, LogEmptiesItselfOnlyPast700Characters) {
  modUnzip::AddLogLine(std::string(698, 'a'), 255, 255, 255, true, false);  // 700 with CR LF
  modUnzip::AddLogLine("next", 255, 255, 255, true, false);
  // 700 + 4 + 2 for the line end: the length is tested before the new line is added, and exactly
  // 700 is still kept.
  EXPECT_EQ(Log().Length(), 706);
  Log().Clear();
  modUnzip::AddLogLine(std::string(699, 'a'), 255, 255, 255, true, false);  // 701
  modUnzip::AddLogLine("next", 255, 255, 255, true, false);
  // At 701 the old text goes first and the new line is then added, so the newest line survives the
  // emptying.
  EXPECT_EQ(Log().Text(), "next\r\n");

  Log().Clear();
  // The last argument keeps the line open, so no CR LF follows and the next call continues on the
  // same line.
  modUnzip::AddLogLine("Comprobando integridad del cliente.", 255, 255, 0, true, false, true);
  modUnzip::AddLogLine(" -> Listo", 1, 255, 1, true, false);
  EXPECT_EQ(Log().Text(), "Comprobando integridad del cliente. -> Listo\r\n");
  const auto runs = Log().Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Comprobando integridad del cliente.");
  // Colours are stored with red in the low byte: red 255, green 255, blue 0 becomes 0x00FFFF.
  EXPECT_EQ(runs[0].style.color, 0x00FFFFu);
  EXPECT_TRUE(runs[0].style.bold);
  EXPECT_EQ(runs[1].text, " -> Listo\r\n");
  EXPECT_EQ(runs[1].style.color, 0x01FF01u);
  EXPECT_TRUE(runs[1].style.bold);
  EXPECT_FALSE(runs[1].style.italic);
}

TEST_F(UpdaterWindow, A1500ByteFileEndsComplete) {
  std::string body;
  for (int i = 0; i < 1500; ++i) body += static_cast<char>('a' + i % 26);
  server.SetRoute("/updater/f.zip", HttpRoute::Ok(body));
  form->Download("updater/f.zip", folder.path() + "/INIT/f.zip");
  // Both lines come from the fixture's log hook, and the equality also proves that nothing else
  // was logged in between.
  EXPECT_EQ(lines, (std::vector<std::string>{"Descarga iniciada.", "Descarga finalizada"}));
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x00FF00u, 0x00FF00u}));
  EXPECT_TRUE(form->Transfer.DownloadDone);
  EXPECT_FALSE(form->Transfer.DownloadAborted);
  EXPECT_EQ(Label("Label1").Caption(), "[100% Completado.]");
  EXPECT_EQ(Label("Label1_Sombra").Caption(), "[100% Completado.]");
  EXPECT_EQ(form->Ctl("Picture1").Width(), 209);
  // The end replaces the progress text in millions with the plain byte count.
  EXPECT_EQ(Label("LSize").Caption(), "1500 bytes");
  // The counter is back at zero after the end, so the total has to be read from the label or the
  // file.
  EXPECT_EQ(form->Transfer.ReceivedBytes, 0);
  EXPECT_EQ(folder.ReadFile("INIT/f.zip"), body);
  EXPECT_FALSE(folder.Exists("INIT/f.zip.part"));
}

TEST_F(UpdaterWindow, ASlowDripShowsRisingPercentages) {
  // 16,384 bytes in four pieces of 4,096, so the steps are near 25, 50, 75 and 100 percent.
  HttpRoute drip = HttpRoute::WithMode(std::string(4 * 4096, 'd'), Mode::Drip, 4096);
  drip.dripMs = 30;
  server.SetRoute("/updater/d.zip", drip);
  std::vector<std::string> seen;
  ui::App::Get().BeforeDelivery = [&] {
    const std::string& caption = Label("Label1").Caption();
    // Several deliveries can leave the caption as it was; only a change is stored, which lets the
    // loop below ask for a strict rise.
    if (seen.empty() || seen.back() != caption) seen.push_back(caption);
  };
  form->Download("updater/d.zip", folder.path() + "/INIT/d.zip");
  // The hook refers to the local seen, so it is cleared before the test returns.
  ui::App::Get().BeforeDelivery = nullptr;
  // Fewer captions than pieces are accepted, since pieces may arrive together.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back(), "[100% Completado.]");
  int last = -1;
  for (size_t i = 1; i < seen.size(); ++i) {  // the first is the caption before any byte
    // substr(1) skips the opening bracket and stoi stops at the percent sign: "[25% Completado.]"
    // gives 25.
    const int percent = std::stoi(seen[i].substr(1));
    EXPECT_GT(percent, last) << seen[i];
    last = percent;
  }
}

// A download slower than 1 KiB a second after the first minute ends at its deadline with its
// own line, and leaves no file; one fast enough is untouched by it. The fake clock moves a
// second per delivery, so a minute passes in well under a second.
TEST_F(UpdaterWindow, ASlowDownloadEndsAtItsDeadline) {
  testsupport::ScopedFakeClock clock;
  HttpRoute slow = HttpRoute::WithMode(std::string(2048, 's'), Mode::Drip, 1);
  slow.dripMs = 20;  // 41 real seconds for the whole body
  // 65,536 bytes at 1,024 a second are 64 seconds, plus the first 60: the 124 allowed. The sixteen
  // pieces need far fewer deliveries than that.
  HttpRoute quick = HttpRoute::WithMode(std::string(64 * 1024, 'q'), Mode::Drip, 4096);
  quick.dripMs = 10;
  const struct {
    const char* what;
    HttpRoute route;
    bool completes;
  } cases[] = {
      {"2,048 bytes a byte at a time: 62 s allowed", slow, false},
      {"64 KiB in 16 pieces: 124 s allowed", quick, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    // Each row starts at zero, so the clock's value afterwards is the time the download took.
    clock.clock().micros = 0;
    server.SetRoute("/updater/s.zip", c.route);
    ui::App::Get().BeforeDelivery = [&] { clock.AdvanceMs(1000); };
    form->Download("updater/s.zip", folder.path() + "/INIT/s.zip");
    ui::App::Get().BeforeDelivery = nullptr;
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(form->Transfer.DownloadDone);
    if (c.completes) {
      EXPECT_EQ(lines.back(), "Descarga finalizada");
      EXPECT_FALSE(form->Transfer.DownloadAborted);
      EXPECT_EQ(folder.ReadFile("INIT/s.zip"), c.route.body);
      // The finished file is removed so that the next row starts without one.
      fs::remove(folder.Abs("INIT/s.zip"));
    } else {
      EXPECT_EQ(lines.back(), " Descarga demasiado lenta, descarga abortada.");
      EXPECT_EQ(colours.back(), 0x0000FFu);
      EXPECT_TRUE(form->Transfer.DownloadAborted);
      // Ended at the first look after the 62nd second.
      EXPECT_GT(clock.clock().micros, int64_t{62'000'000});
      // With one second per delivery the end should come just after 62 s; the rest up to 65 s is
      // slack for a few more deliveries.
      EXPECT_LE(clock.clock().micros, int64_t{65'000'000});
      EXPECT_FALSE(folder.Exists("INIT/s.zip"));
    }
    EXPECT_FALSE(folder.Exists("INIT/s.zip.part"));
  }
}

// Every failed end: its exact line, the labels, both flags, and no file of any kind.
TEST_F(UpdaterWindow, OutcomeTable) {
  const std::string body(100000, 'z');
  HttpRoute huge = HttpRoute::WithMode("", Mode::AnnounceLength);
  // Above 2,147,483,647, so the announced length does not fit the int32_t that the progress
  // formula takes.
  huge.announcedLength = 3'000'000'000;
  HttpRoute notFound = HttpRoute::Ok(testsupport::NotFoundPage());
  notFound.status = 404;
  const struct {
    const char* what;
    // The expected line also decides the expected colour and size label further down, so a new row
    // must use one of the two constants.
    std::optional<HttpRoute> route;  // nullopt: a closed port
    std::string line;
    uint64_t freeSpace = 0;  // 0: the real free space
    bool readOnly = false;
  } cases[] = {
      {"closed port", std::nullopt, kConnection},
      {"reset mid-body", HttpRoute::WithMode(body, Mode::Reset, 5000), kConnection},
      {"stall", HttpRoute::WithMode(body, Mode::Stall, 5000), kConnection},
      {"404 page", notFound, kCancelled},
      {"chunked", HttpRoute::WithMode(body, Mode::Chunked), kCancelled},
      {"close-delimited", HttpRoute::WithMode(body, Mode::CloseDelimited), kCancelled},
      {"3,000,000,000", huge, kCancelled},
      {"above the free space", HttpRoute::Ok(body), kCancelled, 99999},
      {"read-only folder", HttpRoute::Ok(body), kCancelled, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    colours.clear();
    // A marker text, to tell a label that was never written from one that was set.
    Label("LSize").SetCaption("before");
    folder.MakeDir("target");
    std::string base = server.BaseUrl();
    if (!c.route) base = "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/";
    else server.SetRoute("/updater/x.zip", *c.route);
    // The address is written anew for each row while the window stays the same, so this relies on
    // the download reading the ini file when it starts.
    folder.WriteFile("INIT/Configs.ini", "[Updater]\r\nAddress=" + base + "\r\n");
    // 99,999 bytes free is one short of the 100,000-byte body. The lambda refers to the row, so it
    // is taken out again after the download.
    if (c.freeSpace) sys::SetFreeDiskSpaceForTests([&](const std::string&) { return c.freeSpace; });
    if (c.readOnly) {
      // The parent stays open to other users so that only the target's 0555 mode can make the
      // write fail.
      ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
      ASSERT_EQ(::chmod(folder.Abs("target").c_str(), 0555), 0);
      // Root ignores the mode bits, so the download has to run without privileges. The scope
      // closes with this block, before the folder is restored and removed.
      testsupport::UnprivilegedScope unprivileged;
      ASSERT_TRUE(unprivileged.ok());
      form->Download("updater/x.zip", folder.path() + "/target/x.zip");
    } else {
      form->Download("updater/x.zip", folder.path() + "/target/x.zip");
    }
    sys::SetFreeDiskSpaceForTests(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line);
    // The connection failure is pure red, 0x0000FF; the cancelled line has green 1 as well,
    // 0x0001FF, which tells the two apart by colour alone.
    EXPECT_EQ(colours.back(), c.line == kConnection ? 0x0000FFu : 0x0001FFu);
    // The connection line leaves the size label as the progress left it.
    if (c.line == kConnection) {
      EXPECT_NE(Label("LSize").Caption(), "0 bytes");
    }
    else EXPECT_EQ(Label("LSize").Caption(), "0 bytes");
    if (!c.route) {
      // With a closed port no byte arrives, so the progress never touches the label.
      EXPECT_EQ(Label("LSize").Caption(), "before");
    }
    // DownloadDone means the transfer has ended, well or badly; only DownloadAborted tells the
    // failure.
    EXPECT_TRUE(form->Transfer.DownloadDone);
    EXPECT_TRUE(form->Transfer.DownloadAborted);
    EXPECT_EQ(form->Transfer.ReceivedBytes, 0);
    // An empty folder rules out both the final file and a partial one under another name.
    EXPECT_TRUE(fs::is_empty(folder.Abs("target")));
    ::chmod(folder.Abs("target").c_str(), 0755);
    fs::remove_all(folder.Abs("target"));
  }
  // Looks for the 404 page's marker in every file under the client folder. grep exits with 1 when
  // nothing matches, hence the "|| true"; empty output means the page was not saved.
  EXPECT_EQ(testsupport::RunCommand("grep -rl '" + std::string(testsupport::kNotFoundMarker) + "' '" +
                                    folder.path() + "' || true"),
            "");
}

TEST_F(UpdaterWindow, NotConfiguredMeansNoTraffic) {
  folder.WriteFile("INIT/Configs.ini", "[Updater]\r\nAddress=\r\n");
  EXPECT_EQ(form->FetchText("updater/verexe.txt"), "");
  form->Download("updater/1.zip", folder.path() + "/INIT/1.zip");
  // One line for both calls: FetchText fails without logging, and Download gives the connection
  // line without "Descarga iniciada." before it.
  EXPECT_EQ(lines, std::vector<std::string>{kConnection});
  // An address on the reserved example.org domain must behave like the empty one for FetchText: an
  // empty text.
  folder.WriteFile("INIT/Configs.ini", "[Updater]\r\nAddress=http://patches.example.org/\r\n");
  EXPECT_EQ(form->FetchText("updater/verexe.txt"), "");
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_FALSE(folder.Exists("INIT/1.zip"));
}

}  // namespace
}  // namespace updater_test
