#include "host/dos_error.h"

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

void ThrowErrno(int err) { throw DosError{ErrorNumberFromErrno(err)}; }

std::int16_t Add16(std::int16_t a, std::int16_t b) {
  std::int16_t sum;
  if (__builtin_add_overflow(a, b, &sum)) throw DosError{kOverflow};
  return sum;
}

std::int16_t Mul16(std::int16_t a, std::int16_t b) {
  std::int16_t product;
  if (__builtin_mul_overflow(a, b, &product)) throw DosError{kOverflow};
  return product;
}

}  // namespace dxtally::host
