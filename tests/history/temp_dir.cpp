/*
 * Makes a fresh directory under the system's temporary path, writes and reads files in it by
 * relative name, and deletes the whole tree at destruction.
 */
#include "history/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dxtally::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dxtally-history-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
}

TempDir::~TempDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string TempDir::Path(std::string_view relative) const { return root + "/" + std::string(relative); }

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path path = Path(relative);
  // An ofstream creates the file but not its directories, so "a/b.dat" needs "a" made first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::Append(std::string_view relative, std::string_view bytes) const {
  std::ofstream out(Path(relative), std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace dxtally::testing
