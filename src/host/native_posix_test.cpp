#include "host/native_posix.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dxtally::host {
namespace {

// The errno values that the tests cannot make a real host produce (a failing
// disk, a missing medium, a full file table, an exhausted kernel), pinned as
// the README documents them. The others (ENOENT, ENOTDIR, EACCES, EROFS,
// ENOSPC, EFBIG, EMFILE) are produced for real by the whole-run tests.
TEST(NativePosix, ErrnoValuesMapOntoTheDocumentedErrorNumbers) {
  const struct {
    int err;
    int number;
  } documented[] = {
      {EIO, 57},    {ENXIO, 71}, {ENODEV, 71}, {ENOMEDIUM, 71}, {EMEDIUMTYPE, 72}, {ENFILE, 67}, {ENOMEM, 7},
      {EDQUOT, 61}, {EPERM, 75}, {EISDIR, 75}, {ETXTBSY, 75},   {ELOOP, 75},       {EINVAL, 51}, {EBADF, 51},
  };
  for (const auto& pair : documented) EXPECT_EQ(ErrorNumberOfErrno(pair.err), pair.number) << "errno " << pair.err;
}

}  // namespace
}  // namespace dxtally::host
