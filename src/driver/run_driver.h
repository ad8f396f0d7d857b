#pragma once

#include <functional>
#include <string>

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
  // Whether a complete run adds one line after "ok!" with its figures.
  bool summary = false;
};

// The whole run, from "qrx....." to "ok!". Returns the exit status: 0 after a
// normal run and after the refusal of a window of fewer than 6 spots, the
// error number after a failure (reported on `err` with the step that failed
// and a line that says why: "\nError 53  at pgm-ctr: 2 \n" then
// "dxtally: packclus/dx.dat: no such file\n").
int RunDriver(const RunEnvironment& env);

}  // namespace dxtally::driver
