#pragma once

// What the POSIX implementation's files share (the error numbers of errno
// values, descriptors and names beneath a held directory, whole writes), the
// lock's, the process's and the replacements' parts of the table, and what its
// tests use.

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/dos_error.h"
#include "host/native.h"

namespace dxtally::host {

// The tool's error number for an errno value, as every native call reports it.
base::ErrorNumber ErrorNumberOfErrno(int err);

namespace posix {

NativeStatus Ok();
NativeStatus Refused(const char* reason);
// errno values onto the tool's error numbers; FromErrno() for errno now.
NativeStatus FromErrno(int err);
NativeStatus FromErrno();

inline int Fd(NativeHandle handle) { return static_cast<int>(handle); }

// The descriptor and name that the *at calls take for `name` beneath `at`.
struct Where {
  int directory;
  std::string name;
};

inline Where WhereOf(const NativeDirectory& at, const std::string& name) {
  if (at.handle != kNoHandle) return {Fd(at.handle), name};
  if (at.hostPath.empty()) return {AT_FDCWD, name};
  return {AT_FDCWD, at.hostPath + "/" + name};
}

// openat, again after EINTR.
int OpenRetrying(int directory, const char* name, int flags);

// Writes all bytes to a descriptor at its position; false with errno set.
bool WriteAll(int fd, const char* bytes, std::size_t length);

// The drive lock (native_posix_lock.cpp) and the process's rights
// (native_posix_process.cpp), for the table of native calls.
NativeStatus LockDrive(const NativeDirectory& directory, int timeoutMilliseconds, NativeHandle* lock);
void UnlockDrive(NativeHandle lock);
NativeStatus TakeOwnerRights(NativeHandle directory, bool* keptSuperuser);

// The calls that replace a file whole (native_posix_replace.cpp).
NativeStatus CreateBeside(const NativeDirectory& at, const std::string& name, std::uint32_t mode, NativeHandle* handle,
                          std::string* createdName);
NativeStatus SetPermissions(NativeHandle handle, std::uint32_t bits);
NativeStatus Sync(NativeHandle handle);
NativeStatus Rename(const NativeDirectory& at, const std::string& from, const std::string& to);
NativeStatus Remove(const NativeDirectory& at, const std::string& name);
NativeStatus SyncDirectory(const NativeDirectory& at);
NativeStatus MayWrite(const NativeDirectory& at, const std::string& name, bool* writable);
// Standard input and a file's time (native_posix_source.cpp), what the
// history reads its sources with.
NativeStatus StandardInput(NativeHandle* handle);
NativeStatus ReadNext(NativeHandle handle, char* out, std::size_t length, std::size_t* got);
NativeStatus WaitForInput(NativeHandle handle, int timeoutMilliseconds, bool* ready);
NativeStatus ModifiedTime(NativeHandle handle, std::int64_t* seconds);

}  // namespace posix
}  // namespace dxtally::host
