/*
 * Encodes and adds packed counts, and lends both operations to SQL. The C++ functions work on
 * key-ordered pairs; the callbacks below them turn SQLite values into byte views, call the same
 * code and hand the bytes back, so C++ and SQL produce one format. Exceptions from failed
 * allocations are turned into SQLite errors, as they must not pass through SQLite's C code.
 */
#include "history/store/packed_counts.h"

#include <algorithm>
#include <new>

namespace dxtally::history::store {

namespace {

// Writes low bits first: 300 becomes 0xAC (its low 7 bits, 44, with the high bit set) and then
// 0x02. A negative number, cast to unsigned, takes ten bytes.
void Put(std::string& packed, std::uint64_t value) {
  while (value >= 0x80) {
    packed += static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  packed += static_cast<char>(value);
}

ClassCounts Unpack(std::string_view packed) {
  ClassCounts counts;
  ForEachPackedCount(packed, [&counts](std::int64_t key, std::int64_t spots) { counts.emplace_back(key, spots); });
  return counts;
}

// SQL NULL and an empty blob both give an empty view, so NULL adds nothing. The view borrows
// SQLite's memory and must not outlive the callback.
std::string_view BlobOf(sqlite3_value* value) {
  const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
  return {bytes == nullptr ? "" : bytes, static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

void ResultBlob(sqlite3_context* context, const std::string& packed) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, as the string is gone once the callback returns.
  sqlite3_result_blob64(context, packed.data(), packed.size(), SQLITE_TRANSIENT);
}

void AddCounts(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
  try {
    ResultBlob(context, AddPackedCounts(BlobOf(values[0]), BlobOf(values[1])));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

// The aggregate's rows so far; SQLite hands over zeroed room for a pointer.
struct PackState {
  // A pointer, because SQLite frees its aggregate memory without running destructors; PackFinal
  // deletes the vector.
  ClassCounts* rows;
};

void PackStep(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
  auto* state = static_cast<PackState*>(sqlite3_aggregate_context(context, sizeof(PackState)));
  if (state == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  try {
    if (state->rows == nullptr) state->rows = new ClassCounts;
    state->rows->emplace_back(sqlite3_value_int64(values[0]), sqlite3_value_int64(values[1]));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

void PackFinal(sqlite3_context* context) {
  // Size 0 allocates nothing: a group without rows gets null here and ends as an empty blob.
  auto* state = static_cast<PackState*>(sqlite3_aggregate_context(context, 0));
  ClassCounts* rows = state == nullptr ? nullptr : state->rows;
  try {
    ClassCounts summed;
    if (rows != nullptr) {
      // Sorting brings equal keys together and gives the key order that packing needs: (9,2),
      // (3,1), (9,5) become (3,1), (9,7).
      std::sort(rows->begin(), rows->end());
      for (const auto& [key, spots] : *rows) {
        if (!summed.empty() && summed.back().first == key) {
          summed.back().second += spots;
        } else {
          summed.emplace_back(key, spots);
        }
      }
    }
    ResultBlob(context, PackCounts(summed));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
  // Outside the try block, so the rows are freed after a failed allocation too.
  delete rows;
}

}  // namespace

std::string PackCounts(const ClassCounts& counts) {
  std::string packed;
  packed.reserve(counts.size() * 3);
  for (const auto& [key, spots] : counts) {
    Put(packed, static_cast<std::uint64_t>(key));
    Put(packed, static_cast<std::uint64_t>(spots));
  }
  return packed;
}

// Merges two key-ordered lists in one pass; input out of order would leave equal keys unadded.
std::string AddPackedCounts(std::string_view a, std::string_view b) {
  const ClassCounts left = Unpack(a);
  const ClassCounts right = Unpack(b);
  std::string packed;
  packed.reserve(a.size() + b.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < left.size() || j < right.size()) {
    // The end of each list is tested before its element is read.
    if (j == right.size() || (i < left.size() && left[i].first < right[j].first)) {
      Put(packed, static_cast<std::uint64_t>(left[i].first));
      Put(packed, static_cast<std::uint64_t>(left[i].second));
      ++i;
    } else if (i == left.size() || right[j].first < left[i].first) {
      Put(packed, static_cast<std::uint64_t>(right[j].first));
      Put(packed, static_cast<std::uint64_t>(right[j].second));
      ++j;
    } else {
      Put(packed, static_cast<std::uint64_t>(left[i].first));
      Put(packed, static_cast<std::uint64_t>(left[i].second + right[j].second));
      ++i;
      ++j;
    }
  }
  return packed;
}

// SQLite registers functions per connection, so each connection whose statements name them needs
// this call.
void AddPackedCountFunctions(const Database& db) {
  sqlite3* handle = db.handle.get();
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  Check(db, sqlite3_create_function_v2(handle, "dxtally_add_counts", 2, kFlags, nullptr, &AddCounts, nullptr, nullptr,
                                       nullptr));
  Check(db, sqlite3_create_function_v2(handle, "dxtally_pack_counts", 2, kFlags, nullptr, nullptr, &PackStep,
                                       &PackFinal, nullptr));
}

}  // namespace dxtally::history::store
