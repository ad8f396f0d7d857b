#include "host/console.h"

#include "host/process.h"

namespace dxtally::host {

void Write(const Console& console, std::string_view bytes) {
  Write(console, bytes, console.stream == 2 ? JournalPriority::kFailure : JournalPriority::kInfo);
}

void Write(const Console& console, std::string_view bytes, JournalPriority priority) {
  if (console.capture != nullptr) {
    console.capture->append(bytes);
    return;
  }
  if (IsJournalStream(console.stream)) {
    // Standard output speaks code page 437, as the reports do; standard
    // error names the host's paths in the host's own bytes.
    WriteConsole(console.stream, JournalLines(bytes, priority, console.stream == 1));
    return;
  }
  WriteConsole(console.stream, bytes);
}

}  // namespace dxtally::host
