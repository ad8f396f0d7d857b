#include "host/environment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "host/native.h"

#ifndef _WIN32
#include <unistd.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

namespace dxtally::host {

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

PathKind KindOfPath(const std::string& path) {
  try {
    return DescribePath(HostNative(), path).kind;
  } catch (const base::Failure&) {
    return PathKind::kMissing;
  }
}

std::optional<std::string> MakeDirectories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return error.message();
  return std::nullopt;
}

unsigned UsableProcessors() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

std::optional<std::string> FindOnSearchPath(std::string_view program) {
#ifdef _WIN32
  static_cast<void>(program);
  return std::nullopt;
#else
  if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
  const std::optional<std::string> path = EnvironmentVariable("PATH");
  if (!path) return std::nullopt;
  std::string_view rest = *path;
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view directory = rest.substr(0, colon);
    const std::string candidate =
        (directory.empty() ? std::string(".") : std::string(directory)) + "/" + std::string(program);
    if (KindOfPath(candidate) == PathKind::kFile && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
#endif
}

namespace {

// Where Debian's tzdata keeps the zone files.
constexpr const char* kZoneInfo = "/usr/share/zoneinfo/";

}  // namespace

bool TimeZoneExists(const std::string& name) {
  if (name == "local") return true;
  // A name, not a path: no leading '/', no "..", nothing but the letters of
  // the IANA names.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '_' || c == '-' || c == '+';
    if (!ok) return false;
  }
  return KindOfPath(kZoneInfo + name) == PathKind::kFile;
}

void SelectTimeZone(const std::string& name) {
#ifdef _WIN32
  static_cast<void>(name);
#else
  if (name != "local") ::setenv("TZ", name.c_str(), 1);
  ::tzset();
#endif
}

long UtcOffsetAt(std::int64_t utc) {
#ifdef _WIN32
  static_cast<void>(utc);
  return 0;
#else
  const auto time = static_cast<std::time_t>(utc);
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return 0;
  return local.tm_gmtoff;
#endif
}

}  // namespace dxtally::host
