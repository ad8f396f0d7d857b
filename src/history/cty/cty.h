#pragma once

// The country file (cty.dat, as country-files.com publishes it): the
// entities, their prefixes and exact calls, and the lookup of a call's entity
// and continent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dxtally::history::cty {

struct Entity {
  std::string name;       // "Fed. Rep. of Germany"
  std::string prefix;     // the primary prefix, without its `*`: "DL"
  std::string continent;  // "EU"
  int cqZone = 0;
  int ituZone = 0;
  // False for an entity marked `*`, counted only for some contests, not DXCC.
  bool dxcc = true;
};

// Where one prefix or exact call leads: its entity and what its overrides
// change of that entity's continent and zones.
struct Target {
  std::uint32_t entity = 0;  // index into CtyTable::entities
  std::string continent;
  int cqZone = 0;
  int ituZone = 0;
};

// Hashes a key as its text, so that a lookup by std::string_view makes no copy.
struct TextHash {
  using is_transparent = void;  // NOLINT(readability-identifier-naming): the name the standard library asks for
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TextMap = std::unordered_map<std::string, Target, TextHash, std::equal_to<>>;

// A node of the prefixes' tree by character (see cty_trie.h).
struct PrefixNode {
  std::array<std::int32_t, 37> next{};  // by character: 0-9, A-Z, '/'; 0 for none
  std::int32_t target = -1;             // into CtyTable::prefixTargets, -1 where no prefix ends here
};

struct CtyTable {
  std::vector<Entity> entities;  // in the file's order
  TextMap prefixes;
  TextMap exactCalls;
  std::size_t longestPrefix = 0;
  // The prefixes again as a tree by character, so that a call's longest
  // prefix is found in one walk along it; empty where it was not built (the
  // look-up then tries `prefixes` length by length).
  std::vector<PrefixNode> prefixTree;
  std::vector<Target> prefixTargets;
  // The file's own version ("VER20260404"), empty where it has none.
  std::string version;
};

// What a call resolves to.
struct Match {
  const Entity* entity = nullptr;
  std::string_view continent;
  int cqZone = 0;
  int ituZone = 0;
};

// Parses the text of a cty.dat (CRLF, LF or mixed line ends). On a malformed
// file, returns the reason with the line it is on, and `table` is unspecified.
std::optional<std::string> ParseCty(std::string_view text, CtyTable& table);

// The entity of a call, as an operator writes it: the SSID ("-1", "-#") is
// dropped, an exact call wins over any prefix, a portable call is looked up by
// its prefix part ("EA8/DL1XYZ", "W1AW/4"), the suffixes /P /M /MM /AM /QRP
// /B are ignored, and the longest matching prefix wins. Empty where nothing
// matches.
std::optional<Match> Lookup(const CtyTable& table, std::string_view call);

}  // namespace dxtally::history::cty
