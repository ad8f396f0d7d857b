#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/dos_error.h"
#include "host/native.h"

namespace dxtally::testing {

// The native calls a test can fail or reshape. kWrite counts both positioned
// writes and appends. The calls that replace a file whole are addressed by
// the name replaced, never by the new file's own name: kCreate (the new file
// beside it), its writes and kSync, kClose and kRename; kCheckAccess asks
// whether the old file may be written; kRemove names what it removes, and
// kSyncDirectory the directory. kRead counts positioned reads and reads of
// standard input alike; kWait is a wait for standard input.
enum class Call {
  kOpen,
  kOpenDirectory,
  kIdentify,
  kInspect,
  kList,
  kRead,
  kWrite,
  kSize,
  kCut,
  kClose,
  kLock,
  kCreate,
  kSetPermissions,
  kSync,
  kRename,
  kRemove,
  kSyncDirectory,
  kCheckAccess,
  kWait,
};

// Wraps the host's real native calls, in the manner of SQLite's test VFS:
// every call goes to the real host and the real files, except that a planned
// call fails with a chosen error number instead, and a planned action (the
// database grows or shrinks) runs just before a chosen call. Calls are
// counted per kind and per file: a file is named by the end of its host path
// ("dx.dat", "files/dxtally.bar"; "" for any file). One injector at a time;
// it forgets its plan when it goes, and a second one made while it lives
// throws std::logic_error.
struct FaultPlan;

struct FaultInjector {
  FaultInjector();
  ~FaultInjector();
  FaultInjector(const FaultInjector&) = delete;
  FaultInjector& operator=(const FaultInjector&) = delete;

  // The native table to hand a drive.
  // The table is the same for every injector, but it serves only while this
  // one lives, so it is asked of the injector.
  const host::Native* NativeCalls() const;

  // The `nth` call (from 1) of `call` on `file` fails with `error`; the real
  // call is not made, except for a close, which really closes the file (as a
  // host does when close reports an error).
  void Fail(Call call, std::string_view file, int nth, base::ErrorNumber error);

  // Runs `action` with the call's number (from 1) before every call of `call`
  // on `file`.
  void Before(Call call, std::string_view file, std::function<void(int)> action);

  // How many calls of `call` on `file` were made so far.
  int Count(Call call, std::string_view file) const;

  // Every read on `file` from the `nth` on gets at most `most` bytes, as a
  // host may give a read of a pipe, a network file or a signal's moment.
  void ShortReads(std::string_view file, int nth, std::size_t most);

  std::unique_ptr<FaultPlan> plan;
};

}  // namespace dxtally::testing
