#pragma once

// The host's own calls, as everything else in src/host sees them: one narrow
// table of functions, in the manner of SQLite's VFS. The native_posix_*.cpp
// and native_win32_*.cpp files each fill it for their platform (the table
// itself is in native_posix_files.cpp and native_win32_files.cpp); tests wrap
// the real table to fail or reshape chosen calls while the files stay real
// files. Nothing outside src/host calls the operating system, and no code
// outside the two implementations asks which platform it is on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/dos_error.h"

namespace dxtally::host {

// An open host file: a descriptor on POSIX, a HANDLE on Windows.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// Where a call that takes a name starts. A held directory (`handle` set) is
// reached through its handle wherever the host can open beneath one, so that
// renaming it or a directory above it sends no call elsewhere; where the host
// cannot, the name is joined to `hostPath` and the held handle keeps that path
// from changing. Without a handle the name is joined to `hostPath` (taken as
// it is when that is empty).
struct NativeDirectory {
  NativeHandle handle = kNoHandle;
  std::string hostPath;
};

// How a file is opened. No opening acts on what stands at the name (a FIFO, a
// device): every opening refuses anything but a regular file before it opens
// it for reading or writing where the host can look first, and after the
// opening in any case. An opening waits, as any program's does, for another
// holder's lease on the file to be broken.
enum class OpenMode : std::uint8_t {
  // An existing file, read only. A symbolic link is followed. Others may go on
  // writing, renaming and deleting it while it is open.
  kRead,
  // An existing file, read only, as kRead, but a symbolic link at the name is
  // refused: a file of the run that it reads and later replaces.
  kReadNoLink,
  // Read and write, created when missing, content kept. What stands at the
  // name must not be a symbolic link.
  kUpdate,
  // Write only, created when missing, content kept (the caller cuts it once
  // it has checked what it opened); no symbolic link, as kUpdate.
  kWrite,
};

// The outcome of a native call: kNoError, or one of the tool's error numbers
// (base/dos_error.h), the same numbers a DosError carries. `reason` is set where the standard words for the number
// do not say it all: a refusal's own words ("a symbolic link, refused"), or
// the system's message for 51. It points to static storage and is valid until
// the next native call.
struct NativeStatus {
  base::ErrorNumber number = base::kNoError;
  const char* reason = nullptr;
};

// Refusals of what stands at a name; each comes with error 75.
inline constexpr const char* kRefusedSymbolicLink = "a symbolic link, refused";
inline constexpr const char* kRefusedNotRegular = "not a regular file, refused";
inline constexpr const char* kRefusedHardLinks = "more than one hard link, refused";
inline constexpr const char* kRefusedDriveHeld = "another run holds this drive";
inline constexpr const char* kRefusedWritableByOthers = "writable by others, refused";
inline constexpr const char* kRefusedReplaced = "replaced while it was opened, refused";

// What stands at a name, symbolic links followed.
enum class NodeKind : std::uint8_t { kMissing, kRegular, kDirectory, kOther };

struct NodeInfo {
  // Set by inspect only: the name itself is a symbolic link (on Windows a
  // reparse point that names another file), whatever it leads to.
  bool symbolicLink = false;
  NodeKind kind = NodeKind::kMissing;
  std::uint64_t linkCount = 0;
  // Together, the identity of the file on this host: device and inode, or
  // volume serial number and file index.
  std::uint64_t volume = 0;
  std::uint64_t fileId = 0;
  // Writable by its group or by others, sticky or not (always false where
  // the host has no such modes).
  bool writableByOthers = false;
  // The permission bits (0777 of the mode; 0 where the host has none).
  std::uint32_t permissionBits = 0;
  // Owned by the process's effective user (always true where the host has
  // no owners a run could tell apart).
  bool ownedByProcess = true;
};

struct Native {
  // Opens `name` beneath `at` as `mode` says. On failure `*handle` is left as
  // it was.
  NativeStatus (*open)(const NativeDirectory& at, const std::string& name, OpenMode mode, NativeHandle* handle);
  // Opens the directory `name` beneath `at` and holds it. A symbolic link (on
  // Windows a reparse point naming another file) at `name` is refused (75,
  // kRefusedSymbolicLink); only the name "." opens `at` itself, however its
  // path was reached, links in it followed.
  NativeStatus (*openDirectory)(const NativeDirectory& at, const std::string& name, NativeHandle* directory);
  // Closes a file, a held directory or a lock.
  NativeStatus (*close)(NativeHandle handle);
  // What the open `handle` is: its kind, link count and identity.
  NativeStatus (*identify)(NativeHandle handle, NodeInfo* info);
  // Reads up to `length` bytes at `position`; `*got` is less only at the end
  // of the file.
  NativeStatus (*readAt)(NativeHandle handle, std::int64_t position, char* out, std::size_t length, std::size_t* got);
  // Writes all `length` bytes at `position`; a write the host cuts short is 61.
  NativeStatus (*writeAt)(NativeHandle handle, std::int64_t position, const char* bytes, std::size_t length);
  // Writes all `length` bytes at the end of what this handle wrote before.
  NativeStatus (*append)(NativeHandle handle, const char* bytes, std::size_t length);
  NativeStatus (*size)(NativeHandle handle, std::int64_t* size);
  NativeStatus (*cut)(NativeHandle handle, std::int64_t length);
  // What stands at `name` beneath `at`; nothing at all is kMissing with error
  // 0, and a name that leads nowhere (a dangling symbolic link) is kOther.
  NativeStatus (*inspect)(const NativeDirectory& at, const std::string& name, NodeInfo* info);
  // The names in the directory `name` beneath `at`, without "." and "..".
  NativeStatus (*listDirectory)(const NativeDirectory& at, const std::string& name, std::vector<std::string>* names);
  // Takes the exclusive lock of one run per drive on the held `directory`,
  // waiting up to `timeoutMilliseconds` while another run holds it (then 75,
  // kRefusedDriveHeld). Only where the file system cannot lock at all does it
  // succeed with `*lock` = kNoHandle, and the run goes on without; any other
  // failure to lock is the call's failure.
  NativeStatus (*lockDrive)(const NativeDirectory& directory, int timeoutMilliseconds, NativeHandle* lock);
  void (*unlockDrive)(NativeHandle lock);
  // A process running as the superuser takes the user and group that own the
  // held `directory`, and no other groups, for good; `*keptSuperuser` tells
  // whether it still is the superuser (the directory's owner is). Elsewhere it
  // does nothing.
  NativeStatus (*takeOwnerRights)(NativeHandle directory, bool* keptSuperuser);
  // Creates a new regular file beside `name` beneath `at`, named
  // ".NAME.XXXXXX" (six letters or digits chosen at random), exclusively
  // (never opening what already stands there, never through a link), open
  // for writing; `mode` is the permission bits asked of the host, which takes
  // its umask from them. `*createdName` is the name made.
  NativeStatus (*createBeside)(const NativeDirectory& at, const std::string& name, std::uint32_t mode,
                               NativeHandle* handle, std::string* createdName);
  // Gives the open file exactly the permission bits `bits` (nothing where the
  // host has none).
  NativeStatus (*setPermissions)(NativeHandle handle, std::uint32_t bits);
  // Hands the file's bytes to the storage: fsync, FlushFileBuffers.
  NativeStatus (*sync)(NativeHandle handle);
  // Renames `from` over `to`, both beneath `at`, in one step: `to` names the
  // old file or the new one at any moment, never neither.
  NativeStatus (*rename)(const NativeDirectory& at, const std::string& from, const std::string& to);
  // Removes the name `name` beneath `at` (a file, never a directory).
  NativeStatus (*remove)(const NativeDirectory& at, const std::string& name);
  // Hands the directory's names to the storage (nothing where a rename does
  // so itself).
  NativeStatus (*syncDirectory)(const NativeDirectory& at);
  // Whether this process may write the existing file `name` beneath `at`, by
  // its effective rights (POSIX) or its read-only attribute (Windows).
  NativeStatus (*mayWrite)(const NativeDirectory& at, const std::string& name, bool* writable);
  // The process's standard input, which stays open: no close is made on it.
  NativeStatus (*standardInput)(NativeHandle* handle);
  // Reads up to `length` bytes at the handle's own position (a pipe, a
  // terminal, a file given as standard input); `*got` is 0 only at the end.
  NativeStatus (*readNext)(NativeHandle handle, char* out, std::size_t length, std::size_t* got);
  // Waits up to `timeoutMilliseconds` for bytes or the end to read on the
  // handle; `*ready` is false when the time ran out first.
  NativeStatus (*waitForInput)(NativeHandle handle, int timeoutMilliseconds, bool* ready);
  // The time of the open file's last change, in Unix seconds.
  NativeStatus (*modifiedTime)(NativeHandle handle, std::int64_t* seconds);
};

// This host's implementation.
const Native& HostNative();

}  // namespace dxtally::host
