#include "host/console.h"

#include "host/process.h"

namespace dxtally::host {

void Write(const Console& console, std::string_view bytes) {
  if (console.capture != nullptr) {
    console.capture->append(bytes);
    return;
  }
  WriteConsole(console.stream, bytes);
}

}  // namespace dxtally::host
