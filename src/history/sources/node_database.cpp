#include "history/sources/node_database.h"

#include <cmath>

// The node wing's record layout and number reading, shared here until they
// move below both wings.
#include "data/parse_number.h"
#include "data/spot_database.h"

namespace dxtally::history::sources {

LineResult ReadNodeRecord(std::string_view record, Spot& spot) {
  const std::string_view frequencyField =
      record.substr(static_cast<std::size_t>(data::kFrequencyOffset), data::kFrequencyLength);
  spot.frequency = data::ParseNumber(frequencyField);
  const auto spotterOffset = static_cast<std::size_t>(data::kSpotterOffset);
  const std::string_view spotterField =
      record.size() > spotterOffset ? record.substr(spotterOffset, data::kSpotterLength) : std::string_view{};
  spot.spotter = data::SpotterCall(spotterField);
  while (!spot.spotter.empty() && spot.spotter.back() == ' ') spot.spotter.pop_back();
  spot.dx.clear();
  spot.comment.clear();
  spot.sourceMode.clear();
  spot.time = kNoTime;
  spot.format = SourceFormat::kNodeDatabase;
  if (!std::isfinite(spot.frequency) || !(spot.frequency > 0.0)) {
    return RejectedLine("frequency is not a finite positive number");
  }
  return kSpotLine;
}

}  // namespace dxtally::history::sources
