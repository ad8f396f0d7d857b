/*
 * Writes the bands, hours, days, spotters, DX and continents views as JSON, and holds the building
 * blocks that the months and paths views use too. Each view makes one JsonWriter, calls Begin,
 * adds its own members and returns what End hands back. The writer carries the nesting from call
 * to call, so the order of calls is the order of the text. Some helpers leave an object open for
 * the caller to extend: Begin leaves the outermost one open until End, and Row leaves its own for
 * the caller to close.
 */
#include "history/render/json_views.h"

#include "history/render/describe.h"
#include "history/render/json_writer.h"
#include "history/render/view_parts.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {

// Must be called with an object open, as it writes a key and then its value.
void Member(JsonWriter& w, std::string_view key, std::string_view value) {
  JsonKey(w, key);
  JsonString(w, value);
}
// For counts only: a bool given here would convert without a word and come out as 1, so flags go
// through JsonKey and JsonBool instead.
void Member(JsonWriter& w, std::string_view key, std::uint64_t value) {
  JsonKey(w, key);
  JsonNumber(w, value);
}

// Both ends are written as UTC text in a nested object, so several periods can stand side by side
// under keys of their own.
void PeriodMember(JsonWriter& w, std::string_view key, views::Period period) {
  JsonKey(w, key);
  JsonBeginObject(w);
  Member(w, "since", utc::FormatUtcTime(period.since));
  Member(w, "until", utc::FormatUtcTime(period.until));
  JsonEndObject(w);
}

// The members every view's object starts with.
void Begin(JsonWriter& w, std::string_view name, const views::ViewContext& context) {
  // This object is still open on return; the view's members follow in it and End closes it.
  JsonBeginObject(w);
  Member(w, "schema", std::uint64_t{1});
  Member(w, "view", name);
  PeriodMember(w, "period", context.period);
  // The period counted, wider where its ends lie before the kept spots.
  PeriodMember(w, "counted_period", views::CountedPeriod(context));
  JsonKey(w, "widened");
  JsonBool(w, context.widened.has_value());
  Member(w, "plan", context.plan);
  JsonKey(w, "plan_version");
  // An unset version becomes null rather than an empty string, so the key is there in either case.
  if (context.planVersion.empty())
    JsonNull(w);
  else
    JsonString(w, context.planVersion);
  Member(w, "who", WhoName(context.who));
  Member(w, "spots", context.spots);
  JsonKey(w, "empty");
  JsonBool(w, context.spots == 0);
  // Where the hours and days are a time zone's; every time stays UTC.
  if (!context.zone.empty()) {
    // These two keys are left out altogether for UTC views, unlike plan_version, which is null
    // when it is unset.
    Member(w, "time_zone", context.zone);
    Strings(w, "utc_offsets", context.zoneOffsets);
  }
}

// Closes the object that Begin opened and ends the text with a newline. The text is moved out of
// the writer, so w must not be written to afterwards.
std::string End(JsonWriter& w) {
  JsonEndObject(w);
  w.out += '\n';
  return std::move(w.out);
}

// An empty list still gives its key, with [] as the value.
void Strings(JsonWriter& w, std::string_view key, const std::vector<std::string>& values) {
  JsonKey(w, key);
  JsonBeginArray(w);
  for (const auto& v : values) JsonString(w, v);
  JsonEndArray(w);
}

// {"label": ..., "counts": {column: n, ...}, "spots": total}
void Row(JsonWriter& w, std::string_view labelKey, const std::vector<std::string>& columns, const views::GridRow& row) {
  JsonBeginObject(w);
  Member(w, labelKey, row.label);
  JsonKey(w, "counts");
  JsonBeginObject(w);
  // The counts go by position: counts[i] belongs to columns[i], and row.counts must be at least as
  // long as columns, as no bound is checked here.
  for (std::size_t i = 0; i < columns.size(); ++i) Member(w, columns[i], row.counts[i]);
  JsonEndObject(w);
  // The object is not closed here, so that BandsJson and MonthsJson can add the change to the same
  // row. Whoever calls Row must call JsonEndObject.
  Member(w, "spots", row.total);
}

// Adds columns, the rows and the total to an object the caller already has open. rowsKey names the
// array and labelKey the member with each row's label: with "hours" and "hour", a row reads
// {"hour":"13","counts":{"15m":5},"spots":5}. The total has the same shape, its label included.
void GridMembers(JsonWriter& w, std::string_view rowsKey, std::string_view labelKey, const views::Grid& grid) {
  Strings(w, "columns", grid.columns);
  JsonKey(w, rowsKey);
  JsonBeginArray(w);
  for (const auto& row : grid.rows) {
    Row(w, labelKey, grid.columns, row);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "total");
  Row(w, labelKey, grid.columns, grid.totals);
  JsonEndObject(w);
}

// Adds to the object that Row left open. now serves only the "new" flag: before 0 and now 7 is
// new, while 0 and 0 is not. A change without a percentage gives null, so the four keys are there
// in each row.
void ChangeMembers(JsonWriter& w, const views::Change& change, std::uint64_t now) {
  Member(w, "before", change.before);
  JsonKey(w, "change");
  JsonNumber(w, change.delta);
  JsonKey(w, "change_percent");
  if (change.percent)
    JsonNumber(w, *change.percent);
  else
    JsonNull(w);
  JsonKey(w, "new");
  JsonBool(w, change.before == 0 && now > 0);
}

