#pragma once

// One reader over arbitrary bytes: read whole and read in two pieces split
// where the first byte says, the spots, rejects and counts must be the same;
// every spot accepted must keep the field rules, and classifying it under
// either plan must give a band of that plan or out.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "history/plan/classify.h"
#include "history/sources/fields.h"
#include "history/sources/reader.h"

namespace dxtally::fuzz {

struct Outcome {
  std::vector<std::string> events;
  history::sources::ReaderState state;
};

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline bool CallKept(std::string_view call) {
  for (const char c : call) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '#')) return false;
  }
  return !call.empty();
}

inline Outcome ReadInPieces(history::SourceFormat format, std::string_view bytes, std::size_t split) {
  constexpr std::int64_t kNow = 1780000000;
  history::sources::ReadOptions options{"fuzz", kNow, 1770000000, 1775000000};
  Outcome outcome;
  history::sources::Reader reader = history::sources::StartReader(format, options);
  std::uint64_t lastOffset = 0;
  const history::sources::Sinks sinks{
      [&](history::Spot& spot, std::uint64_t offset) {
        // A dx.dat record is a spot whatever its frequency; a line's must be
        // a positive number.
        Check(std::isfinite(spot.frequency) && (spot.frequency > 0 || format == history::SourceFormat::kNodeDatabase));
        Check(offset <= bytes.size());
        Check(offset >= lastOffset);
        lastOffset = offset;
        if (format != history::SourceFormat::kNodeDatabase) {
          Check(CallKept(spot.spotter) && CallKept(spot.dx));
          Check(spot.time >= history::sources::kEarliestTime && spot.time <= kNow + history::sources::kSecondsPerDay);
        }
        for (const history::plan::Plan* plan : {&history::plan::DefaultPlan(), &history::plan::LegacyPlan()}) {
          history::plan::Classify(*plan, spot);
          Check(spot.band == history::kOutOfPlan || static_cast<std::size_t>(spot.band) < plan->bands.size());
          Check((spot.band == history::kOutOfPlan) == (spot.mode == history::Mode::kNone));
        }
        outcome.events.push_back(std::to_string(spot.position) + " " + spot.dx + " " + spot.spotter + " " +
                                 spot.comment + " " + std::to_string(spot.time));
      },
      [&](std::uint64_t line, std::string_view reason) {
        outcome.events.push_back(std::to_string(line) + ": " + std::string(reason));
      }};
  history::sources::Feed(reader, bytes.substr(0, split), sinks);
  history::sources::Feed(reader, bytes.substr(split), sinks);
  history::sources::Finish(reader, sinks);
  // Too many lines waited for a date: fed again from the first of them.
  while (reader.restart) {
    const history::sources::ReaderState again = *reader.restart;
    Check(again.offset <= bytes.size());
    reader = history::sources::ResumeReader(again, options);
    history::sources::Feed(reader, bytes.substr(again.offset), sinks);
    history::sources::Finish(reader, sinks);
  }
  Check(reader.state.offset <= bytes.size());
  outcome.state = reader.state;
  return outcome;
}

inline int FuzzReader(history::SourceFormat format, const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  const Outcome whole = ReadInPieces(format, bytes, size);
  const Outcome pieces = ReadInPieces(format, bytes, split);
  Check(whole.events == pieces.events);
  Check(whole.state.offset == pieces.state.offset && whole.state.line == pieces.state.line);
  Check(whole.state.counts.spots == pieces.state.counts.spots);
  Check(whole.state.counts.rejected == pieces.state.counts.rejected);
  Check(whole.state.counts.skipped == pieces.state.counts.skipped);
  return 0;
}

}  // namespace dxtally::fuzz
