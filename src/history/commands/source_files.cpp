/*
 * Finds the files that spots are read from and tells how old a file is. A spots tree is walked
 * whole and then sorted by date, while the node's dx.dat is looked up by DOS rules on a drive.
 * Filesystem and DOS errors are turned into a CommandError with the path in it.
 */
#include "history/commands/source_files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "base/dos_error.h"
#include "history/commands/command_error.h"
#include "host/drive.h"

namespace dxtally::history::commands {
namespace {

// The digits of a name as a number, for ordering "9.dat" before "10.dat";
// names without digits order after, by name.
long long NumberOf(const std::string& name) {
  long long value = 0;
  bool any = false;
  for (const char c : name) {
    // Stops at the first character that is not a digit, so "012" and "12b" both give 12.
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    any = true;
  }
  return any ? value : -1;
}

// 2025/365.dat comes before 2026/001.dat, since the day counts only within one year. Equal
// numbers, as in 9.dat and 009.dat, fall back to the path, so the order stays strict as std::sort
// requires.
bool DateOrder(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Compare the parent directory (the year), then the file's stem (the day).
  const std::string yearA = a.parent_path().filename().string();
  const std::string yearB = b.parent_path().filename().string();
  if (yearA != yearB) {
    const long long numberA = NumberOf(yearA);
    const long long numberB = NumberOf(yearB);
    if (numberA != numberB) return numberA < numberB;
    return a.parent_path() < b.parent_path();
  }
  const long long dayA = NumberOf(a.stem().string());
  const long long dayB = NumberOf(b.stem().string());
  if (dayA != dayB) return dayA < dayB;
  return a < b;
}

}  // namespace

std::vector<std::string> SpotsTreeFiles(const std::string& directory) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(directory, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() == ".dat" && it->is_regular_file(error)) found.push_back(it->path());
  }
  // A folder that cannot be read ends the walk, and the files found so far are dropped rather than
  // returned as if complete.
  if (error) throw CommandError{directory, error.message()};
  std::sort(found.begin(), found.end(), DateOrder);
  std::vector<std::string> files;
  files.reserve(found.size());
  for (const auto& path : found) files.push_back(path.string());
  return files;
}

std::string NodeDatabasePath(const std::string& root) {
  host::Drive drive;
  drive.root = root;
  try {
    return host::ResolvePath(drive, "\\packclus\\dx.dat").hostPath;
  } catch (const base::DosError&) {
    throw CommandError{root + "/packclus/dx.dat", "path not found"};
  }
}

long long FileTime(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) throw CommandError{path, error.message()};
  // The file clock's epoch is up to the library, so its count is not Unix time until converted.
  const auto system = std::chrono::file_clock::to_sys(written);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace dxtally::history::commands
