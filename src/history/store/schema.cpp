#include "history/store/schema.h"

#include <array>

namespace dxtally::history::store {

namespace {

// Version 1. Calls are ASCII upper case; band labels and mode names are as the
// plans print them ("20m", "out", "FT8"; a spot in no band has the mode
// "-"). Times are UTC seconds since 1970; an hour or a day is the UTC
// second at its start.
//
// Each kept spot and each count row holds its class under both built-in plans
// at once (band, mode: the 2026 plan; legacy_band, legacy_mode: the node run's
// plan), so a view picks the pair of columns of its plan instead of the store
// keeping a row per plan. plan_version is the version of the 2026 plan that
// gave band and mode; the legacy plan has one version.
constexpr std::string_view kVersion1 = R"sql(
-- A file or stream that spots were read from. A view may ask where spots came
-- from and when each source was last read.
--   fingerprint: the first min(size, 1024) bytes of the file as read last
--     time; a file whose first bytes differ is another file under the same
--     name (a rotated log) and is read from its start.
--   size: its size in bytes when last read.
--   position: the byte after the last complete line read (a dx.dat: the byte
--     after the last whole record); the next import starts there.
--   line: the number of lines before position, so line numbers in messages
--     go on where they stopped.
--   state: what a reader carries from one import to the next (the date of
--     the last telnet line), opaque to the store.
CREATE TABLE source (
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  format INTEGER NOT NULL,
  fingerprint BLOB NOT NULL,
  size INTEGER NOT NULL,
  position INTEGER NOT NULL,
  line INTEGER NOT NULL,
  state BLOB NOT NULL DEFAULT x'',
  imported INTEGER NOT NULL
);

-- One run of `dxtally import`. finished is NULL for a run that is going on or
-- was stopped. A view may ask for the totals of all runs (lines_read and
-- rejected only ever grow, so they make counters) and the finish time of the
-- last run that succeeded.
CREATE TABLE import (
  id INTEGER PRIMARY KEY,
  started INTEGER NOT NULL,
  finished INTEGER,
  files INTEGER NOT NULL DEFAULT 0,
  lines_read INTEGER NOT NULL DEFAULT 0,
  spots_added INTEGER NOT NULL DEFAULT 0,
  duplicates INTEGER NOT NULL DEFAULT 0,
  rejected INTEGER NOT NULL DEFAULT 0,
  skipped INTEGER NOT NULL DEFAULT 0
);

-- The built-in plans' versions that classified the kept spots. A 2026 plan of
-- another version re-classifies every kept spot.
CREATE TABLE plan (
  name TEXT PRIMARY KEY,
  version INTEGER NOT NULL
) WITHOUT ROWID;

-- Every spot of the retention window (by default the 31 days before the
-- newest spot; whole UTC days). A view may list spots of that window; counts
-- over any period come from the count tables below, never from here.
--   time: when it was spotted; for a dx.dat record, which holds no time, the
--     time of the import that read it.
--   format: 0 DXSpider spot file, 1 telnet lines, 2 RBN archive, 3 the node's
--     dx.dat.
--   position: the line number in its source, or a dx.dat record's byte offset.
--   comment: the bytes as the source holds them.
--   source_mode: the source's own mode text (an RBN spot's), kept so that a
--     new plan version classifies the spot as a reader would.
-- A spot is one spot whatever its source: the same minute, spotter, DX call
-- and frequency to 0.1 kHz count once (spot_once). dx.dat records hold no
-- time nor DX call, so they are one per source and offset, and never merged
-- with other sources (spot_node_record).
CREATE TABLE spot (
  id INTEGER PRIMARY KEY,
  time INTEGER NOT NULL,
  frequency REAL NOT NULL,
  dx TEXT NOT NULL,
  spotter TEXT NOT NULL,
  comment BLOB NOT NULL,
  source_mode TEXT NOT NULL,
  format INTEGER NOT NULL,
  source INTEGER NOT NULL REFERENCES source (id),
  position INTEGER NOT NULL,
  skimmer INTEGER NOT NULL,
  band TEXT NOT NULL,
  mode TEXT NOT NULL,
  legacy_band TEXT NOT NULL,
  legacy_mode TEXT NOT NULL,
  plan_version INTEGER NOT NULL
);
-- Also the index by time: `WHERE format <> 3 AND time / 60 < ?` uses it.
CREATE UNIQUE INDEX spot_once ON spot (time / 60, spotter, dx, CAST(round(frequency * 10) AS INTEGER))
  WHERE format <> 3;
CREATE UNIQUE INDEX spot_node_record ON spot (source, position) WHERE format = 3;

-- Kept for ever. Spots per UTC hour, band and mode (both plans) and kind
-- (skimmer 1, person 0). A view sums it for bands, hours and days over any
-- period, by person or skimmer: `SELECT band, mode, sum(spots) ... WHERE hour
-- >= ? AND hour < ? GROUP BY band, mode` (legacy_band, legacy_mode for the
-- legacy plan). Rows of different plan_version may share an hour: sum them.
CREATE TABLE hour_counts (
  hour INTEGER NOT NULL,
  band TEXT NOT NULL,
  mode TEXT NOT NULL,
  legacy_band TEXT NOT NULL,
  legacy_mode TEXT NOT NULL,
  skimmer INTEGER NOT NULL,
  plan_version INTEGER NOT NULL,
  spots INTEGER NOT NULL,
  PRIMARY KEY (hour, band, mode, legacy_band, legacy_mode, skimmer, plan_version)
) WITHOUT ROWID;

-- Kept for ever. Spots per UTC day, spotter, band, mode and kind: the top
-- spotters (overall or on one band) and the spotter side of continents.
CREATE TABLE day_spotter_counts (
  day INTEGER NOT NULL,
  spotter TEXT NOT NULL,
  band TEXT NOT NULL,
  mode TEXT NOT NULL,
  legacy_band TEXT NOT NULL,
  legacy_mode TEXT NOT NULL,
  skimmer INTEGER NOT NULL,
  plan_version INTEGER NOT NULL,
  spots INTEGER NOT NULL,
  PRIMARY KEY (day, spotter, band, mode, legacy_band, legacy_mode, skimmer, plan_version)
) WITHOUT ROWID;

-- Kept for ever. Spots per UTC day, DX call, band, mode and kind: the most
-- spotted DX calls with their bands and modes, and the DX side of continents.
-- A dx.dat record has no DX call (dx is '').
CREATE TABLE day_dx_counts (
  day INTEGER NOT NULL,
  dx TEXT NOT NULL,
  band TEXT NOT NULL,
  mode TEXT NOT NULL,
  legacy_band TEXT NOT NULL,
  legacy_mode TEXT NOT NULL,
  skimmer INTEGER NOT NULL,
  plan_version INTEGER NOT NULL,
  spots INTEGER NOT NULL,
  PRIMARY KEY (day, dx, band, mode, legacy_band, legacy_mode, skimmer, plan_version)
) WITHOUT ROWID;
)sql";

