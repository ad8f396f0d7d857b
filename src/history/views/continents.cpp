#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "history/views/call_tally.h"
#include "history/views/grid.h"
#include "history/views/plan_order.h"
#include "history/views/views.h"

namespace dxtally::history::views {
namespace {

constexpr std::array<std::string_view, 8> kContinents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA", "?"};

std::size_t ContinentRow(std::string_view continent) {
  const auto* found = std::find(kContinents.begin(), kContinents.end(), continent);
  return found == kContinents.end() ? kContinents.size() - 1 : static_cast<std::size_t>(found - kContinents.begin());
}

Grid ContinentGrid(const Request& request) {
  return EmptyGrid(std::vector<std::string>(kContinents.begin(), kContinents.end()), BandColumns(request.plan));
}

// The grid's column of each class, adding the bands the plan does not list
// (before "out").
std::vector<std::size_t> ColumnsOf(Grid& grid, const std::vector<ClassInfo>& classes) {
  // First every column, as an added one moves "out".
  for (const auto& info : classes)
    if (info.selected) BandColumn(grid, info);
  std::vector<std::size_t> columns;
  columns.reserve(classes.size());
  for (const auto& info : classes) {
    // A class not selected whose band the plan does not list has no column
    // (one past the last, as a search that finds nothing gives).
    const bool unlisted = info.bandIndex == kUnlisted;
    columns.push_back(!unlisted
                          ? BandColumn(grid, info)
                          : static_cast<std::size_t>(std::find(grid.columns.begin(), grid.columns.end(), info.band) -
                                                     grid.columns.begin()));
  }
  return columns;
}

// Where each call of the store is placed, by call id: its continent's row
// and its entity, looked up in cty.dat once a call however often it comes.
// One number a call, as a year of new calls every day is millions of them.
struct CallPlaces {
  explicit CallPlaces(std::size_t calls) : placed(calls, kUnplaced) {}
  static constexpr std::int32_t kUnplaced = -1;
  static constexpr std::int32_t kWanted = -2;
  std::vector<std::int32_t> placed;  // row + 8 * (entity + 1), or kUnplaced
};

std::int32_t PlaceOf(std::size_t row, std::ptrdiff_t entity) {
  return static_cast<std::int32_t>(row + 8 * static_cast<std::size_t>(entity + 1));
}
std::size_t RowOfPlace(std::int32_t place) { return static_cast<std::size_t>(place % 8); }
std::int32_t EntityOfPlace(std::int32_t place) { return place / 8 - 1; }

// A count whose call is not placed yet.
struct Pending {
  std::int64_t call = 0;
  std::size_t column = 0;
  std::uint64_t spots = 0;
};

// Counts are held back this many at a time, so that their calls' names are
// read together, in id order.
constexpr std::size_t kPendingBatch = 1 << 16;

// Places the calls of `pending`: their names from the store (a scan of the
// id range where the calls are most of it, as a day's new calls are, else one
// look-up each, in id order), then cty.dat.
void PlaceCalls(const store::Database& db, const cty::CtyTable& table, CallPlaces& places,
                const std::vector<Pending>& pending) {
  std::vector<std::int64_t> ids;
  for (const Pending& p : pending) {
    if (static_cast<std::size_t>(p.call) >= places.placed.size())
      places.placed.resize(static_cast<std::size_t>(p.call) + 1, CallPlaces::kUnplaced);
    std::int32_t& place = places.placed[static_cast<std::size_t>(p.call)];
    if (place != CallPlaces::kUnplaced) continue;
    place = CallPlaces::kWanted;
    ids.push_back(p.call);
  }
  if (ids.empty()) return;
  std::sort(ids.begin(), ids.end());
  auto placeName = [&](std::int64_t id, std::string_view name) {
    std::int32_t& place = places.placed[static_cast<std::size_t>(id)];
    if (place != CallPlaces::kWanted) return;
    const auto match = cty::Lookup(table, name);
    place = match ? PlaceOf(ContinentRow(match->continent), match->entity - table.entities.data())
                  : PlaceOf(ContinentRow("?"), -1);
  };
  const std::int64_t span = ids.back() - ids.front() + 1;
  if (span <= 4 * static_cast<std::int64_t>(ids.size())) {
    auto scan = store::Prepare(db, "SELECT id, call FROM call WHERE id >= ?1 AND id <= ?2");
    store::Bind(db, scan.get(), 1, ids.front());
    store::Bind(db, scan.get(), 2, ids.back());
    while (store::Step(db, scan.get())) {
      const auto id = sqlite3_column_int64(scan.get(), 0);
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(scan.get(), 1));
      if (static_cast<std::size_t>(id) < places.placed.size())
        placeName(id, std::string_view(text == nullptr ? "" : text,
                                       static_cast<std::size_t>(sqlite3_column_bytes(scan.get(), 1))));
    }
  } else {
    auto byId = store::Prepare(db, "SELECT call FROM call WHERE id = ?1");
    for (const auto id : ids) {
      store::Bind(db, byId.get(), 1, id);
      if (store::Step(db, byId.get())) placeName(id, store::ColumnText(byId.get(), 0));
      sqlite3_reset(byId.get());
    }
  }
  // A call the store does not name is placed as "?".
  for (const auto id : ids)
    if (places.placed[static_cast<std::size_t>(id)] == CallPlaces::kWanted)
      places.placed[static_cast<std::size_t>(id)] = PlaceOf(ContinentRow("?"), -1);
}

}  // namespace

