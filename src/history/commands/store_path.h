#pragma once

// Where the history's store is. An import writes to --store FILE, else
// $DXTALLY_STORE, else the user's own store: $XDG_STATE_HOME/dxtally/
// history.sqlite, or ~/.local/state/dxtally/history.sqlite where
// XDG_STATE_HOME is unset or not an absolute path (the XDG Base Directory
// rules ignore a relative one). A view (show, export, report) reads the same
// store where one of those names it or the user's own store exists, else the
// packaged system store that the service's imports keep.

#include <functional>
#include <optional>
#include <string>

namespace dxtally::history::commands {

// The store the packaged service imports to, readable by group dxtally.
inline constexpr const char* kSystemStorePath = "/var/lib/dxtally/history.sqlite";

enum class StoreUse : unsigned char { kImport, kView };

struct StoreLocation {
  std::string path;
  // The packaged system store, found because the user has none: a view
  // never creates or migrates it.
  bool system = false;
};

// An environment variable's value, nothing where unset or empty.
using VariableLookup = std::function<std::optional<std::string>(const char*)>;

// The store for `use`: `option` is --store. `systemPath` is where the system
// store is (kSystemStorePath but in tests). Throws base::Failure when nothing
// says where the user's store is (no HOME).
StoreLocation FindStore(const std::optional<std::string>& option, StoreUse use, const VariableLookup& variable,
                        const std::string& systemPath = kSystemStorePath);

// The import's store, from --store and the process' environment.
std::string StorePath(const std::optional<std::string>& option);

// Makes the directory of a store at `path` where it is missing (a first
// import under $XDG_STATE_HOME). Throws base::Failure.
void MakeStoreDirectory(const std::string& path);

}  // namespace dxtally::history::commands
