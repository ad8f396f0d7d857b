#pragma once

// What the POSIX implementation of the native calls adds for its own tests.

#include "base/dos_error.h"

namespace dxtally::host {

// The tool's error number for an errno value, as every native call reports it.
base::ErrorNumber ErrorNumberOfErrno(int err);

}  // namespace dxtally::host
