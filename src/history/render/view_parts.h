#pragma once

// The pieces the renderers of the views share across text, JSON and CSV, so
// that a view added in a file of its own heads, ends and states its period
// as every other view does.

#include <string>
#include <string_view>
#include <vector>

#include "history/render/json_writer.h"
#include "history/views/rows.h"

namespace dxtally::history::render {

// Text: the heading (title, period, plan, selection, the period counted
// where it was widened, "No spots" where there were none). `units` is what a
// part at an end is counted whole as: "hours", or "days" for the views by call.
std::string Heading(std::string_view title, const views::ViewContext& context, std::string_view units = "hours");
// Text: a grid as an aligned table, the columns without spots left out.
std::string GridText(std::string_view corner, const views::Grid& grid, bool skipEmptyRows);

// JSON: members, the period object, the members every view starts with, the
// view's end (with a line end), a list of texts, a grid row's object (left
// open for more members), a grid's members (columns, rows, total), a
// change's members.
void Member(JsonWriter& w, std::string_view key, std::string_view value);
void Member(JsonWriter& w, std::string_view key, std::uint64_t value);
void PeriodMember(JsonWriter& w, std::string_view key, views::Period period);
void Begin(JsonWriter& w, std::string_view name, const views::ViewContext& context);
std::string End(JsonWriter& w);
void Strings(JsonWriter& w, std::string_view key, const std::vector<std::string>& values);
void Row(JsonWriter& w, std::string_view labelKey, const std::vector<std::string>& columns, const views::GridRow& row);
void GridMembers(JsonWriter& w, std::string_view rowsKey, std::string_view labelKey, const views::Grid& grid);
void ChangeMembers(JsonWriter& w, const views::Change& change, std::uint64_t now);

// CSV: the counted period's two header fields and a record ending with them;
// a number as the shortest text that reads back the same.
void AddCountedHeader(std::vector<std::string>& header);
std::string Record(std::vector<std::string> fields, const views::ViewContext& context);
std::string Number(double value);

}  // namespace dxtally::history::render
