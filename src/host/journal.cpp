#include "host/journal.h"

#include <cstdlib>
#include <string>

#include "base/text_encoding.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace dxtally::host {

bool IsJournalStream(int stream) {
#ifdef _WIN32
  static_cast<void>(stream);
  return false;
#else
  const char* named = std::getenv("JOURNAL_STREAM");
  if (named == nullptr) return false;
  char* end = nullptr;
  const unsigned long long device = std::strtoull(named, &end, 10);
  if (end == named || *end != ':') return false;
  const char* inodeText = end + 1;
  const unsigned long long inode = std::strtoull(inodeText, &end, 10);
  if (end == inodeText || *end != '\0') return false;
  struct stat status {};
  if (fstat(stream, &status) != 0) return false;
  return static_cast<unsigned long long>(status.st_dev) == device &&
         static_cast<unsigned long long>(status.st_ino) == inode;
#endif
}

std::string JournalLines(std::string_view bytes, JournalPriority priority, bool codePage437) {
  const std::string prefix = "<" + std::to_string(static_cast<int>(priority)) + ">";
  std::string out;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    // A blank line sets a report apart on a terminal; in the journal it would
    // be an entry that says nothing.
    if (!line.empty()) {
      out += prefix;
      out += codePage437 ? base::Utf8FromCodePage437(line) : std::string(line);
      if (end != std::string_view::npos) out += '\n';
    }
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace dxtally::host
