#pragma once

// The process around a run: what main does before and beside it. Each
// platform's native implementation file defines these.

#include <string>
#include <string_view>

#include "host/clock.h"

namespace dxtally::host {

// Readies the process before anything else is opened: standard input, output
// and error, where closed, are opened on the null device so that no file of
// the run can take their place; SIGPIPE and SIGXFSZ are ignored, so that a
// closed pipe or a file-size limit fails a write instead of killing the run;
// the console writes bytes unchanged (binary mode).
void PrepareProcess();

// The clock's reading, as local time, without time zone conversion.
LocalTime ReadLocalTime();

// Writes bytes to standard output (`stream` 1) or standard error (2). Returns
// false when they could not all be written.
bool WriteConsole(int stream, std::string_view bytes);

// Why the directory at `path` cannot serve as the drive's root: "no such
// directory", "not a directory" or "access denied"; nullptr when it can.
const char* DriveDirectoryProblem(const std::string& path);

// Replaces this process with `program`, a program installed with this one,
// on the same arguments (`argv`, null-terminated, argv[0] included): it is
// looked for beside this program's own file (a build tree), then in
// ../libexec/dxtally/ from there (an installation). This program's file is
// found through /proc, else from argv[0] (a bare name searched on PATH).
// Returns only when that fails, with the reason.
std::string ReplaceWithInstalledProgram(std::string_view program, char** argv);

}  // namespace dxtally::host
