#include "history/store/source_state.h"

namespace dxtally::history::store {

std::string_view Fingerprint(std::string_view firstBytes) { return firstBytes.substr(0, kFingerprintLength); }

ReadPlan PlanRead(const std::optional<SourceRecord>& known, SourceFormat format, std::string_view firstBytes,
                  std::uint64_t size, bool compressed) {
  const std::string_view now = Fingerprint(firstBytes);
  Start start = Start::kNew;
  if (known) {
    // A file that grew keeps its first bytes; a shorter fingerprint noted
    // when the file was small is a prefix of the longer one.
    const bool sameFile = now.size() >= known->fingerprint.size() && now.starts_with(known->fingerprint) &&
                          (compressed || size >= known->position);
    if (!sameFile) {
      start = Start::kRewritten;
    } else if (size == known->size) {
      return ReadPlan{Start::kUnchanged, known->position, known->line, known->state};
    } else {
      return ReadPlan{Start::kGrown, known->position, known->line, known->state};
    }
  }
  if (format == SourceFormat::kNodeDatabase) {
    return ReadPlan{Start::kNoted, size - size % kNodeRecordSize, 0, {}};
  }
  return ReadPlan{start, 0, 0, {}};
}

}  // namespace dxtally::history::store
