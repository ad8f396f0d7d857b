#include "data/run_marker.h"

#include "base/number_text.h"
#include "base/parse_number.h"
#include "base/single.h"
#include "base/spot_record.h"

namespace dxtally::data {

float ParsePreviousCount(std::string_view markerBytes) {
  const float previousSize = base::ToSingle(base::ParseNumber(markerBytes.substr(0, kMaxMarkerRead)));
  return base::ToSingle(static_cast<double>(previousSize) / static_cast<double>(base::kRecordSize));
}

RunMarkerUpdate FormatRunMarker(std::int64_t databaseSize, std::int64_t markerSize) {
  RunMarkerUpdate update;
  update.bytes = base::NumberText(databaseSize);
  update.length = static_cast<std::int64_t>(update.bytes.size());
  if (markerSize > update.length) update.bytes += ' ';
  return update;
}

}  // namespace dxtally::data
