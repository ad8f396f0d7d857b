#pragma once

namespace dxtally::history::commands {

// `dxtally import [OPTION]... SOURCE...` (doc/import.txt): adds each
// source's new spots to the store and prints one summary. argv[0] is the
// subcommand's name.
int RunImportCommand(int argc, char** argv);

}  // namespace dxtally::history::commands
