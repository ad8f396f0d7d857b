#pragma once

// The prefixes of a cty.dat as a tree by character: a view places millions
// of calls, and a walk along a call finds its longest prefix where a look-up
// of each of its lengths in a hash map costs a hash of the text each time.

#include <string_view>

#include "history/cty/cty.h"

namespace dxtally::history::cty {

// Builds `table.prefixTree` from `table.prefixes`; leaves it empty where a
// prefix holds a character other than 0-9, A-Z and '/'.
void BuildPrefixTree(CtyTable& table);

// The target of the longest prefix of `call` (upper case) by the tree, or
// null where none is.
const Target* LongestPrefixByTree(const CtyTable& table, std::string_view call);

}  // namespace dxtally::history::cty
