// Whole runs of the built binary whose standard output and error are the
// journal, as systemd connects a service's: one stream named in
// JOURNAL_STREAM. Here the stream is a file, so the test reads back exactly
// what journald would be handed.

#include <gtest/gtest.h>

#include <string>

#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

struct JournalRun {
  int status = -1;
  std::string console;
};

// Runs the binary in the drive's root with both streams appended to the file
// `console` there, and JOURNAL_STREAM naming the file `named` (the console
// itself, or another file).
std::optional<JournalRun> RunWithJournalStream(const TempDrive& drive, const std::string& named) {
  const std::string line = ": >console && : >other && JOURNAL_STREAM=$(stat -L -c %d:%i " + named +
                           ") && export JOURNAL_STREAM && '" DXTALLY_BINARY "' >>console 2>&1";
  std::optional<CommandResult> result = RunShell(drive.root, line);
  if (!result) return std::nullopt;
  return JournalRun{result->status, drive.Read("console")};
}

TEST(JournalRun, EachLineCarriesItsPriorityAndTheTextIsUtf8) {
  struct Case {
    const char* what;
    int records;  // 0: no database at all
    int status;
    std::string console;
  };
  const Case cases[] = {
      {"a complete run", 10, 0, "<6>qrx.....\n<6>ok!\n"},
      {"a refused run", 5, 0, "<6>qrx.....\n<4>Ha de haber un m\xC3\xADnimo de 6 DX!\n"},
      {"a failed run", 0, 53, "<6>qrx.....\n<3>Error 53  at pgm-ctr: 2 \n<3>dxtally: packclus/dx.dat: no such file\n"},
  };
  for (const Case& c : cases) {
    TempDrive drive;
    if (c.records > 0) drive.Write("packclus/dx.dat", NumberedSpots(c.records, "14025.0 "));
    std::optional<JournalRun> run = RunWithJournalStream(drive, "console");
    if (!run) GTEST_SKIP() << "no POSIX shell to connect the streams";
    EXPECT_EQ(run->status, c.status) << c.what;
    EXPECT_EQ(run->console, c.console) << c.what;
  }
}

TEST(JournalRun, ElsewhereTheConsoleBytesStayAsTheyAre) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(5, "14025.0 "));
  std::optional<JournalRun> refused = RunWithJournalStream(drive, "other");
  if (!refused) GTEST_SKIP() << "no POSIX shell to connect the streams";
  EXPECT_EQ(refused->status, 0);
  EXPECT_EQ(refused->console, "qrx.....\nHa de haber un m\xA1nimo de 6 DX!\n");

  TempDrive empty;
  std::optional<JournalRun> failed = RunWithJournalStream(empty, "other");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 53);
  EXPECT_EQ(failed->console, "qrx.....\n\nError 53  at pgm-ctr: 2 \ndxtally: packclus/dx.dat: no such file\n");
}

}  // namespace
}  // namespace dxtally::testing