// Version 2: the same facts in less room. A spot's class (its band and mode
// under both plans, its kind and the 2026 plan's version) is a row of
// `class`, and calls are rows of `call`, so that a count row is four small
// integers and a kept spot's key (minute, spotter, DX call, frequency) is
// four numbers. The count tables and the spot's class columns
// of version 1 remain as views of the same names and columns, which is what
// a view of the statistics reads; the *_class_counts tables are there for a
// query that wants to group by class id first.
constexpr std::string_view kVersion2 = R"sql(
-- Every class a spot or a count has had. A view may list a plan's bands and
-- modes from it, or join a count table's class to it.
CREATE TABLE class (
  id INTEGER PRIMARY KEY,
  band TEXT NOT NULL,
  mode TEXT NOT NULL,
  legacy_band TEXT NOT NULL,
  legacy_mode TEXT NOT NULL,
  skimmer INTEGER NOT NULL,
  plan_version INTEGER NOT NULL,
  UNIQUE (band, mode, legacy_band, legacy_mode, skimmer, plan_version)
);

-- Every spotter and DX call the kept spots and the count tables name.
CREATE TABLE call (
  id INTEGER PRIMARY KEY,
  call TEXT NOT NULL UNIQUE
);

INSERT INTO class (band, mode, legacy_band, legacy_mode, skimmer, plan_version)
  SELECT band, mode, legacy_band, legacy_mode, skimmer, plan_version FROM hour_counts
  UNION SELECT band, mode, legacy_band, legacy_mode, skimmer, plan_version FROM day_spotter_counts
  UNION SELECT band, mode, legacy_band, legacy_mode, skimmer, plan_version FROM day_dx_counts
  UNION SELECT band, mode, legacy_band, legacy_mode, skimmer, plan_version FROM spot;
