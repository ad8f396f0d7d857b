/*
 * Gives a test its own directory on disk, whose files are named relative to root.
 */
#pragma once

#include <string>
#include <string_view>

namespace dxtally::testing {

// A temporary directory of real files, removed afterwards.
struct TempDir {
  TempDir();
  ~TempDir();
  // A copy's destructor would remove the tree while the original still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(std::string_view relative) const;
  void Write(std::string_view relative, std::string_view bytes) const;
  void Append(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;

  std::string root;
};

}  // namespace dxtally::testing
