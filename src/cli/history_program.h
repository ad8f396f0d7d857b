#pragma once

// The history's subcommands live in a program of their own, dxtally-history,
// installed with dxtally: the node run, which starts every few minutes and
// lasts milliseconds, then loads none of the libraries that the history
// needs (SQLite, libarchive and what they bring).

namespace dxtally::cli {

// Replaces this process with dxtally-history on the same arguments; returns
// the exit status of a failure to do so (1, with one line on standard error).
int RunHistoryProgram(char** argv);

}  // namespace dxtally::cli
