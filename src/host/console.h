#pragma once

#include <functional>
#include <string_view>

#include "host/clock.h"
#include "host/journal.h"

namespace dxtally::host {

// The console and the clock of a run: beside the native table, the one way a
// run reaches what is not a file. The process's own (ProcessConsoleAndClock),
// or a test's.
struct ConsoleAndClock {
  // Writes bytes to standard output (1) or standard error (2), as
  // WriteConsoleLines does with `priority`. A console that cannot be written
  // is ignored: it never changes what a run does to its files, nor its exit
  // status.
  std::function<void(int stream, std::string_view bytes, JournalPriority priority)> write;
  // The clock's reading, as local time, without time zone conversion.
  std::function<LocalTime()> now;
};

// The process's standard output and error, and the host's clock. Standard
// output carries the node run's code page 437 text.
ConsoleAndClock ProcessConsoleAndClock();

// Writes the bytes, unchanged, unless the stream is the journal: there each
// line carries `priority`, and text in code page 437 (`codePage437`) becomes
// UTF-8. Returns false when they could not all be written.
bool WriteConsoleLines(int stream, std::string_view bytes, JournalPriority priority, bool codePage437 = false);

}  // namespace dxtally::host
