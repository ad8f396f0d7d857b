/*
 * Puts a DosError into words: the reason it carries comes first, then the table's words for its
 * number, and a bare "failed" when neither exists.
 */
#include "base/dos_error.h"

#include <string_view>

namespace dxtally::base {
namespace {

struct ErrorWords {
  ErrorNumber number;
  std::string_view words;
};

constexpr ErrorWords kErrorWords[] = {
    {kOverflow, "a count passed 32767"},
    {kOutOfMemory, "out of memory"},
    {kFileNotFound, "no such file"},
    {kDeviceIoError, "device input/output error"},
    {kDiskFull, "disk full"},
    {kTooManyFiles, "too many open files"},
    {kWriteProtected, "write-protected"},
    {kDriveNotReady, "drive not ready"},
    {kMediaError, "disk media error"},
    {kAccessDenied, "access denied"},
    {kPathNotFound, "path not found"},
};

}  // namespace

std::string ExplainError(const DosError& error) {
  if (!error.reason.empty()) {
    // A reason under kOtherFailure gets the prefix, as "failed: x"; under another number it stands
    // alone, as "x".
    if (error.number == kOtherFailure) return "failed: " + error.reason;
    return error.reason;
  }
  for (const ErrorWords& entry : kErrorWords) {
    if (entry.number == error.number) return std::string(entry.words);
  }
  // Reached with no reason and no row for the number, as for kOtherFailure.
  return "failed";
}

}  // namespace dxtally::base
