#pragma once

// The history's subcommands live in a program of their own, dxtally-history,
// installed with dxtally: the node run, which starts every few minutes and
// lasts milliseconds, then loads none of the libraries that the history
// needs (SQLite, libarchive and what they bring).

#include <algorithm>
#include <array>
#include <string_view>

namespace dxtally::cli {

// The subcommands that dxtally hands to dxtally-history, as `dxtally NAME`.
inline constexpr std::array<std::string_view, 6> kHistorySubcommands = {"spots",  "import", "show",
                                                                        "export", "report", "backup"};

// Whether `name` is one of them.
constexpr bool IsHistorySubcommand(std::string_view name) {
  return std::ranges::any_of(kHistorySubcommands, [name](std::string_view subcommand) { return subcommand == name; });
}

// Replaces this process with dxtally-history on the same arguments; returns
// the exit status of a failure to do so (1, with one line on standard error).
int RunHistoryProgram(char** argv);

}  // namespace dxtally::cli
