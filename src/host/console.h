#pragma once

#include <string>
#include <string_view>

#include "host/journal.h"

namespace dxtally::host {

// Where a run's console lines go: the process's standard output (stream 1)
// or error (2), or, for a test, a string that collects them.
struct Console {
  int stream = 1;
  std::string* capture = nullptr;
};

// Writes the bytes, unchanged, unless the stream is the journal: there each
// line carries its priority (a failure on standard error, information on
// standard output) and standard output's code page 437 becomes UTF-8. A
// console that cannot be written is ignored: it never changes what a run
// does to its files, nor its exit status.
void Write(const Console& console, std::string_view bytes);

// The same, with the priority the lines take in the journal.
void Write(const Console& console, std::string_view bytes, JournalPriority priority);

}  // namespace dxtally::host
