// The error log record, its failure paths, the trap helper and the foreground query.
#include "client/core/Application.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "platform/runtime/VbError.h"
#include "tests/support/Seams.h"

namespace {

// The record of the reference case, written out by hand: number 9, component
// "HandleBonifStatus", line 0, at 7 March 2024 14:05:09.
const char kBonifRecord[] =
    "Error: 9\r\n"
    "Descripcion: Subscript out of range\r\n"
    "Componente: HandleBonifStatus\r\n"
    "Linea: 0\r\n"
    "Fecha y Hora: 03-07-2024-14:05:09\r\n"
    "\r\n";

// Counts files and folders at every depth below `folder`, not `folder` itself, so a test can prove
// that a call left nothing extra behind. A symbolic link counts as one entry and is not followed
// into a folder, which is the iterator's default.
size_t EntryCount(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(folder)) ++n;
  return n;
}

TEST(RegistrarError, WritesTheRecordByteForByte) {
  // The client folder and the fake clock are declared first because the writer finds its folder
  // and its time through them. The clock is left at its starting time, which is the one spelled
  // out in `kBonifRecord`.
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  client.MakeDir("logs");

  Application::RegistrarError(9, "Subscript out of range", "HandleBonifStatus", 0);

  // Comparing the whole file, not searching in it, also pins the CR LF endings, the month written
  // before the day and the blank line that closes a record.
  EXPECT_EQ(client.ReadFile("logs/Errores.log"), kBonifRecord);
}

TEST(RegistrarError, AppendsEveryRecordEvenIdenticalOnes) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  client.MakeDir("logs");
  // Text already in the file shows an open that truncates: it would lose "earlier". The two equal
  // calls after it show that a repeated error is not folded into one record.
  client.WriteFile("logs/Errores.log", "earlier\r\n");

  Application::RegistrarError(9, "Subscript out of range", "HandleBonifStatus", 0);
  Application::RegistrarError(9, "Subscript out of range", "HandleBonifStatus", 0);

  EXPECT_EQ(client.ReadFile("logs/Errores.log"),
            std::string("earlier\r\n") + kBonifRecord + kBonifRecord);
}

TEST(RegistrarError, WritesNegativeNumbersAndLinesAndTheClockOfTheCall) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  // Set before the call, since the stamp is read when the record is written. Month 12 and day 31
  // can't be mistaken for each other, and 23:59:58 shows the 24-hour form.
  clock.SetWallClock(vb::DateTime{1999, 12, 31, 23, 59, 58});
  client.MakeDir("logs");

  // Negative values must pass through with their sign: the number is 0x80004005 read as signed 32
  // bits, and the line is the lowest 16-bit value.
  Application::RegistrarError(-2147467259, "Automation error", "engine.Start", -32768);

  EXPECT_EQ(client.ReadFile("logs/Errores.log"),
            "Error: -2147467259\r\n"
            "Descripcion: Automation error\r\n"
            "Componente: engine.Start\r\n"
            "Linea: -32768\r\n"
            "Fecha y Hora: 12-31-1999-23:59:58\r\n"
            "\r\n");
}

TEST(RegistrarError, APictureThatWouldNotDecodeIsExplainedAfterItsRawCode) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  client.MakeDir("logs");

  // 0x88760B59 read as a signed 32-bit number.
  Application::RegistrarError(static_cast<int32_t>(0x88760B59u), "12.bmp: bad header",
                              "LoadSurface", 0);

  // The number line keeps the plain decimal, 0x88760B59 - 2^32 = -2005529767. The hexadecimal form
  // and the explanation go in brackets after the caller's own description, so neither the code nor
  // the text passed in is lost.
  EXPECT_EQ(client.ReadFile("logs/Errores.log"),
            "Error: -2005529767\r\n"
            "Descripcion: 12.bmp: bad header (0x88760B59, datos de imagen invalidos: la imagen "
            "no se pudo leer)\r\n"
            "Componente: LoadSurface\r\n"
            "Linea: 0\r\n"
            "Fecha y Hora: 03-07-2024-14:05:09\r\n"
            "\r\n");
}

TEST(RegistrarError, FindsTheLogFolderInAnyLetterCase) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  client.MakeDir("LOGS");

  Application::RegistrarError(9, "Subscript out of range", "HandleBonifStatus", 0);

  EXPECT_EQ(client.ReadFile("LOGS/Errores.log"), kBonifRecord);
  // Where file names are case-sensitive, LOGS and logs are two folders. This catches a writer that
  // makes its own folder instead of finding the one already there.
  EXPECT_FALSE(client.Exists("logs"));
}

TEST(RegistrarError, WithoutALogFolderWritesNothingAndCreatesNoFolder) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;

  EXPECT_NO_THROW(Application::RegistrarError(9, "Subscript out of range", "X", 1));

  // Zero entries rules out both a new log folder and a log file dropped directly into the client
  // folder.
  EXPECT_EQ(EntryCount(client.path()), 0u);
}

