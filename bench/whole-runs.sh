#!/usr/bin/env bash
# Times whole runs of the installed dxtally on generated nodes against `cat`
# of the same database, and counts the instructions of a run with callgrind
# and its peak memory where valgrind and GNU time are there.
#
#   bench/whole-runs.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDXTALLY_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target dxtally make_sample_node >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
dxtally=$work/usr/bin/dxtally

"$build/make_sample_node" --records 4000 --unique-spotters --dir "$work/distinct"
"$build/make_sample_node" --records 4000 --dir "$work/skewed"
"$build/make_sample_node" --records 4000 --dir "$work/window"
# 1 GiB, of which only the last 344000 bytes (the window) are real; the hole
# before them is a whole number of records.
mkdir -p "$work/gibibyte/packclus/files"
truncate -s $((86 * 12481370)) "$work/gibibyte/packclus/dx.dat"
cat "$work/window/packclus/dx.dat" >> "$work/gibibyte/packclus/dx.dat"

# Milliseconds for `runs` runs of a command in a directory.
elapsed() {
  local dir=$1; shift
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do (cd "$dir" && "$@" >/dev/null); done
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

printf '%-10s %12s %12s %7s %14s %10s\n' node "dxtally ms" "cat ms" ratio instructions "peak KiB"
for node in distinct skewed window gibibyte; do
  dir=$work/$node
  ours=$(elapsed "$dir" "$dxtally")
  theirs=$(elapsed "$dir" cat packclus/dx.dat)
  [ "$node" = gibibyte ] && theirs=$(elapsed "$dir" tail -c 344000 packclus/dx.dat)
  instructions=-
  if command -v valgrind >/dev/null; then
    instructions=$(cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$dxtally" 2>&1 >/dev/null |
      sed -n 's/.*Collected : //p')
  fi
  peak=-
  if [ -x /usr/bin/time ]; then
    peak=$(cd "$dir" && /usr/bin/time -f %M "$dxtally" 2>&1 >/dev/null | tail -1)
  fi
  [ "$node" = window ] && window=$ours
  [ "$node" = gibibyte ] && gibibyte=$ours
  printf '%-10s %12s %12s %7s %14s %10s\n' "$node" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')" "$instructions" "$peak"
done
echo "($runs runs each; for the 1 GiB node, cat reads the window's 344000 bytes with tail -c)"
awk -v a="$gibibyte" -v b="$window" 'BEGIN { printf "1 GiB database against the same 344000 bytes alone: %.2f\n", a / b }'
