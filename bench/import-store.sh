#!/usr/bin/env bash
# The store's import against the loaders a user would pick instead, side by
# side in one run, each pinned to one core, the median of 3 runs each:
#   - `dxtally import` of a generated history of DAYS days (300,000 spots a
#     day, 3 by default) as a DXSpider spots tree: read, classified under both
#     plans, each spot once, counted;
#   - the same spots as CSV loaded by `sqlite3 .import` into the spot table of
#     dxtally 1.2.0 (frozen below, with its indexes), and into today's
#     kept_spot table (and its comments) of an empty store;
#   - DuckDB on one thread, `CREATE TABLE AS read_csv` of the spots' CSV
#     (with their comments' bytes), no key
#     (@duckdb/node-api from npm, installed into the scratch directory; or
#     DUCKDB_MODULES=DIR/node_modules of an earlier install).
# Then the room: bytes a kept spot takes (dbstat's pgsize of the kept-spot
# tables over the kept spots) on the generated days and on the real DXSpider
# day, counts a day, and a backlog of BACKLOG days (10 by default) kept
# KEEP days (3) imported in one go against the same days imported one at a
# time, with the most disk the one-go import took on its way (the store, its WAL
# and SQLite's temporary files, and each of them at that instant). Ratios last.
# BACKLOG_ONLY=1 runs the backlog alone.
#
#   bench/import-store.sh [DAYS]      (after cmake --workflow --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-3}
backlog=${BACKLOG:-10}
keep=${KEEP:-3}
build=${DXTALLY_BUILD:-build-release}
realday=${REALDATA:-../shared/realdata}/dxspider
for tool in dxtally make_sample_history count_rows; do
  [ -x "$build/$tool" ] || { echo "no $build/$tool: build the release preset first" >&2; exit 2; }
done
only_backlog=${BACKLOG_ONLY:-}
command -v sqlite3 >/dev/null || { echo "no sqlite3 shell (apt-get install sqlite3)" >&2; exit 2; }
if [ -z "$only_backlog" ]; then
  command -v node >/dev/null || { echo "no node (apt-get install nodejs npm)" >&2; exit 2; }
  command -v taskset >/dev/null || { echo "no taskset (apt-get install util-linux)" >&2; exit 2; }
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One core for every peer: the last by default, BENCH_CPU=N to choose.
pin=(taskset -c "${BENCH_CPU:-$(($(nproc) - 1))}")
seconds() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }

modules=${DUCKDB_MODULES:-}
if [ -z "$modules" ] && [ -z "$only_backlog" ]; then
  echo "== installing @duckdb/node-api into the scratch directory"
  (cd "$scratch" && npm install --no-audit --no-fund --silent @duckdb/node-api > /dev/null)
  modules=$scratch/node_modules
fi

# dxtally 1.2.0's kept spots: the table and its two indexes.
layout_120="
CREATE TABLE spot_row (
  id INTEGER PRIMARY KEY,
  time INTEGER NOT NULL,
  frequency REAL NOT NULL,
  dx INTEGER NOT NULL,
  spotter INTEGER NOT NULL,
  comment BLOB NOT NULL,
  source_mode TEXT NOT NULL,
  format INTEGER NOT NULL,
  source INTEGER NOT NULL,
  position INTEGER NOT NULL,
  class INTEGER NOT NULL
);
CREATE UNIQUE INDEX spot_once ON spot_row (time / 60, spotter, dx, CAST(round(frequency * 10) AS INTEGER))
  WHERE format <> 3;
CREATE UNIQUE INDEX spot_node_record ON spot_row (source, position) WHERE format = 3;"
# Both loads write as the store does: WAL, synchronous NORMAL.
like_store="PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"

if [ -z "$only_backlog" ]; then
echo "== generating $days days"
"$build/make_sample_history" --days "$days" --dir "$scratch/history" > /dev/null
du -sh "$scratch/history/spots"

echo "== the spots as CSV, from a first import"
"$build/dxtally" import --store "$scratch/ref.sqlite" "$scratch/history/spots"
sqlite3 -csv "$scratch/ref.sqlite" "SELECT * FROM kept_spot" > "$scratch/kept.csv"
sqlite3 -csv "$scratch/ref.sqlite" "SELECT * FROM comment" > "$scratch/comment.csv"
sqlite3 -csv "$scratch/ref.sqlite" \
  "SELECT row_number() OVER (), minute * 60 + second, kept_spot.frequency / 10.0, dx, coalesce(spotter, once_spotter),
          comment.bytes, source_mode, format, source, line, class FROM kept_spot
   JOIN comment ON comment.id = kept_spot.comment" > "$scratch/spot_row.csv"
spots=$(sqlite3 "$scratch/ref.sqlite" "SELECT count(*) FROM kept_spot")
: > "$scratch/empty.dat"

