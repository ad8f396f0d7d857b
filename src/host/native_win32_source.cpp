// The native calls the history reads its sources with on Windows: standard
// input, which is read at its own position and waited on, and a file's
// modification time.

#include "host/native.h"
#include "host/native_win32.h"

namespace dxtally::host::win32 {

NativeStatus StandardInput(NativeHandle* handle) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) return LastError();
  *handle = FromHandle(input);
  return {};
}

NativeStatus ReadNext(NativeHandle handle, char* out, std::size_t length, std::size_t* got) {
  DWORD read = 0;
  if (!ReadFile(ToHandle(handle), out, Chunk(length, kMaxFileChunk), &read, nullptr)) {
    const DWORD code = GetLastError();
    // The writing end of a pipe closed: the end of the input.
    if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) return FromError(code);
  }
  *got = read;
  return {};
}

NativeStatus WaitForInput(NativeHandle handle, int timeoutMilliseconds, bool* ready) {
  HANDLE input = ToHandle(handle);
  if (GetFileType(input) != FILE_TYPE_PIPE) {
    // A file or a console: a read does not wait long, or is what waits.
    *ready = true;
    return {};
  }
  // A pipe has no waitable state of its own; look at it every few
  // milliseconds.
  for (int waited = 0;; waited += 10) {
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      *ready = true;  // bytes, or a pipe closed: a read tells which
      return {};
    }
    if (waited >= timeoutMilliseconds) break;
    Sleep(10);
  }
  *ready = false;
  return {};
}

NativeStatus ModifiedTime(NativeHandle handle, std::int64_t* seconds) {
  FILETIME written{};
  if (!GetFileTime(ToHandle(handle), nullptr, nullptr, &written)) return LastError();
  // 100-nanosecond steps since 1601-01-01, of which 11644473600 seconds lie
  // before 1970.
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
  *seconds = ticks / 10000000 - 11644473600;
  return {};
}

}  // namespace dxtally::host::win32
