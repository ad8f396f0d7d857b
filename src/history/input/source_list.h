#pragma once

// The sources a command line names: the node's own dx.dat on a drive (-C),
// the day files of a DXSpider spots tree in date order, single files and
// standard input.

#include <optional>
#include <string>
#include <vector>

#include "history/spot/spot.h"
#include "host/native.h"

namespace dxtally::history::input {

struct GivenSource {
  std::string path;
  // nullopt: found from its first lines.
  std::optional<SourceFormat> format;
  // Why a directory of a spots tree could not be listed ("permission
  // denied"); empty for a source to read. Such a source fails alone, where
  // its turn comes, and the others are read all the same.
  std::string unlisted;
};

// Throws the failure of a directory that could not be listed.
void CheckListed(const GivenSource& source);

// The sources in the order they are read: the drive's dx.dat first, then
// each SOURCE (a directory stands for its spots tree's files). `format`
// (--format) is that of every single file. Throws base::Failure.
std::vector<GivenSource> ListSources(const host::Native& native, const std::optional<std::string>& drive,
                                     const std::vector<std::string>& sources, std::optional<SourceFormat> format);

// The spot files (*.dat) under `directory`, a DXSpider spots tree
// (YYYY/DDD.dat): ordered by year, then day, each compared as a number; the
// daily summaries (*.dys) and other files are passed over. A directory
// that cannot be listed is a source of its own, with why.
std::vector<GivenSource> SpotsTreeFiles(const host::Native& native, const std::string& directory);

// The host path of packclus/dx.dat on the drive at `root`, each name matched
// exactly first, then ignoring case, as the node run does. Throws
// base::Failure.
std::string NodeDatabasePath(const host::Native& native, const std::string& root);

}  // namespace dxtally::history::input