INSERT INTO call (call)
  SELECT spotter FROM day_spotter_counts UNION SELECT dx FROM day_dx_counts
  UNION SELECT spotter FROM spot UNION SELECT dx FROM spot;

-- Kept for ever: spots per UTC hour and class (see hour_counts).
CREATE TABLE hour_class_counts (
  hour INTEGER NOT NULL,
  class INTEGER NOT NULL REFERENCES class (id),
  spots INTEGER NOT NULL,
  PRIMARY KEY (hour, class)
) WITHOUT ROWID;

-- Kept for ever: spots per UTC day, spotter and class (see day_spotter_counts).
CREATE TABLE day_spotter_class_counts (
  day INTEGER NOT NULL,
  spotter INTEGER NOT NULL REFERENCES call (id),
  class INTEGER NOT NULL REFERENCES class (id),
  spots INTEGER NOT NULL,
  PRIMARY KEY (day, spotter, class)
) WITHOUT ROWID;

-- Kept for ever: spots per UTC day, DX call and class (see day_dx_counts).
CREATE TABLE day_dx_class_counts (
  day INTEGER NOT NULL,
  dx INTEGER NOT NULL REFERENCES call (id),
  class INTEGER NOT NULL REFERENCES class (id),
  spots INTEGER NOT NULL,
  PRIMARY KEY (day, dx, class)
) WITHOUT ROWID;

INSERT INTO hour_class_counts
  SELECT hour, class.id, spots FROM hour_counts
  JOIN class USING (band, mode, legacy_band, legacy_mode, skimmer, plan_version);
INSERT INTO day_spotter_class_counts
  SELECT day, call.id, class.id, spots FROM day_spotter_counts
  JOIN call ON call.call = day_spotter_counts.spotter
  JOIN class USING (band, mode, legacy_band, legacy_mode, skimmer, plan_version);
INSERT INTO day_dx_class_counts
  SELECT day, call.id, class.id, spots FROM day_dx_counts
  JOIN call ON call.call = day_dx_counts.dx
  JOIN class USING (band, mode, legacy_band, legacy_mode, skimmer, plan_version);
DROP TABLE hour_counts;
DROP TABLE day_spotter_counts;
DROP TABLE day_dx_counts;

-- The kept spots, with their calls as rows of `call` and their class as a
-- row of `class`.
CREATE TABLE spot_row (
  id INTEGER PRIMARY KEY,
  time INTEGER NOT NULL,
  frequency REAL NOT NULL,
  dx INTEGER NOT NULL REFERENCES call (id),
  spotter INTEGER NOT NULL REFERENCES call (id),
  comment BLOB NOT NULL,
  source_mode TEXT NOT NULL,
  format INTEGER NOT NULL,
  source INTEGER NOT NULL REFERENCES source (id),
  position INTEGER NOT NULL,
  class INTEGER NOT NULL REFERENCES class (id)
);
INSERT INTO spot_row
  SELECT spot.id, time, frequency, dx_call.id, spotter_call.id, comment, source_mode, format, source, position,
         class.id
  FROM spot JOIN call AS dx_call ON dx_call.call = spot.dx JOIN call AS spotter_call ON spotter_call.call = spot.spotter
  JOIN class USING (band, mode, legacy_band, legacy_mode, skimmer, plan_version);
