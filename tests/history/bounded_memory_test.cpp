// The memory a read of a source takes stays flat whatever the source holds:
// a line of gigabytes, plain or compressed, and archives that decompress to
// gigabytes. Each is a real run of `dxtally spots` in a child process whose
// peak resident size the kernel measures.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/archive_files.h"
#include "history/spot_text.h"
#include "history/temp_dir.h"

namespace dxtally::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's shadow memory and quarantine come on top of the tool's.
constexpr long kLimitKiB = 256L * 1024;
#else
constexpr long kLimitKiB = 64L * 1024;
#endif
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

struct Peak {
  int status = -1;
  long maxKiB = 0;
  std::string errors;
};

// Runs `dxtally spots FILE` with its standard output thrown away.
Peak PeakOfSpots(const TempDir& dir, const std::string& file) {
  const std::string errors = dir.Path("errors.txt");
  const pid_t child = fork();
  if (child == 0) {
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execl(DXTALLY_BINARY, DXTALLY_BINARY, "spots", "--csv", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Peak peak;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return peak;
  peak.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  peak.maxKiB = usage.ru_maxrss;
  peak.errors = dir.Read("errors.txt");
  return peak;
}

// A file of a valid line, then `length` NUL bytes of one line, held sparse.
void WriteLongLine(const TempDir& dir, const std::string& name, std::uint64_t length, bool terminated) {
  const std::string first = Line(1, "K1A");
  dir.Write(name, first);
  ASSERT_EQ(truncate(dir.Path(name).c_str(), static_cast<off_t>(first.size() + length)), 0);
  if (terminated) dir.Append(name, "\n" + Line(2, "K2A"));
}

TEST(BoundedMemory, LinesAndArchivesOfGigabytesAreReadInLittleMemory) {
  TempDir dir;
  const std::string first = Line(1, "K1A");
  const struct {
    const char* what;
    std::string file;
    std::function<void()> make;
    std::string summary;
  } cases[] = {
      {"a 1 GB line between two spots", "long.dat", [&] { WriteLongLine(dir, "long.dat", kGiB, true); },
       "2 spots, 1 rejected, 0 skipped\n"},
      {"a spot, then 3 GB of one unterminated line, gzip", "tail.dat.gz",
       [&] { WriteGzip(dir.Path("tail.dat.gz"), first, 3 * kGiB); }, "1 spots, 1 rejected, 0 skipped\n"},
      {"a ZIP of a spot and 2 GB of NUL bytes", "bomb.zip",
       [&] { WriteZipOfZeros(dir.Path("bomb.zip"), first, 2 * kGiB); }, "1 spots, 1 rejected, 0 skipped\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const Peak peak = PeakOfSpots(dir, dir.Path(c.file));
    EXPECT_EQ(peak.status, 0) << peak.errors;
    EXPECT_NE(peak.errors.find(dir.Path(c.file) + ":2: line longer than 64 KiB\n"), std::string::npos) << peak.errors;
    EXPECT_NE(peak.errors.find(c.summary), std::string::npos) << peak.errors;
    EXPECT_GT(peak.maxKiB, 0);
    EXPECT_LT(peak.maxKiB, kLimitKiB);
    std::remove(dir.Path(c.file).c_str());
  }
}

}  // namespace
}  // namespace dxtally::testing
