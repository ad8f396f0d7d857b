#!/usr/bin/env bash
# The history's readers against DuckDB, side by side in one run, on one core:
# generated files of SPOTS spots (3 million by default: ten busy days, most
# from skimmers) in each format, each read and classified by the 2026 plan,
# then the RBN and DXSpider files read by DuckDB's read_csv with a GROUP BY on
# the band. DuckDB comes from the npm registry into a scratch directory.
#
#   bench/history-sources.sh [SPOTS]      (after cmake --workflow --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
spots=${1:-3000000}
build=build-release
for tool in make_spot_files read_spots; do
  [ -x "$build/$tool" ] || { echo "no $build/$tool: build the release preset first" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# One core, the same for every reader.
pin=()
command -v taskset >/dev/null && pin=(taskset -c 1)
echo "== generating $spots spots in each format"
"$build/make_spot_files" "$scratch" "$spots"
ls -l "$scratch"
echo "== dxtally's readers, read and classified"
"${pin[@]}" "$build/read_spots" dxspider "$scratch/spots.dat"
"${pin[@]}" "$build/read_spots" telnet "$scratch/telnet.txt"
"${pin[@]}" "$build/read_spots" rbn "$scratch/rbn.csv"
"${pin[@]}" "$build/read_spots" node "$scratch/dx.dat"
gzip -k "$scratch/rbn.csv"
"${pin[@]}" "$build/read_spots" rbn "$scratch/rbn.csv.gz"
if command -v npm >/dev/null && command -v node >/dev/null; then
  echo "== DuckDB (@duckdb/node-api), one thread, read_csv + GROUP BY band"
  (cd "$scratch" && npm install --silent --no-save @duckdb/node-api >/dev/null)
  NODE_PATH=$scratch/node_modules "${pin[@]}" node bench/duckdb_bands.cjs rbn "$scratch/rbn.csv"
  NODE_PATH=$scratch/node_modules "${pin[@]}" node bench/duckdb_bands.cjs dxspider "$scratch/spots.dat"
else
  echo "== DuckDB: no node and npm here, left out"
fi
