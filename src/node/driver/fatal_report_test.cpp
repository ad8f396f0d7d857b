/*
 * Pins the exact bytes of the report and of the explanation line, blanks and line ends included.
 */
#include "driver/fatal_report.h"

#include <gtest/gtest.h>

#include <climits>

namespace dxtally::driver {
namespace {

// INT_MIN gives the longest number, and it has no positive int to negate to.
TEST(FatalErrorReport, OneBlankBeforeTheNumberTwoAfterAndOneAtTheEnd) {
  const struct {
    int number;
    int step;
    const char* text;
  } cases[] = {
      {53, 2, "\nError 53  at pgm-ctr: 2 \n"},
      {7, kFirstStep, "\nError 7  at pgm-ctr: 1 \n"},
      {0, 0, "\nError 0  at pgm-ctr: 0 \n"},
      {INT_MIN, INT_MAX, "\nError -2147483648  at pgm-ctr: 2147483647 \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FatalErrorReport(c.number, c.step).Text(), c.text) << c.number;
}

// With an empty path the reason follows the program name directly.
TEST(FailureExplanation, ThePathWhereThereIsOneThenTheReason) {
  EXPECT_EQ(FailureExplanation({base::kFileNotFound, "packclus/dx.dat", ""}),
            "dxtally: packclus/dx.dat: no such file\n");
  EXPECT_EQ(FailureExplanation({base::kOutOfMemory, "", ""}), "dxtally: out of memory\n");
}

}  // namespace
}  // namespace dxtally::driver
