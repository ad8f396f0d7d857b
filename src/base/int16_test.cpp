#include "base/int16.h"

#include <gtest/gtest.h>

namespace dxtally::base {
namespace {

// The error number an action threw, or 0.
template <typename Action>
int ErrorOf(Action action) {
  try {
    action();
  } catch (const DosError& error) {
    return error.number;
  }
  return 0;
}

TEST(Int16, OverflowIsErrorSix) {
  EXPECT_EQ(Add16(32766, 1), 32767);
  EXPECT_EQ(Add16(-32767, -1), -32768);
  EXPECT_EQ(ErrorOf([] { Add16(32767, 1); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { Add16(-32768, -1); }), kOverflow);
  EXPECT_EQ(Mul16(63, 60), 3780);
  EXPECT_EQ(ErrorOf([] { Mul16(200, 200); }), kOverflow);
}

TEST(ExplainError, ReasonFirstThenTheWordsOfTheNumber) {
  EXPECT_EQ(ExplainError({kPathNotFound, "packclus/dx.dat", ""}), "path not found");
  EXPECT_EQ(ExplainError({kOverflow, "", ""}), "a count passed 32767");
  EXPECT_EQ(ExplainError({kAccessDenied, "x", "a symbolic link, refused"}), "a symbolic link, refused");
  EXPECT_EQ(ExplainError({kOtherFailure, "x", "Invalid argument"}), "failed: Invalid argument");
}

}  // namespace
}  // namespace dxtally::base