DROP TABLE spot;
CREATE UNIQUE INDEX spot_once ON spot_row (time / 60, spotter, dx, CAST(round(frequency * 10) AS INTEGER))
  WHERE format <> 3;
CREATE UNIQUE INDEX spot_node_record ON spot_row (source, position) WHERE format = 3;

-- The names and columns of version 1, which views read.
CREATE VIEW spot AS
  SELECT spot_row.id AS id, time, frequency, dx_call.call AS dx, spotter_call.call AS spotter, comment, source_mode,
         format, source, position, skimmer, band, mode, legacy_band, legacy_mode, plan_version
  FROM spot_row JOIN class ON class.id = spot_row.class JOIN call AS dx_call ON dx_call.id = spot_row.dx
  JOIN call AS spotter_call ON spotter_call.id = spot_row.spotter;
CREATE VIEW hour_counts AS
  SELECT hour, band, mode, legacy_band, legacy_mode, skimmer, plan_version, spots
  FROM hour_class_counts JOIN class ON class.id = hour_class_counts.class;
CREATE VIEW day_spotter_counts AS
  SELECT day, call.call AS spotter, band, mode, legacy_band, legacy_mode, skimmer, plan_version, spots
  FROM day_spotter_class_counts JOIN class ON class.id = day_spotter_class_counts.class
  JOIN call ON call.id = day_spotter_class_counts.spotter;
CREATE VIEW day_dx_counts AS
  SELECT day, call.call AS dx, band, mode, legacy_band, legacy_mode, skimmer, plan_version, spots
  FROM day_dx_class_counts JOIN class ON class.id = day_dx_class_counts.class
  JOIN call ON call.id = day_dx_class_counts.dx;
)sql";

// Version 3: spots per calendar month (UTC) and spotter or DX call, so that
// a view of a long period reads a row per call and month rather than a row
// per call, class and day. A month is rolled up (its day rows summed) once a
// later month has counts, and noted in rolled_month; spots of a rolled-up
// month imported afterwards go to its month rows as well as its day rows. A
// view reads the month rows of the rolled-up months its period covers whole
// and the day rows of the other days: both give the same sums.
//   counts: the call's spots of the month by class, as (class, spots) pairs
//     in class order, each number a varint (7 bits a byte, low bits first,
//     the high bit set on every byte but its last).
constexpr std::string_view kVersion3 = R"sql(
CREATE TABLE rolled_month (
  month INTEGER PRIMARY KEY
);

CREATE TABLE month_spotter_counts (
  month INTEGER NOT NULL,
  spotter INTEGER NOT NULL REFERENCES call (id),
  counts BLOB NOT NULL,
  PRIMARY KEY (month, spotter)
) WITHOUT ROWID;

CREATE TABLE month_dx_counts (
  month INTEGER NOT NULL,
  dx INTEGER NOT NULL REFERENCES call (id),
  counts BLOB NOT NULL,
  PRIMARY KEY (month, dx)
) WITHOUT ROWID;
)sql";

// Version 4: a spot counts once also where one source names its spotter with
// the skimmer suffix "-#" (a telnet relay of the Reverse Beacon Network:
// "OK1FCJ-#") and another without (the RBN's archive: "OK1FCJ"). The once-key
// compares once_spotter, the call of the spotter without a final "-#";
// spotter keeps the call as the source gave it.
//   once_spotter: the id in `call` of that call; NULL for a dx.dat record,
//     and for a spot that a kept spot of an earlier id already matched when
//     the store was brought to this version (both were counted then, and
//     stay counted; a spot imported later matches the earlier one).
constexpr std::string_view kVersion4 = R"sql(
ALTER TABLE spot_row ADD COLUMN once_spotter INTEGER REFERENCES call (id);
INSERT OR IGNORE INTO call (call)
  SELECT substr(call, 1, length(call) - 2) FROM call WHERE substr(call, -2) = '-#';
