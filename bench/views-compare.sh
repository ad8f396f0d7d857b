#!/usr/bin/env bash
# Compares every view's output of two dxtally builds on one store: text, CSV
# and JSON where the view has them, over the whole period, its last day, 30½
# days from a noon, periods whose ends lie before the kept spots (widened)
# or within one day, for all spotters, skimmers, people, the legacy plan and
# one band. Prints each output that differs and the count; exits 1 on any.
#
#   bench/views-compare.sh BEFORE AFTER STORE CTY
# BEFORE and AFTER are the dxtally programs (each with its dxtally-history
# beside it), STORE a store both can read (bench/views.sh makes one), CTY a
# cty.dat.
set -u
before=$1 after=$2 store=$3 cty=$4
q() { sqlite3 "file:$store?mode=ro" "$1"; }
first=$(q "SELECT min(hour) FROM hour_class_counts")
end=$(q "SELECT max(hour) + 3600 FROM hour_class_counts")
kept=$(q "SELECT min(time) FROM spot_row")
at() { date -u -d "@$1" +%Y-%m-%dT%H:%MZ; }
periods=(
  "--since=$(at "$first") --until=$(at "$end")"
  "--since=$(at $((end - 86400))) --until=$(at "$end")"
  "--since=$(at $((end - 31 * 86400 + 43200))) --until=$(at $((end - 43200 + 1800)))"
  "--since=$(at $((kept - 5 * 86400 + 43200 + 1260))) --until=$(at $((kept + 10 * 86400 + 600)))"
  "--since=$(at $((kept + 3 * 86400 + 50000))) --until=$(at $((kept + 3 * 86400 + 57200)))"
  "--since=$(at $((first + 100 * 86400))) --until=$(at $((first + 160 * 86400 + 43200)))"
)
compared=0
differ=0
same() {
  local a b
  a=$("$before" "$@" 2>&1; echo "exit $?")
  b=$("$after" "$@" 2>&1; echo "exit $?")
  compared=$((compared + 1))
  if [ "$a" != "$b" ]; then
    differ=$((differ + 1))
    echo "differs: $*"
  fi
}
for period in "${periods[@]}"; do
  for selection in "" "--who=skimmers" "--plan=legacy" "--top=5 --who=people"; do
    for view in bands hours days spotters dx continents; do
      for format in --json --csv ""; do
        [ -n "$format" ] || [ "$view" = bands ] || [ "$view" = continents ] || continue
        # shellcheck disable=SC2086 # the period and selection are several words
        same show "$view" --store="$store" $period $selection $format --cty="$cty"
      done
    done
  done
  for band in 20m 40m out; do
    # shellcheck disable=SC2086
    same show spotters --band="$band" --store="$store" $period --json
  done
done
echo "compared $compared outputs, $differ differ"
[ "$differ" = 0 ]
