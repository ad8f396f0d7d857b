#pragma once

#include <string>

namespace dxtally::base {

// The error numbers a failed run reports; they are also its exit status.
enum ErrorNumber : int {
  kNoError = 0,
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

// The node run's one failure type: every failed host call and every 16-bit
// overflow is thrown as a DosError, and the run driver catches it in one
// place. `path` is the file the failing call was about, relative to the
// drive's root with "/" (empty for a failure with no file); `reason` holds
// words that the number alone does not give (a refusal, the system's message
// for 51), else it is empty.
struct DosError {
  ErrorNumber number = kOtherFailure;
  std::string path;
  std::string reason;
};

// The words that explain a failure: the reason when there is one, else the
// standard words for the number ("no such file", "disk full", ...).
std::string ExplainError(const DosError& error);

}  // namespace dxtally::base
