#pragma once

#include "base/dos_error.h"

namespace dxtally::host {

using base::DosError;
using namespace base;  // the error numbers

// Maps an errno value onto the error number the run reports.
int ErrorNumberFromErrno(int err);

// Throws the DosError for an errno value.
[[noreturn]] void ThrowErrno(int err);

}  // namespace dxtally::host
