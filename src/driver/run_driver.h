#pragma once

#include <functional>
#include <string>

#include "base/dos_error.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/drive.h"

namespace dxtally::driver {

// What a run needs of the world outside: the drive (with the native calls
// that reach it), the console and the clock. A test captures the console,
// fixes the clock and may wrap the drive's native calls.
struct RunEnvironment {
  host::Drive drive;
  host::Console out{1, nullptr};
  host::Console err{2, nullptr};
  // The clock's reading for the reports' stamp; empty: the drive's host clock.
  std::function<host::LocalTime()> clock;
  // How long a run waits for another run on the same drive to finish.
  int lockTimeoutMilliseconds = 10000;
};

// The whole run, from "qrx....." to "ok!". Returns the exit status: 0 after a
// normal run and after the refusal of a window of fewer than 6 spots, the
// error number after a failure (reported on `err` with the step that failed
// and a line that says why).
int RunDriver(const RunEnvironment& env);

// The console report of a failure at a step: "\nError 53  at pgm-ctr: 2 \n".
std::string FatalErrorReport(int errorNumber, int step);

// The line after it that says why: "dxtally: packclus/dx.dat: no such file\n",
// or without a path for a failure that has no file.
std::string FailureExplanation(const base::DosError& error);

}  // namespace dxtally::driver