ContinentsView ComputeContinents(const store::Database& db, const Request& request, const cty::CtyTable* table,
                                 std::string ctyPath, std::optional<std::string> ctyError) {
  ContinentsView view;
  view.context = ContextOf(db, request);
  view.ctyPath = std::move(ctyPath);
  view.ctyError = std::move(ctyError);
  view.top = request.top;
  view.spotters = ContinentGrid(request);
  view.dx = ContinentGrid(request);
  if (table == nullptr) {
    if (!view.ctyError) view.ctyError = "no cty.dat";
    return view;
  }
  view.ctyVersion = table->version;
  Request all = request;
  all.band.reset();
  // One read transaction for the whole view, where none is open: the calls'
  // highest id and their names then agree with the counts.
  const bool own = sqlite3_get_autocommit(db.handle.get()) != 0;
  if (own) store::Execute(db, "BEGIN");
  const auto classes = LoadClasses(db, all);
  std::vector<std::uint64_t> entitySpots(table->entities.size());
  CallPlaces places(static_cast<std::size_t>(store::QueryInteger(db, "SELECT coalesce(max(id), 0) FROM call")) + 1);
  for (const CallSide side : {CallSide::kSpotter, CallSide::kDx}) {
    Grid& grid = side == CallSide::kSpotter ? view.spotters : view.dx;
    const auto columns = ColumnsOf(grid, classes);
    auto count = [&](std::int64_t call, std::size_t column, std::uint64_t spots) {
      const std::int32_t place = places.placed[static_cast<std::size_t>(call)];
      AddToCell(grid, RowOfPlace(place), column, spots);
      const std::int32_t entity = EntityOfPlace(place);
      if (side == CallSide::kDx && entity >= 0) entitySpots[static_cast<std::size_t>(entity)] += spots;
    };
    std::vector<Pending> pending;
    auto settle = [&] {
      PlaceCalls(db, *table, places, pending);
      for (const Pending& p : pending) count(p.call, p.column, p.spots);
      pending.clear();
    };
    NoteCounted(view.context,
                ForEachCallClass(db, all, side, classes, [&](std::int64_t call, std::int64_t cls, std::uint64_t spots) {
                  const std::size_t column = columns[static_cast<std::size_t>(cls)];
                  if (call < 0) call = 0;  // no call has such an id: placed as "?"
                  if (static_cast<std::size_t>(call) < places.placed.size() &&
                      places.placed[static_cast<std::size_t>(call)] >= 0) {
                    count(call, column, spots);
                    return;
                  }
                  pending.push_back({call, column, spots});
                  if (pending.size() >= kPendingBatch) settle();
                }));
    settle();
  }
  if (own) store::Execute(db, "COMMIT");
  for (std::size_t i = 0; i < entitySpots.size(); ++i) {
    if (entitySpots[i] == 0) continue;
    const cty::Entity& e = table->entities[i];
    view.entities.push_back({0, e.name, e.prefix, e.continent, e.dxcc, entitySpots[i]});
  }
  std::sort(view.entities.begin(), view.entities.end(), [](const EntityRow& a, const EntityRow& b) {
    if (a.spots != b.spots) return a.spots > b.spots;
    return a.name < b.name;
  });
  if (view.top >= 0 && view.entities.size() > static_cast<std::size_t>(view.top))
    view.entities.resize(static_cast<std::size_t>(view.top));
  for (std::size_t i = 0; i < view.entities.size(); ++i) view.entities[i].rank = static_cast<int>(i + 1);
  view.context.spots = view.dx.totals.total;
  return view;
}

}  // namespace dxtally::history::views
