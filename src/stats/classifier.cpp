#include "stats/classifier.h"

#include "data/spot_database.h"
#include "host/dos_error.h"

namespace dxtally::stats {

void ClassifySpot(BandTally& tally, double frequency, std::int64_t recordOffset,
                  host::ByteFile& database, host::TextFile& operatorLog) {
  const BandPlanEntry* entry = FindBandPlanEntry(frequency);
  if (entry == nullptr) {
    tally.unprocessedCount = host::Add16(tally.unprocessedCount, 1);
    DumpUnprocessed(database, recordOffset, operatorLog);
    return;
  }
  std::int16_t& modeCount = tally.counters[entry->mode][entry->band];
  modeCount = host::Add16(modeCount, 1);
  std::int16_t& total = tally.counters[kTotal][entry->band];
  total = host::Add16(total, 1);
}

void DumpUnprocessed(host::ByteFile& database, std::int64_t recordOffset, host::TextFile& operatorLog) {
  host::Append(operatorLog, UnprocessedDumpLine(data::ReadWholeRecord(database, recordOffset)));
}

std::string UnprocessedDumpLine(std::string_view record) {
  std::string line(record);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  line += "\r\n";
  return line;
}

}  // namespace dxtally::stats
