#pragma once

#include <string>
#include <string_view>

#include "host/drive.h"

namespace dxtally::host {

// A file of the run, opened beneath a held directory.
struct OpenedHandle {
  OwnedHandle owner;
  std::string shownPath;
};

// Opens the file `name` (found by the case rules) beneath `directory` as
// `mode` says. A file opened for writing is refused (75), before a byte of it
// is written or cut, when it is the same file as one in `opened` (that reason
// first), when it has more than one hard link, or when its name no longer
// leads to it once it is open. Every file opened joins `opened`. Throws
// DosError.
OpenedHandle OpenRunFile(const HeldDirectory& directory, std::string_view name, OpenMode mode, OpenedFiles& opened);

// The refusal of a file that is the same as `earlier`: "the same file as
// packclus/dx.dat, refused".
std::string SameFileRefusal(const std::string& earlier);

}  // namespace dxtally::host
