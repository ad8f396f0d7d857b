#pragma once

// The host's own calls, as everything else in src/host sees them: one narrow
// table of functions, in the manner of SQLite's VFS. native_posix.cpp and
// native_win32.cpp each fill it for their platform; tests wrap the real table
// to fail or reshape chosen calls while the files stay real files. Nothing
// outside src/host calls the operating system, and no code outside the two
// implementations asks which platform it is on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/clock.h"

namespace dxtally::host {

// An open host file: a descriptor on POSIX, a HANDLE on Windows.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// How a file is opened. No opening waits on what stands at the path (a FIFO,
// a device), and every opening refuses anything but a regular file.
enum class OpenMode : std::uint8_t {
  // An existing file, read only. A symbolic link is followed. Others may go on
  // writing, renaming and deleting it while it is open.
  kRead,
  // Read and write, created when missing, content kept. What stands at the
  // path must not be a symbolic link and must have exactly one hard link; the
  // check is made on what was opened, before a byte is written.
  kUpdate,
  // Write only, created when missing, checked as kUpdate and then cut to
  // length 0.
  kCreateOrCut,
};

// The outcome of a native call: error 0, or one of the tool's error numbers
// (base/dos_error.h). `reason` is set where the standard words for the number
// do not say it all: a refusal's own words ("a symbolic link, refused"), or
// the system's message for 51. It points to static storage and is valid until
// the next native call.
struct NativeStatus {
  int error = 0;
  const char* reason = nullptr;
};

// Refusals of what stands at a path; each comes with error 75.
inline constexpr const char* kRefusedSymbolicLink = "a symbolic link, refused";
inline constexpr const char* kRefusedNotRegular = "not a regular file, refused";
inline constexpr const char* kRefusedHardLinks = "more than one hard link, refused";
inline constexpr const char* kRefusedDriveHeld = "another run holds this drive";

// What stands at a path, symbolic links followed.
enum class NodeKind : std::uint8_t { kMissing, kRegular, kDirectory, kOther };

struct NodeInfo {
  NodeKind kind = NodeKind::kMissing;
  std::uint64_t linkCount = 0;
  // Together, the identity of the file on this host.
  std::uint64_t volume = 0;
  std::uint64_t fileId = 0;
};

struct Native {
  // Opens `path` (a host path, UTF-8) as `mode` says. On failure `*handle` is
  // left as it was.
  NativeStatus (*open)(const std::string& path, OpenMode mode, NativeHandle* handle);
  NativeStatus (*close)(NativeHandle handle);
  // Reads up to `length` bytes at `position`; `*got` is less only at the end
  // of the file.
  NativeStatus (*readAt)(NativeHandle handle, std::int64_t position, char* out, std::size_t length, std::size_t* got);
  // Writes all `length` bytes at `position`; a write the host cuts short is 61.
  NativeStatus (*writeAt)(NativeHandle handle, std::int64_t position, const char* bytes, std::size_t length);
  // Writes all `length` bytes at the end of what this handle wrote before.
  NativeStatus (*append)(NativeHandle handle, const char* bytes, std::size_t length);
  NativeStatus (*size)(NativeHandle handle, std::int64_t* size);
  NativeStatus (*cut)(NativeHandle handle, std::int64_t length);
  // What stands at `path`; nothing at all is kMissing with error 0, and a
  // name that leads nowhere (a dangling symbolic link) is kOther.
  NativeStatus (*inspect)(const std::string& path, NodeInfo* info);
  // The names in a directory, without "." and "..".
  NativeStatus (*listDirectory)(const std::string& path, std::vector<std::string>* names);
  // Takes the exclusive lock of one run per drive, for the directory at
  // `directory`, waiting up to `timeoutMilliseconds` while another run holds
  // it (then 75, kRefusedDriveHeld). Where the host cannot lock at all, it
  // succeeds with `*lock` = kNoHandle and the run goes on without.
  NativeStatus (*lockDrive)(const std::string& directory, int timeoutMilliseconds, NativeHandle* lock);
  void (*unlockDrive)(NativeHandle lock);
  LocalTime (*localTime)();
};

// This host's implementation.
const Native& HostNative();

}  // namespace dxtally::host
