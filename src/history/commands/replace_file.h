#pragma once

// Writing a whole file so that a reader sees the old one or the new one,
// never a part.

#include <stdexcept>
#include <string>
#include <string_view>

namespace dxtally::history::commands {

// A file that could not be written: its path and why, as one line.
struct FileError : std::runtime_error {
  FileError(std::string path, const std::string& reason) : std::runtime_error(reason), path(std::move(path)) {}
  std::string path;
};

// Writes bytes to a new temporary file in path's directory, flushes it to the
// disk and renames it onto path. The file keeps the mode of the one it
// replaces, else gets newMode whatever the umask (a page is made to be read
// by a web server's user). Throws FileError, and leaves no temporary file,
// where any step fails.
void ReplaceFile(const std::string& path, std::string_view bytes, unsigned newMode = 0644);

}  // namespace dxtally::history::commands
