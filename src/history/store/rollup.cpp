/*
 * Keeps monthly sums of the daily spotter and DX call counts. RollUpMonths sums each finished
 * month's day rows into a row per call and marks the month in rolled_month. Counts that arrive
 * later for a marked month are merged into its rows by AddToRolledMonths, since a marked month is
 * not summed again. ForgetRollUpsFrom removes rows and marks together, which makes those months
 * due for a fresh roll-up.
 */
#include "history/store/rollup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kDay = 86400;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysOfDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // Months become 0 for March to 11 for February; the fraction gives the days before each, as (153
  // * 1 + 2) / 5 = 31 for April.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1970-01-01 the era is 4 and the day of it 135080: 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

void DateOfDays(std::int64_t days, std::int64_t& year, std::int64_t& month) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365, so the last day of a leap year doesn't spill
  // into the next year.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  // Undoes the March start: 0 to 9 are March to December, 10 and 11 are January and February,
  // which the next line puts in the following year.
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Rounds down where C++ division rounds towards zero: -1 / 86400 gives -1, not 0. `unit` must be
// positive.
std::int64_t FloorDiv(std::int64_t value, std::int64_t unit) { return value / unit - ((value % unit) < 0 ? 1 : 0); }

// The tables of one side: its day counts and its month rows.
struct Side {
  // Table and column names can't be bound as SQL parameters, so they are put into the statement's
  // text.
  std::string_view dayTable;
  std::string_view monthTable;
  std::string_view call;
};
constexpr Side kSpotterSide{"daily_spotter_counts", "month_spotter_counts", "spotter"};
constexpr Side kDxSide{"daily_dx_counts", "month_dx_counts", "dx"};

std::string Text(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {},
                 std::string_view e = {}, std::string_view f = {}) {
  std::string text(a);
  for (std::string_view part : {b, c, d, e, f}) text += part;
  return text;
}

void WriteRow(const Database& db, sqlite3_stmt* write, std::int64_t month, std::int64_t call,
              const ClassCounts& counts) {
  const std::string packed = PackCounts(counts);
  Bind(db, write, 1, month);
  Bind(db, write, 2, call);
  BindBlobInPlace(db, write, 3, packed);
  Step(db, write);
}

// Adds counts by day to the month rows of the rolled-up months among them.
void AddRolled(const Database& db, const std::vector<std::int64_t>& rolled, const CountMap& days, const Side& side) {
  // Months not yet rolled up are left out here, as their roll-up will sum the day rows. The binary
  // search needs `rolled` in ascending order.
  CountMap months;
  for (const CountMap::Slot& slot : days.slots) {
    if (slot.spots == 0) continue;
    const std::int64_t month = MonthStart(slot.key.period);
    if (std::binary_search(rolled.begin(), rolled.end(), month))
      Add(months, CountKey{month, slot.key.call, slot.key.cls}, slot.spots);
  }
  if (months.rows == 0) return;
  const Statement read =
      Prepare(db, Text("SELECT counts FROM ", side.monthTable, " WHERE month = ?1 AND ", side.call, " = ?2"));
  const Statement write = Prepare(db, Text("INSERT OR REPLACE INTO ", side.monthTable, " VALUES (?1, ?2, ?3)"));
  const auto rows = SortedRows(months);
  // Each pass takes the run of rows with one month and call, which SortedRows puts side by side,
  // and writes one table row for it.
  for (std::size_t first = 0; first < rows.size();) {
    const CountKey& key = rows[first].first;
    std::size_t end = first;
    while (end < rows.size() && rows[end].first.period == key.period && rows[end].first.call == key.call) ++end;
    std::vector<std::pair<std::int64_t, std::int64_t>> merged;
    Bind(db, read.get(), 1, key.period);
    Bind(db, read.get(), 2, key.call);
    if (Step(db, read.get())) {
      ForEachPackedCount(ColumnBlob(read.get(), 0),
                         [&](std::int64_t cls, std::int64_t spots) { merged.emplace_back(cls, spots); });
      // The statement must leave its row before it can be bound for the next call, and the blob
      // had to be read before this.
      sqlite3_reset(read.get());
    }
    for (std::size_t i = first; i < end; ++i) merged.emplace_back(rows[i].first.cls, rows[i].second);
    // Sorting brings a class's stored and new counts together: stored (3, 10), (5, 2) with new (3,
    // 4) become (3, 14), (5, 2).
    std::sort(merged.begin(), merged.end());
    ClassCounts counts;
    for (const auto& [cls, spots] : merged) {
      if (!counts.empty() && counts.back().first == cls) {
        counts.back().second += spots;
      } else {
        counts.emplace_back(cls, spots);
      }
    }
    WriteRow(db, write.get(), key.period, key.call, counts);
    first = end;
  }
}

