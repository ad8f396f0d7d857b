#pragma once

// The fatal error report of a run, the one place it is made.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/dos_error.h"

namespace dxtally::driver {

// The step a run is in before anything else: a run that cannot even start
// fails there.
inline constexpr int kFirstStep = 1;

// The console's report of a failure at a step, "\nError 53  at pgm-ctr: 2 \n",
// made without allocating, so that it goes out when the memory is gone.
struct FatalReportText {
  std::array<char, 64> bytes{};
  std::size_t length = 0;
  std::string_view Text() const { return {bytes.data(), length}; }
};
FatalReportText FatalErrorReport(int errorNumber, int step);

// The line after the report that says why: "dxtally: PATH: REASON\n", without
// a path for a failure that has no file.
std::string FailureExplanation(const base::DosError& error);

}  // namespace dxtally::driver
