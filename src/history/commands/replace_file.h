#pragma once

// Writing a whole file so that a reader sees the old one or the new one,
// never a part.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dxtally::history::commands {

// A file that could not be written: its path and why, as one line.
struct FileError : std::runtime_error {
  FileError(std::string path, const std::string& reason) : std::runtime_error(reason), path(std::move(path)) {}
  std::string path;
};

// The permissions a file written over `path` gets: those of the regular file
// of that name, so that an operator's chmod of a page lasts; where the name
// is anything else (a link, perhaps planted by another user to lend its
// target's mode, a device) or nothing, `newMode`.
unsigned ModeOfReplacement(const std::string& path, unsigned newMode);

// Writes bytes to a new temporary file in path's directory, flushes it to the
// disk and renames it onto path. The file gets ModeOfReplacement's mode
// whatever the umask (a page is made to be read by a web server's user).
// Throws FileError, and leaves no temporary file, where any step fails.
void ReplaceFile(const std::string& path, std::string_view bytes, unsigned newMode = 0644);

// The same for a file that `fill` writes by its name (for a library that opens
// files itself): the temporary file, made empty and given its mode, is handed
// to `fill`, then flushed and renamed onto path. Where `fill` throws, the
// temporary file is removed and the exception goes on.
void ReplaceFileBy(const std::string& path, const std::function<void(const std::string& temporaryPath)>& fill,
                   unsigned newMode = 0644);

}  // namespace dxtally::history::commands
