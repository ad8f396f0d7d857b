#pragma once

#include <functional>
#include <ostream>

#include "host/clock.h"
#include "host/drive.h"

namespace dxtally::driver {

// What a run needs of the world outside: the drive, the console and the
// clock. `beforeLoopTest`, when set, is called before each measurement of the
// loop test; it lets a test make the database grow during a run.
struct RunEnvironment {
  host::Drive drive;
  std::ostream& out;
  std::ostream& err;
  std::function<host::LocalTime()> clock = host::ReadLocalClock;
  std::function<void()> beforeLoopTest;
};

// The whole run, from "qrx....." to "ok!". Returns the exit status: 0 after a
// normal run and after the refusal of a window of fewer than 6 spots, the
// error number after a failure (reported on `err` with the step that failed).
int RunDriver(const RunEnvironment& env);

// The console report of a failure at a step: "\nError 53  at pgm-ctr: 2 \n".
std::string FatalErrorReport(int errorNumber, int step);

}  // namespace dxtally::driver
