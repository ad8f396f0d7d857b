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
  // Values this platform lacks are left out, as the implementation leaves
  // them out.
  const struct {
    int err;
    int number;
  } documented[] = {
      {EIO, 57},         {ENXIO, 71},   {ENODEV, 71}, {ENFILE, 67}, {ENOMEM, 7}, {EPERM, 75},
      {EISDIR, 75},      {ETXTBSY, 75}, {ELOOP, 75},  {EINVAL, 51}, {EBADF, 51},
#ifdef ENOMEDIUM
      {ENOMEDIUM, 71},
#endif
#ifdef EMEDIUMTYPE
      {EMEDIUMTYPE, 72},
#endif
#ifdef EDQUOT
      {EDQUOT, 61},
#endif
  };
  for (const auto& pair : documented) EXPECT_EQ(ErrorNumberOfErrno(pair.err), pair.number) << "errno " << pair.err;
}

}  // namespace
}  // namespace dxtally::host
