#pragma once

#include <string>
#include <string_view>

namespace dxtally::host {

// The DOS drive of a run: a host directory that stands for the drive's root.
// The real tool uses the current directory; tests use a temporary one.
struct Drive {
  std::string root = ".";
};

// Maps a DOS path from the drive's root, such as "\packclus\dx.dat", onto a
// host path. Each component is looked up by its exact name first and then
// ASCII case-insensitively; a last component found neither way keeps the name
// as written, so that a file created under it has that name.
// Throws DosError: 76 when a directory on the path is missing or is a file,
// 75 when a directory on the path cannot be searched.
std::string ResolvePath(const Drive& drive, std::string_view dosPath);

}  // namespace dxtally::host