ours=() old=() new=() duck=() memory=0
for run in 1 2 3; do
  echo "== run $run: dxtally import, sqlite3 .import (1.2.0's table, kept_spot), DuckDB"
  rm -f "$scratch"/run.*
  start=$(seconds)
  /usr/bin/time -o "$scratch/time" -f "%M" "${pin[@]}" "$build/dxtally" import --store "$scratch/run.sqlite" \
    "$scratch/history/spots" > /dev/null
  ours+=("$(echo "$(seconds) - $start" | bc)")
  memory=$(( $(cat "$scratch/time") > memory ? $(cat "$scratch/time") : memory ))

  sqlite3 "$scratch/run.old.sqlite" "$like_store $layout_120" > /dev/null
  start=$(seconds)
  "${pin[@]}" sqlite3 "$scratch/run.old.sqlite" "$like_store" ".import --csv $scratch/spot_row.csv spot_row" > /dev/null
  old+=("$(echo "$(seconds) - $start" | bc)")

  "$build/dxtally" import --store "$scratch/run.new.sqlite" "$scratch/empty.dat" > /dev/null
  start=$(seconds)
  "${pin[@]}" sqlite3 "$scratch/run.new.sqlite" "$like_store" ".import --csv $scratch/comment.csv comment" \
    ".import --csv $scratch/kept.csv kept_spot" > /dev/null
  new+=("$(echo "$(seconds) - $start" | bc)")

  read -r rows took < <(NODE_PATH="$modules" "${pin[@]}" node bench/duckdb_import.cjs "$scratch/spot_row.csv" \
    "$scratch/run.duckdb")
  [ "$rows" = "$spots" ] || { echo "DuckDB loaded $rows rows, not $spots" >&2; exit 1; }
  duck+=("$took")
done
for table in "run.old.sqlite spot_row" "run.new.sqlite kept_spot"; do
  read -r file name <<< "$table"
  loaded=$(sqlite3 "$scratch/$file" "SELECT count(*) FROM $name")
  [ "$loaded" = "$spots" ] || { echo "sqlite3 .import loaded $loaded rows into $name, not $spots" >&2; exit 1; }
done

echo "== dxtally import again: every file unchanged"
start=$(seconds)
"${pin[@]}" "$build/dxtally" import --store "$scratch/run.sqlite" "$scratch/history/spots" > /dev/null
again=$(echo "$(seconds) - $start" | bc)

