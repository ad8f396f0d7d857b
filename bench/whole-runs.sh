#!/usr/bin/env bash
# Whole runs of a release dxtally on generated nodes of 4000 records, side by
# side with `cat` of the same database: the median wall time of many runs of
# each (interleaved, so that both see the same machine), the instructions of
# one run counted by callgrind for the whole process, and its peak memory.
#
#   bench/whole-runs.sh [RUNS]      (201 runs of each by default)
#
# The 1 GiB node's database is a hole of whole records followed by the same
# 344000 bytes as the "window" node, so a run on it covers the same records;
# its time is set against the window node's.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-201}
build=build-release
cmake --preset release >/dev/null
cmake --build "$build" -j"$(nproc)" --target dxtally make_sample_node >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dxtally=$PWD/$build/dxtally

"$build/make_sample_node" --records 4000 --unique-spotters --dir "$work/distinct" >/dev/null
"$build/make_sample_node" --records 4000 --dir "$work/skewed" >/dev/null
"$build/make_sample_node" --records 4000 --dir "$work/window" >/dev/null
mkdir -p "$work/gibibyte/packclus/files"
truncate -s $((86 * 12481370)) "$work/gibibyte/packclus/dx.dat"
cat "$work/window/packclus/dx.dat" >> "$work/gibibyte/packclus/dx.dat"


# Median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Median microseconds of a run of dxtally and of cat on a node, interleaved.
# The clock is bash's EPOCHREALTIME, read without starting a process, so that
# the measurement adds as little as it can to either side.
measure() {
  local dir=$1 ours=$work/ours.$$ theirs=$work/theirs.$$ start
  : >"$ours"
  : >"$theirs"
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/[.,]/}; "$dxtally" -C "$dir" >/dev/null; echo $((${EPOCHREALTIME/[.,]/} - start)) >>"$ours"
    if [ "$dir" = "$work/gibibyte" ]; then
      start=${EPOCHREALTIME/[.,]/}; tail -c 344000 "$dir/packclus/dx.dat" >/dev/null; echo $((${EPOCHREALTIME/[.,]/} - start)) >>"$theirs"
    else
      start=${EPOCHREALTIME/[.,]/}; cat "$dir/packclus/dx.dat" >/dev/null; echo $((${EPOCHREALTIME/[.,]/} - start)) >>"$theirs"
    fi
  done
  echo "$(median <"$ours") $(median <"$theirs")"
}

printf '%-10s %10s %10s %7s %14s %10s\n' node "dxtally ms" "cat ms" ratio instructions "peak KiB"
for node in distinct skewed window gibibyte; do
  dir=$work/$node
  read -r ours theirs < <(measure "$dir")
  instructions=-
  if command -v valgrind >/dev/null; then
    instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$dxtally" -C "$dir" 2>&1 >/dev/null |
      sed -n 's/.*Collected : //p')
  fi
  peak=-
  [ -x /usr/bin/time ] && peak=$(/usr/bin/time -f %M "$dxtally" -C "$dir" 2>&1 >/dev/null | tail -1)
  awk -v n="$node" -v a="$ours" -v b="$theirs" -v i="$instructions" -v p="$peak" \
    'BEGIN { printf "%-10s %10.2f %10.2f %7.2f %14s %10s\n", n, a / 1e3, b / 1e3, a / b, i, p }'
done
echo "(medians of $runs runs each, dxtally and cat interleaved; for the 1 GiB node, tail -c 344000 reads the window)"

# The 1 GiB node against the window alone, the two interleaved, since the
# machine's speed drifts between the rows above.
small=$work/small.$$ large=$work/large.$$
: >"$small"
: >"$large"
for ((i = 0; i < runs; i++)); do
  start=${EPOCHREALTIME/[.,]/}; "$dxtally" -C "$work/window" >/dev/null; echo $((${EPOCHREALTIME/[.,]/} - start)) >>"$small"
  start=${EPOCHREALTIME/[.,]/}; "$dxtally" -C "$work/gibibyte" >/dev/null; echo $((${EPOCHREALTIME/[.,]/} - start)) >>"$large"
done
awk -v a="$(median <"$large")" -v b="$(median <"$small")" \
  'BEGIN { printf "1 GiB database against the same 344000 bytes alone: %.3f (%.2f ms against %.2f ms)\n", a / b, a / 1e3, b / 1e3 }'
