/*
 * Keeps hour counts as one packed blob a day and finds the range of hours they cover.
 * PackHoursByDay groups the counted rows by call and day and packs each group; AddHourCounts
 * merges those blobs into the stored days. FindCountedHours reads the lowest and highest stored
 * days back to get the first and last hour.
 */
#include "history/store/hour_counts.h"

#include <algorithm>
#include <limits>

#include "history/store/packed_counts.h"

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kHour = 3600;

// The first or last hour of the lowest or highest day's counts.
std::int64_t EdgeHour(const Database& db, bool last) {
  const Statement read = Prepare(db, last ? "SELECT day, counts FROM daily_hour_counts ORDER BY day DESC LIMIT 1"
                                          : "SELECT day, counts FROM daily_hour_counts ORDER BY day LIMIT 1");
  if (!Step(db, read.get())) return 0;
  const std::int64_t day = sqlite3_column_int64(read.get(), 0);
  // Starts just outside the day's hours, on the side that lets the first key read replace it.
  std::int64_t edge = last ? -1 : kHoursPerDay;
  ForEachPackedCount(ColumnBlob(read.get(), 1), [&](std::int64_t key, std::int64_t) {
    edge = last ? std::max(edge, HourOfKey(key)) : std::min(edge, HourOfKey(key));
  });
  // Where the blob held no pairs, the clamp brings the starting value back into the day. Hour 13
  // gives day + 46800.
  return day + std::clamp<std::int64_t>(edge, 0, kHoursPerDay - 1) * kHour;
}

}  // namespace

std::vector<PackedDay> PackHoursByDay(const CountMap& hours) {
  auto rows = SortedRows(hours);
  // SortedRows orders by period first; a stable sort by call keeps that order within a call, so
  // the rows of one call and day end up side by side.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first.call < b.first.call; });
  std::vector<PackedDay> days;
  ClassCounts counts;
  for (std::size_t first = 0; first < rows.size();) {
    const std::int64_t call = rows[first].first.call;
    const std::int64_t day = DayStart(rows[first].first.period);
    counts.clear();
    std::size_t end = first;
    for (; end < rows.size() && rows[end].first.call == call && DayStart(rows[end].first.period) == day; ++end) {
      const auto& [key, spots] = rows[end];
      // The period becomes an hour of its day: one starting 7200 seconds after `day` is hour 2.
      counts.emplace_back(HourCountKey((key.period - day) / kHour, key.cls), spots);
    }
    // The rows come by hour, then class; a day's pairs go in key order.
    std::sort(counts.begin(), counts.end());
    days.push_back({call, day, PackCounts(counts)});
    first = end;
  }
  return days;
}

void AddHourCounts(const Database& db, const CountMap& hours) {
  // The connection must already have dxtally_add_counts registered, or preparing this fails. It
  // joins the stored blob with the new one where the day has a row.
  const Statement upsert = Prepare(db,
                                   "INSERT INTO daily_hour_counts (day, counts) VALUES (?1, ?2) "
                                   "ON CONFLICT DO UPDATE SET counts = dxtally_add_counts(counts, excluded.counts)");
  for (const PackedDay& day : PackHoursByDay(hours)) {
    Bind(db, upsert.get(), 1, day.day);
    // Bound without a copy: the loop keeps the vector of packed days alive until after the step.
    BindBlobInPlace(db, upsert.get(), 2, day.counts);
    Step(db, upsert.get());
  }
}

std::optional<CountedHours> FindCountedHours(const Database& db) {
  // Days whose blob is empty do not count as counted hours.
  if (QueryInteger(db, "SELECT EXISTS (SELECT 1 FROM daily_hour_counts WHERE length(counts) > 0)") == 0)
    return std::nullopt;
  return CountedHours{EdgeHour(db, false), EdgeHour(db, true)};
}

}  // namespace dxtally::history::store
