#include <algorithm>
#include <array>
#include <unordered_map>

#include "history/views/call_tally.h"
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
  Grid grid;
  grid.columns = OrderOf(request.plan).bands;
  grid.columns.emplace_back(kOutBand);
  for (auto continent : kContinents)
    grid.rows.push_back({std::string(continent), std::vector<std::uint64_t>(grid.columns.size()), 0});
  grid.totals = {"total", std::vector<std::uint64_t>(grid.columns.size()), 0};
  return grid;
}

// The grid's column of each class, adding the bands the plan does not list
// (before "out").
std::vector<std::size_t> ColumnsOf(Grid& grid, const std::vector<ClassInfo>& classes) {
  for (const auto& info : classes) {
    if (!info.selected || std::find(grid.columns.begin(), grid.columns.end(), info.band) != grid.columns.end())
      continue;
    const std::size_t column = grid.columns.size() - 1;
    grid.columns.insert(grid.columns.begin() + static_cast<std::ptrdiff_t>(column), info.band);
    for (auto& r : grid.rows) r.counts.insert(r.counts.begin() + static_cast<std::ptrdiff_t>(column), 0);
    grid.totals.counts.insert(grid.totals.counts.begin() + static_cast<std::ptrdiff_t>(column), 0);
  }
  std::vector<std::size_t> columns;
  columns.reserve(classes.size());
  for (const auto& info : classes)
    columns.push_back(static_cast<std::size_t>(std::find(grid.columns.begin(), grid.columns.end(), info.band) -
                                               grid.columns.begin()));
  return columns;
}

void Add(Grid& grid, std::size_t row, std::size_t column, std::uint64_t spots) {
  grid.rows[row].counts[column] += spots;
  grid.rows[row].total += spots;
  grid.totals.counts[column] += spots;
  grid.totals.total += spots;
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
  const auto classes = LoadClasses(db, all);
  std::vector<std::uint64_t> entitySpots(table->entities.size());
  // Each call is placed the first time it comes, while the counts are read:
  // its name from the store, its continent and entity from cty.dat.
  struct Place {
    std::size_t row = 0;
    std::ptrdiff_t entity = -1;
  };
  auto nameOf = store::Prepare(db, "SELECT call FROM call WHERE id = ?1");
  auto place = [&](std::int64_t call) {
    store::Bind(db, nameOf.get(), 1, call);
    if (!store::Step(db, nameOf.get())) return Place{ContinentRow("?"), -1};
    const std::string name = store::ColumnText(nameOf.get(), 0);
    sqlite3_reset(nameOf.get());
    const auto match = cty::Lookup(*table, name);
    if (!match) return Place{ContinentRow("?"), -1};
    return Place{ContinentRow(match->continent), match->entity - table->entities.data()};
  };
  for (const CallSide side : {CallSide::kSpotter, CallSide::kDx}) {
    std::unordered_map<std::int64_t, Place> places;
    Grid& grid = side == CallSide::kSpotter ? view.spotters : view.dx;
    const auto columns = ColumnsOf(grid, classes);
    NoteCounted(view.context,
                ForEachCallClass(db, all, side, classes, [&](std::int64_t call, std::int64_t cls, std::uint64_t spots) {
                  auto [at, isNew] = places.try_emplace(call);
                  if (isNew) at->second = place(call);
                  Add(grid, at->second.row, columns[static_cast<std::size_t>(cls)], spots);
                  if (side == CallSide::kDx && at->second.entity >= 0)
                    entitySpots[static_cast<std::size_t>(at->second.entity)] += spots;
                }));
  }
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
