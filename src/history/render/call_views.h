#pragma once

// The call view as text, JSON and CSV.

#include <string>

#include "history/views/call_history.h"

namespace dxtally::history::render {

std::string CallText(const views::CallHistoryView& view);
std::string CallJson(const views::CallHistoryView& view);
std::string CallCsv(const views::CallHistoryView& view);

}  // namespace dxtally::history::render
