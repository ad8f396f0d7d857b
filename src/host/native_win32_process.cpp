// The process around a run on Windows: its standard handles, its console,
// its clock, and the drive directory it is given.

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/native.h"
#include "host/native_win32.h"
#include "host/process.h"

namespace dxtally::host {

// Windows runs keep the rights of whoever started them: there is no owner's
// identity to take.
NativeStatus win32::TakeOwnerRights(NativeHandle /*directory*/, bool* keptSuperuser) {
  *keptSuperuser = false;
  return {};
}

LocalTime ReadLocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

namespace {

using win32::Chunk;
using win32::FromError;
using win32::kMaxConsoleChunk;
using win32::kShareAll;
using win32::Widen;

// Whether the nearest part of `path` that exists is a file: Windows finds
// no path below a file, where POSIX says that it is not a directory.
bool BelowAFile(std::wstring path) {
  for (std::size_t slash; (slash = path.find_last_of(L'\\')) != std::wstring::npos && slash > 0;) {
    path.resize(slash);
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }
  return false;
}

bool IsUsable(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

}  // namespace

void PrepareProcess() {
  // A missing disk or an unreadable medium must fail the call, not open a
  // dialog that waits for a user who is not there.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  FILE* const streams[] = {stdin, stdout, stderr};
  for (int fd = 0; fd < 3; ++fd) {
    // The C library's descriptor first: giving it the null device sets the
    // standard handle too.
    std::intptr_t crtHandle = _get_osfhandle(fd);
    if (crtHandle == -1 || crtHandle == -2) {
      int null = _open("NUL", _O_RDWR | _O_BINARY);
      if (null >= 0 && null != fd) {
        _dup2(null, fd);
        _close(null);
      }
    }
    if (!IsUsable(GetStdHandle(kStandardHandles[fd]))) {
      HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
      if (null != INVALID_HANDLE_VALUE) SetStdHandle(kStandardHandles[fd], null);
    }
    int streamFd = _fileno(streams[fd]);
    if (streamFd >= 0) _setmode(streamFd, _O_BINARY);
  }
}

bool WriteConsole(int stream, std::string_view bytes) {
  if (stream != 1 && stream != 2) return false;
  HANDLE out = GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  while (!bytes.empty()) {
    DWORD wrote = 0;
    if (!WriteFile(out, bytes.data(), Chunk(bytes.size(), kMaxConsoleChunk), &wrote, nullptr) || wrote == 0) {
      return false;
    }
    bytes.remove_prefix(wrote);
  }
  return true;
}

const char* DriveDirectoryProblem(const std::string& path) {
  std::wstring wide;
  if (Widen(path, &wide).number != 0) return "no such directory";
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND: return BelowAFile(wide) ? "not a directory" : "no such directory";
      case ERROR_DIRECTORY: return "not a directory";
      case ERROR_INVALID_DRIVE: return "no such directory";
      case ERROR_ACCESS_DENIED: return "access denied";
      default: return nullptr;
    }
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return "not a directory";
  HANDLE directory = CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED ? "access denied" : nullptr;
  CloseHandle(directory);
  return nullptr;
}

std::string ReplaceWithInstalledProgram(std::string_view program, char** /*argv*/) {
  // The history's programs are not built for Windows.
  return std::string(program) + ": not part of this build";
}

}  // namespace dxtally::host
