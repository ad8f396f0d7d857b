#pragma once

// What the Win32 implementation's files share: <windows.h> as they all
// include it, handle conversions, the error numbers of Windows' codes and
// wide-character names, and the lock's and the process's parts of the table.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// <windows.h> maps WriteConsole onto WriteConsoleA or WriteConsoleW; this
// file defines the host's own function of that name.
#undef WriteConsole

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/native.h"

namespace dxtally::host::win32 {

// Others keep every right they would have on a POSIX host, where opening a
// file locks nothing: the cluster appends to, renames and purges the spot
// database during a run, and readers may look at a report while it is being
// written. The drive lock is what keeps two runs apart.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The most one ReadFile or WriteFile call is asked for; their lengths are
// 32-bit. A console takes less at a time on older systems.
inline constexpr std::size_t kMaxFileChunk = std::size_t{1} << 30;
inline constexpr std::size_t kMaxConsoleChunk = 32 * 1024;

inline HANDLE ToHandle(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
inline NativeHandle FromHandle(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

inline DWORD Chunk(std::size_t length, std::size_t most) { return static_cast<DWORD>(length < most ? length : most); }

// The tool's error number for a Windows error code, with the system's own
// words where the number alone does not say it.
NativeStatus FromError(DWORD code);
NativeStatus LastError();
NativeStatus Refused(const char* reason);

// `utf8` as a wide-character name, "/" made "\\"; a NUL in it is refused.
NativeStatus Widen(const std::string& utf8, std::wstring* wide);

// The drive lock (native_win32_lock.cpp) and the process's rights
// (native_win32_process.cpp), for the table of native calls.
NativeStatus LockDrive(const NativeDirectory& directory, int timeoutMilliseconds, NativeHandle* lock);
void UnlockDrive(NativeHandle lock);
NativeStatus TakeOwnerRights(NativeHandle directory, bool* keptSuperuser);

// The path of `name` beneath `at`, and whether the path of the held
// directory `at` still leads to it (75, kRefusedReplaced, where a directory
// above it was renamed).
std::string Joined(const NativeDirectory& at, const std::string& name);
NativeStatus CheckStillHeld(const NativeDirectory& at);

// The calls that replace a file whole (native_win32_replace.cpp).
NativeStatus CreateBeside(const NativeDirectory& at, const std::string& name, std::uint32_t mode, NativeHandle* handle,
                          std::string* createdName);
NativeStatus SetPermissions(NativeHandle handle, std::uint32_t bits);
NativeStatus Sync(NativeHandle handle);
NativeStatus Rename(const NativeDirectory& at, const std::string& from, const std::string& to);
NativeStatus Remove(const NativeDirectory& at, const std::string& name);
NativeStatus SyncDirectory(const NativeDirectory& at);
NativeStatus MayWrite(const NativeDirectory& at, const std::string& name, bool* writable);
// Standard input and a file's time (native_win32_source.cpp), what the
// history reads its sources with.
NativeStatus StandardInput(NativeHandle* handle);
NativeStatus ReadNext(NativeHandle handle, char* out, std::size_t length, std::size_t* got);
NativeStatus WaitForInput(NativeHandle handle, int timeoutMilliseconds, bool* ready);
NativeStatus ModifiedTime(NativeHandle handle, std::int64_t* seconds);

}  // namespace dxtally::host::win32
