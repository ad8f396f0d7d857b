#include "data/run_marker.h"

#include <algorithm>
#include <string>

#include "base/number_text.h"
#include "base/single.h"
#include "data/parse_number.h"
#include "data/spot_database.h"

namespace dxtally::data {

float ReadPreviousCount(host::ByteFile& marker) {
  std::int64_t size = host::FileSize(marker);
  std::size_t length = static_cast<std::size_t>(std::min<std::int64_t>(size, kMaxMarkerRead));
  std::string content = host::ReadAt(marker, 0, length);
  float previousSize = base::ToSingle(ParseNumber(content));
  return base::ToSingle(static_cast<double>(previousSize) / static_cast<double>(kRecordSize));
}

void StoreRunMarker(host::ByteFile& marker, host::ByteFile& database) {
  std::int64_t size = MeasureDatabase(database);
  std::string text = base::NumberText(size < 0 ? -size : size);
  const auto length = static_cast<std::int64_t>(text.size());
  // Where the old content runs past the new text, the blank keeps its tail
  // out of the number until the cut removes it.
  if (host::FileSize(marker) > length) text += ' ';
  host::WriteAt(marker, 0, text);
  host::Truncate(marker, length);
}

}  // namespace dxtally::data
