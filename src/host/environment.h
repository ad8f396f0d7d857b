#pragma once

// What the history reads of the process' surroundings: environment
// variables, whether a path names a file, and the search path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/source_file.h"

namespace dxtally::host {

// The value of the environment variable, or nothing where it is unset or
// empty (an empty value says nothing, as the XDG rules take it).
std::optional<std::string> EnvironmentVariable(const char* name);

// What a path names, its links followed; kMissing also where it cannot be
// looked at.
PathKind KindOfPath(const std::string& path);

// Makes the directory `path` and those above it that are missing, as
// `mkdir -p` does (mode 0777 less the umask). Returns why it failed, or
// nothing.
std::optional<std::string> MakeDirectories(const std::string& path);

// How many processors this process may run on (its affinity), at least 1.
unsigned UsableProcessors();

// The first executable file called `program` in the directories of `PATH`
// (an empty entry is the current directory), as a shell finds a command
// named without a '/'; nothing where none is, or on a host without PATH.
std::optional<std::string> FindOnSearchPath(std::string_view program);

// The time zones of the system's tzdata, by IANA name ("Europe/Madrid"), or
// "local", the system's own (TZ as the process has it, else /etc/localtime).
// True where the name is "local" or a zone file of that name exists.
bool TimeZoneExists(const std::string& name);

// Makes the zone the one UtcOffsetAt reads (TZ set, then tzset), for the
// rest of the process; "local" leaves TZ as it is. Linux only: elsewhere the
// offset stays 0.
void SelectTimeZone(const std::string& name);

// The selected zone's offset from UTC at the UTC second, in seconds (+3600
// for 01:00 ahead of UTC), by localtime_r.
long UtcOffsetAt(std::int64_t utc);

}  // namespace dxtally::host
