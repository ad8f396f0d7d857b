#!/usr/bin/env bash
# The views' speed on a generated history: every view over the whole period
# and over its last day, each in a fresh process of a release dxtally (the
# median of RUNS runs after one that warms the page cache), as the operators'
# questions come: one command each.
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
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-365}
build=build-release
store=${2:-$build/views-bench.sqlite}
runs=${3:-5}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDXTALLY_TESTS=OFF >/dev/null
cmake --build "$build" -j6 --target dxtally make_sample_history >/dev/null
dxtally=$PWD/$build/dxtally
start=${START:-$(date -u -d "today - $days days" +%F)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -e "$store" ]; then
  for ((d = 0; d < days; d++)); do
    day=$(date -u -d "$start + $d days" +%F)
    calls=(--calls-seed 1 --day-number "$d")
    [ "${CALLS:-}" = daily ] && calls=()
    "$build/make_sample_history" --days 1 --start "$day" --seed $((d + 1)) "${calls[@]}" --dir "$work/day" >/dev/null
    "$dxtally" import --store "$store" "$work/day/spots" >/dev/null
    rm -rf "$work/day"
  done
fi
until=$(date -u -d "$start + $days days" +%F)
last=$(date -u -d "$start + $((days - 1)) days" +%F)
echo "store: $store, $(du -h "$store" | cut -f1), $days days from $start"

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

cty=()
for file in /usr/share/hamradio-files/cty.dat "${DXTALLY_CTY:-}"; do
  if [ -n "$file" ] && [ -r "$file" ]; then cty=(--cty "$file"); fi
done
printf '%-11s %12s %12s\n' view "all (ms)" "last day (ms)"
for view in bands hours days spotters dx continents; do
  whole=$(measure "$dxtally" show "$view" --store "$store" --since "$start" --until "$until" --json "${cty[@]}")
  one=$(measure "$dxtally" show "$view" --store "$store" --since "$last" --until "$until" --json "${cty[@]}")
  printf '%-11s %12s %12s\n' "$view" "$whole" "$one"
done
