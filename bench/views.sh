#!/usr/bin/env bash
# The views' speed on a generated history: every view over the whole period,
# the views by call also over 30½ days from a noon and over the last day,
# each in a fresh process of a release dxtally (the median of RUNS runs after
# one that warms the page cache), as the operators' questions come: one
# command each.
#
#   bench/views.sh [DAYS] [STORE] [RUNS]
#
# DAYS generated days (365 by default, 300,000 spots a day from
# make_sample_history, each day its own seed, all of one node: the same
# spotters and a pool of DX calls that come back from day to day; CALLS=daily
# gives every day calls of its own instead, which no node sees), ending
# yesterday (an import
# refuses spots more than a day ahead of the clock; START=YYYY-MM-DD sets the
# first day), are imported one day at a time into STORE (made once and kept,
# so a second run with the same START only measures; by default
# build-release/views-bench.sqlite). The year takes about 10 minutes to
# import on one core.
#
# Beside each view, DuckDB (from the npm registry, installed into
# $build/duckdb-bench, never committed) asks the same question of the same
# data: the store's classes, its hour counts as rows and its kept spots
# (their calls by name), exported as CSV and loaded into a DuckDB file once a store
# (bench/duckdb_views.cjs). The views by hour and day are set against DuckDB
# on one thread over the count tables, dxtally on one core; the views by call
# over 30½ days from a noon against DuckDB on 4 threads over the raw spots,
# dxtally on the same 4 cores; `continents` over the whole period of a store
# of CALLS=daily against DuckDB on one thread over the day counts by call
# (a year of raw spots is 110 million rows; the day counts are fewer, so
# DuckDB has less to read than it would). A DuckDB time is its instance's
# opening of the file, the query and the reading of its rows, as a view's
# time is its process's. Medians of RUNS (3) after one run not counted; the
# ratios (dxtally's time / DuckDB's) come last, then each view's peak memory.
#
# Then paths, months and call beside the sqlite3 shell running the same
# question's SQL, one core each (SQLITE_ONLY=1: only these, without
# DuckDB): call on the same store, paths and months on the store's hour and
# path counts as rows (hour by hour, as tables of rows would keep them) in a
# scratch file.
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-365}
build=build-release
store=${2:-$build/views-bench.sqlite}
runs=${3:-3}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDXTALLY_TESTS=OFF >/dev/null
cmake --build "$build" -j6 --target dxtally dxtally-history make_sample_history count_rows >/dev/null
dxtally=$PWD/$build/dxtally
start=${START:-$(date -u -d "today - $days days" +%F)}
work=$(mktemp -d)
one=()
four=()
if command -v taskset >/dev/null; then
  one=(taskset -c 1)
  four=(taskset -c 1-4)
fi
trap 'rm -rf "$work"' EXIT

cty=
for file in /usr/share/hamradio-files/cty.dat "${DXTALLY_CTY:-}" ../shared/realdata/cty/cty-VER20260404-pycluster-crlf.dat; do
  if [ -n "$file" ] && [ -r "$file" ]; then cty=$file && break; fi
done
[ -n "$cty" ] || { echo "views.sh: no cty.dat (set DXTALLY_CTY)" >&2; exit 1; }

# The imports are given the country file, so that they make the path counts.
if [ ! -e "$store" ]; then
  for ((d = 0; d < days; d++)); do
    day=$(date -u -d "$start + $d days" +%F)
    calls=(--calls-seed 1 --day-number "$d")
    [ "${CALLS:-}" = daily ] && calls=()
    "$build/make_sample_history" --days 1 --start "$day" --seed $((d + 1)) "${calls[@]}" --dir "$work/day" >/dev/null
    "$dxtally" import --store "$store" --cty "$cty" "$work/day/spots" >/dev/null
    rm -rf "$work/day"
  done
fi
until=$(date -u -d "$start + $days days" +%F)
last=$(date -u -d "$start + $((days - 1)) days" +%F)
echo "store: $store, $(du -h "$store" | cut -f1), $days days from $start${CALLS:+, calls $CALLS}"

echo "cty.dat: $cty"

# The hour counts as rows (hour, class, spots), the shape a peer's table has:
# a store keeps them packed, a row a day (count_rows unpacks them; the key is
# class * 24 + hour of the day). The path counts likewise, a row a path and
# day, as (hour, spotter_continent, dx_continent, class, spots).
hour_rows() {
  "$build/count_rows" "$store" daily_hour_counts |
    awk -F, '{ printf "%d,%d,%d\n", $1 + $2 % 24 * 3600, int($2 / 24), $3 }'
}
path_rows() {
  "$build/count_rows" "$store" daily_path_counts |
    awk -F, '{ printf "%d,%d,%d,%d,%d\n", $3 + $4 % 24 * 3600, $1, $2, int($4 / 24), $5 }'
}

# DuckDB and its copy of the store (not with SQLITE_ONLY=1).
duck=$PWD/$build/duckdb-bench
if [ -z "${SQLITE_ONLY:-}" ]; then
if [ ! -d "$duck/node_modules/@duckdb/node-api" ]; then
  mkdir -p "$duck"
  (cd "$duck" && npm install --no-audit --no-fund --silent @duckdb/node-api >/dev/null)
