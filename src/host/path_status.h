#pragma once

// What the history's store needs to know of a file named by a path before
// SQLite opens it: whether it is there, what it is, its size and whose it
// is; and the making of an empty file that must not exist yet.

#include <cstdint>
#include <string>
#include <system_error>

namespace dxtally::host {

struct PathStatus {
  enum class Kind : std::uint8_t { kMissing, kFile, kDirectory, kOther, kNotAllowed } kind = Kind::kMissing;
  std::uint64_t size = 0;
  // Its owner and group (0 where the host has none).
  std::uint32_t user = 0;
  std::uint32_t group = 0;
};

// The file at `path`, its links followed or, with `followLinks` false, the
// link itself. kNotAllowed where this process may not look at it (a
// directory on the way it may not search); kMissing where nothing is there
// or the look fails otherwise.
PathStatus StatusOfPath(const std::string& path, bool followLinks = true);

// Makes an empty file at `path` with mode 0666 less the umask, unless
// something stands there already, which is left as it is. Returns why the
// file could not be made (no directory there, no right to write in it),
// which nothing that opens it afterwards can tell as well; none where it was
// made or something stands there.
std::error_code MakeEmptyFileIfMissing(const std::string& path);

}  // namespace dxtally::host
