#include "host/drive_lock.h"

namespace dxtally::host {

DriveLock::~DriveLock() {
  if (handle != kNoHandle) native->unlockDrive(handle);
}

DriveLock LockDrive(const Drive& drive, std::string_view dosDirectory, int timeoutMilliseconds) {
  ResolvedPath path = ResolvePath(drive, dosDirectory);
  DriveLock lock;
  lock.native = drive.native;
  if (NativeStatus status = drive.native->lockDrive(path.hostPath, timeoutMilliseconds, &lock.handle);
      status.error != 0) {
    ThrowNative(status, path.shownPath);
  }
  return lock;
}

}  // namespace dxtally::host