fi
export NODE_PATH=$duck/node_modules
peer=$store.duckdb
if [ ! -e "$peer" ] || [ "$store" -nt "$peer" ]; then
  csv=$work/csv
  mkdir -p "$csv"
  q() { sqlite3 -csv "file:$store?mode=ro" "$1"; }
  q "SELECT id, band, mode, skimmer FROM class" >"$csv/class.csv"
  hour_rows >"$csv/hour_class_counts.csv"
  q "SELECT minute * 60 + second, frequency / 10.0, s.call, d.call, class FROM kept_spot
     JOIN call AS s ON s.id = coalesce(kept_spot.spotter, kept_spot.once_spotter)
     JOIN call AS d ON d.id = kept_spot.dx" >"$csv/spots.csv"
  : >"$csv/day_counts.csv"
  if [ "${CALLS:-}" = daily ]; then
    # The packed day counts as rows (day, call id, class, spots), the calls by
    # name.
    for side in spotter dx; do
      "$build/count_rows" "$store" "daily_${side}_counts" >"$csv/$side.csv"
      sqlite3 -csv :memory: "ATTACH 'file:$store?mode=ro' AS store" \
        "CREATE TABLE counts (day INTEGER, call INTEGER, class INTEGER, spots INTEGER)" \
        ".import --csv $csv/$side.csv counts" \
        "SELECT day, $([ $side = dx ] && echo 1 || echo 0), c.call, class, spots FROM counts
         JOIN store.call AS c ON c.id = counts.call" >>"$csv/day_counts.csv"
      rm "$csv/$side.csv"
    done
  fi
  node bench/duckdb_views.cjs load "$peer" "$csv" "$cty"
  rm -rf "$csv"
fi
fi

# Median milliseconds of a command, after one run that is not counted.
measure() {
  local times=() t0
  "$@" >/dev/null
  for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null
    times+=("$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { print (b - a) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.0f", v[int((NR + 1) / 2)] }'
}
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
seconds() { date -u -d "$1" +%s; }

noon=$(date -u -d "$until - 31 days + 12 hours" +%FT%H:%MZ)
ratios=()
memory=()
row() {  # LABEL CORES THREADS VIEW SINCE UNTIL [PEER-VIEW]
  local label=$1 cores=$2 threads=$3 view=$4 since=$5 to=$6 peerView=${7:-$4} pin mine theirs
  if [ "$cores" = 1 ]; then pin=("${one[@]}"); else pin=("${four[@]}"); fi
  local show=("$dxtally" show "$view" --store "$store" --since "$since" --until "$to" --json --cty "$cty")
  mine=$(measure "${pin[@]}" "${show[@]}")
  theirs=$("${pin[@]}" node bench/duckdb_views.cjs run "$peer" "$threads" "$runs" "$peerView" \
    "$(seconds "$since")" "$(seconds "$to")")
  printf '%-34s %10s %10s\n' "$label" "$mine" "$theirs"
  ratios+=("$(printf '%-34s %6.2f' "$label" "$(awk -v a="$mine" -v b="$theirs" 'BEGIN { print a / b }')")")
  memory+=("$(printf '%-34s %7s KiB' "$label" "$(peak "${pin[@]}" "${show[@]}")")")
}

if [ -n "${SQLITE_ONLY:-}" ]; then
  :
elif printf '%-34s %10s %10s\n' "view (dxtally cores, DuckDB threads)" "dxtally ms" "DuckDB ms" &&
  [ "${CALLS:-}" = daily ]; then
  row "continents, all, 1 core/1 thread" 1 1 continents "$start" "$until" continents-days
else
  for view in bands hours days; do
    row "$view, all, 1 core/1 thread" 1 1 "$view" "$start" "$until"
  done
  for view in spotters dx continents; do
    row "$view, 30.5 days, 4 cores/4 threads" 4 4 "$view" "$noon" "$until"
    row "$view, last day, 4 cores/4 threads" 4 4 "$view" "$last" "$until"
  done
  for view in spotters dx continents; do
    memory+=("$(printf '%-34s %7s KiB' "$view, all" \
      "$(peak "$dxtally" show "$view" --store "$store" --since "$start" --until "$until" --json --cty "$cty")")")
  done
