#include "cli/history_program.h"

#include <string>

#include "base/printable.h"
#include "host/console.h"
#include "host/process.h"

namespace dxtally::cli {

int RunHistoryProgram(char** argv) {
  constexpr int kFailure = 1;
  const std::string reason = host::ReplaceWithInstalledProgram("dxtally-history", argv);
  host::WriteConsoleLines(2, "dxtally: " + base::Printable(reason) + "\n", host::JournalPriority::kFailure);
  return kFailure;
}

}  // namespace dxtally::cli
