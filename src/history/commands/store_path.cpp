#include "history/commands/store_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "history/commands/command_error.h"

namespace dxtally::history::commands {

namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::string StorePath(const std::optional<std::string>& option) {
  if (option) return *option;
  if (auto store = Environment("DXTALLY_STORE")) return *store;
  // The XDG base directory rules: a relative XDG_STATE_HOME is ignored.
  if (auto state = Environment("XDG_STATE_HOME"); state && state->front() == '/') {
    return *state + "/dxtally/history.sqlite";
  }
  if (auto home = Environment("HOME")) return *home + "/.local/state/dxtally/history.sqlite";
  throw CommandError{"the store", "no --store, DXTALLY_STORE, XDG_STATE_HOME nor HOME to say where it is"};
}

void MakeStoreDirectory(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) throw CommandError{parent.string(), error.message()};
}

}  // namespace dxtally::history::commands
