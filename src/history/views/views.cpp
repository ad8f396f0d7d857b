/*
 * Turns the store's spot counts for a period into the bands, hours, days, spotters and DX views.
 * Each computation sets up the view's context, walks the matching counts with a callback that
 * fills the view, and hands the period the walk returns to NoteCounted. The grid views add
 * straight into cells; the two call views tally by call id, look up names afterwards, then rank
 * and cut the rows. In the call views the totals are those of all counted calls, also of those cut
 * from the list.
 */
#include "history/views/views.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "history/utc/utc_time.h"
#include "history/views/call_tally.h"
#include "history/views/grid.h"
#include "history/views/plan_order.h"
#include "history/views/tally_sums.h"

namespace dxtally::history::views {
namespace {

// Ranks by spots, then by call in byte order, and keeps the first `top`.
template <typename Row>
void RankAndCut(std::vector<Row>& rows, int top, auto key) {
  // The key decides only between equal counts. Rows equal in both, such as two calls shown without
  // a name, come in no fixed order.
  auto before = [&](const Row& a, const Row& b) {
    if (a.spots != b.spots) return a.spots > b.spots;
    return key(a) < key(b);
  };
  // A negative top keeps every row, and testing it first keeps the cast from turning it into a
  // huge number. In a cut list only the rows that stay are sorted.
  if (top >= 0 && rows.size() > static_cast<std::size_t>(top)) {
    std::partial_sort(rows.begin(), rows.begin() + top, rows.end(), before);
    rows.resize(static_cast<std::size_t>(top));
  } else {
    std::sort(rows.begin(), rows.end(), before);
  }
  // Ranks are positions from 1, so tied calls get different ranks: counts of 3, 1, 1 rank as 1, 2,
  // 3.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int>(i + 1);
}

double Share(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

// Fills the grid of bands by modes, then counts the equally long period just before and compares
// the two. Both walks find rows through rowOf, so that changes[i] belongs to grid.rows[i] for
// every band met in either.
BandsView ComputeBands(const store::Database& db, const Request& request) {
  BandsView view;
  view.context = ContextOf(db, request);
  const PlanOrder order = OrderOf(request.plan);
  std::vector<std::string> rows = order.bands;
  rows.emplace_back(kOutBand);
  view.grid = EmptyGrid(rows, order.modes);
  // The plan's bands by their index, "out" last, a band the plan does not
  // list by its name.
  auto rowOf = [&](const ClassInfo& info) {
    if (info.bandIndex >= 0) return static_cast<std::size_t>(info.bandIndex);
    if (info.bandIndex == history::kOutOfPlan) return view.grid.rows.size() - 1;
    const std::string& band = info.band;
    auto found =
        std::find_if(view.grid.rows.begin(), view.grid.rows.end(), [&](const GridRow& r) { return r.label == band; });
    if (found != view.grid.rows.end()) return static_cast<std::size_t>(found - view.grid.rows.begin());
    const auto at = view.grid.rows.size() - 1;  // a band the plan does not list goes before "out"
    // Inserting behind the plan's bands keeps their indexes valid as rows. It moves "out" down by
    // one, so a row index must not be kept across calls of rowOf; the callbacks look it up for
    // each cell.
    view.grid.rows.insert(view.grid.rows.begin() + static_cast<std::ptrdiff_t>(at),
                          GridRow{band, std::vector<std::uint64_t>(view.grid.columns.size()), 0});
    return at;
  };
  const Period counted = ForEachHourCell(db, request, request.period, HourKey::kNone,
                                         [&](std::int64_t, const ClassInfo& info, std::uint64_t spots) {
                                           const std::size_t row = rowOf(info);
                                           (info.skimmer ? view.skimmers : view.people) += spots;
                                           if (info.bandIndex == history::kOutOfPlan) {
                                             // No mode: counted in the row's total only.
                                             view.grid.rows[row].total += spots;
                                             view.grid.totals.total += spots;
                                             return;
                                           }
                                           AddToCell(view.grid, row, ModeColumn(view.grid, info), spots);
                                         });
  // Brings each row and the totals to the full number of columns, so that counts can be indexed by
  // any column of the grid.
  for (auto& row : view.grid.rows) row.counts.resize(view.grid.columns.size());
  view.grid.totals.counts.resize(view.grid.columns.size());
  NoteCounted(view.context, counted);

  // From 23 December 00:00 to 24 December 00:00 the length is 86400 seconds, so the period before
  // runs from 22 December 00:00 to where this one starts.
  const std::int64_t length = request.period.until - request.period.since;
  std::map<std::string, std::uint64_t> before;
  // The period counted before, which is widened as the view's own may be.
  view.before = ForEachHourCell(db, request, {request.period.since - length, request.period.since}, HourKey::kNone,
                                [&](std::int64_t, const ClassInfo& info, std::uint64_t spots) {
                                  // Called for its effect alone: a band met only in the earlier
                                  // period gets a row of zeros, without which its drop would be
                                  // missing from changes and beforeTotal.
                                  rowOf(info);
                                  before[info.band] += spots;
                                });
  std::uint64_t beforeTotal = 0;
  for (const auto& row : view.grid.rows) {
    const std::uint64_t then = before.contains(row.label) ? before[row.label] : 0;
    beforeTotal += then;
    view.changes.push_back(ChangeOf(row.total, then));
  }
  view.totalChange = ChangeOf(view.grid.totals.total, beforeTotal);
  view.context.spots = view.grid.totals.total;
  return view;
}

HoursView ComputeHours(const store::Database& db, const Request& request) {
  HoursView view;
  view.context = ContextOf(db, request);
  view.grid = EmptyGrid(HourOfDayLabels(), BandColumns(request.plan));
  // The walk runs while the argument is evaluated, so the grid is filled by the time NoteCounted
  // gets the period.
  NoteCounted(view.context, ForEachHourCell(db, request, request.period, HourKey::kHourOfDay,
                                            [&](std::int64_t hour, const ClassInfo& info, std::uint64_t spots) {
                                              // The hour of day is used as the row index without a
                                              // lookup, so HourOfDayLabels has to list the hours
                                              // in order from 00.
                                              AddToCell(view.grid, static_cast<std::size_t>(hour),
                                                        BandColumn(view.grid, info), spots);
                                            }));
  view.context.spots = view.grid.totals.total;
  return view;
}

DaysView ComputeDays(const store::Database& db, const Request& request) {
  DaysView view;
  view.context = ContextOf(db, request);
  std::vector<std::string> days;
  // Starts at the midnight at or before the period, so days covered in part have rows too: 22
  // December 18:00 to 24 December 06:00 gives three. A day without spots keeps its row of zeros.
  const std::int64_t first = utc::FloorTo(request.period.since, utc::kSecondsPerDay);
  for (std::int64_t day = first; day < request.period.until; day += utc::kSecondsPerDay)
    days.push_back(utc::FormatUtcDay(day));
  view.grid = EmptyGrid(days, BandColumns(request.plan));
  NoteCounted(view.context, ForEachHourCell(db, request, request.period, HourKey::kDay,
                                            [&](std::int64_t day, const ClassInfo& info, std::uint64_t spots) {
                                              // Whole days since the first row. A day before it
                                              // gives a negative number, which the cast makes
                                              // huge, so the single comparison below drops days on
                                              // either side of the grid.
                                              const auto row =
                                                  static_cast<std::size_t>((day - first) / utc::kSecondsPerDay);
                                              if (row < view.grid.rows.size())
                                                AddToCell(view.grid, row, BandColumn(view.grid, info), spots);
                                            }));
  view.context.spots = view.grid.totals.total;
  return view;
}

SpottersView ComputeSpotters(const store::Database& db, const Request& request) {
  SpottersView view;
  view.context = ContextOf(db, request);
  view.band = request.band;
  view.top = request.top;
  struct Tally {
    std::uint64_t spots = 0;
    std::uint64_t skimmer = 0;
  };
  const auto classes = LoadClasses(db, request);
  IdTable<Tally> calls;
  NoteCounted(view.context, ForEachCallClass(db, request, CallSide::kSpotter, classes,
                                             [&](std::int64_t call, std::int64_t cls, std::uint64_t spots) {
                                               auto& t = At(calls, static_cast<std::uint64_t>(call));
                                               t.spots += spots;
                                               if (classes[static_cast<std::size_t>(cls)].skimmer) t.skimmer += spots;
                                             }));
  std::vector<std::int64_t> ids;
  ids.reserve(calls.used);
  ForEachEntry(calls, [&](std::uint64_t id, const Tally&) { ids.push_back(static_cast<std::int64_t>(id)); });
  const auto names = CallNames(db, ids);
  view.rows.reserve(calls.used);
  ForEachEntry(calls, [&](std::uint64_t key, const Tally& t) {
    view.total += t.spots;
    auto name = names.find(static_cast<std::int64_t>(key));
    // Rank and share are filled in after the sort. A spotter is marked as a skimmer only if more
    // than half its spots are: 3 of 6 are not enough, 4 of 6 are.
    view.rows.push_back({0, name == names.end() ? "?" : name->second, t.spots, 0.0, 2 * t.skimmer > t.spots});
  });
  view.spotters = calls.used;
  RankAndCut(view.rows, request.top, [](const SpotterRow& r) -> const std::string& { return r.call; });
  // The share is of all counted spots, not of the rows kept, so 3 spots of 8 give 0.375 whatever
  // the cut.
  for (auto& row : view.rows) row.share = Share(row.spots, view.total);
  view.context.spots = view.total;
  return view;
}

DxView ComputeDx(const store::Database& db, const Request& request) {
  DxView view;
  view.context = ContextOf(db, request);
  view.top = request.top;
  const PlanOrder order = OrderOf(request.plan);
  // Labels by index, the plan's first, so that a call's bands and modes are
  // bits and come out in the plan's order.
  std::vector<std::string> bands = order.bands;
  bands.emplace_back(kOutBand);
  std::vector<std::string> modes = order.modes;
  modes.emplace_back(kNoMode);
  auto bit = [](std::vector<std::string>& labels, std::string_view label) -> std::uint64_t {
    const std::size_t index = IndexOf(labels, label);
    // A label past the 64th gets no bit: the call's lists lack it, but its spots still count.
    return index < 64 ? std::uint64_t{1} << index : 0;
  };
  const auto classes = LoadClasses(db, request);
  std::vector<std::uint64_t> bandBits;
  std::vector<std::uint64_t> modeBits;
  for (const auto& info : classes) {
    // Worked out once per class and stored at the class's index, so the walk only has to OR the
    // bits in.
    bandBits.push_back(info.band.empty() ? 0 : bit(bands, info.band));
    modeBits.push_back(info.mode.empty() ? 0 : bit(modes, info.mode));
  }
  struct Tally {
    std::uint64_t spots = 0;
    std::uint64_t bands = 0;
    std::uint64_t modes = 0;
  };
  IdTable<Tally> calls;
  NoteCounted(view.context, ForEachCallClass(db, request, CallSide::kDx, classes,
                                             [&](std::int64_t call, std::int64_t cls, std::uint64_t spots) {
                                               auto& t = At(calls, static_cast<std::uint64_t>(call));
                                               t.spots += spots;
                                               t.bands |= bandBits[static_cast<std::size_t>(cls)];
                                               t.modes |= modeBits[static_cast<std::size_t>(cls)];
                                             }));
  view.calls = calls.used;
  std::vector<std::pair<std::uint64_t, std::int64_t>> bySpots;
  bySpots.reserve(calls.used);
  ForEachEntry(calls, [&](std::uint64_t id, const Tally& t) {
    view.total += t.spots;
    bySpots.emplace_back(t.spots, static_cast<std::int64_t>(id));
  });
  // Only the calls that can make the list need their names: the first `top`
  // by spots and every call tied with the last of them.
  std::size_t keep = bySpots.size();
  if (request.top >= 0 && bySpots.size() > static_cast<std::size_t>(request.top)) {
    const auto top = static_cast<std::size_t>(request.top);
    std::nth_element(bySpots.begin(), bySpots.begin() + static_cast<std::ptrdiff_t>(top) - 1, bySpots.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::uint64_t least = top == 0 ? UINT64_MAX : bySpots[top - 1].first;
    // nth_element can leave calls tied with the last place on either side of it; the partition
    // gathers them in front. With top 2 and counts 1, 3, 5, 3, least is 3 and three calls are
    // kept, and RankAndCut settles the tie by call.
    keep = static_cast<std::size_t>(
        std::partition(bySpots.begin(), bySpots.end(), [&](const auto& e) { return e.first >= least; }) -
        bySpots.begin());
  }
  std::vector<std::int64_t> ids;
  ids.reserve(keep);
  for (std::size_t i = 0; i < keep; ++i) ids.push_back(bySpots[i].second);
  const auto names = CallNames(db, ids);
  for (const auto id : ids) {
    const Tally& t = At(calls, static_cast<std::uint64_t>(id));
    auto name = names.find(id);
    view.rows.push_back({0, name == names.end() ? "?" : name->second, t.spots, 0.0, {}, {}});
    auto labelsOf = [](const std::vector<std::string>& labels, std::uint64_t mask) {
      std::vector<std::string> out;
      // Reading from the lowest bit up gives the labels in index order: a mask of 5 takes labels 0
      // and 2. The bound of 64 keeps the shift within the mask's width.
      for (std::size_t i = 0; i < labels.size() && i < 64; ++i)
        if ((mask >> i & 1u) != 0) out.push_back(labels[i]);
      return out;
    };
    view.rows.back().bands = labelsOf(bands, t.bands);
    view.rows.back().modes = labelsOf(modes, t.modes);
  }
  RankAndCut(view.rows, request.top, [](const DxRow& r) -> const std::string& { return r.call; });
  for (auto& row : view.rows) row.share = Share(row.spots, view.total);
  view.context.spots = view.total;
  return view;
}

bool StoreIsEmpty(const store::Database& db) {
  // EXISTS yields 0 or 1 and needs to find just one row, however large the table is.
  return store::QueryInteger(db, "SELECT EXISTS (SELECT 1 FROM daily_hour_counts)") == 0;
}

}  // namespace dxtally::history::views
