#pragma once

// Where the next read of a source starts, from what the store noted of it and
// what the file holds now. Pure: the shell reads the file's first bytes and
// size, the store its row.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/spot/spot.h"

namespace dxtally::history::store {

// A file is told apart from another under the same name by its first
// kFingerprintLength bytes (all of it when shorter).
inline constexpr std::size_t kFingerprintLength = 1024;

// The bytes of a dx.dat record; its spots are whole records.
inline constexpr std::uint64_t kNodeRecordSize = 86;

// What the store noted of a source at the end of its last committed read.
struct SourceRecord {
  std::int64_t id = 0;
  SourceFormat format = SourceFormat::kDxSpider;
  std::string fingerprint;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  std::uint64_t line = 0;
  std::string state;
};

enum class Start : std::uint8_t {
  kNew,        // never read: from its start
  kUnchanged,  // as last read: nothing to parse
  kGrown,      // the same file, longer: from where the last read stopped
  kRewritten,  // other content under the same name: from its start
  kNoted,      // a dx.dat noted at its end: nothing is read now
};

struct ReadPlan {
  Start start = Start::kNew;
  std::uint64_t position = 0;
  std::uint64_t line = 0;
  std::string state;
};

// The first bytes of a file that fingerprint it.
std::string_view Fingerprint(std::string_view firstBytes);

// Where to start reading a source whose first bytes (up to kFingerprintLength)
// and size are given. A dx.dat read for the first time, rewritten or shrunk
// below its noted end is noted at its end (kNoted, position = its last whole
// record's end): its records hold no time, and a backlog dated now would be
// false. A compressed file's position counts decompressed bytes, so its size
// says nothing about it.
ReadPlan PlanRead(const std::optional<SourceRecord>& known, SourceFormat format, std::string_view firstBytes,
                  std::uint64_t size, bool compressed = false);

}  // namespace dxtally::history::store
