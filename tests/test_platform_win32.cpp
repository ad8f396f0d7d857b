// What the tests get of a Windows host: programs started with CreateProcessW,
// and nothing of what only POSIX has (fork, resource limits, users that a
// test can become, FIFOs, sockets and devices in a directory, mounts, a
// POSIX shell).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "test_platform.h"

namespace dxtally::testing {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// One argument as the C runtime's parser splits the command line again:
// quotes around it where it is empty or holds a blank or a quote, and
// backslashes doubled only where a quote follows them.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

struct OwnedHandle {
  HANDLE handle = nullptr;
  ~OwnedHandle() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  void Close() {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
  }
};

}  // namespace

std::optional<ChildOutcome> RunInChildProcess(const std::function<bool()>&, const std::function<int(std::string&)>&) {
  return std::nullopt;
}

Bystander::~Bystander() = default;

int Bystander::Wait() { return -1; }

std::unique_ptr<Bystander> StartBystander(const std::function<void(const std::function<void()>& ready)>&) {
  return nullptr;
}

bool HoldReadLeaseUntilBroken(const std::string&, const std::function<void()>&) { return false; }

bool LimitFileSize(std::uint64_t) { return false; }

bool LimitOpenFiles(int) { return false; }

// An administrator is still refused a read-only file, so no test needs to
// give up rights here.
bool RunningAsSuperuser() { return false; }

bool GiveTreeToUnprivilegedUser(const std::string&, bool) { return false; }
bool BecomeUnprivilegedUser() { return false; }

bool MakeFifo(const std::string&) { return false; }
bool MakeSocket(const std::string&) { return false; }

bool OwnedByUnprivilegedUser(const std::string&) { return false; }
bool MakeDevice(const std::string&) { return false; }

bool MountScratchFileSystem(const std::string&, int) { return false; }
bool RemountReadOnly(const std::string&) { return false; }
void UnmountScratchFileSystem(const std::string&) {}

bool CaseSensitiveFileSystem() { return false; }

std::optional<CommandResult> RunShell(const std::string&, const std::string&) { return std::nullopt; }

CommandResult RunProgram(const std::string& directory, const std::string& program,
                         const std::vector<std::string>& arguments) {
  std::wstring programPath = Wide(program);
  for (wchar_t& c : programPath) {
    if (c == L'/') c = L'\\';
  }
  std::wstring commandLine = QuotedArgument(programPath);
  for (const std::string& argument : arguments) commandLine += L" " + QuotedArgument(Wide(argument));

  // Only the pipe's write end and the null device are inherited; the read
  // end stays here, so that the pipe ends when the child does.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle readEnd, writeEnd, input;
  if (!CreatePipe(&readEnd.handle, &writeEnd.handle, &inherited, 0)) return {};
  SetHandleInformation(readEnd.handle, HANDLE_FLAG_INHERIT, 0);
  input.handle =
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.handle;
  startup.hStdOutput = writeEnd.handle;
  startup.hStdError = writeEnd.handle;
  PROCESS_INFORMATION process{};
  std::wstring workingDirectory = Wide(directory);
  if (!CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      workingDirectory.c_str(), &startup, &process)) {
    return {};
  }
  OwnedHandle child{process.hProcess}, thread{process.hThread};
  writeEnd.Close();

  CommandResult result;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd.handle, buffer, sizeof buffer, &got, nullptr) && got > 0) result.output.append(buffer, got);
  WaitForSingleObject(child.handle, INFINITE);
  DWORD status = 0;
  if (GetExitCodeProcess(child.handle, &status)) result.status = static_cast<int>(status);
  return result;
}

}  // namespace dxtally::testing
