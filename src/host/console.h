#pragma once

#include <string>
#include <string_view>

namespace dxtally::host {

// Where a run's console lines go: the process's standard output (stream 1)
// or error (2), or, for a test, a string that collects them.
struct Console {
  int stream = 1;
  std::string* capture = nullptr;
};

// Writes the bytes, unchanged. A console that cannot be written is ignored:
// it never changes what a run does to its files, nor its exit status.
void Write(const Console& console, std::string_view bytes);

}  // namespace dxtally::host
