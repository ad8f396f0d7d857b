#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "test_platform.h"

namespace dxtally::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kPrepareFailed = 200;

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Quotes a word for the POSIX shell.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::optional<ChildOutcome> RunInChildProcess(const std::function<bool()>& prepare,
                                              const std::function<int(std::string&)>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipeFds[0]);
    if (!prepare()) ::_exit(kPrepareFailed);
    std::string report;
    int status = body(report);
    ssize_t ignored = ::write(pipeFds[1], report.data(), report.size());
    (void)ignored;
    ::_exit(status);
  }
  ::close(pipeFds[1]);
  ChildOutcome outcome;
  outcome.report = ReadAll(pipeFds[0]);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kPrepareFailed) return std::nullopt;
  outcome.status = WEXITSTATUS(status);
  return outcome;
}

Bystander::~Bystander() {
  if (id <= 0) return;
  ::kill(static_cast<pid_t>(id), SIGKILL);
  Wait();
}

int Bystander::Wait() {
  if (id <= 0) return -1;
  int status = 0;
  while (::waitpid(static_cast<pid_t>(id), &status, 0) < 0 && errno == EINTR) {
  }
  id = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<Bystander> StartBystander(const std::function<void(const std::function<void()>& ready)>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return nullptr;
  pid_t child = ::fork();
  if (child < 0) return nullptr;
  if (child == 0) {
    ::close(pipeFds[0]);
    // Nothing may leave the child but its status: an exception would go on
    // with the test's own body in the child.
    try {
      body([&] {
        ssize_t ignored = ::write(pipeFds[1], "r", 1);
        (void)ignored;
        ::close(pipeFds[1]);
      });
    } catch (...) {
      ::_exit(kPrepareFailed);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  auto bystander = std::make_unique<Bystander>();
  bystander->id = child;
  char ready = 0;
  ssize_t got = 0;
  do {
    got = ::read(pipeFds[0], &ready, 1);
  } while (got < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  if (got != 1) return nullptr;  // the bystander goes, and is waited for
  return bystander;
}

bool HoldReadLeaseUntilBroken(const std::string& path, const std::function<void()>& ready) {
  // The break is told by SIGIO, taken here by sigwait.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGIO);
  if (::sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
    ::close(fd);
    return false;
  }
  ready();
  int received = 0;
  ::sigwait(&signals, &received);
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  ::close(fd);
  return true;
}

bool LimitFileSize(std::uint64_t bytes) {
  rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool LimitOpenFiles(int more) {
  // A low limit, every free descriptor below it taken, then `more` given back.
  rlimit limit{256, 256};
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
  if (errno != EMFILE || static_cast<int>(taken.size()) < more) return false;
  for (int i = 0; i < more; ++i) {
    ::close(taken.back());
    taken.pop_back();
  }
  return true;
}

bool RunningAsSuperuser() { return ::geteuid() == 0; }

bool GiveTreeToUnprivilegedUser(const std::string& root, bool withItsGroup) {
  const gid_t group = withItsGroup ? kNobody : static_cast<gid_t>(-1);  // -1: the group left as it is
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (::lchown(entry.path().c_str(), kNobody, group) != 0) return false;
  }
  return ::chown(root.c_str(), kNobody, group) == 0;
}

bool BecomeUnprivilegedUser() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

bool OwnedByUnprivilegedUser(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && info.st_uid == kNobody && info.st_gid == kNobody;
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }

bool MakeDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // the null device's numbers
}

bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  path.copy(address.sun_path, path.size());
  bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return made;
}

bool MountScratchFileSystem(const std::string& path, int kilobytes) {
  std::string options = "size=" + std::to_string(kilobytes) + "k";
  return ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool RemountReadOnly(const std::string& path) {
  return ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void UnmountScratchFileSystem(const std::string& path) { ::umount2(path.c_str(), MNT_DETACH); }

bool CaseSensitiveFileSystem() { return true; }

std::optional<CommandResult> RunShell(const std::string& directory, const std::string& commandLine) {
  std::string line = "cd " + Quoted(directory) + " && { " + commandLine + "; } 2>&1";
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  CommandResult result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

CommandResult RunProgram(const std::string& directory, const std::string& program,
                         const std::vector<std::string>& arguments) {
  std::string line = Quoted(program);
  for (const std::string& argument : arguments) line += " " + Quoted(argument);
  return RunShell(directory, line).value_or(CommandResult{});
}

}  // namespace dxtally::testing
