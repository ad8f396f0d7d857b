// The drive lock on Windows: a named mutex per node directory.

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/native.h"
#include "host/native_win32.h"

namespace dxtally::host::win32 {
namespace {

void AppendHex(std::wstring& text, std::uint64_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += L"0123456789abcdef"[(value >> shift) & 0xF];
}

}  // namespace

// A directory cannot be locked on Windows, so the lock is a named mutex
// whose name is the directory's identity: every path to the same directory,
// from any session, meets the same mutex. The thread that takes it must be
// the one that lets it go. A mutex is recursive for the thread that owns it,
// so it keeps runs apart as they are on a node: one process each.
NativeStatus LockDrive(const NativeDirectory& directory, int timeoutMilliseconds, NativeHandle* lock) {
  *lock = kNoHandle;
  BY_HANDLE_FILE_INFORMATION identity{};
  if (directory.handle != kNoHandle) {
    if (!GetFileInformationByHandle(ToHandle(directory.handle), &identity)) return LastError();
  } else {
    std::wstring wide;
    if (NativeStatus status = Widen(directory.hostPath, &wide); status.number != 0) return status;
    HANDLE node = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (node == INVALID_HANDLE_VALUE) return LastError();
    bool identified = GetFileInformationByHandle(node, &identity) != 0;
    NativeStatus status = identified ? NativeStatus{} : LastError();
    CloseHandle(node);
    if (status.number != 0) return status;
  }
  std::wstring name = L"dxtally-";
  AppendHex(name, identity.dwVolumeSerialNumber, 8);
  name += L'-';
  AppendHex(name, (static_cast<std::uint64_t>(identity.nFileIndexHigh) << 32) | identity.nFileIndexLow, 16);

  HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str());
  if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED) {
    mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  }
  if (mutex == nullptr) return LastError();
  DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(std::max(timeoutMilliseconds, 0)));
  // WAIT_ABANDONED: the run that held it ended without letting go.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    *lock = FromHandle(mutex);
    return {};
  }
  NativeStatus status = waited == WAIT_TIMEOUT ? Refused(kRefusedDriveHeld) : LastError();
  CloseHandle(mutex);
  return status;
}

void UnlockDrive(NativeHandle lock) {
  if (lock == kNoHandle) return;
  HANDLE mutex = ToHandle(lock);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

}  // namespace dxtally::host::win32
