// How each failed ending leaves the console, the exit status and every file:
// files opened before a failed opening are empty, later ones untouched; a
// failed write keeps what went before and leaves the run marker unchanged.

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "run_support.h"

namespace dxtally::testing {
namespace {

const char* const kDatabase = "packclus/dx.dat";
const char* const kBandTable = "packclus/files/dxtally.dx";
const char* const kBarChart = "packclus/files/dxtally.bar";
const char* const kOperatorLog = "packclus/dxtally.ope";
const char* const kRunMarker = "packclus/dxtally.ctr";
const char* const kOutputs[] = {kBandTable, kBarChart, kOperatorLog, kRunMarker};

// A node whose database has one unprocessed spot among six, and whose output
// files hold the last run's content.
void MakeNode(const TempDrive& drive) {
  drive.Write(kDatabase, NumberedSpots(6, "14025.0 ") + SpotRecord("99999.0 ", "DL1AA"));
  for (const char* path : kOutputs) drive.Write(path, std::string("last run: ") + path);
}

std::string LastRun(const char* path) { return std::string("last run: ") + path; }

TEST(Faults, ADirectoryWhereAFileBelongsFailsItsOpening) {
  // The files in the order of opening; a failure at file k leaves the files
  // before it empty (the run marker is opened last) and the others untouched.
  const char* const order[] = {kDatabase, kBandTable, kBarChart, kOperatorLog, kRunMarker};
  for (int failing = 0; failing < 5; ++failing) {
    TempDrive drive;
    MakeNode(drive);
    std::filesystem::remove(drive.Path(order[failing]));
    drive.MakeDirectory(order[failing]);
    RunResult run = RunOn(drive);
    EXPECT_EQ(run.out, "qrx.....\n") << order[failing];
    EXPECT_EQ(run.err, FatalReport(75, failing == 0 ? 2 : 3)) << order[failing];
    EXPECT_EQ(run.status, 75);
    for (int other = 1; other < 5; ++other) {
      if (other == failing) continue;
      std::string expected = other < failing ? "" : LastRun(order[other]);
      EXPECT_EQ(drive.Read(order[other]), expected) << order[other] << " with " << order[failing] << " failing";
    }
  }
}

TEST(Faults, AFullDiskEndsTheRunAtTheFileThatFilled) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this host has no /dev/full";
  const struct {
    const char* path;
    int step;
  } cases[] = {{kBandTable, 16}, {kBarChart, 17}, {kOperatorLog, 19}, {kRunMarker, 20}};
  for (const auto& c : cases) {
    TempDrive drive;
    MakeNode(drive);
    std::filesystem::remove(drive.Path(c.path));
    std::filesystem::create_symlink("/dev/full", drive.Path(c.path));
    RunResult run = RunOn(drive);
    EXPECT_EQ(run.out, "qrx.....\n") << c.path;
    EXPECT_EQ(run.err, FatalReport(61, c.step)) << c.path;
    EXPECT_EQ(run.status, 61);
    // Reports before the one that failed are complete, those after it empty;
    // the operator log holds its dump line until the ranking is written.
    if (c.step > 16) {
      EXPECT_EQ(LinesOf(drive.Read(kBandTable)).size(), 18u) << c.path;
    }
    if (c.step > 17) {
      EXPECT_EQ(LinesOf(drive.Read(kBarChart)).size(), 17u) << c.path;
    }
    if (c.step < 17) {
      EXPECT_EQ(drive.Read(kBarChart), "") << c.path;
    }
    if (c.step < 19) {
      EXPECT_EQ(LinesOf(drive.Read(kOperatorLog)).size(), 1u) << c.path;
    }
    if (c.step == 20) {
      EXPECT_EQ(LinesOf(drive.Read(kOperatorLog)).size(), 8u) << c.path;  // complete
    }
    if (c.step < 20) {
      EXPECT_EQ(drive.Read(kRunMarker), LastRun(kRunMarker)) << c.path;
    }
  }
}

// Runs the tool as an unprivileged user, where permissions refuse access:
// as root, a child process drops to the user "nobody" (65534).
RunResult RunUnprivileged(const TempDrive& drive) {
  if (::geteuid() != 0) return RunOn(drive);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.root)) {
    if (::lchown(entry.path().c_str(), 65534, 65534) != 0) return {-2, "", ""};
  }
  if (::chown(drive.root.c_str(), 65534, 65534) != 0) return {-2, "", ""};
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {-2, "", ""};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(200);
    RunResult run = RunOn(drive);
    std::string report = run.out + '\0' + run.err;
    if (::write(pipeFds[1], report.data(), report.size()) < 0) ::_exit(201);
    ::_exit(run.status);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) return {-2, "", ""};
  std::size_t split = report.find('\0');
  return {WEXITSTATUS(status), report.substr(0, split), split == std::string::npos ? "" : report.substr(split + 1)};
}

TEST(Faults, AReadOnlyReportOrRunMarkerIsAccessDenied) {
  const struct {
    const char* path;
    int openedBefore;  // how many of the outputs were opened (and cut) before it
  } cases[] = {{kBandTable, 0}, {kBarChart, 1}, {kOperatorLog, 2}, {kRunMarker, 3}};
  for (const auto& c : cases) {
    TempDrive drive;
    MakeNode(drive);
    ::chmod(drive.Path(c.path).c_str(), 0444);
    RunResult run = RunUnprivileged(drive);
    if (run.status == -2) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(run.out, "qrx.....\n") << c.path;
    EXPECT_EQ(run.err, FatalReport(75, 3)) << c.path;
    EXPECT_EQ(run.status, 75);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(drive.Read(kOutputs[i]), i < c.openedBefore ? "" : LastRun(kOutputs[i])) << kOutputs[i];
    }
  }
}

TEST(Faults, AReadOnlyDatabaseAndDirectoryStillRun) {
  TempDrive drive;
  MakeNode(drive);
  ::chmod(drive.Path(kDatabase).c_str(), 0444);
  RunResult run = RunUnprivileged(drive);
  if (run.status == -2) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  EXPECT_EQ(run.status, 0);
  ExpectRunInvariants(drive, 7);
}

}  // namespace
}  // namespace dxtally::testing