UPDATE spot_row SET once_spotter = (
  SELECT bare.id FROM call AS given JOIN call AS bare
    ON bare.call = CASE WHEN substr(given.call, -2) = '-#' THEN substr(given.call, 1, length(given.call) - 2)
                        ELSE given.call END
  WHERE given.id = spot_row.spotter)
  WHERE format <> 3;
CREATE INDEX spot_once_step ON spot_row (time / 60, once_spotter, dx, CAST(round(frequency * 10) AS INTEGER))
  WHERE format <> 3;
UPDATE spot_row SET once_spotter = NULL
  WHERE format <> 3 AND EXISTS (
    SELECT 1 FROM spot_row AS earlier
    WHERE earlier.format <> 3 AND earlier.time / 60 = spot_row.time / 60
      AND earlier.once_spotter = spot_row.once_spotter AND earlier.dx = spot_row.dx
      AND CAST(round(earlier.frequency * 10) AS INTEGER) = CAST(round(spot_row.frequency * 10) AS INTEGER)
      AND earlier.id < spot_row.id);
DROP INDEX spot_once_step;
DROP INDEX spot_once;
CREATE UNIQUE INDEX spot_once ON spot_row (time / 60, once_spotter, dx, CAST(round(frequency * 10) AS INTEGER))
  WHERE format <> 3;
)sql";

// Version 5: what tells a source's file from another under the same name
// without trusting its first bytes, which a rotated log shares with the old
// one (the node's login banner):
//   tail: the min(position, 1024) bytes just before position as read last
//     time; a file whose bytes there differ, or that ends before position,
//     is another file and is read from its start. Empty in a row noted
//     before this version, which the fingerprint checks once more.
//   device, inode: the file's identity when last read; a compressed file of
//     the same identity and size is not read again.
constexpr std::string_view kVersion5 = R"sql(
ALTER TABLE source ADD COLUMN tail BLOB NOT NULL DEFAULT x'';
ALTER TABLE source ADD COLUMN device INTEGER NOT NULL DEFAULT 0;
ALTER TABLE source ADD COLUMN inode INTEGER NOT NULL DEFAULT 0;
)sql";

// Version 6: the kept spots in less room and one b-tree. A spot of a timed
// source is a row of kept_spot whose key is its once-key itself, so the
// table is its own index (no rowid, no second tree to keep in step), and
// holds its numbers as small integers; dx.dat records, which have no
// once-key, are rows of node_spot by source and offset. `spot` keeps the
// columns of version 1 (without id) for a query that wants the texts.
//   minute, second: the spot's time, time / 60 and time % 60.
//   frequency: in units of 0.1 kHz, the once-key's own precision.
//   spotter: the id in `call` of the spotter as the source gave it, NULL
//     where that is once_spotter (all but the spotters with "-#").
//   line: the spot's line number in its source.
//   comment: the id in `comment` of its comment, which is kept once a UTC
//     day however many spots of that day give it (spotters and skimmers
//     say the same few things: "CW 12 dB 25 WPM CQ", "up 5", none at all),
//     and goes with the day's spots when retention deletes them.
// A spot that version 4 left without once_spotter (a second of two spots
// that became one) is not carried over: its first is, and its counts stay.
constexpr std::string_view kVersion6 = R"sql(
CREATE TABLE comment (
  id INTEGER PRIMARY KEY,
  day INTEGER NOT NULL,
  bytes BLOB NOT NULL,
  UNIQUE (day, bytes)
);

