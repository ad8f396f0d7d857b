#include "history/commands/command_run.h"

#include "history/commands/command_error.h"
#include "host/console.h"
#include "host/process.h"

namespace dxtally::history::commands {

CommandResult RunCaught(const std::function<std::string()>& body) {
  try {
    return {body(), "", 0};
  } catch (const base::CommandLineError& error) {
    return {"", UsageLines(error), kUsageError};
  } catch (const base::Failure& error) {
    return {"", FailureLine(error), kFailure};
  }
}

int WriteResult(const CommandResult& result) {
  if (!result.out.empty() && !host::WriteConsole(1, result.out)) {
    host::WriteConsoleLines(2, FailureLine({"standard output", "cannot be written"}), host::JournalPriority::kFailure);
    return kFailure;
  }
  if (!result.err.empty()) {
    host::WriteConsoleLines(2, result.err,
                            result.status == 0 ? host::JournalPriority::kRefusal : host::JournalPriority::kFailure);
  }
  return result.status;
}

}  // namespace dxtally::history::commands
