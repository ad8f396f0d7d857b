#include "cli/print_answer.h"

#include "host/console.h"
#include "host/process.h"

namespace dxtally::cli {

int PrintAnswer(std::string_view text) {
  constexpr int kCannotWrite = 1;
  if (host::WriteConsole(1, text)) return 0;
  host::WriteConsoleLines(2, "dxtally: cannot write to standard output\n", host::JournalPriority::kFailure);
  return kCannotWrite;
}

}  // namespace dxtally::cli
