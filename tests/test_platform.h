#pragma once

// What the tests need of the host beyond the tool's own native calls: child
// processes, resource limits, users, special files, scratch file systems and
// command lines. test_platform_posix.cpp and test_platform_win32.cpp each say
// what their platform can do; where it cannot, the call says so and the test
// skips with the reason.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dxtally::testing {

// The status a child process ended with and the text it handed back.
struct ChildOutcome {
  int status = -1;
  std::string report;
};

// Runs `body` in a child process once `prepare` has succeeded there; body
// returns the status and fills the report. Nothing where this host makes no
// such child processes, or where `prepare` failed.
std::optional<ChildOutcome> RunInChildProcess(const std::function<bool()>& prepare,
                                              const std::function<int(std::string&)>& body);

// A process that runs beside the test until the test lets it go, as another
// user of the drive would: `body` sets itself up, calls `ready` and goes on
// (in a loop, or waiting for a signal). Killed when the Bystander goes.
struct Bystander {
  long id = -1;
  Bystander() = default;
  Bystander(const Bystander&) = delete;
  Bystander& operator=(const Bystander&) = delete;
  ~Bystander();
  // Waits for the process to end; its exit status, or -1 after a signal.
  int Wait();
};

// Starts `body` in a child process and returns once it has called `ready`.
// Nothing where this host makes no such child processes, or where the child
// ended before it was ready.
std::unique_ptr<Bystander> StartBystander(const std::function<void(const std::function<void()>& ready)>& body);

// Takes a read lease on the file at `path`, as a file server does for a
// client, calls `ready`, and lets go as soon as another opening breaks it.
// False where the lease cannot be taken here.
bool HoldReadLeaseUntilBroken(const std::string& path, const std::function<void()>& ready);

// Limits the size of any file this process writes to `bytes`.
bool LimitFileSize(std::uint64_t bytes);

// Limits the files this process may hold open to those it holds now and
// `more` besides.
bool LimitOpenFiles(int more);

// Whether this process may do anything to any file (root on POSIX).
bool RunningAsSuperuser();

// Hands the tree at `root` to the unprivileged user, and makes this process
// that user; for a child process that tests access rights.
bool GiveTreeToUnprivilegedUser(const std::string& root, bool withItsGroup = true);
bool BecomeUnprivilegedUser();

// Whether the file at `path` (not what a link there leads to) belongs to the
// unprivileged user and its group.
bool OwnedByUnprivilegedUser(const std::string& path);

// Makes a FIFO, a socket or a device (one like /dev/null) at `path`.
bool MakeFifo(const std::string& path);
bool MakeSocket(const std::string& path);
bool MakeDevice(const std::string& path);

// A small in-memory file system mounted at `path`, remounted read-only, and
// unmounted.
bool MountScratchFileSystem(const std::string& path, int kilobytes);
bool RemountReadOnly(const std::string& path);
void UnmountScratchFileSystem(const std::string& path);

// Whether two names that differ only in case name two files. Where they do
// not, a name is found whatever its case, and only one of them can be made.
bool CaseSensitiveFileSystem();

// What a command printed (standard output and error together) and its status.
struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a POSIX shell command line in `directory`. Nothing where there is no
// POSIX shell.
std::optional<CommandResult> RunShell(const std::string& directory, const std::string& commandLine);

// Runs `program` with `arguments` in `directory`; status -1 where it could
// not be started.
CommandResult RunProgram(const std::string& directory, const std::string& program,
                         const std::vector<std::string>& arguments);

}  // namespace dxtally::testing
