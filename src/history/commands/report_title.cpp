/*
 * Cuts the page's title out of the argument list before the other options are parsed, checking
 * each one as it is met. The shortened list goes into args only on success; an error returns with
 * args unchanged.
 */
#include "history/commands/report_title.h"

#include <cstddef>
#include <string_view>

namespace dxtally::history::commands {

std::optional<std::string> TakeTitle(std::vector<char*>& args, std::optional<std::string>& title) {
  constexpr std::string_view kJoined = "--title=";
  std::vector<char*> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (i > 0 && arg == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    std::string value;
    if (i > 0 && arg == "--title") {
      if (i + 1 == args.size()) return "option '--title' needs an argument";
      value = args[++i];
    } else if (i > 0 && arg.substr(0, kJoined.size()) == kJoined) {
      value = arg.substr(kJoined.size());
    } else {
      rest.push_back(args[i]);
      continue;
    }
    if (title) return "--title given twice";
    if (value.empty()) return "--title needs a text";
    // Counted in bytes as typed, so a letter that takes two in UTF-8 counts twice.
    if (value.size() > kLongestTitle) return "--title: at most " + std::to_string(kLongestTitle) + " bytes";
    title = std::move(value);
  }
  args = rest;
  return std::nullopt;
}

}  // namespace dxtally::history::commands