// Sums a month's day counts of one side into a row per call. The day rows
// come sorted by call (SQLite's sorter, which spills to its temporary file),
// so a call's days are summed as they come and only one call is in hand: a
// month of a busy node names some hundreds of thousands of calls.
void RollUpSide(const Database& db, std::int64_t month, const Side& side) {
  const Statement read = Prepare(
      db, Text("SELECT ", side.call, ", counts FROM ", side.dayTable, " WHERE day >= ?1 AND day < ?2 ORDER BY 1"));
  const Statement write = Prepare(db, Text("INSERT INTO ", side.monthTable, " VALUES (?1, ?2, ?3)"));
  Bind(db, read.get(), 1, month);
  Bind(db, read.get(), 2, NextMonthStart(month));
  std::optional<std::int64_t> call;
  std::string sum;
  const auto writeSum = [&] {
    Bind(db, write.get(), 1, month);
    Bind(db, write.get(), 2, *call);
    BindBlobInPlace(db, write.get(), 3, sum);
    Step(db, write.get());
  };
  while (Step(db, read.get())) {
    const std::int64_t next = sqlite3_column_int64(read.get(), 0);
    // A change of call means the one in hand is complete. The last call has no successor to
    // trigger this, so it is written after the loop; a month without rows writes nothing.
    if (call && next != *call) {
      writeSum();
      sum.clear();
    }
    call = next;
    sum = AddPackedCounts(sum, ColumnBlob(read.get(), 1));
  }
  if (call) writeSum();
}

void RollUp(const Database& db, std::int64_t month) {
  RollUpSide(db, month, kSpotterSide);
  RollUpSide(db, month, kDxSide);
  // The mark goes in with the sums, in the transaction RollUpMonths opened, so a month can't be
  // marked without its rows.
  Execute(db, "INSERT INTO rolled_month VALUES (" + std::to_string(month) + ")");
}

}  // namespace

// Takes and gives seconds since 1970, by UTC days: -1 falls in December 1969 and gives -31 *
// 86400.
std::int64_t MonthStart(std::int64_t time) {
  std::int64_t year = 0;
  std::int64_t month = 0;
  DateOfDays(FloorDiv(time, kDay), year, month);
  return DaysOfDate(year, month, 1) * kDay;
}

std::int64_t NextMonthStart(std::int64_t time) {
  std::int64_t year = 0;
  std::int64_t month = 0;
  DateOfDays(FloorDiv(time, kDay), year, month);
  return month == 12 ? DaysOfDate(year + 1, 1, 1) * kDay : DaysOfDate(year, month + 1, 1) * kDay;
}

std::vector<std::int64_t> RolledMonths(const Database& db) {
  const Statement read = Prepare(db, "SELECT month FROM rolled_month ORDER BY month");
  std::vector<std::int64_t> months;
  while (Step(db, read.get())) months.push_back(sqlite3_column_int64(read.get(), 0));
  return months;
}

void AddToRolledMonths(const Database& db, const std::vector<std::int64_t>& rolled, const CountMap& spotters,
                       const CountMap& dxCalls) {
  if (rolled.empty()) return;
  AddRolled(db, rolled, spotters, kSpotterSide);
  AddRolled(db, rolled, dxCalls, kDxSide);
}

std::int64_t RollUpMonths(const Database& db) {
  // The table leads with the day: each of these is one step down its b-tree.
  const std::int64_t first = QueryInteger(db, "SELECT min(day) FROM daily_spotter_counts");
  const std::int64_t newest = QueryInteger(db, "SELECT max(day) FROM daily_spotter_counts");
  // The newest day's month may still grow, so the loop stops before it.
  const std::int64_t over = MonthStart(newest);
  std::int64_t rolled = 0;
  const std::vector<std::int64_t> done = RolledMonths(db);
  for (std::int64_t month = MonthStart(first); month < over; month = NextMonthStart(month)) {
    if (std::binary_search(done.begin(), done.end(), month)) continue;
    // One transaction a month: a failure undoes that month alone, and those committed before stay
    // rolled up.
    Execute(db, "BEGIN IMMEDIATE");
    try {
      // Looked at within the transaction: another import may have rolled it.
      if (QueryInteger(db, "SELECT count(*) FROM rolled_month WHERE month = " + std::to_string(month)) == 0) {
        RollUp(db, month);
        ++rolled;
      }
      Execute(db, "COMMIT");
    } catch (...) {
      sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  return rolled;
}

// Rounds `day` down to its month, since a month row can't give up part of its days. It opens no
// transaction, so the caller's must hold the three deletes together: a mark left without its rows
// would make RollUpMonths skip the month.
void ForgetRollUpsFrom(const Database& db, std::int64_t day) {
  const std::string month = std::to_string(MonthStart(day));
  Execute(db, "DELETE FROM month_spotter_counts WHERE month >= " + month);
  Execute(db, "DELETE FROM month_dx_counts WHERE month >= " + month);
  Execute(db, "DELETE FROM rolled_month WHERE month >= " + month);
}

}  // namespace dxtally::history::store
