/*
 * Turns a call history that is already counted into three formats: text with tables, one JSON
 * object, and one CSV whose tables share a header. CallText, CallJson and CallCsv each walk the
 * view in the same order: the matching calls, the grid by band and mode, the grid by day and band,
 * the partners and the last spots. The side of the query decides which column is called dx and
 * which spotter. Partners and last spots come from the kept spots alone, so the text and the JSON
 * also tell where that kept part lies.
 */
#include "history/render/call_views.h"

#include <cstdio>

#include "base/printable.h"
#include "history/render/csv_views.h"
#include "history/render/text_table.h"
#include "history/render/view_parts.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

std::string Count(std::uint64_t n) { return std::to_string(n); }

// True where the calls asked for are the spotted ones; the partners are then the spotters, and the
// labels of the two swap together.
bool IsDx(const views::CallHistoryView& view) { return view.query.side == views::CallSide::kDx; }

std::string Title(const views::CallHistoryView& view) {
  const std::string side = IsDx(view) ? "DX call" : "spotter";
  if (views::IsPattern(view.query.pattern))
    return "History of the " + side + "s matching " + base::Printable(view.query.pattern);
  // With no match there is no calls[0], so the text asked for stands in; the test for empty has to
  // come before the index.
  return "History of " + side + " " + base::Printable(view.calls.empty() ? view.query.pattern : view.calls[0].call);
}

// One decimal for the table, so 14074.04 reads 14074.0; the JSON and the CSV write the value
// without this rounding.
std::string Frequency(double khz) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", khz);
  return buffer;
}

// Where the partners and last spots come from, and that the period reaches
// before them.
std::string KeptNote(const views::CallHistoryView& view) {
  const std::string what = std::string(IsDx(view) ? "spotters" : "DX calls") + " and the last spots";
  // An empty kept part has no times worth printing, so this case returns before either end is
  // formatted.
  if (view.keptPart.since >= view.keptPart.until)
    return "The " + what + " come from the kept spots, and none are kept of this period.\n";
  std::string note = "The " + what + " come from the kept spots, " + utc::FormatUtcTime(view.keptPart.since) + " to " +
                     utc::FormatUtcTime(view.keptPart.until);
  if (view.beforeKept) note += ";\nthe period reaches before them";
  return note + ".\n";
}

}  // namespace

std::string CallText(const views::CallHistoryView& view) {
  std::string out = Heading(Title(view), view.context, "days");
  // Only firstSeen is tested before both days are read, so a view must set the two together; the
  // JSON tests each by itself.
  out += view.firstSeen ? "First seen " + utc::FormatUtcDay(*view.firstSeen) + ", last seen " +
                              utc::FormatUtcDay(*view.lastSeen) + " (UTC days, in all the counts)\n"
                        : std::string("Never seen in the counts\n");
  std::vector<TextRow> calls;
  for (const auto& call : view.calls)
    calls.push_back({call.call, Count(call.spots), call.entity, call.prefix, call.continent});
  out += "\n" + TextTable({IsDx(view) ? "dx" : "spotter", "spots", "entity", "prefix", "cont"}, calls);
  if (view.ctyError) out += "No entities: " + *view.ctyError + "\n";
  out += "\nBy band and mode\n" + GridText("band", view.bands, true);
  out += "\nBy UTC day and band\n" + GridText("day", view.days, true);
  std::vector<TextRow> partners;
  for (const auto& row : view.partners) partners.push_back({std::to_string(row.rank), row.call, Count(row.spots)});
  out += std::string("\nMost often with it\n") + TextTable({"#", IsDx(view) ? "spotter" : "dx", "spots"}, partners);
  std::vector<TextRow> spots;
  for (const auto& spot : view.lastSpots) {
    // The first 16 characters end at the minute: 2026-12-23T18:30:45Z is cut to 2026-12-23T18:30,
    // and the Z lost with the seconds is put back.
    spots.push_back({utc::FormatUtcTime(spot.time).substr(0, 16) + "Z", Frequency(spot.frequency), spot.dx,
                     spot.spotter, spot.band, spot.mode, base::Printable(spot.comment)});
  }
  out += "\nLast spots\n" + TextTable({"time", "kHz", "dx", "spotter", "band", "mode", "comment"}, spots);
  return out + "\n" + KeptNote(view);
}

