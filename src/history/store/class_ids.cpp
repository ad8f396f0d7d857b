#include "history/store/class_ids.h"

#include <optional>
#include <string>

namespace dxtally::history::store {

namespace {

// A few busy days of calls (a day of the generated history names some
// 27,000) in 4 MiB of slots: more would cost memory for few lookups saved.
constexpr std::size_t kCallsRemembered = 90000;
// A day of a skimmer's comments are a few thousand; one a spot (FT8's
// offsets) would be too many to keep.
constexpr std::size_t kCommentsRemembered = 50000;

// Every band of a plan and "out" first (BandName names any index outside the
// plan's bands "out").
std::size_t BandSlot(const plan::Plan& plan, std::int16_t band) {
  return band < 0 || static_cast<std::size_t>(band) >= plan.bands.size() ? 0 : static_cast<std::size_t>(band) + 1;
}

constexpr std::size_t kModes = static_cast<std::size_t>(Mode::kNone) + 1;

}  // namespace

std::size_t ClassKeyHash::operator()(const ClassKeyView& key) const {
  const std::hash<std::string_view> text;
  std::size_t hash = text(key.band);
  for (const std::string_view part : {key.mode, key.legacyBand, key.legacyMode}) hash = hash * 31 + text(part);
  return hash * 31 + static_cast<std::size_t>(key.planVersion) * 2 + (key.skimmer ? 1 : 0);
}

std::size_t ClassKeyHash::operator()(const ClassKey& key) const {
  return (*this)(ClassKeyView{key.band, key.mode, key.legacyBand, key.legacyMode, key.skimmer, key.planVersion});
}

bool ClassKeyEqual::operator()(const ClassKeyView& a, const ClassKey& b) const {
  return a.band == b.band && a.mode == b.mode && a.legacyBand == b.legacyBand && a.legacyMode == b.legacyMode &&
         a.skimmer == b.skimmer && a.planVersion == b.planVersion;
}

std::int64_t ClassId(const Database& db, IdCache& cache, const ClassKeyView& key) {
  if (const auto found = cache.classes.find(key); found != cache.classes.end()) return found->second;
  if (!cache.insertClass) {
    cache.insertClass = Prepare(db,
                                "INSERT INTO class (band, mode, legacy_band, legacy_mode, skimmer, plan_version) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO UPDATE SET band = band "
                                "RETURNING id");
  }
  sqlite3_stmt* insert = cache.insertClass.get();
  BindText(db, insert, 1, key.band);
  BindText(db, insert, 2, key.mode);
  BindText(db, insert, 3, key.legacyBand);
  BindText(db, insert, 4, key.legacyMode);
  Bind(db, insert, 5, std::int64_t{key.skimmer ? 1 : 0});
  Bind(db, insert, 6, std::int64_t{key.planVersion});
  std::int64_t id = 0;
  if (Step(db, insert)) id = sqlite3_column_int64(insert, 0);
  while (Step(db, insert)) {
  }
  cache.classes.emplace(ClassKey{std::string(key.band), std::string(key.mode), std::string(key.legacyBand),
                                 std::string(key.legacyMode), key.skimmer, key.planVersion},
                        id);
  return id;
}

std::int64_t ClassId(const Database& db, IdCache& cache, const plan::PlanIndex& current, const plan::PlanIndex& legacy,
                     bool skimmer, std::int32_t planVersion) {
  ClassTable& table = cache.byIndex;
  if (table.current != current.plan || table.legacy != legacy.plan || table.planVersion != planVersion ||
      table.ids.empty()) {
    table.current = current.plan;
    table.legacy = legacy.plan;
    table.planVersion = planVersion;
    table.ids.assign((current.plan->bands.size() + 1) * kModes * (legacy.plan->bands.size() + 1) * kModes * 2, -1);
  }
  std::size_t slot = BandSlot(*current.plan, current.band);
  slot = slot * kModes + static_cast<std::size_t>(current.mode);
  slot = slot * (legacy.plan->bands.size() + 1) + BandSlot(*legacy.plan, legacy.band);
  slot = slot * kModes + static_cast<std::size_t>(legacy.mode);
  slot = slot * 2 + (skimmer ? 1 : 0);
  std::int64_t& id = table.ids[slot];
  if (id < 0) {
    id = ClassId(
        db, cache,
        ClassKeyView{plan::BandName(*current.plan, current.band), plan::ModeName(current.mode),
                     plan::BandName(*legacy.plan, legacy.band), plan::ModeName(legacy.mode), skimmer, planVersion});
  }
  return id;
}

namespace {

std::optional<std::int64_t> FindCallRow(const Database& db, IdCache& cache, std::string_view call) {
  if (!cache.findCall) cache.findCall = Prepare(db, "SELECT id FROM call WHERE call = ?1");
  sqlite3_stmt* find = cache.findCall.get();
  BindTextInPlace(db, find, 1, call);
  if (!Step(db, find)) return std::nullopt;
  const std::int64_t id = sqlite3_column_int64(find, 0);
  sqlite3_reset(find);
  return id;
}

// A plain insert rather than an upsert that returns its row, which costs
// more where the call is new.
std::optional<std::int64_t> MakeCallRow(const Database& db, IdCache& cache, std::string_view call) {
  if (!cache.insertCall) cache.insertCall = Prepare(db, "INSERT INTO call (call) VALUES (?1) ON CONFLICT DO NOTHING");
  sqlite3_stmt* insert = cache.insertCall.get();
  BindTextInPlace(db, insert, 1, call);
  Step(db, insert);
  if (sqlite3_changes(db.handle.get()) == 0) return std::nullopt;
  return sqlite3_last_insert_rowid(db.handle.get());
}

}  // namespace

std::int64_t CallId(const Database& db, IdCache& cache, const TextKey& call) {
  if (const auto found = FindId(cache.calls, call)) return *found;
  if (cache.calls.size >= kCallsRemembered) Clear(cache.calls);
  // A call the store knows costs one look-up, a new one an insert, and
  // trying the other first costs a b-tree descent: the calls met so far
  // say which to try first (a first import meets mostly new ones, a daily
  // one mostly known).
  const bool newFirst = cache.callsMade > cache.callsFound;
  std::optional<std::int64_t> id = newFirst ? MakeCallRow(db, cache, call.text) : FindCallRow(db, cache, call.text);
  const bool made = newFirst == id.has_value();
  if (!id) id = newFirst ? FindCallRow(db, cache, call.text) : MakeCallRow(db, cache, call.text);
  if (!id) throw base::Failure{db.path, "damaged (the call " + std::string(call.text) + " neither found nor added)"};
  ++(made ? cache.callsMade : cache.callsFound);
  AddId(cache.calls, call, *id);
  return *id;
}

std::int64_t CommentId(const Database& db, IdCache& cache, std::int64_t day, const TextKey& comment) {
  if (day != cache.commentDay || cache.comments.size >= kCommentsRemembered) {
    Clear(cache.comments);
    cache.commentDay = day;
  }
  if (const auto found = FindId(cache.comments, comment)) return *found;
  if (!cache.findComment) cache.findComment = Prepare(db, "SELECT id FROM comment WHERE day = ?1 AND bytes = ?2");
  sqlite3_stmt* find = cache.findComment.get();
  Bind(db, find, 1, day);
  BindBlobInPlace(db, find, 2, comment.text);
  std::int64_t id = 0;
  if (Step(db, find)) {
    id = sqlite3_column_int64(find, 0);
    sqlite3_reset(find);
  } else {
    if (!cache.insertComment) cache.insertComment = Prepare(db, "INSERT INTO comment (day, bytes) VALUES (?1, ?2)");
    sqlite3_stmt* insert = cache.insertComment.get();
    Bind(db, insert, 1, day);
    BindBlobInPlace(db, insert, 2, comment.text);
    Step(db, insert);
    id = sqlite3_last_insert_rowid(db.handle.get());
  }
  AddId(cache.comments, comment, id);
  return id;
}

void ForgetComments(IdCache& cache) {
  Clear(cache.comments);
  cache.commentDay = -1;
}

void Forget(IdCache& cache) {
  cache.classes.clear();
  cache.byIndex.ids.clear();
  Clear(cache.calls);
  ForgetComments(cache);
}

}  // namespace dxtally::history::store
