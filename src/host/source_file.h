#pragma once

// The files the history reads its spots from, named by a plain path as the
// command line gives them: a file opened for reading, standard input, what
// stands at a path and the names in a directory. Every call goes through the
// native table, so that tests can fail or shorten any of them. A source that
// cannot be read throws a base::Failure: its path as given, and why in words
// ("permission denied").

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "host/native.h"
#include "host/owned_handle.h"

namespace dxtally::host {

// What a source is named on the command line when it is standard input.
inline constexpr std::string_view kStandardInputName = "-";

// What an open source file is now.
struct SourceFacts {
  // Together, the file's identity on this host (device and inode).
  std::uint64_t volume = 0;
  std::uint64_t fileId = 0;
  std::uint64_t size = 0;
  // Its last change, in Unix seconds.
  std::int64_t modified = 0;
};

struct SourceFile {
  const Native* native = nullptr;
  std::string path;
  bool standardInput = false;
  // A file's handle, closed when it goes; standard input's is never closed.
  OwnedHandle file;
  NativeHandle input = kNoHandle;
};

// Opens `path` for reading, or standard input for "-". Throws base::Failure.
SourceFile OpenSourceFile(const Native& native, const std::string& path);

// A file's identity, size and time. Throws base::Failure.
SourceFacts DescribeSourceFile(const SourceFile& source);

// Reads up to `length` bytes of a file at `position`, fewer only at its end
// (a read that the host cuts short is asked again). Throws base::Failure.
std::size_t ReadSourceAt(const SourceFile& source, std::uint64_t position, char* out, std::size_t length);

// Reads the next bytes of standard input, up to `length`; 0 at its end.
// Throws base::Failure.
std::size_t ReadSourceNext(const SourceFile& source, char* out, std::size_t length);

// Waits up to `timeoutMilliseconds` for standard input to have bytes or its
// end; false when the time ran out first. Throws base::Failure.
bool WaitForSourceInput(const SourceFile& source, int timeoutMilliseconds);

enum class PathKind : std::uint8_t { kMissing, kFile, kDirectory, kOther };

struct PathFacts {
  PathKind kind = PathKind::kMissing;
  // Together, its identity on this host.
  std::uint64_t volume = 0;
  std::uint64_t fileId = 0;
  // The permission bits (0777 of the mode; 0 where the host has none).
  std::uint32_t permissionBits = 0;
};

// What stands at `path`, links followed. Throws base::Failure.
PathFacts DescribePath(const Native& native, const std::string& path);
PathKind KindOfPath(const Native& native, const std::string& path);

// The names in the directory `path`, without "." and "..", in no order.
// Throws base::Failure.
std::vector<std::string> NamesInDirectory(const Native& native, const std::string& path);

// The words for a failed native call on a source ("permission denied").
std::string SourceReason(const NativeStatus& status);

}  // namespace dxtally::host
