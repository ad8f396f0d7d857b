#pragma once

// The path counts (versions 7 and 8 of the schema): spots by UTC hour, the
// spotter's continent, the DX's continent and class, made as an import adds
// spots, with the country file that the import was given to place the calls;
// a row of daily_path_counts a path and UTC day, packed as the hour counts
// are (hour_counts.h). Kept for ever, as the hour counts are; never rolled up.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "history/store/count_map.h"
#include "history/store/database.h"

namespace dxtally::history::store {

// The continents by the code the store keeps them as: AF 0, AN 1, AS 2, EU 3,
// NA 4, OC 5, SA 6, and 7 ("?") for a call the country file does not place
// (a dx.dat record, which names no DX call, among them).
inline constexpr std::array<std::string_view, 8> kPathContinents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA", "?"};
inline constexpr int kUnplacedContinent = 7;

// The code of a continent's text; kUnplacedContinent for any other text.
int ContinentCode(std::string_view continent);

// A call's continent ("EU"), empty where the country file does not place it.
using PlaceCall = std::function<std::string_view(std::string_view call)>;

// What an import carries for the path counts: how it places calls, each
// call's continent once looked up (by call id), and the counts of the
// transaction in hand.
struct PathCounting {
  PlaceCall place;  // empty: the import has no country file
  // Whether the store held path counts when the import began: spots added
  // without a country file are then noted as missing from them.
  bool begun = false;
  std::vector<std::uint8_t> continents;  // by call id: code + 1; 0 not looked up yet
  CountMap counts;                       // {hour, spotter code * 8 + DX code, class}
  CountMap missed;                       // {hour, 0, 0}: spots left out of the path counts
};

// Sets the import's path counting up, before it adds a spot: where it has a
// country file and the store holds no path counts yet, the kept spots are
// counted first (their own transaction), so that the path counts begin with
// the oldest kept day. Returns the kept spots so counted.
std::int64_t BeginPathCounts(const Database& db, PathCounting& paths, PlaceCall place);

// Counts the paths of the kept spots again from the oldest kept day on, the
// path counts of those days replaced (after the kept spots were classified
// again); within the caller's transaction. Does nothing without a country
// file.
void RecountKeptPaths(const Database& db, PathCounting& paths);

// Notes one spot the transaction in hand added. `first` is true for the
// transaction's first added spot (what an abandoned transaction had noted is
// then forgotten).
void CountPath(PathCounting& paths, bool first, std::int64_t time, std::int64_t spotter, std::string_view spotterCall,
               std::int64_t dx, std::string_view dxCall, std::int64_t cls);

// Writes what CountPath noted since the transaction began (nothing where it
// added no spot) and forgets it; within the transaction, before its commit.
void WritePathCounts(const Database& db, PathCounting& paths, bool anyAdded);

}  // namespace dxtally::history::store
