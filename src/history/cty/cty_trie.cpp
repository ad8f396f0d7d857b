/*
 * Turns a table's prefixes into an array of nodes linked by index, and walks a call along it one
 * character at a time. Tree and targets go into the table together, or both are emptied where a
 * prefix does not fit. The walk reads node 0 unchecked, so it needs a tree that was built.
 */
#include "history/cty/cty_trie.h"

namespace dxtally::history::cty {
namespace {

// The child slot of a character, -1 for one no prefix may hold.
int SlotOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
  if (c == '/') return 36;
  return -1;
}

}  // namespace

void BuildPrefixTree(CtyTable& table) {
  std::vector<PrefixNode> tree(1);  // the root; no child is node 0
  std::vector<Target> targets;
  targets.reserve(table.prefixes.size());
  for (const auto& [prefix, target] : table.prefixes) {
    std::size_t node = 0;
    for (const char c : prefix) {
      const int slot = SlotOf(c);
      if (slot < 0) {
        table.prefixTree.clear();
        table.prefixTargets.clear();
        return;
      }
      std::int32_t next = tree[node].next[static_cast<std::size_t>(slot)];
      if (next == 0) {
        next = static_cast<std::int32_t>(tree.size());
        // Nodes link by index, not by pointer, since the growth below may move them all.
        tree[node].next[static_cast<std::size_t>(slot)] = next;
        tree.emplace_back();
      }
      node = static_cast<std::size_t>(next);
    }
    tree[node].target = static_cast<std::int32_t>(targets.size());
    targets.push_back(target);
  }
  table.prefixTree = std::move(tree);
  table.prefixTargets = std::move(targets);
}

const Target* LongestPrefixByTree(const CtyTable& table, std::string_view call) {
  const Target* longest = nullptr;
  std::size_t node = 0;
  for (const char c : call) {
    const int slot = SlotOf(c);
    if (slot < 0) break;
    const std::int32_t next = table.prefixTree[node].next[static_cast<std::size_t>(slot)];
    if (next == 0) break;
    node = static_cast<std::size_t>(next);
    const std::int32_t target = table.prefixTree[node].target;
    // With prefixes K and KH6, the call KH7A stops after KH, which has no target, and K's stays
    // the answer.
    if (target >= 0) longest = &table.prefixTargets[static_cast<std::size_t>(target)];
  }
  return longest;
}

}  // namespace dxtally::history::cty
