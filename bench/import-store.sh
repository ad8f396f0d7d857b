#!/usr/bin/env bash
# The store's import against the sqlite3 shell's .import, side by side in one
# run, on one core: a generated history of DAYS days (300,000 spots a day, 3
# by default) as a DXSpider spots tree, imported by `dxtally import` (read,
# classified under both plans, each spot once, counted); then the same spots
# as plain CSV loaded by `sqlite3 .import` into the same spot table of an
# empty store; then a second import of the same tree (nothing to parse), the
# import's peak memory, and the store's size with its parts, from which the
# size of a year with 31 days of spots kept is worked out.
#
#   bench/import-store.sh [DAYS]      (after cmake --workflow --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-3}
build=${DXTALLY_BUILD:-build-release}
for tool in dxtally make_sample_history; do
  [ -x "$build/$tool" ] || { echo "no $build/$tool: build the release preset first" >&2; exit 2; }
done
command -v sqlite3 >/dev/null || { echo "no sqlite3 shell (apt-get install sqlite3)" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pin=()
command -v taskset >/dev/null && pin=(taskset -c 1)
seconds() { date +%s.%N; }

echo "== generating $days days"
"$build/make_sample_history" --days "$days" --dir "$scratch/history"
du -sh "$scratch/history/spots"

echo "== dxtally import (one core)"
start=$(seconds)
/usr/bin/time -f "peak memory %M KiB" "${pin[@]}" "$build/dxtally" import --store "$scratch/store.sqlite" \
  "$scratch/history/spots"
import=$(echo "$(seconds) - $start" | bc)

echo "== the same spots as CSV, sqlite3 .import into the same table of an empty store (one core)"
sqlite3 -csv "$scratch/store.sqlite" \
  "SELECT * FROM spot_row" \
  > "$scratch/spots.csv"
: > "$scratch/empty.dat"
"$build/dxtally" import --store "$scratch/shell.sqlite" "$scratch/empty.dat" > /dev/null
start=$(seconds)
"${pin[@]}" sqlite3 "$scratch/shell.sqlite" ".import --csv $scratch/spots.csv spot_row"
shell=$(echo "$(seconds) - $start" | bc)
loaded=$(sqlite3 "$scratch/shell.sqlite" "SELECT count(*) FROM spot_row")

echo "== dxtally import again: every file unchanged"
start=$(seconds)
"${pin[@]}" "$build/dxtally" import --store "$scratch/store.sqlite" "$scratch/history/spots"
again=$(echo "$(seconds) - $start" | bc)

spots=$(sqlite3 "$scratch/store.sqlite" "SELECT count(*) FROM spot_row")
size() { sqlite3 "$scratch/store.sqlite" "SELECT coalesce(sum(pgsize), 0) FROM dbstat WHERE name IN ($1)"; }
kept=$(size "'spot_row', 'spot_once', 'spot_node_record'")
counts=$(size "'hour_class_counts', 'day_spotter_class_counts', 'day_dx_class_counts'")
calls=$(size "'call', 'sqlite_autoindex_call_1'")
echo
printf 'dxtally import   %8.2f s  %9.0f spots/s  (%s spots)\n' "$import" "$(echo "$spots / $import" | bc -l)" "$spots"
printf 'sqlite3 .import  %8.2f s  %9.0f spots/s  (%s rows of CSV)\n' "$shell" "$(echo "$loaded / $shell" | bc -l)" "$loaded"
printf 'import again     %8.2f s\n' "$again"
printf 'store            %8.1f MiB: spots %.1f, counts %.1f, calls %.1f\n' \
  "$(echo "$(stat -c %s "$scratch/store.sqlite") / 1048576" | bc -l)" "$(echo "$kept / 1048576" | bc -l)" \
  "$(echo "$counts / 1048576" | bc -l)" "$(echo "$calls / 1048576" | bc -l)"
# A year: 32 days of spots (the 31 kept and the newest) and 365 days of
# counts; calls grow with the distinct calls (about 40 bytes each), not with
# the days, so they are given apart.
ncalls=$(sqlite3 "$scratch/store.sqlite" "SELECT count(*) FROM call")
printf 'a year, 31 days kept: about %.0f MiB, and %.0f bytes for each distinct call (%s so far)\n' \
  "$(echo "($kept * 32 + $counts * 365) / $days / 1048576" | bc -l)" "$(echo "$calls / $ncalls" | bc -l)" "$ncalls"
