/*
 * Picks where the next read of a source starts from its noted row and the file's present size,
 * identity and first bytes. PlanRead returns at the first case that fits: no row, a row without a
 * tail, a compressed file, a plain one. Where size or first bytes rule out the noted file,
 * PlanOtherFile makes the plan.
 */
#include "history/store/source_state.h"

namespace dxtally::history::store {

std::string_view Fingerprint(std::string_view firstBytes) { return firstBytes.substr(0, kFingerprintLength); }

ReadPlan PlanOtherFile(SourceFormat format, std::uint64_t size) {
  // A size of 3450 gives 3450 - 10 = 3440, the end of record 40, so no position falls inside a
  // record.
  if (format == SourceFormat::kNodeDatabase) return ReadPlan{Start::kNoted, size - size % kNodeRecordSize, 0, {}, {}};
  return ReadPlan{Start::kRewritten, 0, 0, {}, {}};
}

ReadPlan PlanRead(const std::optional<SourceRecord>& known, SourceFormat format, const SourceNow& now) {
  if (!known) {
    if (format == SourceFormat::kNodeDatabase) return PlanOtherFile(format, now.size);
    return ReadPlan{};
  }
  // A smaller file is kGrown here too: 490 bytes, noted at 500, still hold position 480.
  ReadPlan same{now.size == known->size ? Start::kUnchanged : Start::kGrown, known->position, known->line, known->state,
                std::nullopt};
  if (known->tail.empty() && known->position > 0) {
    // Noted before tails were: a file that grew keeps its first bytes, and a
    // shorter fingerprint noted when the file was small is a prefix of the
    // longer one.
    const std::string_view first = Fingerprint(now.firstBytes);
    const bool sameFile = first.size() >= known->fingerprint.size() && first.starts_with(known->fingerprint) &&
                          (now.compressed || now.size >= known->position);
    return sameFile ? same : PlanOtherFile(format, now.size);
  }
  if (now.compressed) {
    if (now.identity == known->identity && now.size == known->size) return same;
    ReadPlan checked = same;
    checked.start = Start::kGrown;
    checked.before = known->tail;
    return checked;
  }
  if (now.size < known->position) return PlanOtherFile(format, now.size);
  ReadPlan checked = same;
  checked.before = known->tail;
  return checked;
}

}  // namespace dxtally::history::store
