#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::testing {

inline const host::LocalTime kTestClock{1993, 12, 21, 10, 26, 5};

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// How a test run is made: the native calls (the host's own, or a fault
// injector's), the clock, and how long to wait for the drive's lock.
struct RunOptions {
  const host::Native* native = nullptr;
  host::LocalTime clock = kTestClock;
  int lockTimeoutMilliseconds = 10000;
  // Set where the test itself changes the database during the run.
  bool databaseMayChange = false;
  // Whether the run adds its one-line summary after "ok!".
  bool summary = false;
};

// The node's files, relative to the drive's root, and the four outputs in
// the order a run opens them.
inline const char* const kDatabase = "packclus/dx.dat";
inline const char* const kBandTable = "packclus/files/dxtally.dx";
inline const char* const kBarChart = "packclus/files/dxtally.bar";
inline const char* const kOperatorLog = "packclus/dxtally.ope";
inline const char* const kRunMarker = "packclus/dxtally.ctr";
inline const char* const kOutputs[] = {kBandTable, kBarChart, kOperatorLog, kRunMarker};

// What an output holds before the run under test, so that a test sees which
// outputs the run touched: "last run: " and the output's path.
std::string LastRun(const char* path);

// A node as the last run left it: a database of `records` spots on 20 m CW,
// the last `unprocessed` of them outside the band plan instead, and every
// output holding its LastRun text, the run control file `runMarker` when
// given.
struct LastRunNode {
  int records = 7;
  int unprocessed = 0;
  std::optional<std::string> runMarker;
};
void MakeNode(const TempDrive& drive, const LastRunNode& node = {});

// Runs the tool on the drive with captured console, and checks that the spot
// database is byte for byte what it was before.
RunResult RunOn(const TempDrive& drive, const RunOptions& options = {});

// Runs the tool in a child process, after `prepare` has run there (to set a
// resource limit or drop privileges), with the drive's host calls; the child
// reports its console and status back, and the parent checks the database
// (a test's expectations are made in the parent, where they count). Status
// -2: `prepare` failed or the child could not be made, so the test cannot
// apply here.
RunResult RunInChild(const TempDrive& drive, const std::function<bool()>& prepare);

// The drive lock on the directory at `directory`, held by another process
// (another run, as on a node) until the result goes. Nothing where this host
// makes no such process or the directory cannot be locked.
std::unique_ptr<Bystander> HoldDriveLockElsewhere(const std::string& directory);

// A report's lines without their CR LF; fails the test for a line (the last
// one included) that does not end in CR LF.
std::vector<std::string> LinesOf(const std::string& report);

// Checks what every normal run leaves: 18 lines in the band table and 17 in
// the bar chart, every line of every report ended by CR LF, each band's total
// the sum of its modes, the band totals plus the unprocessed spots and the
// spotters' counts each adding up to the records walked.
void ExpectRunInvariants(const TempDrive& drive, int recordsWalked);

// Line `index` of `lines`; a missing line fails the test and reads as "".
const std::string& LineAt(const std::vector<std::string>& lines, std::size_t index);

// The console's fatal error report: "\nError 53  at pgm-ctr: 2 \n".
inline std::string FatalReport(int number, int step) {
  return "\nError " + std::to_string(number) + "  at pgm-ctr: " + std::to_string(step) + " \n";
}

// The report and the line that explains it: "dxtally: PATH: REASON".
inline std::string FatalReport(int number, int step, const std::string& explanation) {
  return FatalReport(number, step) + "dxtally: " + explanation + "\n";
}

// The 77-byte rule of every report.
inline const std::string kRule(77, '\xC4');

}  // namespace dxtally::testing
