#include "host/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "temp_drive.h"

namespace dxtally::host {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Sets an environment variable for the life of the object and restores it.
struct Setting {
  Setting(const char* name, const std::string& value) : name(name) {
    if (const char* old = std::getenv(name)) before = old;
    ::setenv(name, value.c_str(), 1);
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;
  ~Setting() {
    if (before) {
      ::setenv(name, before->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  const char* name;
  std::optional<std::string> before;
};

TEST(Environment, AnEmptyValueIsNoValue) {
  const Setting empty("DXTALLY_TEST_VARIABLE", "");
  EXPECT_EQ(EnvironmentVariable("DXTALLY_TEST_VARIABLE"), std::nullopt);
  const Setting given("DXTALLY_TEST_VARIABLE", "x y");
  EXPECT_EQ(EnvironmentVariable("DXTALLY_TEST_VARIABLE"), "x y");
}

// A program started by a bare name is found as the shell found it: the first
// executable file of that name along PATH.
TEST(Environment, ABareNameIsFoundOnTheSearchPath) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  drive.MakeDirectory("a");
  drive.MakeDirectory("b");
  drive.MakeDirectory("c/dxtally");
  drive.Write("a/dxtally", "not executable");
  drive.Write("b/dxtally", "#!/bin/sh\n");
  fs::permissions(drive.Path("b/dxtally"), fs::perms::owner_all);
  const Setting path("PATH", drive.Path("c") + ":" + drive.Path("a") + ":" + drive.Path("b") + ":");
  EXPECT_EQ(FindOnSearchPath("dxtally"), drive.Path("b") + "/dxtally");
  EXPECT_EQ(FindOnSearchPath("missing"), std::nullopt);
  EXPECT_EQ(FindOnSearchPath("b/dxtally"), std::nullopt);
  EXPECT_EQ(FindOnSearchPath(""), std::nullopt);
  EXPECT_EQ(KindOfPath(drive.Path("b/dxtally")), PathKind::kFile);
  EXPECT_EQ(KindOfPath(drive.Path("c")), PathKind::kDirectory);
  EXPECT_EQ(KindOfPath(drive.Path("none")), PathKind::kMissing);
}
#endif

}  // namespace
}  // namespace dxtally::host
