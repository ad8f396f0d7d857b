#pragma once

// Where the next read of a source starts, from what the store noted of it and
// what the file holds now. Pure: the shell reads the file's first bytes, size
// and identity, the store its row, and the read checks the bytes before the
// position it starts at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/spot/spot.h"

namespace dxtally::history::store {

// The first bytes of a file noted with it (all of it when shorter).
inline constexpr std::size_t kFingerprintLength = 1024;

// The bytes just before the noted position that tell the file from another
// under the same name: a rotated log often starts as the old one did.
inline constexpr std::size_t kTailLength = 1024;

// The bytes of a dx.dat record; its spots are whole records.
inline constexpr std::uint64_t kNodeRecordSize = 86;

// A file's identity on its host: device and inode.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t fileId = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What the store noted of a source at the end of its last committed read.
struct SourceRecord {
  std::int64_t id = 0;
  SourceFormat format = SourceFormat::kDxSpider;
  std::string fingerprint;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  std::uint64_t line = 0;
  std::string state;
  // Empty for a row noted before tails were (then the fingerprint decides).
  std::string tail;
  FileIdentity identity;
};

// What the file is now.
struct SourceNow {
  std::string_view firstBytes;
  std::uint64_t size = 0;
  // A compressed file's position counts decompressed bytes, so its size says
  // nothing about it.
  bool compressed = false;
  FileIdentity identity;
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
  // The bytes that must lie just before `position` for the plan to hold
  // (nullopt: nothing to check); where the read finds others, or the file
  // ends before `position`, it is another file: see PlanOtherFile.
  std::optional<std::string> before;
};

// The first bytes of a file that fingerprint it.
std::string_view Fingerprint(std::string_view firstBytes);

// Where to start reading a source. A plain file is the one noted when its
// bytes before the noted position are the noted ones: unchanged at the same
// size, grown when longer; shorter than the position, it is another file. A
// compressed file of the same identity and size is unchanged; otherwise its
// bytes before the position are checked as it is decompressed. A dx.dat
// read for the first time, rewritten or shrunk is noted at its end (kNoted,
// position = its last whole record's end): its records hold no time, and a
// backlog dated now would be false.
ReadPlan PlanRead(const std::optional<SourceRecord>& known, SourceFormat format, const SourceNow& now);

// The plan for a file found to be another than the one noted under its name.
ReadPlan PlanOtherFile(SourceFormat format, std::uint64_t size);

}  // namespace dxtally::history::store