# Bytes a kept spot takes: its tables' pages (and their comments') over the
# kept spots.
per_spot() {
  sqlite3 "$1" "SELECT (SELECT sum(pgsize) FROM dbstat WHERE name IN ('kept_spot', 'node_spot', 'comment',
                                                                     'sqlite_autoindex_comment_1')) * 1.0 /
                       ((SELECT count(*) FROM kept_spot) + (SELECT count(*) FROM node_spot))"
}
counts_bytes=$(sqlite3 "$scratch/run.sqlite" "SELECT sum(pgsize) FROM dbstat WHERE name IN
  ('daily_hour_counts', 'daily_spotter_counts', 'daily_dx_counts', 'month_spotter_counts',
   'month_dx_counts', 'rolled_month')")
calls_bytes=$(sqlite3 "$scratch/run.sqlite" "SELECT sum(pgsize) FROM dbstat WHERE name IN
  ('call', 'sqlite_autoindex_call_1')")
ncalls=$(sqlite3 "$scratch/run.sqlite" "SELECT count(*) FROM call")
generated_spot=$(per_spot "$scratch/run.sqlite")
real_spot=absent real_memory=
if compgen -G "$realday/*.dat" > /dev/null; then
  echo "== the real DXSpider day"
  /usr/bin/time -o "$scratch/time" -f "%M" "$build/dxtally" import --store "$scratch/real.sqlite" "$realday"/*.dat
  real_spot=$(printf '%.1f' "$(per_spot "$scratch/real.sqlite")")
  real_memory=$(cat "$scratch/time")
fi
fi

echo "== a backlog of $backlog days kept $keep days: in one go, then one day at a time"
"$build/make_sample_history" --days "$backlog" --dir "$scratch/backlog" > /dev/null
mapfile -t dayfiles < <(find "$scratch/backlog/spots" -type f | sort)
# The disk the import holds: the store, its WAL and the temporary files
# SQLite made for it (unlinked, so counted through the process's open files).
# Printed as the total, then the store, its WAL and the rest (-shm and the
# temporary files).
held() {
  local pid=$1 fd target size store=0 wal=0 rest=0
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null) || continue
    case $target in "$scratch"/backlog/*) continue ;; /*) ;; *) continue ;; esac
    size=$(stat -L -c %s "$fd" 2>/dev/null || echo 0)
    case $target in
      "$scratch/go.sqlite") store=$((store + size)) ;;
      "$scratch/go.sqlite-wal") wal=$((wal + size)) ;;
      *) rest=$((rest + size)) ;;
    esac
  done
  echo "$((store + wal + rest)) $store $wal $rest"
}
watch_disk() {
  local timer=$1 most=0 now pid
  while [ ! -e "$scratch/stop" ]; do
    pid=$(pgrep -P "$timer" | head -1) || pid=
    if [ -n "$pid" ]; then
      now=$(held "$pid")
    else
      now="$( (stat -c %s "$scratch"/go.sqlite* 2>/dev/null || echo 0) | paste -sd+ | bc) 0 0 0"
    fi
    [ "${now%% *}" -gt "$most" ] && most=${now%% *} && echo "$now" > "$scratch/most"
    sleep 0.05
  done
}
rm -f "$scratch/stop" && echo "0 0 0 0" > "$scratch/most"
/usr/bin/time -o "$scratch/time" -f "%M" "$build/dxtally" import --keep "$keep" --store "$scratch/go.sqlite" \
  "$scratch/backlog/spots" > /dev/null &
timer=$!
watch_disk "$timer" &
watcher=$!
wait "$timer"
touch "$scratch/stop" && wait "$watcher"
backlog_memory=$(cat "$scratch/time")
for file in "${dayfiles[@]}"; do
  "$build/dxtally" import --keep "$keep" --store "$scratch/each.sqlite" "$file" > /dev/null
done
go_size=$(stat -c %s "$scratch/go.sqlite")
each_size=$(stat -c %s "$scratch/each.sqlite")
read -r most_disk most_store most_wal most_rest < "$scratch/most"
# The spots and the (day, call, class) counts of the day counts by DX call,
# unpacked.
same=$(for db in go each; do
  "$build/count_rows" "$scratch/$db.sqlite" daily_dx_counts | awk -F, '{ s += $NF } END { print s, NR }'
done | uniq | wc -l)
[ "$same" = 1 ] || { echo "the backlog's counts differ between one go and one day at a time" >&2; exit 1; }

mib() { echo "$1 / 1048576" | bc -l; }
echo
if [ -z "$only_backlog" ]; then
m_ours=$(median "${ours[@]}") m_old=$(median "${old[@]}") m_new=$(median "${new[@]}") m_duck=$(median "${duck[@]}")
echo "runs (s): dxtally ${ours[*]}; sqlite3 1.2.0 table ${old[*]}; sqlite3 kept_spot ${new[*]}; DuckDB ${duck[*]}"
printf 'dxtally import             %7.2f s  %9.0f spots/s  (%s spots, peak memory %s KiB)\n' \
  "$m_ours" "$(echo "$spots / $m_ours" | bc -l)" "$spots" "$memory"
printf 'sqlite3 .import, 1.2.0     %7.2f s  %9.0f spots/s\n' "$m_old" "$(echo "$spots / $m_old" | bc -l)"
printf 'sqlite3 .import, kept_spot %7.2f s  %9.0f spots/s\n' "$m_new" "$(echo "$spots / $m_new" | bc -l)"
printf 'DuckDB, one thread         %7.2f s  %9.0f spots/s\n' "$m_duck" "$(echo "$spots / $m_duck" | bc -l)"
printf 'import again               %7.2f s\n' "$again"
printf 'store                      %7.1f MiB: counts %.2f MiB a day, calls %.0f bytes each (%s)\n' \
  "$(mib "$(stat -c %s "$scratch/run.sqlite")")" "$(mib "$counts_bytes / $days")" \
  "$(echo "$calls_bytes / $ncalls" | bc -l)" "$ncalls"
fi
printf 'backlog                    one go %.1f MiB, one day at a time %.1f MiB, most on disk on the way %.1f MiB\n' \
  "$(mib "$go_size")" "$(mib "$each_size")" "$(mib "$most_disk")"
printf '                           then the store %.1f MiB, its WAL %.1f MiB, -shm and temporary files %.1f MiB\n' \
  "$(mib "$most_store")" "$(mib "$most_wal")" "$(mib "$most_rest")"
printf 'memory                     backlog import %s KiB, real day import %s KiB\n' "$backlog_memory" \
  "${real_memory:-absent}"
echo
echo "== ratios"
if [ -z "$only_backlog" ]; then
printf 'import / sqlite3 .import into 1.2.0 spot table  %5.2fx  (at least 2)\n' "$(echo "$m_old / $m_ours" | bc -l)"
printf 'import / sqlite3 .import into kept_spot         %5.2fx  (at least 1.2)\n' "$(echo "$m_new / $m_ours" | bc -l)"
printf 'import / DuckDB one thread                      %5.2fx  (at least 0.7)\n' "$(echo "$m_duck / $m_ours" | bc -l)"
printf 'bytes a kept spot, generated days               %5.1f   (at most 45)\n' "$generated_spot"
printf 'bytes a kept spot, real DXSpider day            %5s\n' "$real_spot"
printf 'counts a day, MiB                               %5.2f   (at most 2)\n' "$(mib "$counts_bytes / $days")"
fi
printf 'backlog one go / one day at a time              %5.2fx  (at most 1.1)\n' "$(echo "$go_size / $each_size" | bc -l)"
printf 'most disk on the way / final store              %5.2fx  (at most 1.5)\n' "$(echo "$most_disk / $go_size" | bc -l)"
