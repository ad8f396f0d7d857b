/*
 * Converts between the stored database size and the run control file's text.
 */
#include "data/run_marker.h"

#include "base/number_text.h"
#include "base/parse_number.h"
#include "base/single.h"
#include "base/spot_record.h"

namespace dxtally::data {

float ParsePreviousCount(std::string_view markerBytes) {
  // Rounded to single here and again after the division; " 344000" gives 344000 / 86 = 4000.
  const float previousSize = base::ToSingle(base::ParseNumber(markerBytes.substr(0, kMaxMarkerRead)));
  return base::ToSingle(static_cast<double>(previousSize) / static_cast<double>(base::kRecordSize));
}

std::string RunMarkerText(std::int64_t databaseSize) { return base::NumberText(databaseSize); }

}  // namespace dxtally::data
