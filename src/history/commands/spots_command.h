#pragma once

namespace dxtally::history::commands {

// `dxtally spots [OPTION]... SOURCE...` (doc/spots.txt): prints each
// source's spots, classified. argv[0] is the subcommand's name.
int RunSpotsCommand(int argc, char** argv);

}  // namespace dxtally::history::commands