CREATE TABLE kept_spot (
  minute INTEGER NOT NULL,
  once_spotter INTEGER NOT NULL REFERENCES call (id),
  dx INTEGER NOT NULL REFERENCES call (id),
  frequency INTEGER NOT NULL,
  second INTEGER NOT NULL,
  spotter INTEGER REFERENCES call (id),
  class INTEGER NOT NULL REFERENCES class (id),
  source INTEGER NOT NULL REFERENCES source (id),
  line INTEGER NOT NULL,
  format INTEGER NOT NULL,
  source_mode TEXT NOT NULL,
  comment INTEGER NOT NULL REFERENCES comment (id),
  PRIMARY KEY (minute, once_spotter, dx, frequency)
) WITHOUT ROWID;

CREATE TABLE node_spot (
  source INTEGER NOT NULL REFERENCES source (id),
  offset INTEGER NOT NULL,
  time INTEGER NOT NULL,
  frequency INTEGER NOT NULL,
  spotter INTEGER NOT NULL REFERENCES call (id),
  class INTEGER NOT NULL REFERENCES class (id),
  comment BLOB NOT NULL,
  PRIMARY KEY (source, offset)
) WITHOUT ROWID;

INSERT INTO comment (day, bytes)
  SELECT DISTINCT time / 86400, comment FROM spot_row WHERE format <> 3 AND once_spotter IS NOT NULL;
INSERT OR IGNORE INTO kept_spot
  SELECT time / 60, once_spotter, dx, CAST(round(frequency * 10) AS INTEGER), time % 60, NULLIF(spotter, once_spotter),
         class, source, position, format, source_mode,
         (SELECT id FROM comment WHERE day = time / 86400 AND bytes = spot_row.comment)
  FROM spot_row WHERE format <> 3 AND once_spotter IS NOT NULL
  ORDER BY time / 60, once_spotter, dx, CAST(round(frequency * 10) AS INTEGER), id;
INSERT INTO node_spot
  SELECT source, position, time, CAST(round(frequency * 10) AS INTEGER), spotter, class, comment
  FROM spot_row WHERE format = 3 ORDER BY source, position;
DROP VIEW spot;
DROP TABLE spot_row;

CREATE VIEW spot AS
  SELECT minute * 60 + second AS time, kept_spot.frequency / 10.0 AS frequency, dx_call.call AS dx,
         spotter_call.call AS spotter, comment.bytes AS comment, source_mode, format, source, line AS position, skimmer,
         band, mode, legacy_band, legacy_mode, plan_version
  FROM kept_spot JOIN class ON class.id = kept_spot.class JOIN call AS dx_call ON dx_call.id = kept_spot.dx
  JOIN call AS spotter_call ON spotter_call.id = coalesce(kept_spot.spotter, kept_spot.once_spotter)
  JOIN comment ON comment.id = kept_spot.comment
  UNION ALL
  SELECT time, node_spot.frequency / 10.0, '', call.call, comment, '', 3, source, offset, skimmer, band, mode,
         legacy_band, legacy_mode, plan_version
  FROM node_spot JOIN class ON class.id = node_spot.class JOIN call ON call.id = node_spot.spotter;
)sql";

// Version 7: spots by path, the spotter's continent to the DX's, by UTC hour
// and class, as the country file given to the import placed the calls
// (store/path_counts.h). Kept for ever, as hour_class_counts are. The first
// import with a country file counts the kept spots into it, so the path
// counts begin with the oldest kept day then: a view reads where they begin
// from min(hour). The key leads with the path, so that a view of one path
// reads that path's rows only, and one of every path seeks each path's
// hours of its period.
//   spotter_continent, dx_continent: 0 AF, 1 AN, 2 AS, 3 EU, 4 NA, 5 OC,
//     6 SA, 7 a call the country file does not place (a dx.dat record's
//     missing DX call among them).
// path_missed_counts: spots by UTC hour that an import without a country
// file added after the path counts began, which the path counts lack.
constexpr std::string_view kVersion7 = R"sql(
CREATE TABLE path_class_counts (
  hour INTEGER NOT NULL,
  spotter_continent INTEGER NOT NULL,
  dx_continent INTEGER NOT NULL,
  class INTEGER NOT NULL REFERENCES class (id),
  spots INTEGER NOT NULL,
  PRIMARY KEY (spotter_continent, dx_continent, hour, class)
) WITHOUT ROWID;

