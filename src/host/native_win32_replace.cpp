// The native calls on Windows that replace a file whole: a new file made
// beside the name, flushed, and moved over it beneath the held directory.

#include <cstdint>
#include <string>

#include "host/native.h"
#include "host/native_win32.h"

namespace dxtally::host::win32 {
namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::uint64_t kLetterCount = sizeof kNameLetters - 1;

// Six letters for a new name. Not secret: the creation is exclusive, so a
// name another has taken costs only a retry.
std::string SixLetters() {
  static std::uint64_t state = 0;
  if (state == 0) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    state = (static_cast<std::uint64_t>(now.QuadPart) << 16) ^
            (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^ 0x9E3779B97F4A7C15ULL;
  }
  std::string letters(6, 'X');
  for (char& letter : letters) {
    // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    letter = kNameLetters[((state * 0x2545F4914F6CDD1DULL) >> 32) % kLetterCount];
  }
  return letters;
}

}  // namespace

NativeStatus CreateBeside(const NativeDirectory& at, const std::string& name, std::uint32_t /*mode*/,
                          NativeHandle* handle, std::string* createdName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = "." + name + "." + SixLetters();
    std::wstring wide;
    if (NativeStatus status = Widen(Joined(at, candidate), &wide); status.number != 0) return status;
    // CREATE_NEW makes a new file or fails: nothing that stands at the name
    // is ever opened.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
      return FromError(code);
    }
    if (NativeStatus status = CheckStillHeld(at); status.number != 0) {
      CloseHandle(file);
      DeleteFileW(wide.c_str());
      return status;
    }
    *handle = FromHandle(file);
    *createdName = std::move(candidate);
    return {};
  }
  return FromError(ERROR_FILE_EXISTS);
}

// Windows files have no permission bits; the read-only attribute is the
// old file's, and a new file has none.
NativeStatus SetPermissions(NativeHandle /*handle*/, std::uint32_t /*bits*/) { return {}; }

NativeStatus Sync(NativeHandle handle) {
  if (!FlushFileBuffers(ToHandle(handle))) return LastError();
  return {};
}

NativeStatus Rename(const NativeDirectory& at, const std::string& from, const std::string& to) {
  std::wstring source;
  std::wstring target;
  if (NativeStatus status = Widen(Joined(at, from), &source); status.number != 0) return status;
  if (NativeStatus status = Widen(Joined(at, to), &target); status.number != 0) return status;
  // The held directory's path must still lead to it, so that the move stays
  // beneath it.
  if (NativeStatus status = CheckStillHeld(at); status.number != 0) return status;
  if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return LastError();
  }
  return {};
}

NativeStatus Remove(const NativeDirectory& at, const std::string& name) {
  std::wstring wide;
  if (NativeStatus status = Widen(Joined(at, name), &wide); status.number != 0) return status;
  if (!DeleteFileW(wide.c_str())) return LastError();
  return {};
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
NativeStatus SyncDirectory(const NativeDirectory& /*at*/) { return {}; }

NativeStatus MayWrite(const NativeDirectory& at, const std::string& name, bool* writable) {
  std::wstring wide;
  if (NativeStatus status = Widen(Joined(at, name), &wide); status.number != 0) return status;
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  *writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  return {};
}

}  // namespace dxtally::host::win32
