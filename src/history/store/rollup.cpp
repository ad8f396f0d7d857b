#include "history/store/rollup.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kDay = 86400;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysOfDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void DateOfDays(std::int64_t days, std::int64_t& year, std::int64_t& month) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

std::int64_t FloorDiv(std::int64_t value, std::int64_t unit) { return value / unit - ((value % unit) < 0 ? 1 : 0); }

constexpr std::string_view kAddSpotterMonth =
    "INSERT INTO month_spotter_class_counts VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT DO UPDATE SET spots = spots + excluded.spots";
constexpr std::string_view kAddDxMonth =
    "INSERT INTO month_dx_class_counts VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO UPDATE SET spots = spots + "
    "excluded.spots";

void AddRolled(const Database& db, const std::vector<std::int64_t>& rolled, const CountMap& days,
               std::string_view sql) {
  CountMap months;
  for (const CountMap::Slot& slot : days.slots) {
    if (slot.spots == 0) continue;
    const std::int64_t month = MonthStart(slot.key.period);
    if (std::binary_search(rolled.begin(), rolled.end(), month))
      Add(months, CountKey{month, slot.key.call, slot.key.cls}, slot.spots);
  }
  if (months.rows == 0) return;
  const Statement add = Prepare(db, sql);
  for (const auto& [key, spots] : SortedRows(months)) {
    Bind(db, add.get(), 1, key.period);
    Bind(db, add.get(), 2, key.call);
    Bind(db, add.get(), 3, key.cls);
    Bind(db, add.get(), 4, spots);
    Step(db, add.get());
  }
}

void RollUp(const Database& db, std::int64_t month) {
  const std::int64_t next = NextMonthStart(month);
  const std::string range = "WHERE day >= " + std::to_string(month) + " AND day < " + std::to_string(next);
  const std::string start = std::to_string(month);
  Execute(db, "INSERT INTO month_spotter_class_counts SELECT " + start +
                  ", spotter, class, sum(spots) FROM day_spotter_class_counts " + range + " GROUP BY spotter, class");
  Execute(db, "INSERT INTO month_dx_class_counts SELECT " + start +
                  ", dx, class, sum(spots) FROM day_dx_class_counts " + range + " GROUP BY dx, class");
  Execute(db, "INSERT INTO rolled_month VALUES (" + start + ")");
}

}  // namespace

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
  AddRolled(db, rolled, spotters, kAddSpotterMonth);
  AddRolled(db, rolled, dxCalls, kAddDxMonth);
}

std::int64_t RollUpMonths(const Database& db) {
  // The table leads with the day: each of these is one step down its b-tree.
  const std::int64_t first = QueryInteger(db, "SELECT min(day) FROM day_spotter_class_counts");
  const std::int64_t newest = QueryInteger(db, "SELECT max(day) FROM day_spotter_class_counts");
  const std::int64_t over = MonthStart(newest);
  std::int64_t rolled = 0;
  for (std::int64_t month = MonthStart(first); month < over; month = NextMonthStart(month)) {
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

void ForgetRollUpsFrom(const Database& db, std::int64_t day) {
  const std::string month = std::to_string(MonthStart(day));
  Execute(db, "DELETE FROM month_spotter_class_counts WHERE month >= " + month);
  Execute(db, "DELETE FROM month_dx_class_counts WHERE month >= " + month);
  Execute(db, "DELETE FROM rolled_month WHERE month >= " + month);
}

}  // namespace dxtally::history::store
