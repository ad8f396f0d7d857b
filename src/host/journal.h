#pragma once

#include <string>
#include <string_view>

namespace dxtally::host {

// A console line's priority where the console is the journal, as sd-daemon.h
// numbers them: SD_ERR, SD_WARNING, SD_INFO.
enum class JournalPriority : int { kFailure = 3, kRefusal = 4, kInfo = 6 };

// Whether standard output (`stream` 1) or error (2) is the journal: systemd
// names the stream it connects in JOURNAL_STREAM as "DEVICE:INODE", which
// must be the stream's own. Always false on Windows.
bool IsJournalStream(int stream);

// Console bytes, whole lines, as journal lines: each line that is not empty
// starts with its priority ("<3>"), and code page 437 text becomes UTF-8.
std::string JournalLines(std::string_view bytes, JournalPriority priority, bool codePage437);

}  // namespace dxtally::host