// Each JsonKey must be followed by one value before the next key. A value that is absent is
// written as null rather than left out, so the set of keys stays the same for every view.
std::string CallJson(const views::CallHistoryView& view) {
  JsonWriter w;
  Begin(w, "call", view.context);
  Member(w, "pattern", view.query.pattern);
  Member(w, "side", IsDx(view) ? "dx" : "spotter");
  JsonKey(w, "first_seen");
  view.firstSeen ? JsonString(w, utc::FormatUtcDay(*view.firstSeen)) : JsonNull(w);
  JsonKey(w, "last_seen");
  view.lastSeen ? JsonString(w, utc::FormatUtcDay(*view.lastSeen)) : JsonNull(w);
  JsonKey(w, "calls");
  JsonBeginArray(w);
  for (const auto& call : view.calls) {
    JsonBeginObject(w);
    Member(w, "call", call.call);
    Member(w, "spots", call.spots);
    // The pairs point at the call's own strings, so none is copied. An empty string means the
    // field is not known and becomes null.
    for (const auto& [key, value] : {std::pair{"entity", &call.entity}, std::pair{"prefix", &call.prefix},
                                     std::pair{"continent", &call.continent}}) {
      JsonKey(w, key);
      value->empty() ? JsonNull(w) : JsonString(w, *value);
    }
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "cty_error");
  view.ctyError ? JsonString(w, *view.ctyError) : JsonNull(w);
  JsonKey(w, "bands");
  JsonBeginObject(w);
  GridMembers(w, "rows", "band", view.bands);
  JsonEndObject(w);
  JsonKey(w, "days");
  JsonBeginObject(w);
  GridMembers(w, "rows", "day", view.days);
  JsonEndObject(w);
  PeriodMember(w, "kept_period", view.keptPart);
  JsonKey(w, "before_kept");
  JsonBool(w, view.beforeKept);
  JsonKey(w, "partners");
  JsonBeginArray(w);
  for (const auto& row : view.partners) {
    JsonBeginObject(w);
    Member(w, "rank", static_cast<std::uint64_t>(row.rank));
    Member(w, "call", row.call);
    Member(w, "spots", row.spots);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "last_spots");
  JsonBeginArray(w);
  for (const auto& spot : view.lastSpots) {
    JsonBeginObject(w);
    Member(w, "time", utc::FormatUtcTime(spot.time));
    JsonKey(w, "frequency");
    // A number, not a string, and not cut to one decimal as in the text.
    JsonNumber(w, spot.frequency);
    Member(w, "dx", spot.dx);
    Member(w, "spotter", spot.spotter);
    Member(w, "band", spot.band);
    Member(w, "mode", spot.mode);
    Member(w, "comment", spot.comment);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  return End(w);
}

std::string CallCsv(const views::CallHistoryView& view) {
  // One header for the five tables, each row filling its own columns: a
  // call's entity, a band and mode's or a day and band's spots, a partner's
  // spots, a kept spot.
  std::vector<std::string> header{"table",     "label", "band",      "mode", "spots",   "entity", "prefix",
                                  "continent", "time",  "frequency", "dx",   "spotter", "comment"};
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  auto add = [&](std::vector<std::string> fields) {
    // Rows give only their leading fields, and this pads the rest with empty ones. The 13 must
    // equal the number of names in the header before AddCountedHeader, as Record then appends the
    // two period fields behind them.
    fields.resize(13);
    out += Record(std::move(fields), view.context);
  };
  for (const auto& call : view.calls)
    add({"calls", call.call, "", "", Count(call.spots), call.entity, call.prefix, call.continent});
  // One record for each mode with spots: 20m with 3 in CW and 0 in FT8 gives only
  // bands,20m,20m,CW,3. The band fills both label and band.
  for (const auto& row : view.bands.rows) {
    if (row.total == 0) continue;
    bool any = false;
    for (std::size_t i = 0; i < view.bands.columns.size(); ++i) {
      if (row.counts[i] == 0) continue;
      any = true;
      add({"bands", row.label, row.label, view.bands.columns[i], Count(row.counts[i])});
    }
    // Without this a row whose spots fall in no column would vanish: a total of 2 with all cells 0
    // gives bands,out,out,none,2.
    if (!any) add({"bands", row.label, row.label, "none", Count(row.total)});  // "out", which has no mode
  }
  // In this grid the columns are bands, so the day is the label and the column's name goes under
  // band. Cells of 0 give no record, and the totals row is not written.
  for (const auto& row : view.days.rows)
    for (std::size_t i = 0; i < view.days.columns.size(); ++i)
      if (row.counts[i] != 0) add({"days", row.label, view.days.columns[i], "", Count(row.counts[i])});
  // The rank has no column of its own; the records keep the order of the view.
  for (const auto& row : view.partners) add({"partners", row.call, "", "", Count(row.spots)});
  for (const auto& spot : view.lastSpots) {
    // Each record is a single spot, so label and spots stay empty. The four empty fields after
    // mode skip spots to continent and bring the time under its heading.
    add({"spots", "", spot.band, spot.mode, "", "", "", "", utc::FormatUtcTime(spot.time), Number(spot.frequency),
         spot.dx, spot.spotter, spot.comment});
  }
  return out;
}

}  // namespace dxtally::history::render
