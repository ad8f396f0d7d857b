#pragma once

// Words that every format of the views shares.

#include <optional>
#include <string>
#include <string_view>

#include "history/views/rows.h"

namespace dxtally::history::render {

// "all", "people", "skimmers": as --who takes them.
std::string_view WhoName(views::Who who);

// "+3", "-1", "0".
std::string SignedText(std::int64_t value);

// A change in per cent for a table: "+150%", "-100%", "new" (none before,
// some now), "" (none before nor now); one decimal below 10 %.
std::string PercentText(const views::Change& change, std::uint64_t now);

// A share as a percentage with one decimal: "37.5%".
std::string ShareText(double share);

}  // namespace dxtally::history::render
