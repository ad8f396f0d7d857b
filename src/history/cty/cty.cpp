/*
 * Reads a country file into a CtyTable and finds the entity that a call belongs to. ParseCty cuts
 * the text into entities and hands their aliases to AddAlias, which files them as exact calls or
 * as prefixes; the prefix tree is built last, from the finished prefixes. Lookup brings a call to
 * the same capitals as the table's keys, tries it as an exact call, then takes it apart at its
 * slashes and searches by longest prefix. A Match points into the table, which must outlive it and
 * stay unchanged meanwhile.
 */
#include "history/cty/cty.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "history/cty/cty_trie.h"

namespace dxtally::history::cty {
namespace {

// Counting '\r' as blank is what lets CRLF and LF files parse alike.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Counts only '\n', so a CRLF is one line end. It scans from the start of the text, a cost paid
// only when an error is reported.
std::size_t LineOf(std::string_view text, std::size_t offset) {
  return 1 +
         static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Changes ASCII letters only. Table keys and looked-up calls both go through it, so a change here
// affects both sides of the comparison.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The whole text must be the number: "05" gives 5, while "", "x" and " 5" give nothing. Blanks
// have to be trimmed by the caller.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

// Takes the text between `open` and `close` out of `alias`, if it is there.
std::optional<std::string> TakeOverride(std::string& alias, char open, char close) {
  // From "KG4(8)[11]{SA}", the pair '(' and ')' takes "8" and leaves "KG4[11]{SA}".
  const auto from = alias.find(open);
  if (from == std::string::npos) return std::nullopt;
  // Starts after the opening mark, because for '~' both marks are the same character and the
  // search would find the first one again.
  const auto to = alias.find(close, from + 1);
  if (to == std::string::npos) return std::nullopt;
  std::string taken = alias.substr(from + 1, to - from - 1);
  alias.erase(from, to - from + 1);
  return taken;
}

// One alias of an entity's list: "=CALL(cq)[itu]<lat/lon>{cont}~utc~".
std::optional<std::string> AddAlias(std::string_view raw, std::uint32_t entityIndex, CtyTable& table) {
  std::string alias(raw);
  const Entity& entity = table.entities[entityIndex];
  // Begins with the entity's own values, so an alias without overrides inherits them.
  Target target{entityIndex, entity.continent, entity.cqZone, entity.ituZone};
  if (auto cq = TakeOverride(alias, '(', ')')) {
    auto value = ParseInt(*cq);
    if (!value) return "bad CQ zone in \"" + std::string(raw) + "\"";
    target.cqZone = *value;
  }
  if (auto itu = TakeOverride(alias, '[', ']')) {
    auto value = ParseInt(*itu);
    if (!value) return "bad ITU zone in \"" + std::string(raw) + "\"";
    target.ituZone = *value;
  }
  (void)TakeOverride(alias, '<', '>');  // latitude and longitude: not used here
  if (auto continent = TakeOverride(alias, '{', '}')) target.continent = std::move(*continent);
  (void)TakeOverride(alias, '~', '~');  // UTC offset: not used here
  const bool exact = !alias.empty() && alias.front() == '=';
  std::string call = Upper(Trim(exact ? std::string_view(alias).substr(1) : std::string_view(alias)));
  if (call.empty()) return "empty prefix in \"" + std::string(raw) + "\"";
  if (exact) {
    // An exact call such as "VER20260404" also names the file's version. The size test is needed
    // because all_of holds for no characters, which would let a bare "VER" through.
    if (call.size() > 3 && call.starts_with("VER") &&
        std::all_of(call.begin() + 3, call.end(), [](char c) { return c >= '0' && c <= '9'; }))
      table.version = call;
    // emplace keeps an entry that is already there, so of two equal calls the first in the file
    // wins; prefixes follow the same rule.
    table.exactCalls.emplace(std::move(call), std::move(target));
  } else {
    // The size has to be read before the next line moves `call` away.
    table.longestPrefix = std::max(table.longestPrefix, call.size());
    table.prefixes.emplace(std::move(call), std::move(target));
  }
  return std::nullopt;
}

constexpr std::array<std::string_view, 6> kIgnoredSuffixes = {"P", "M", "MM", "AM", "QRP", "B"};

bool IsIgnoredSuffix(std::string_view part) {
  return std::find(kIgnoredSuffixes.begin(), kIgnoredSuffixes.end(), part) != kIgnoredSuffixes.end();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `target` must be one stored in the table, not a local copy, since the Match keeps a view of its
// continent.
Match ToMatch(const CtyTable& table, const Target& target) {
  return Match{&table.entities[target.entity], target.continent, target.cqZone, target.ituZone};
}

std::optional<Match> LongestPrefix(const CtyTable& table, std::string_view call) {
  // A tree that was built has the final word: when it finds nothing, `prefixes` is not tried.
  if (!table.prefixTree.empty()) {
    const Target* target = LongestPrefixByTree(table, call);
    if (target == nullptr) return std::nullopt;
    return ToMatch(table, *target);
  }
  // Goes from long to short, so the first hit is the longest. With a longest prefix of 5, "KG4ZZ"
  // is tried as "KG4ZZ", "KG4Z" and then "KG4".
  for (std::size_t length = std::min(call.size(), table.longestPrefix); length > 0; --length) {
    auto found = table.prefixes.find(call.substr(0, length));
    if (found != table.prefixes.end()) return ToMatch(table, found->second);
  }
  return std::nullopt;
}

std::optional<Match> Exact(const CtyTable& table, std::string_view call) {
  auto found = table.exactCalls.find(call);
  if (found == table.exactCalls.end()) return std::nullopt;
  return ToMatch(table, found->second);
}

}  // namespace

std::optional<std::string> ParseCty(std::string_view text, CtyTable& table) {
  // Clears what an earlier parse left in the table.
  table = CtyTable{};
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) break;
    const std::size_t start = at;
    std::array<std::string_view, 8> fields;
    for (auto& field : fields) {
      const auto colon = text.find(':', at);
      const auto semicolon = text.find(';', at);
      // A ';' before the next ':' means the entity ended too early. With no ';' at all, npos is
      // the largest value and this comparison does not trip; the search after the fields reports
      // it.
      if (colon == std::string_view::npos || colon > semicolon)
        return "line " + std::to_string(LineOf(text, start)) + ": an entity needs 8 fields ending in ':'";
      field = Trim(text.substr(at, colon - at));
      at = colon + 1;
    }
    Entity entity;
    entity.name = std::string(fields[0]);
    auto cq = ParseInt(fields[1]);
    auto itu = ParseInt(fields[2]);
    if (!cq || !itu) return "line " + std::to_string(LineOf(text, start)) + ": bad zone for \"" + entity.name + "\"";
    entity.cqZone = *cq;
    entity.ituZone = *itu;
    entity.continent = std::string(fields[3]);
    std::string_view prefix = fields[7];
    if (prefix.starts_with('*')) {
      entity.dxcc = false;
      prefix.remove_prefix(1);
    }
    entity.prefix = Upper(prefix);
    // Taken before push_back, so it is the position the new entity will get.
    const auto index = static_cast<std::uint32_t>(table.entities.size());
    // Must come before the aliases are read, because AddAlias looks the entity up by its index.
    // The primary prefix is not filed by itself: it matches calls only if the list names it too.
    table.entities.push_back(std::move(entity));

    const auto end = text.find(';', at);
    if (end == std::string_view::npos)
      return "line " + std::to_string(LineOf(text, start)) + ": the prefixes of \"" + table.entities.back().name +
             "\" do not end in ';'";
    std::string_view list = text.substr(at, end - at);
    at = end + 1;
    while (!list.empty()) {
      const auto comma = list.find(',');
      std::string_view alias = Trim(list.substr(0, comma));
      list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
      // Doubled or trailing commas are passed over.
      if (alias.empty()) continue;
      if (auto error = AddAlias(alias, index, table))
        return "line " + std::to_string(LineOf(text, start)) + ": " + *error;
    }
  }
  if (table.entities.empty()) return "no entity in the file";
  BuildPrefixTree(table);
  return std::nullopt;
}

std::optional<Match> Lookup(const CtyTable& table, std::string_view rawCall) {
  std::string call = Upper(Trim(rawCall));
  // The SSID: "-1", "-#", "-2-#".
  if (const auto dash = call.find('-'); dash != std::string::npos) call.erase(dash);
  if (call.empty()) return std::nullopt;
  // Tried before the call is split, so that an exact "DL0ABC/MM" is found with the suffix that
  // belongs to it.
  if (auto match = Exact(table, call)) return match;

  // The parts are views into `call`, which must not change from here on.
  std::vector<std::string_view> parts;
  std::string_view rest = call;
  while (true) {
    const auto slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // The first part is the call itself; later parts that are only suffixes go.
  while (parts.size() > 1 && IsIgnoredSuffix(parts.back())) parts.pop_back();
  if (parts.empty()) return std::nullopt;
  std::string base;
  for (auto part : parts) base += (base.empty() ? "" : "/") + std::string(part);
  // They differ once a suffix or a surplus slash is gone: "KG4XYZ/P" has become "KG4XYZ", which
  // may be an exact call.
  if (base != call)
    if (auto match = Exact(table, base)) return match;
  if (parts.size() == 1) return LongestPrefix(table, parts[0]);

  std::string_view first = parts[0];
  std::string_view second = parts[1];
  // "W1AW/4": the call area changes, so the prefix is the call's, with its
  // last digit before the suffix replaced.
  if (second.size() == 1 && IsDigit(second[0])) {
    // What follows the digit goes too: "W1AW/4" becomes "W4" and "DL1XYZ/4" becomes "DL4". A first
    // part without a digit gets the new one at its end.
    auto digit = first.find_last_of("0123456789");
    std::string moved(first.substr(0, digit == std::string_view::npos ? first.size() : digit));
    moved += second;
    if (auto match = LongestPrefix(table, moved)) return match;
    // No prefix fits the moved call, so the call area is ignored.
    return LongestPrefix(table, first);
  }
  // Of "EA8/DL1XYZ" or "DL1XYZ/EA8", the prefix is the shorter part.
  const bool secondIsPrefix = second.size() < first.size();
  // At equal lengths the first part is taken as the prefix. Parts after the second are not looked
  // at.
  std::string_view prefix = secondIsPrefix ? second : first;
  std::string_view other = secondIsPrefix ? first : second;
  if (auto match = LongestPrefix(table, prefix)) return match;
  // The longer part decides only when the shorter one matches no prefix.
  return LongestPrefix(table, other);
}

}  // namespace dxtally::history::cty
