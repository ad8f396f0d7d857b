#pragma once

namespace dxtally::cli {

// The node run's command line (see doc/usage.txt), then the run; returns the
// exit status. `canFail`: whether the memory to report a failure was set
// aside.
int RunNodeCommandLine(int argc, char** argv, bool canFail);

}  // namespace dxtally::cli
