#pragma once

// Where the spots of a command line's sources are: the files of a DXSpider
// spots tree, in date order, and the node's own dx.dat on a drive.

#include <string>
#include <vector>

namespace dxtally::history::commands {

// The spot files (*.dat) under `directory`, a DXSpider spots tree
// (YYYY/DDD.dat): ordered by year, then day, each compared as a number; the
// daily summaries (*.dys) and other files are passed over. Throws
// CommandError.
std::vector<std::string> SpotsTreeFiles(const std::string& directory);

// The host path of packclus/dx.dat on the drive at `root`, each name matched
// exactly first, then ignoring case, as the node run does. Throws
// CommandError.
std::string NodeDatabasePath(const std::string& root);

// The file's modification time in Unix seconds. Throws CommandError.
long long FileTime(const std::string& path);

}  // namespace dxtally::history::commands
