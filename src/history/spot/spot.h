#pragma once

// One spot of the history, whatever its source: what a reader gives, what the
// plan classifies, what the store keeps and the views count.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace dxtally::history {

// The modes of the history's plans, in the order reports list them. kNone is
// a spot in no band of its plan ("out"), which has no mode.
enum class Mode : std::uint8_t { kCw, kSsb, kFt8, kFt4, kRtty, kDigi, kFm, kSat, kBeacon, kUnknown, kNone };

// Where a spot was read.
enum class SourceFormat : std::uint8_t { kDxSpider, kTelnet, kRbn, kNodeDatabase };

// The time of a spot whose source holds none (the node's dx.dat).
inline constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();

// The band of a spot that lies in no band of its plan.
inline constexpr std::int16_t kOutOfPlan = -1;

struct Spot {
  // UTC, seconds since 1970-01-01T00:00Z; kNoTime where the source holds none.
  std::int64_t time = kNoTime;
  // kHz, finite and positive once a reader has accepted the spot.
  double frequency = 0.0;
  // ASCII, upper case; empty where the source holds none.
  std::string dx;
  std::string spotter;
  // Bytes as the source holds them (after the source's own escapes are undone),
  // never decoded.
  std::string comment;
  // The source's own mode text where it has one (the RBN's: "BEACON" for a
  // beacon, else its tx_mode), else empty.
  std::string sourceMode;
  SourceFormat format = SourceFormat::kDxSpider;
  // The file it came from (valid while its reader runs) and where in it: the
  // line number of a text format, the byte offset of a dx.dat record.
  std::string_view source;
  std::uint64_t position = 0;

  // Set by the plan's classification: an index into the plan's bands, or
  // kOutOfPlan; the mode; whether a machine decoded it.
  std::int16_t band = kOutOfPlan;
  Mode mode = Mode::kNone;
  bool skimmer = false;
};

}  // namespace dxtally::history
