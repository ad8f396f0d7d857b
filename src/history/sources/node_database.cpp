#include "history/sources/node_database.h"

#include <cmath>

// The record layout and the number reading that the node run uses too.
#include "base/parse_number.h"
#include "base/spot_record.h"

namespace dxtally::history::sources {

LineResult ReadNodeRecord(std::string_view record, Spot& spot) {
  const std::string_view frequencyField = record.substr(base::kFrequencyOffset, base::kFrequencyLength);
  spot.frequency = base::ParseNumber(frequencyField);
  const auto spotterOffset = base::kSpotterOffset;
  const std::string_view spotterField =
      record.size() > spotterOffset ? record.substr(spotterOffset, base::kSpotterLength) : std::string_view{};
  spot.spotter = base::SpotterCall(spotterField);
  while (!spot.spotter.empty() && spot.spotter.back() == ' ') spot.spotter.pop_back();
  spot.dx.clear();
  spot.comment.clear();
  spot.sourceMode.clear();
  spot.time = kNoTime;
  spot.format = SourceFormat::kNodeDatabase;
  // Every record counts, as in the node run: a frequency of no band (zero,
  // negative, blank or garbage, which reads as 0) is a spot out of band. An
  // infinity is out of band too, and kept as 0 so that every output can
  // write it.
  if (!std::isfinite(spot.frequency)) spot.frequency = 0.0;
  return kSpotLine;
}

}  // namespace dxtally::history::sources