CREATE TABLE path_missed_counts (
  hour INTEGER PRIMARY KEY,
  spots INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

// Version 8: the hour counts and the path counts as one row a UTC day (and
// path), so that a view of a year reads 365 rows (a path) rather than some
// 70 an hour. hour_class_counts, hour_counts and path_class_counts stay as
// views of the same names and columns, which unpack the rows in SQL for a
// query that wants them as rows (slowly: a byte a step); the views of the
// statistics read daily_hour_counts and daily_path_counts.
//   day: the UTC second at the day's start.
//   counts: the day's spots by hour of the day and class, packed
//     (store/packed_counts.h): the key is class * 24 + hour of the day, so
//     that it grows with the class ids alone and most keys take two bytes.
// daily_path_counts leads with the path, as path_class_counts did.
constexpr std::string_view kVersion8 = R"sql(
CREATE TABLE daily_hour_counts (
  day INTEGER PRIMARY KEY,
  counts BLOB NOT NULL
);

INSERT INTO daily_hour_counts
  SELECT hour - ((hour % 86400) + 86400) % 86400,
         dxtally_pack_counts(class * 24 + (((hour % 86400) + 86400) % 86400) / 3600, spots)
  FROM hour_class_counts GROUP BY 1 ORDER BY 1;
DROP VIEW hour_counts;
DROP TABLE hour_class_counts;

-- Each pair as (hour, class, spots). The walk reads a byte a step: byte is
-- the one at `at`, value and scale the varint read so far, phase 0 while a
-- key is read and 1 while its spots are.
CREATE VIEW hour_class_counts AS
  WITH RECURSIVE walk (day, counts, at, byte, value, scale, phase, key, spots) AS (
    SELECT day, counts, 1,
           instr('0123456789ABCDEF', substr(hex(substr(counts, 1, 1)), 1, 1)) * 16 +
             instr('0123456789ABCDEF', substr(hex(substr(counts, 1, 1)), 2, 1)) - 17,
           0, 1, 0, NULL, NULL
    FROM daily_hour_counts
    UNION ALL
    SELECT day, counts, at + 1,
           instr('0123456789ABCDEF', substr(hex(substr(counts, at + 1, 1)), 1, 1)) * 16 +
             instr('0123456789ABCDEF', substr(hex(substr(counts, at + 1, 1)), 2, 1)) - 17,
           CASE WHEN byte >= 128 THEN value + (byte - 128) * scale ELSE 0 END,
           CASE WHEN byte >= 128 THEN scale * 128 ELSE 1 END,
           CASE WHEN byte >= 128 THEN phase ELSE 1 - phase END,
           CASE WHEN byte < 128 AND phase = 0 THEN value + byte * scale ELSE key END,
           CASE WHEN byte < 128 AND phase = 1 THEN value + byte * scale END
    FROM walk WHERE at <= length(counts)
  )
  SELECT day + key % 24 * 3600 AS hour, key / 24 AS class, spots FROM walk WHERE spots IS NOT NULL;
CREATE VIEW hour_counts AS
  SELECT hour, band, mode, legacy_band, legacy_mode, skimmer, plan_version, spots
  FROM hour_class_counts JOIN class ON class.id = hour_class_counts.class;

CREATE TABLE daily_path_counts (
  spotter_continent INTEGER NOT NULL,
  dx_continent INTEGER NOT NULL,
  day INTEGER NOT NULL,
  counts BLOB NOT NULL,
  PRIMARY KEY (spotter_continent, dx_continent, day)
) WITHOUT ROWID;

INSERT INTO daily_path_counts
  SELECT spotter_continent, dx_continent, hour - ((hour % 86400) + 86400) % 86400,
         dxtally_pack_counts(class * 24 + (((hour % 86400) + 86400) % 86400) / 3600, spots)
  FROM path_class_counts GROUP BY 1, 2, 3 ORDER BY 1, 2, 3;
DROP TABLE path_class_counts;

-- Each pair as (hour, spotter_continent, dx_continent, class, spots), by the
-- walk of hour_class_counts.
CREATE VIEW path_class_counts AS
  WITH RECURSIVE walk (spotter_continent, dx_continent, day, counts, at, byte, value, scale, phase, key, spots) AS (
    SELECT spotter_continent, dx_continent, day, counts, 1,
           instr('0123456789ABCDEF', substr(hex(substr(counts, 1, 1)), 1, 1)) * 16 +
             instr('0123456789ABCDEF', substr(hex(substr(counts, 1, 1)), 2, 1)) - 17,
           0, 1, 0, NULL, NULL
    FROM daily_path_counts
    UNION ALL
    SELECT spotter_continent, dx_continent, day, counts, at + 1,
           instr('0123456789ABCDEF', substr(hex(substr(counts, at + 1, 1)), 1, 1)) * 16 +
             instr('0123456789ABCDEF', substr(hex(substr(counts, at + 1, 1)), 2, 1)) - 17,
           CASE WHEN byte >= 128 THEN value + (byte - 128) * scale ELSE 0 END,
           CASE WHEN byte >= 128 THEN scale * 128 ELSE 1 END,
           CASE WHEN byte >= 128 THEN phase ELSE 1 - phase END,
           CASE WHEN byte < 128 AND phase = 0 THEN value + byte * scale ELSE key END,
           CASE WHEN byte < 128 AND phase = 1 THEN value + byte * scale END
    FROM walk WHERE at <= length(counts)
  )
  SELECT day + key % 24 * 3600 AS hour, spotter_continent, dx_continent, key / 24 AS class, spots
  FROM walk WHERE spots IS NOT NULL;
)sql";

