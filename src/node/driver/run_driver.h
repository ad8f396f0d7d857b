#pragma once

#include "host/console.h"
#include "host/drive.h"

namespace dxtally::driver {

// What a run needs of the world outside: the drive (with the native calls
// that reach it), the console and the clock. A test hands its own console
// and clock and may wrap the drive's native calls.
struct RunEnvironment {
  host::Drive drive;
  host::ConsoleAndClock console = host::ProcessConsoleAndClock();
  // How long a run waits for another run on the same drive to finish.
  int lockTimeoutMilliseconds = 10000;
  // Whether a complete run adds one line after "ok!" with its figures.
  bool summary = false;
};

// The whole run, from "qrx....." to "ok!". Returns the exit status: 0 after a
// normal run and after the refusal of a window of fewer than 6 spots, the
// error number after a failure (reported on standard error with the step that failed
// and a line that says why: "\nError 53  at pgm-ctr: 2 \n" then
// "dxtally: packclus/dx.dat: no such file\n").
int RunDriver(const RunEnvironment& env);

}  // namespace dxtally::driver
