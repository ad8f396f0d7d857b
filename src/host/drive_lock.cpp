#include "host/drive_lock.h"

namespace dxtally::host {

DriveLock LockDrive(const HeldDirectory& directory, int timeoutMilliseconds) {
  NativeHandle handle = kNoHandle;
  if (NativeStatus status = directory.native->lockDrive(directory.at, timeoutMilliseconds, &handle);
      status.number != 0) {
    ThrowNative(status, directory.shownPath);
  }
  return DriveLock{OwnedHandle(directory.native, handle, true)};
}

}  // namespace dxtally::host
