#include "history/views/call_tally_read.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "history/store/open_store.h"
#include "history/store/rollup.h"
#include "history/utc/utc_time.h"
#include "host/environment.h"

namespace dxtally::history::views {
namespace {

struct Count {
  std::int64_t call = 0;
  std::int64_t cls = 0;
  std::uint64_t spots = 0;
};
using Block = std::vector<Count>;

// Counts go from a reading connection to the caller's thread this many at a
// time; at most kBlocksAhead blocks a reader wait, which bounds the memory.
constexpr std::size_t kBlockSize = 8192;
constexpr std::size_t kBlocksAhead = 4;

bool Selected(const std::vector<ClassInfo>& classes, std::int64_t cls) {
  return cls >= 0 && static_cast<std::size_t>(cls) < classes.size() && classes[static_cast<std::size_t>(cls)].selected;
}

template <typename Each>
void ReadRange(const store::Database& db, CallSide side, const CountRange& range, const std::vector<ClassInfo>& classes,
               Each each) {
  if (range.since >= range.until) return;
  const bool spotter = side == CallSide::kSpotter;
  const char* sql = nullptr;
  switch (range.rows) {
    case CountRows::kDays:
      sql = spotter ? "SELECT spotter, counts FROM daily_spotter_counts WHERE day >= ?1 AND day < ?2"
                    : "SELECT dx, counts FROM daily_dx_counts WHERE day >= ?1 AND day < ?2";
      break;
    case CountRows::kMonths:
      sql = spotter ? "SELECT spotter, counts FROM month_spotter_counts WHERE month >= ?1 AND month < ?2"
                    : "SELECT dx, counts FROM month_dx_counts WHERE month >= ?1 AND month < ?2";
      break;
    case CountRows::kSpots:
      // Minutes for the key's first column, then seconds for the exact edges.
      sql = spotter ? "SELECT coalesce(spotter, once_spotter), class, 1 FROM kept_spot WHERE minute >= ?3"
                      " AND minute < ?4 AND minute * 60 + second >= ?1 AND minute * 60 + second < ?2"
                    : "SELECT dx, class, 1 FROM kept_spot WHERE minute >= ?3"
                      " AND minute < ?4 AND minute * 60 + second >= ?1 AND minute * 60 + second < ?2";
      break;
  }
  auto statement = store::Prepare(db, sql);
  sqlite3_stmt* s = statement.get();
  store::Bind(db, s, 1, range.since);
  store::Bind(db, s, 2, range.until);
  if (range.rows == CountRows::kSpots) {
    store::Bind(db, s, 3, utc::FloorTo(range.since, 60) / 60);
    store::Bind(db, s, 4, utc::CeilTo(range.until, 60) / 60);
  }
  while (store::Step(db, s)) {
    const auto call = sqlite3_column_int64(s, 0);
    if (range.rows == CountRows::kSpots) {
      const auto cls = sqlite3_column_int64(s, 1);
      if (Selected(classes, cls)) each(call, cls, static_cast<std::uint64_t>(sqlite3_column_int64(s, 2)));
      continue;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
    store::ForEachPackedCount(std::string_view(bytes == nullptr ? "" : bytes, size),
                              [&](std::int64_t cls, std::int64_t spots) {
                                if (Selected(classes, cls)) each(call, cls, static_cast<std::uint64_t>(spots));
                              });
  }
}

}  // namespace

// Every change a view can see moves one of these, and each is read from a
// key's end or a small table, not by counting the kept spots (a month of
// them would take longer than the read it guards):
//   a commit that adds spots or dx.dat records (and so changes the counts)
//   adds to its import's spots_added, which never goes down;
//   retention deletes the oldest kept minutes, which moves the first key;
//   a roll-up or its undoing changes the rolled months;
//   a plan's new version classifies the kept spots again.
// A commit of repeats alone changes no count and no spot that a view reads.
std::string StoreFingerprint(const store::Database& db) {
  std::string print;
  for (const char* sql :
       {"SELECT coalesce(sum(spots_added), 0) FROM import", "SELECT coalesce(min(minute), 0) FROM kept_spot",
        "SELECT coalesce(max(minute), 0) FROM kept_spot", "SELECT count(*) FROM rolled_month",
        "SELECT coalesce(sum(month), 0) FROM rolled_month", "SELECT coalesce(sum(version), 0) FROM plan",
        "SELECT count(*) FROM plan"}) {
    print += std::to_string(store::QueryInteger(db, sql)) + " ";
  }
  return print;
}

namespace {

struct Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Block> blocks;
  std::atomic<std::size_t> next{0};
  std::vector<std::string> prints;  // each reader's fingerprint, "" where it failed
  std::size_t ready = 0;
  std::size_t done = 0;
  bool go = false;
  std::atomic<bool> stop{false};
  std::exception_ptr error;
};

void Reader(const store::Database& db, CallSide side, const std::vector<CountRange>& ranges,
            const std::vector<ClassInfo>& classes, Shared& shared, std::size_t index) {
  try {
    const store::Database own = store::OpenReadingConnection(db.path);
    store::Execute(own, "BEGIN");
    const std::string print = StoreFingerprint(own);
    {
      std::unique_lock lock(shared.mutex);
      shared.prints[index] = print;
      ++shared.ready;
      shared.changed.notify_all();
      shared.changed.wait(lock, [&] { return shared.go || shared.stop; });
      if (shared.stop) {
        ++shared.done;
        shared.changed.notify_all();
        return;
      }
    }
    Block block;
    block.reserve(kBlockSize);
    auto hand = [&] {
      std::unique_lock lock(shared.mutex);
      shared.changed.wait(lock, [&] { return shared.blocks.size() < kBlocksAhead || shared.stop; });
      if (!shared.stop) shared.blocks.push_back(std::move(block));
      shared.changed.notify_all();
      block = Block();
      block.reserve(kBlockSize);
    };
    for (std::size_t at = shared.next++; at < ranges.size() && !shared.stop; at = shared.next++) {
      ReadRange(own, side, ranges[at], classes, [&](std::int64_t call, std::int64_t cls, std::uint64_t spots) {
        block.push_back({call, cls, spots});
        if (block.size() == kBlockSize) hand();
      });
    }
    if (!block.empty()) hand();
    store::Execute(own, "COMMIT");
  } catch (...) {
    std::unique_lock lock(shared.mutex);
    if (!shared.go) {
      ++shared.ready;  // its fingerprint stays "": the reading falls back to `db`
    } else if (!shared.error) {
      shared.error = std::current_exception();
    }
  }
  std::unique_lock lock(shared.mutex);
  ++shared.done;
  shared.changed.notify_all();
}

void ReadSerially(const store::Database& db, CallSide side, const std::vector<CountRange>& ranges,
                  const std::vector<ClassInfo>& classes, const CountCell& cell) {
  for (const auto& range : ranges) ReadRange(db, side, range, classes, cell);
}

}  // namespace

unsigned ReadThreads() { return std::clamp(host::UsableProcessors(), 1U, 4U); }

void ReadCountRanges(const store::Database& db, CallSide side, const std::vector<CountRange>& ranges,
                     const std::vector<ClassInfo>& classes, const CountCell& cell) {
  const std::size_t readers = std::min<std::size_t>(ReadThreads(), ranges.size());
  const std::string file = db.path;
  if (readers < 2 || file.empty() || file == ":memory:" || file.starts_with("file:")) {
    ReadSerially(db, side, ranges, classes, cell);
    return;
  }
  const std::string print = StoreFingerprint(db);
  Shared shared;
  shared.prints.resize(readers);
  std::vector<std::thread> threads;
  threads.reserve(readers);
  for (std::size_t i = 0; i < readers; ++i)
    threads.emplace_back(Reader, std::cref(db), side, std::cref(ranges), std::cref(classes), std::ref(shared), i);
  auto finish = [&] {
    {
      std::unique_lock lock(shared.mutex);
      shared.stop = true;
      shared.changed.notify_all();
    }
    for (auto& thread : threads) thread.join();
  };
  bool agree = true;
  {
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] { return shared.ready == readers; });
    for (const auto& each : shared.prints) agree = agree && each == print;
    if (agree) shared.go = true;
    shared.changed.notify_all();
  }
  if (!agree) {
    // A reader could not open the file, or an import committed in between:
    // this connection alone reads what its transaction sees.
    finish();
    ReadSerially(db, side, ranges, classes, cell);
    return;
  }
  try {
    while (true) {
      Block block;
      {
        std::unique_lock lock(shared.mutex);
        shared.changed.wait(lock, [&] { return !shared.blocks.empty() || shared.done == readers; });
        if (shared.blocks.empty()) break;
        block = std::move(shared.blocks.front());
        shared.blocks.pop_front();
        shared.changed.notify_all();
      }
      for (const Count& c : block) cell(c.call, c.cls, c.spots);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (shared.error) std::rethrow_exception(shared.error);
}

}  // namespace dxtally::history::views
