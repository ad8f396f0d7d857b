#pragma once

#include <functional>
#include <string_view>

#include "host/clock.h"

namespace dxtally::host {

// The console and the clock of a run: beside the native table, the one way a
// run reaches what is not a file. The process's own (ProcessConsoleAndClock),
// or a test's.
struct ConsoleAndClock {
  // Writes bytes, unchanged, to standard output (1) or standard error (2). A
  // console that cannot be written is ignored: it never changes what a run
  // does to its files, nor its exit status.
  std::function<void(int stream, std::string_view bytes)> write;
  // The clock's reading, as local time, without time zone conversion.
  std::function<LocalTime()> now;
};

// The process's standard output and error, and the host's clock.
ConsoleAndClock ProcessConsoleAndClock();

}  // namespace dxtally::host