std::string BandsJson(const views::BandsView& view) {
  JsonWriter w;
  Begin(w, "bands", view.context);
  Member(w, "people", view.people);
  Member(w, "skimmers", view.skimmers);
  PeriodMember(w, "before_period", view.before);
  Strings(w, "modes", view.grid.columns);
  JsonKey(w, "bands");
  JsonBeginArray(w);
  // view.changes runs parallel to the grid's rows, so changes[i] must be the change of row i.
  for (std::size_t i = 0; i < view.grid.rows.size(); ++i) {
    Row(w, "band", view.grid.columns, view.grid.rows[i]);
    ChangeMembers(w, view.changes[i], view.grid.rows[i].total);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "total");
  Row(w, "band", view.grid.columns, view.grid.totals);
  // The total takes its change from a field of its own, as view.changes is read only for the band
  // rows.
  ChangeMembers(w, view.totalChange, view.grid.totals.total);
  JsonEndObject(w);
  return End(w);
}

std::string HoursJson(const views::HoursView& view) {
  JsonWriter w;
  Begin(w, "hours", view.context);
  GridMembers(w, "hours", "hour", view.grid);
  return End(w);
}

std::string DaysJson(const views::DaysView& view) {
  JsonWriter w;
  Begin(w, "days", view.context);
  GridMembers(w, "days", "day", view.grid);
  if (!view.spans.empty()) {
    // Each local day in UTC, and its length: 23 or 25 hours where the
    // clocks change.
    JsonKey(w, "day_spans");
    JsonBeginArray(w);
    // Spans and rows are matched by position, and the loop ends with the shorter of the two.
    for (std::size_t i = 0; i < view.spans.size() && i < view.grid.rows.size(); ++i) {
      JsonBeginObject(w);
      Member(w, "day", view.grid.rows[i].label);
      Member(w, "since", utc::FormatUtcTime(view.spans[i].since));
      Member(w, "until", utc::FormatUtcTime(view.spans[i].until));
      // Whole hours from seconds: 82800 / 3600 is 23 and 90000 / 3600 is 25. The division drops
      // any part of an hour.
      Member(w, "hours", static_cast<std::uint64_t>((view.spans[i].until - view.spans[i].since) / 3600));
      JsonEndObject(w);
    }
    JsonEndArray(w);
  }
  return End(w);
}

std::string SpottersJson(const views::SpottersView& view) {
  JsonWriter w;
  Begin(w, "spotters", view.context);
  // A null band means the view was not narrowed to one band.
  JsonKey(w, "band");
  if (view.band)
    JsonString(w, *view.band);
  else
    JsonNull(w);
  Member(w, "top", static_cast<std::uint64_t>(view.top));
  Member(w, "total", view.total);
  Member(w, "spotters", view.spotters);
  // The key "spotters" already holds a number in this object, so the list goes under "rows".
  JsonKey(w, "rows");
  JsonBeginArray(w);
  for (const auto& row : view.rows) {
    JsonBeginObject(w);
    Member(w, "rank", static_cast<std::uint64_t>(row.rank));
    Member(w, "call", row.call);
    Member(w, "spots", row.spots);
    JsonKey(w, "share");
    JsonNumber(w, row.share);
    JsonKey(w, "skimmer");
    JsonBool(w, row.skimmer);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  return End(w);
}

std::string DxJson(const views::DxView& view) {
  JsonWriter w;
  Begin(w, "dx", view.context);
  Member(w, "top", static_cast<std::uint64_t>(view.top));
  Member(w, "total", view.total);
  Member(w, "calls", view.calls);
  JsonKey(w, "rows");
  JsonBeginArray(w);
  for (const auto& row : view.rows) {
    JsonBeginObject(w);
    Member(w, "rank", static_cast<std::uint64_t>(row.rank));
    Member(w, "call", row.call);
    Member(w, "spots", row.spots);
    JsonKey(w, "share");
    JsonNumber(w, row.share);
    // Arrays inside the row, so a call heard on several bands still takes one row.
    Strings(w, "bands", row.bands);
    Strings(w, "modes", row.modes);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  return End(w);
}

std::string ContinentsJson(const views::ContinentsView& view) {
  JsonWriter w;
  Begin(w, "continents", view.context);
  // The country file has an object of its own, in which error is null when there is none to
  // report.
  JsonKey(w, "cty");
  JsonBeginObject(w);
  Member(w, "path", view.ctyPath);
  Member(w, "version", view.ctyVersion);
  JsonKey(w, "error");
  if (view.ctyError)
    JsonString(w, *view.ctyError);
  else
    JsonNull(w);
  JsonEndObject(w);
  // The loop holds pointers, so neither grid is copied. Each grid gets an object of its own
  // because GridMembers writes the fixed keys "columns" and "total", which would occur twice in
  // one object.
  for (auto [key, grid] : {std::pair{"spotter_continents", &view.spotters}, std::pair{"dx_continents", &view.dx}}) {
    JsonKey(w, key);
    JsonBeginObject(w);
    GridMembers(w, "rows", "continent", *grid);
    JsonEndObject(w);
  }
  Member(w, "top", static_cast<std::uint64_t>(view.top));
  JsonKey(w, "entities");
  JsonBeginArray(w);
  for (const auto& row : view.entities) {
    JsonBeginObject(w);
    Member(w, "rank", static_cast<std::uint64_t>(row.rank));
    Member(w, "name", row.name);
    Member(w, "prefix", row.prefix);
    Member(w, "continent", row.continent);
    JsonKey(w, "dxcc");
    JsonBool(w, row.dxcc);
    Member(w, "spots", row.spots);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  return End(w);
}

}  // namespace dxtally::history::render
