#include "host/errno_map.h"

#include <cerrno>

namespace dxtally::host {

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDriveNotReady;
    case EMEDIUMTYPE: return kMediaError;
    case EIO: return kDeviceIoError;
    case ENOMEM: return kOutOfMemory;
    default: return kOtherFailure;
  }
}

void ThrowErrno(int err) { throw DosError{ErrorNumberFromErrno(err), {}, {}}; }

}  // namespace dxtally::host
