#include "host/console.h"

#include "host/process.h"

namespace dxtally::host {

bool WriteConsoleLines(int stream, std::string_view bytes, JournalPriority priority, bool codePage437) {
  if (IsJournalStream(stream)) return WriteConsole(stream, JournalLines(bytes, priority, codePage437));
  return WriteConsole(stream, bytes);
}

ConsoleAndClock ProcessConsoleAndClock() {
  // Standard error names the host's paths in the host's own bytes.
  return {[](int stream, std::string_view bytes, JournalPriority priority) {
            WriteConsoleLines(stream, bytes, priority, stream == 1);
          },
          ReadLocalTime};
}

}  // namespace dxtally::host
