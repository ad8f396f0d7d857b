// Runs while another user of the drive keeps changing names under them: a
// report that is now a plain file, now a hard link to the database or to a
// file outside the drive, now a FIFO; the node directory exchanged with a
// copy, or with a link to another node's; a report under another holder's
// lease. The database stays byte for byte what it was, each run's files stay
// together, and every run ends as a run may.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "run_support.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

namespace fs = std::filesystem;

const char* const kDatabase = "packclus/dx.dat";

void MakeNode(const TempDrive& drive, int spots) {
  drive.Write(kDatabase, NumberedSpots(spots, "14025.0 "));
  for (const char* path :
       {"packclus/files/dxtally.dx", "packclus/files/dxtally.bar", "packclus/dxtally.ope", "packclus/dxtally.ctr"}) {
    drive.Write(path, "last run");
  }
}

TEST(Race, AReportFlippedAmongLinksToOtherFilesAFifoAndAPlainFileNeverChangesAnotherFile) {
  constexpr int kRuns = 150;
  for (const char* report : {"packclus/dxtally.ope", "packclus/dxtally.ctr", "packclus/files/dxtally.bar"}) {
    SCOPED_TRACE(report);
    TempDrive outside(TempDrive::kEmpty);
    outside.Write("other", "another file");
    TempDrive drive;
    MakeNode(drive, 7);
    const std::string database = drive.Path(kDatabase);
    const std::string other = outside.Path("other");
    const std::string name = drive.Path(report);
    // Each flip puts a whole new name in place at once, by a rename: a
    // second hard link to the database or to a file outside the drive, a
    // FIFO, a plain file.
    std::unique_ptr<Bystander> flipper = StartBystander([&](const std::function<void()>& ready) {
      ready();
      const std::string next = name + ".next";
      for (;;) {
        std::error_code ignored;
        for (const std::string& target : {database, other}) {
          fs::create_hard_link(target, next, ignored);
          fs::rename(next, name, ignored);
          if (MakeFifo(next)) fs::rename(next, name, ignored);
          std::ofstream(next, std::ios::binary) << "a plain file";
          fs::rename(next, name, ignored);
        }
      }
    });
    if (!flipper) GTEST_SKIP() << "this host makes no child process to race with";

    int refused = 0;
    for (int i = 0; i < kRuns; ++i) {
      RunResult run = RunOn(drive);  // checks that the database is unchanged
      ASSERT_TRUE(run.status == 0 || run.status == 75) << "run " << i << " ended " << run.status << ": " << run.err;
      if (run.status == 75) ++refused;
    }
    // The race reached the runs: some of them met a link or the FIFO.
    EXPECT_GT(refused, 0);
    flipper.reset();
    EXPECT_EQ(drive.Read(kDatabase), NumberedSpots(7, "14025.0 "));
    EXPECT_EQ(outside.Read("other"), "another file");
  }
}

// The drive's node directories (under whatever name the exchange left them)
// with the log that each one's database makes.
struct NodeCopy {
  int spots;
  std::string log;
  std::string marker;
};

std::vector<fs::path> NodeDirectories(const TempDrive& drive) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(drive.root)) {
    if (entry.is_directory()) found.push_back(entry.path());
  }
  return found;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Race, ANodeDirectoryExchangedDuringRunsKeepsEachRunsFilesTogether) {
  constexpr int kRounds = 25;
  constexpr int kRunsAtOnce = 6;
  TempDrive drive;
  TempDrive other;
  // Two nodes told apart by their databases: 7 spots here, 9 in the copy.
  MakeNode(drive, 7);
  MakeNode(other, 9);
  // Two runs on each, so that the second's log is what every later run
  // writes there.
  NodeCopy nodes[] = {{7, "", ""}, {9, "", ""}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(RunOn(drive).status, 0);
    ASSERT_EQ(RunOn(other).status, 0);
  }
  nodes[0].log = drive.Read("packclus/dxtally.ope");
  nodes[0].marker = drive.Read("packclus/dxtally.ctr");
  nodes[1].log = other.Read("packclus/dxtally.ope");
  nodes[1].marker = other.Read("packclus/dxtally.ctr");
  ASSERT_NE(nodes[0].log, nodes[1].log);
  fs::rename(other.Path("packclus"), drive.Path("copy"));

  const fs::path packclus = drive.Path("packclus");
  const fs::path copy = drive.Path("copy");
  const fs::path aside = drive.Path("aside");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::unique_ptr<Bystander> exchanger = StartBystander([&](const std::function<void()>& ready) {
      ready();
      for (;;) {
        std::error_code ignored;
        fs::rename(packclus, aside, ignored);
        fs::rename(copy, packclus, ignored);
        fs::rename(aside, copy, ignored);
      }
    });
    if (!exchanger) GTEST_SKIP() << "this host makes no child process to race with";
    std::vector<std::unique_ptr<Bystander>> runs;
    for (int i = 0; i < kRunsAtOnce; ++i) {
      runs.push_back(StartBystander([&](const std::function<void()>& ready) {
        ready();
        RunOptions options;
        options.databaseMayChange = true;
        std::_Exit(RunOn(drive, options).status);
      }));
      ASSERT_TRUE(runs.back());
    }
    for (auto& run : runs) {
      // 76: the moment when no directory had the node's name.
      const int status = run->Wait();
      EXPECT_TRUE(status == 0 || status == 76) << "a run ended " << status;
    }
    exchanger.reset();

    const std::vector<fs::path> directories = NodeDirectories(drive);
    ASSERT_EQ(directories.size(), 2u);
    for (const fs::path& directory : directories) {
      const std::string database = ReadFile(directory / "dx.dat");
      const NodeCopy& node = database == NumberedSpots(7, "14025.0 ") ? nodes[0] : nodes[1];
      ASSERT_EQ(database, NumberedSpots(node.spots, "14025.0 ")) << directory;
      ASSERT_EQ(ReadFile(directory / "dxtally.ope"), node.log) << directory << " holds another run's text";
      ASSERT_EQ(ReadFile(directory / "dxtally.ctr"), node.marker) << directory;
    }
  }
}

TEST(Race, ALeaseHolderOnTheOldReportIsNotWaitedFor) {
  // A report is replaced by a rename, which breaks no lease on the old file:
  // the run neither waits for the holder nor disturbs it.
  TempDrive drive;
  MakeNode(drive, 7);
  const std::string log = drive.Path("packclus/dxtally.ope");
  std::unique_ptr<Bystander> holder = StartBystander(
      [&](const std::function<void()>& ready) { std::_Exit(HoldReadLeaseUntilBroken(log, ready) ? 0 : 1); });
  if (!holder) GTEST_SKIP() << "no lease can be taken on a file here";
  const auto started = std::chrono::steady_clock::now();
  RunResult run = RunOn(drive);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // A broken lease is waited for up to the kernel's lease-break time (45 s
  // by default, at least a second where it is set lower).
  EXPECT_LT(took, std::chrono::seconds(1));
  ExpectRunInvariants(drive, 7);
}

}  // namespace
}  // namespace dxtally::testing
