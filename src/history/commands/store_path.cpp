#include "history/commands/store_path.h"

#include <system_error>

#include "history/commands/command_error.h"
#include "host/environment.h"

namespace dxtally::history::commands {

StoreLocation FindStore(const std::optional<std::string>& option, StoreUse use, const VariableLookup& variable,
                        const std::string& systemPath) {
  // SQLite would take an empty name for a temporary store, dropped at the
  // end of the run with everything imported into it.
  if (option && option->empty()) throw base::Failure{"--store", "an empty name, not a file"};
  if (option) return {*option};
  if (auto store = variable("DXTALLY_STORE")) return {*store};
  std::string own;
  if (auto state = variable("XDG_STATE_HOME"); state && state->front() == '/') {
    own = *state + "/dxtally/history.sqlite";
  } else if (auto home = variable("HOME")) {
    own = *home + "/.local/state/dxtally/history.sqlite";
  } else if (use == StoreUse::kImport) {
    throw base::Failure{"the store", "no --store, DXTALLY_STORE, XDG_STATE_HOME nor HOME to say where it is"};
  }
  if (use == StoreUse::kImport) return {own};
  // A user who never imported reads what the service imports.
  if (!own.empty() && host::KindOfPath(own) != host::PathKind::kMissing) return {own};
  return {systemPath, true};
}

std::string StorePath(const std::optional<std::string>& option) {
  return FindStore(option, StoreUse::kImport, host::EnvironmentVariable).path;
}

void MakeStoreDirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  const std::string parent = path.substr(0, slash);
  if (const std::optional<std::string> problem = host::MakeDirectories(parent)) throw base::Failure{parent, *problem};
}

}  // namespace dxtally::history::commands
