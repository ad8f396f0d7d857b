#pragma once

#include <cstdint>

namespace dxtally::host {

// The error numbers a failed run reports; they are also its exit status.
enum ErrorNumber : int {
  kOverflow = 6,
  kOutOfMemory = 7,
  kOtherFailure = 51,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kTooManyFiles = 67,
  kWriteProtected = 70,
  kDriveNotReady = 71,
  kMediaError = 72,
  kAccessDenied = 75,
  kPathNotFound = 76,
};

// The one failure type of the tool: every failed host call and every 16-bit
// overflow is thrown as a DosError, and the run driver catches it in one place.
struct DosError {
  int number;
};

// Maps an errno value onto the error number the run reports.
int ErrorNumberFromErrno(int err);

// Throws the DosError for an errno value.
[[noreturn]] void ThrowErrno(int err);

// 16-bit signed arithmetic; an overflow throws DosError{kOverflow}.
std::int16_t Add16(std::int16_t a, std::int16_t b);
std::int16_t Mul16(std::int16_t a, std::int16_t b);

}  // namespace dxtally::host