// Version 9: the day counts by call in the month rows' form, a row per UTC
// day and call whose counts pack that call's spots of the day by class
// (packed_counts.h), rather than a row per day, call and class: a call has a
// few classes a day (a DX call) or dozens (a skimmer), and one key a row
// takes less room than one a class. The views of version 2 over the old
// tables go with them.
constexpr std::string_view kVersion9 = R"sql(
CREATE TABLE daily_spotter_counts (
  day INTEGER NOT NULL,
  spotter INTEGER NOT NULL REFERENCES call (id),
  counts BLOB NOT NULL,
  PRIMARY KEY (day, spotter)
) WITHOUT ROWID;

CREATE TABLE daily_dx_counts (
  day INTEGER NOT NULL,
  dx INTEGER NOT NULL REFERENCES call (id),
  counts BLOB NOT NULL,
  PRIMARY KEY (day, dx)
) WITHOUT ROWID;

INSERT INTO daily_spotter_counts
  SELECT day, spotter, dxtally_pack_counts(class, spots) FROM day_spotter_class_counts GROUP BY day, spotter
  ORDER BY day, spotter;
INSERT INTO daily_dx_counts
  SELECT day, dx, dxtally_pack_counts(class, spots) FROM day_dx_class_counts GROUP BY day, dx ORDER BY day, dx;
DROP VIEW day_spotter_counts;
DROP VIEW day_dx_counts;
DROP TABLE day_spotter_class_counts;
DROP TABLE day_dx_class_counts;
)sql";

constexpr std::array<std::string_view, 9> kSteps = {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5,
                                                    kVersion6, kVersion7, kVersion8, kVersion9};

}  // namespace

std::span<const std::string_view> Migrations() { return kSteps; }

std::int32_t SchemaVersion() { return static_cast<std::int32_t>(kSteps.size()); }

}  // namespace dxtally::history::store
