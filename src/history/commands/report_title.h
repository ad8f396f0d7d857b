#pragma once

// The page's --title: the node's name, which heads the page and its window.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dxtally::history::commands {

// A title longer than this is a mistake, not a name.
inline constexpr std::size_t kLongestTitle = 200;

// Takes --title TEXT and --title=TEXT out of the command line (argv[0] is
// the command's name), up to a "--". Returns why the title is given wrong,
// if it is.
std::optional<std::string> TakeTitle(std::vector<char*>& args, std::optional<std::string>& title);

}  // namespace dxtally::history::commands