fi
# Beside the sqlite3 shell on the same store, one core each: the same
# question's SQL, its rows written out as dxtally's are.
# The shell reads `peer_store` (the store unless set).
sqlite_row() {  # LABEL SQL VIEW-ARGUMENTS...
  local label=$1 sql=$2 mine theirs
  shift 2
  mine=$(measure "${one[@]}" "$dxtally" show "$@" --store "$store" --json --cty "$cty")
  theirs=$(measure "${one[@]}" sqlite3 -json "file:${peer_store:-$store}?mode=ro" "$sql")
  printf '%-34s %10s %10s\n' "$label" "$mine" "$theirs"
  ratios+=("$(printf '%-34s %6.2f' "$label (sqlite3)" "$(awk -v a="$mine" -v b="$theirs" 'BEGIN { print a / b }')")")
}
s=$(seconds "$start")
u=$(seconds "$until")
echo
printf '%-34s %10s %10s\n' "view (1 core)" "dxtally ms" "sqlite3 ms"
# The shell's SQL sums the hour and path counts as rows, in a scratch file
# of their own with the classes, keyed as the tables of rows were.
rows=$work/count_rows.sqlite
hour_rows >"$work/hour_rows.csv"
path_rows >"$work/path_rows.csv"
sqlite3 -csv "$rows" "CREATE TABLE hour_class_counts (hour INTEGER NOT NULL, class INTEGER NOT NULL,
  spots INTEGER NOT NULL, PRIMARY KEY (hour, class)) WITHOUT ROWID" ".import $work/hour_rows.csv hour_class_counts" \
  "CREATE TABLE path_class_counts (hour INTEGER NOT NULL, spotter_continent INTEGER NOT NULL,
  dx_continent INTEGER NOT NULL, class INTEGER NOT NULL, spots INTEGER NOT NULL,
  PRIMARY KEY (spotter_continent, dx_continent, hour, class)) WITHOUT ROWID" \
  ".import $work/path_rows.csv path_class_counts" \
  "ATTACH 'file:$store?mode=ro' AS store" "CREATE TABLE class (id INTEGER PRIMARY KEY, band TEXT NOT NULL,
  mode TEXT NOT NULL, legacy_band TEXT NOT NULL, legacy_mode TEXT NOT NULL, skimmer INTEGER NOT NULL,
  plan_version INTEGER NOT NULL)" "INSERT INTO class SELECT * FROM store.class"
rm "$work/hour_rows.csv" "$work/path_rows.csv"
# Every path by spotter's and DX's continent, hour of the day and band.
peer_store=$rows sqlite_row "paths, all, 1 core" "SELECT spotter_continent, dx_continent, hour % 86400 / 3600 AS h, band,
  sum(spots) FROM path_class_counts JOIN class ON class.id = path_class_counts.class
  WHERE hour >= $s AND hour < $u GROUP BY 1, 2, 3, 4" paths --since "$start" --until "$until"
peer_store=$rows sqlite_row "paths EU to AS 15m, all, 1 core" "SELECT hour % 86400 / 3600 AS h, sum(spots)
  FROM path_class_counts JOIN class ON class.id = path_class_counts.class
  WHERE hour >= $s AND hour < $u AND spotter_continent = 3 AND dx_continent = 2 AND band = '15m' GROUP BY 1" \
  paths --since "$start" --until "$until" --from EU --to AS --band 15m
# Months by band, and each month's spots a year before.
peer_store=$rows sqlite_row "months, all, 1 core" "SELECT strftime('%Y-%m', hour, 'unixepoch') AS month, band, sum(spots)
  FROM hour_class_counts JOIN class ON class.id = hour_class_counts.class
  WHERE hour >= $s AND hour < $u GROUP BY 1, 2;
  SELECT strftime('%Y-%m', hour, 'unixepoch') AS month, sum(spots) FROM hour_class_counts
  WHERE hour >= $s - 31536000 AND hour < $u - 31536000 GROUP BY 1" months --since "$start" --until "$until"
# The most spotted DX call's history: by day and band from the day counts,
# first and last seen, its spotters and last spots from the kept spots.
# The shell cannot unpack the store's day counts by DX call: it reads a
# copy of the store that holds them as rows too, (day, dx, class, spots) in
# a table of their own keyed as the store's rows were.
dxcall=$("$dxtally" show dx --store "$store" --since "$last" --until "$until" --top 1 --csv | sed -n 2p | cut -d, -f2)
peer_store=$work/call-peer.sqlite
cp "$store" "$peer_store"
"$build/count_rows" "$store" daily_dx_counts >"$work/dx.csv"
sqlite3 "$peer_store" "CREATE TABLE day_dx_class_counts (day INTEGER NOT NULL, dx INTEGER NOT NULL,
  class INTEGER NOT NULL, spots INTEGER NOT NULL, PRIMARY KEY (day, dx, class)) WITHOUT ROWID" \
  ".import --csv $work/dx.csv day_dx_class_counts"
rm "$work/dx.csv"
sqlite_row "call $dxcall, all, 1 core" "SELECT day, band, mode, sum(spots) FROM day_dx_class_counts
  JOIN class ON class.id = day_dx_class_counts.class WHERE dx = (SELECT id FROM call WHERE call = '$dxcall')
  AND day >= $s AND day < $u GROUP BY 1, 2, 3;
  SELECT spotter, count(*) FROM spot WHERE dx = '$dxcall' GROUP BY 1 ORDER BY 2 DESC LIMIT 20;
  SELECT time, frequency, spotter, comment FROM spot WHERE dx = '$dxcall' ORDER BY time DESC LIMIT 20" \
  call "$dxcall" --since "$start" --until "$until"
rm "$peer_store"
unset peer_store

echo
echo "peak memory of dxtally"
printf '%s\n' "${memory[@]}"
echo
echo "dxtally's time / its peer's, DuckDB's or the sqlite3 shell's (medians of $runs; under 1 is faster)"
printf '%s\n' "${ratios[@]}"
