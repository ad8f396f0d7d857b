#!/usr/bin/env bash
# `dxtally spots` against DuckDB, side by side in one run, on one core: the
# same generated files (SPOTS spots, 3 million by default: ten busy days,
# most from skimmers), each job the median of RUNS runs (3 by default).
#
#   bench/read-spots.sh [SPOTS] [RUNS]
#
#   spots --count FILE             vs  SELECT count(*) FROM read_csv(FILE)
#   spots / --csv / --json FILE    vs  COPY (SELECT the same fields) TO '/dev/null'
#                                      (FORMAT csv) and (FORMAT json)
#   the telnet reader alone        vs  regexp_extract of the five fields of each
#                                      line of the telnet file (and, for what
#                                      it is worth, regexp_matches of the
#                                      "DX de " prefix alone, which reads no field)
#
# FILE is the DXSpider file. dxtally is timed as a whole process; DuckDB only
# while its query runs (its start and the loading of the extension left out).
# DuckDB (@duckdb/node-api) is installed from the npm registry into a scratch
# directory that is removed at the end. CORE (the last by default) is the core every
# job is pinned to. The ratios, printed last, are DuckDB's time over
# dxtally's: above 1, dxtally is the faster.
set -euo pipefail
cd "$(dirname "$0")/.."
spots=${1:-3000000}
runs=${2:-3}
core=${CORE:-$(($(nproc) - 1))}
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDXTALLY_TESTS=OFF -DDXTALLY_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j6 --target dxtally dxtally-history read_spots make_spot_files >/dev/null
command -v node >/dev/null && command -v npm >/dev/null || { echo "node and npm are needed for DuckDB" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$core")

echo "== $(uptime)"
echo "== generating $spots spots"
"$build/make_spot_files" "$scratch" "$spots"
rm -f "$scratch/rbn.csv" "$scratch/dx.dat"
echo "== DuckDB from the npm registry"
(cd "$scratch" && npm install --silent --no-save --no-audit --no-fund @duckdb/node-api >/dev/null)
duckdb() { NODE_PATH=$scratch/node_modules "${pin[@]}" node bench/duckdb_read.cjs "$@"; }

# The median of the seconds each run printed (the first word of its line).
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'; }

# Seconds of a whole dxtally process, its output to /dev/null; the peak
# memory of the largest run is kept in $scratch/rss.
whole() {
  local t0
  t0=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$scratch/one" "${pin[@]}" "$@" >/dev/null 2>/dev/null
  awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
  echo "$(tail -1 "$scratch/one") $*" >>"$scratch/rss"
}

spider=$scratch/spots.dat
telnet=$scratch/telnet.txt
dxtally=$build/dxtally
declare -A ours peers
names=(count text csv json telnet prefix)
for ((r = 0; r < runs; r++)); do
  whole "$dxtally" spots --count "$spider" >>"$scratch/ours.count"
  whole "$dxtally" spots "$spider" >>"$scratch/ours.text"
  whole "$dxtally" spots --csv "$spider" >>"$scratch/ours.csv"
  whole "$dxtally" spots --json "$spider" >>"$scratch/ours.json"
  whole "$build/read_spots" telnet "$telnet" bare >>"$scratch/ours.telnet"
  duckdb count "$spider" >>"$scratch/peers.count"
  duckdb csv "$spider" >>"$scratch/peers.text"
  duckdb csv "$spider" >>"$scratch/peers.csv"
  duckdb json "$spider" >>"$scratch/peers.json"
  duckdb telnet "$telnet" >>"$scratch/peers.telnet"
  duckdb telnet-prefix "$telnet" >>"$scratch/peers.prefix"
done
cp "$scratch/ours.telnet" "$scratch/ours.prefix"
# Both sides saw every spot.
echo "== counts: dxtally $("$dxtally" spots --count "$spider"), DuckDB $(awk '{ print $2 }' "$scratch/peers.count" | head -1) spots," \
  "telnet spot lines $(awk '{ print $2 }' "$scratch/peers.telnet" | head -1)"
for job in "${names[@]}"; do
  ours[$job]=$(median <"$scratch/ours.$job")
  peers[$job]=$(median <"$scratch/peers.$job")
done
peak=$(sort -n "$scratch/rss" | tail -1)
echo "== peak memory of a dxtally run: $((${peak%% *} / 1024)) MiB (${peak#* })"
echo "== $(uptime)"
echo "== seconds, median of $runs, one core; ratio = DuckDB's time / dxtally's"
printf '%-36s %9s %9s %7s %7s\n' job dxtally DuckDB ratio target
row() {
  awk -v name="$1" -v a="${ours[$2]}" -v b="${peers[$2]}" -v t="$3" \
    'BEGIN {
      r = b / a
      if (t == 0) printf "%-36s %9.3f %9.3f %6.2fx %7s %s\n", name, a, b, r, "-", "(less work than the reader)"
      else printf "%-36s %9.3f %9.3f %6.2fx %6.1fx %s\n", name, a, b, r, t, (r >= t ? "met" : "MISSED")
    }'
}
row "spots --count vs count(*)" count 1
row "spots (text) vs COPY csv" text 0.8
row "spots --csv vs COPY csv" csv 0.8
row "spots --json vs COPY json" json 0.8
row "telnet reader vs regexp_extract" telnet 1
row "telnet reader vs a prefix match" prefix 0
