#include "host/console.h"

#include "host/process.h"

namespace dxtally::host {

ConsoleAndClock ProcessConsoleAndClock() {
  return {[](int stream, std::string_view bytes) { WriteConsole(stream, bytes); }, ReadLocalTime};
}

}  // namespace dxtally::host
