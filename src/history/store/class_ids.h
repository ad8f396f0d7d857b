#pragma once

// The ids of classes and calls (version 2 of the schema keeps counts by id)
// and of a day's comments (version 6 keeps each once a day), looked up once
// and then remembered for the import.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "history/plan/plan.h"
#include "history/store/database.h"
#include "history/store/text_ids.h"

namespace dxtally::history::store {

struct ClassKey {
  std::string band;
  std::string mode;
  std::string legacyBand;
  std::string legacyMode;
  bool skimmer = false;
  std::int32_t planVersion = 0;
  bool operator==(const ClassKey&) const = default;
};

// A class as a spot names it, looked up without copying its names.
struct ClassKeyView {
  std::string_view band;
  std::string_view mode;
  std::string_view legacyBand;
  std::string_view legacyMode;
  bool skimmer = false;
  std::int32_t planVersion = 0;
};

struct ClassKeyHash {
  using is_transparent = void;  // NOLINT(readability-identifier-naming): the name the standard looks for
  std::size_t operator()(const ClassKey& key) const;
  std::size_t operator()(const ClassKeyView& key) const;
};

struct ClassKeyEqual {
  using is_transparent = void;  // NOLINT(readability-identifier-naming): the name the standard looks for
  bool operator()(const ClassKey& a, const ClassKey& b) const { return a == b; }
  bool operator()(const ClassKeyView& a, const ClassKey& b) const;
  bool operator()(const ClassKey& a, const ClassKeyView& b) const { return (*this)(b, a); }
};

// The class ids of one pair of plans by their indices: a spot's class costs
// an index into `ids`, not a hash of its names. -1 where not looked up yet.
struct ClassTable {
  const plan::Plan* current = nullptr;
  const plan::Plan* legacy = nullptr;
  std::int32_t planVersion = 0;
  std::vector<std::int64_t> ids;
};

// Ids met in committed transactions. A rolled-back transaction may have made
// ids that no longer exist, so a failure forgets them all.
struct IdCache {
  std::unordered_map<ClassKey, std::int64_t, ClassKeyHash, ClassKeyEqual> classes;
  ClassTable byIndex;
  TextIds calls;
  // The comments of one UTC day, `commentDay`.
  TextIds comments;
  std::int64_t commentDay = -1;
  Statement insertClass;
  Statement findComment;
  Statement insertComment;
  Statement findCall;
  Statement insertCall;
  // Of the calls looked up in the store, those it made and those it knew.
  std::int64_t callsMade = 0;
  std::int64_t callsFound = 0;
};

// Forgets every id (after a rollback).
void Forget(IdCache& cache);

// Forgets the comments' ids (after retention deleted those of some days).
void ForgetComments(IdCache& cache);

// The id of a class or call, made where it is new; within a transaction.
std::int64_t ClassId(const Database& db, IdCache& cache, const ClassKeyView& key);
// The same by the plans' indices; the class's names are those the plans give.
std::int64_t ClassId(const Database& db, IdCache& cache, const plan::PlanIndex& current, const plan::PlanIndex& legacy,
                     bool skimmer, std::int32_t planVersion);
std::int64_t CallId(const Database& db, IdCache& cache, const TextKey& call);
// The id of `comment` among those of UTC day number `day` (time / 86400).
std::int64_t CommentId(const Database& db, IdCache& cache, std::int64_t day, const TextKey& comment);

}  // namespace dxtally::history::store