TEST(RegistrarError, AnUnopenableLogNeverReachesTheCaller) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  // A folder where the file should be: both the record and the writer's own record fail.
  client.MakeDir("logs/Errores.log");

  EXPECT_NO_THROW(Application::RegistrarError(9, "Subscript out of range", "X", 1));

  EXPECT_EQ(EntryCount(client.path()), 2u);  // logs and logs/Errores.log, nothing more
}

TEST(RegistrarError, ALinkPlantedAtTheLogsNameIsNotWrittenThrough) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  client.MakeDir("logs");
  client.WriteFile("elsewhere.txt", "kept\n");
  // One link to an existing file, one to a file that does not exist yet.
  for (const char* target : {"elsewhere.txt", "created.txt"}) {
    SCOPED_TRACE(target);
    const std::string log = client.Abs("logs/Errores.log");
    // The second target doesn't exist, so an open that follows links and may create files would
    // make created.txt. That is why an untouched elsewhere.txt alone would not be proof enough.
    ASSERT_EQ(symlink(client.Abs(target).c_str(), log.c_str()), 0);

    EXPECT_NO_THROW(Application::RegistrarError(9, "Subscript out of range", "X", 1));

    struct stat st;
    // `lstat` looks at the link itself; `stat` would follow it and fail on the missing target. The
    // check also shows that the writer didn't replace the link with a regular file.
    ASSERT_EQ(lstat(log.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The name must be free again before the next turn, because `symlink` fails when its path
    // exists. Without this the second target would never be tried.
    ASSERT_EQ(unlink(log.c_str()), 0);
  }
  EXPECT_EQ(client.ReadFile("elsewhere.txt"), "kept\n");
  EXPECT_FALSE(client.Exists("created.txt"));
  EXPECT_EQ(EntryCount(client.path()), 2u);  // logs and elsewhere.txt
}

TEST(RegistrarError, AFifoAtTheLogsNameIsNeitherWaitedOnNorWritten) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  client.MakeDir("logs");
  const std::string log = client.Abs("logs/Errores.log");
  // Opening a FIFO for writing normally waits until a reader appears, so a writer that opens it
  // like a plain file would hang the first call below for good.
  ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);

  // Nobody reading: the writer must not block on the open.
  EXPECT_NO_THROW(Application::RegistrarError(9, "Subscript out of range", "X", 1));
  // Someone reading: the open succeeds, and still nothing goes into the pipe.
  const int reader = open(log.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_NO_THROW(Application::RegistrarError(9, "Subscript out of range", "X", 1));
  // Three results are possible here: 1 if a byte of the record was written, -1 if a writer still
  // held the pipe open with nothing in it, and 0 only when neither is the case.
  char byte;
  EXPECT_EQ(read(reader, &byte, 1), 0);  // end of file: no writer holds it, nothing was written
  close(reader);
}

TEST(LogTrap, MapsTheCaughtErrorToANumberAndAFixedDescription) {
  testsupport::TempClientFolder client;
  testsupport::ScopedFakeClock clock;
  client.MakeDir("logs");

  // Three kinds of error take three paths: a `VbError` keeps its own number, `bad_alloc` becomes
  // 7, and the plain runtime error becomes 51. The component and line are passed through
  // unchanged.
  Application::LogTrap(VbError(9), "HandleBonifStatus", 0);
  Application::LogTrap(std::bad_alloc(), "Mod_General.SetConnected", 3);
  // The message text must not reach the log: it may hold what the player typed.
  Application::LogTrap(std::runtime_error("hunter2 in a message"), "HandleTalk", 12);

  // The exact comparison of all three records also proves that the exception's message appears
  // nowhere in the log.
  EXPECT_EQ(client.ReadFile("logs/Errores.log"),
            std::string(kBonifRecord) +
                "Error: 7\r\nDescripcion: Out of memory\r\nComponente: Mod_General.SetConnected\r\n"
                "Linea: 3\r\nFecha y Hora: 03-07-2024-14:05:09\r\n\r\n"
                "Error: 51\r\nDescripcion: Internal error\r\nComponente: HandleTalk\r\n"
                "Linea: 12\r\nFecha y Hora: 03-07-2024-14:05:09\r\n\r\n");
}

TEST(HasForegroundWindow, IsFalseHeadlessAndAsksTheInstalledQuery) {
  EXPECT_FALSE(Application::HasForegroundWindow());
  bool focused = true;
  // The lambda holds `focused` by reference, so changing the variable changes the answer without
  // installing anything. A result remembered from the first call would fail the check after
  // `focused = false`.
  Application::SetForegroundQuery([&] { return focused; });
  EXPECT_TRUE(Application::HasForegroundWindow());
  focused = false;
  EXPECT_FALSE(Application::HasForegroundWindow());
  // An empty function removes the query and brings back the headless answer. It also has to go
  // before the test ends, since the installed lambda refers to a local variable.
  Application::SetForegroundQuery({});
  EXPECT_FALSE(Application::HasForegroundWindow());
}

}  // namespace
