#pragma once

// Where the history's store is: --store FILE, else $DXTALLY_STORE, else
// $XDG_STATE_HOME/dxtally/history.sqlite, else
// $HOME/.local/state/dxtally/history.sqlite.

#include <optional>
#include <string>

namespace dxtally::history::commands {

// Reads the environment. Throws CommandError when nothing names a place.
std::string StorePath(const std::optional<std::string>& option);

// Makes the directory of a store at `path` where it is missing (a first
// import under $XDG_STATE_HOME). Throws CommandError.
void MakeStoreDirectory(const std::string& path);

}  // namespace dxtally::history::commands
