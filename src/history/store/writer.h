#pragma once

// Adding spots to the store. A source's spots and its read position go in one
// transaction, so a store that a kill interrupted holds each source's spots up
// to the position it notes and no further, and the next import goes on from
// there. A spot already in the store (the same minute, spotter, DX call and
// frequency to 0.1 kHz; a dx.dat record: the same source and offset) is
// counted as a duplicate and changes nothing.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "history/plan/plan.h"
#include "history/spot/spot.h"
#include "history/store/class_ids.h"
#include "history/store/count_map.h"
#include "history/store/database.h"
#include "history/store/path_counts.h"
#include "history/store/pruned_keys.h"
#include "history/store/source_state.h"

namespace dxtally::history::store {

// A spot as the store keeps it: its fields and its class under both plans.
struct StoredSpot {
  std::int64_t time = 0;
  double frequency = 0.0;
  std::string dx;
  std::string spotter;
  std::string comment;
  std::string sourceMode;
  SourceFormat format = SourceFormat::kDxSpider;
  std::uint64_t position = 0;
  bool skimmer = false;
  // Under the 2026 plan and the legacy plan; the class table keeps their
  // names.
  plan::PlanIndex current;
  plan::PlanIndex legacy;
};

struct ImportTotals {
  std::int64_t files = 0;
  std::int64_t linesRead = 0;
  std::int64_t spotsAdded = 0;
  std::int64_t duplicates = 0;
  std::int64_t rejected = 0;
  std::int64_t skipped = 0;
  // Kept spots that retention deleted as the import went (AddSpot).
  std::int64_t pruned = 0;
};

// A part of a source read since the last commit: what its lines gave (the
// spots go in one by one, AddSpot), and where the read stands after them.
struct Batch {
  std::string path;
  SourceFormat format = SourceFormat::kDxSpider;
  std::int64_t linesRead = 0;
  std::int64_t rejected = 0;
  std::int64_t skipped = 0;
  // Counts the source once in the import's totals (its first batch).
  bool firstOfFile = false;
  // The read's state after this batch, noted in the source's row.
  std::string fingerprint;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  std::uint64_t line = 0;
  std::string state;
  // The bytes just before `position` and the file's identity (SourceRecord).
  std::string tail;
  FileIdentity identity;
};

// What the transaction in hand has added so far.
struct Pending {
  bool open = false;
  std::int64_t source = 0;
  std::int64_t added = 0;
  std::int64_t duplicates = 0;
  std::int64_t pruned = 0;
  CountMap hours;
  CountMap spotters;
  CountMap dxCalls;
  // The import's path counting (Import::paths), while a transaction is open.
  PathCounting* paths = nullptr;
};

struct Import {
  std::int64_t id = 0;
  // The days of spots the store keeps: with a number, AddSpot applies
  // retention as the import goes, each time a spot's day is newer than any
  // before it (0: only where the import calls ApplyRetention).
  std::int64_t keepDays = 0;
  // Retention goes along again for a spot from this time on: the start of
  // the day after that of the newest spot it went along for.
  std::int64_t retainFrom = std::numeric_limits<std::int64_t>::min();
  // Retention as the import goes deletes the kept spots of the days before
  // the window; their once-keys stay known to the import (pruned_keys.h),
  // so that another source that repeats one of them adds nothing and counts
  // it as a duplicate, as when the spot was still kept. Spots of minutes
  // before this are looked for there.
  std::int64_t prunedBefore = std::numeric_limits<std::int64_t>::min();
  PrunedLookup pruned;
  std::int32_t planVersion = 0;
  ImportTotals totals;
  IdCache ids;
  Pending pending;
  Statement insertKept;
  // The source, format and source mode bound to insertKept, the same for
  // most of a batch's spots: a statement keeps its values from step to step
  // until bound anew, so they are bound where they change.
  std::optional<std::int64_t> keptSource;
  std::optional<SourceFormat> keptFormat;
  std::optional<std::string> keptMode;
  Statement insertNode;
  // The path counts, made where the import has a country file (BeginPathCounts).
  PathCounting paths;
};

// What the store noted of `path` at its last commit, if anything.
std::optional<SourceRecord> FindSource(const Database& db, const std::string& path);

// Notes the start of an import at `now` (UTC seconds); its row says
// "unfinished" until FinishImport.
Import BeginImport(const Database& db, std::int32_t planVersion, std::int64_t now);

// Adds one spot of `batch`'s source to the transaction in hand, beginning one
// (waiting for another import's to end) where none is. A failure rolls the
// transaction back and throws base::Failure; what was committed before stays.
void AddSpot(const Database& db, Import& import, const Batch& batch, const StoredSpot& spot);

// Rolls back the transaction in hand, if any (a source that failed midway).
void Abandon(const Database& db, Import& import);

// Notes the batch's source's read state and the counts of the spots added
// since the last commit, and commits the transaction. Failures as AddSpot's.
void Commit(const Database& db, Import& import, Batch& batch);

// How many days of spots the store keeps unless told otherwise.
inline constexpr std::int64_t kDefaultRetentionDays = 31;

// Retention: deletes the spots of the UTC days before the `keepDays` days
// that end with the newest spot's day; the counts stay. Returns the spots
// deleted. With `during`, the import in hand remembers the once-keys of the
// spots deleted for the rest of its run (Import::prunedBefore), those of
// the 2 x `keepDays` days before the window: a later source's repeat of a
// spot is a duplicate as long as the spot is no more than three times the
// kept days older than the newest spot imported before it (so two copies of
// a backlog of 3 x `keepDays` + 1 days, one after the other, count as one),
// and is counted again where it is older. So however long the backlog, the
// keys take at most about a third of the kept spots' room: twice as many
// days of them, some 7 bytes a key against a kept spot's 40.
std::int64_t ApplyRetention(const Database& db, std::int64_t keepDays, Import* during = nullptr);

// Forgets the once-keys that retention deleted during `import` of minutes
// before `minute`, so that an import that reads a live feed for months keeps
// a bounded set of them: a repeat of a spot that old is counted again.
void ForgetPrunedBefore(const Database& db, Import& import, std::int64_t minute);

// Gives the pages that retention freed back to the file system, in a store
// made with room to do so (auto_vacuum incremental); others keep them for
// the spots to come.
void GiveBackFreePages(const Database& db);

// Marks the import finished at `now`.
void FinishImport(const Database& db, const Import& import, std::int64_t now);

}  // namespace dxtally::history::store
