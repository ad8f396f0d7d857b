#pragma once

// `call`: one call's history (a DX call, or a spotter), or that of every
// call a pattern with `*` and `?` matches (as a cluster's show/dx takes
// them, "VP8*"): when it was first and last seen, its spots by band and mode
// and by UTC day, its entity by cty.dat, the calls most often with it and
// its last spots. The counts give the first four for any period; the
// partners and the last spots come from the kept spots.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/cty/cty.h"
#include "history/store/database.h"
#include "history/views/request.h"
#include "history/views/rows.h"
#include "history/views/tally.h"

namespace dxtally::history::views {

// What the view asks for beside the request's period, plan and selection.
struct CallQuery {
  std::string pattern;            // a call, or a pattern with * and ?
  CallSide side = CallSide::kDx;  // the DX call, or the spotter
  int last = 20;                  // the last spots to list
};

// A call the pattern matched that has spots in the period.
struct MatchedCall {
  std::string call;
  std::uint64_t spots = 0;
  // By cty.dat; empty where the file was not read or does not place it.
  std::string entity;
  std::string prefix;
  std::string continent;
};

// One of the calls most often with it: the spotters of a DX call, the DX
// calls of a spotter.
struct PartnerRow {
  int rank = 0;  // ties by call in byte order
  std::string call;
  std::uint64_t spots = 0;
};

// One kept spot.
struct CallSpot {
  std::int64_t time = 0;
  double frequency = 0.0;  // kHz
  std::string dx;
  std::string spotter;
  std::string band;
  std::string mode;
  std::string comment;  // as UTF-8 (a byte that is not, as its Latin-1 character)
};

struct CallHistoryView {
  ViewContext context;
  CallQuery query;
  std::vector<MatchedCall> calls;  // by spots, then call
  // UTC days of the first and last count of any matched call, over all the
  // store's counts; empty where it has none.
  std::optional<std::int64_t> firstSeen;
  std::optional<std::int64_t> lastSeen;
  Grid bands;  // rows: bands then "out"; columns: modes
  Grid days;   // rows: every UTC day the counted period touches; columns: bands then "out"
  // The part of the period that the kept spots cover (empty where none),
  // and whether the period reaches before them.
  Period keptPart;
  bool beforeKept = false;
  int top = 20;
  std::vector<PartnerRow> partners;  // from the kept spots of keptPart
  std::vector<CallSpot> lastSpots;   // newest first, at most query.last
  std::string ctyPath;
  std::optional<std::string> ctyError;
};

// True where the pattern holds a wildcard.
bool IsPattern(std::string_view pattern);

// The pattern as SQLite's GLOB takes it: upper case, `*` and `?` as they
// are, every `[` as a class of its own, so that nothing else of the text
// acts as a wildcard.
std::string GlobOf(std::string_view pattern);

CallHistoryView ComputeCallHistory(const store::Database& db, const Request& request, const CallQuery& query,
                                   const cty::CtyTable* table, std::string ctyPath,
                                   std::optional<std::string> ctyError);

}  // namespace dxtally::history::views
