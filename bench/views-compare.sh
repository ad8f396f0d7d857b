#!/usr/bin/env bash
# Compares every view's output of two dxtally builds on one store: text, CSV
# and JSON where the view has them, over the whole period, its last day, 30½
# days from a noon, periods whose ends lie before the kept spots (widened)
# or within one day, for all spotters, skimmers, people, the legacy plan and
# one band. Prints each output that differs and the count; exits 1 on any.
#
#   bench/views-compare.sh BEFORE AFTER STORE CTY [AFTER_STORE]
# BEFORE and AFTER are the dxtally programs (each with its dxtally-history
# beside it), STORE a store both can read (bench/views.sh makes one), CTY a
# cty.dat. With AFTER_STORE, AFTER reads that store instead: a copy of STORE
# that AFTER has brought to its own schema, or the same sources imported by
# AFTER.
set -u
before=$1 after=$2 store=$3 cty=$4 after_store=${5:-$3}
q() { sqlite3 "file:$store?mode=ro" "$1"; }
# The first hour of the counts and the end of the last. A store that keeps
# them packed, a row a UTC day (the key class * 24 + hour of the day), is
# unpacked by the count_rows beside AFTER; an older one has a row an hour.
if [ "$(q "SELECT count(*) FROM sqlite_schema WHERE name = 'daily_hour_counts'")" = 1 ]; then
  read -r first end < <("$(dirname "$after")/count_rows" "$store" daily_hour_counts |
    awk -F, '{ h = $1 + $2 % 24 * 3600; if (NR == 1 || h < lo) lo = h; if (NR == 1 || h > hi) hi = h }
      END { printf "%d %d\n", lo, hi + 3600 }')
else
  first=$(q "SELECT min(hour) FROM hour_class_counts")
  end=$(q "SELECT max(hour) + 3600 FROM hour_class_counts")
fi
kept=$(q "SELECT min(time) FROM spot WHERE format <> 3")
# The most spotted DX call and the busiest spotter, by the counts kept for ever:
# rows of a store before the day counts by call were packed, else their
# packed counts as rows (count_rows beside AFTER).
busiest() {  # SIDE
  if [ "$(q "SELECT count(*) FROM sqlite_schema WHERE name = 'day_$1_class_counts'")" = 1 ]; then
    q "SELECT call FROM call JOIN day_$1_class_counts ON id = $1 GROUP BY $1 ORDER BY sum(spots) DESC, call LIMIT 1"
  else
    "$(dirname "$after")/count_rows" "$store" "daily_$1_counts" |
      awk -F, '{ spots[$2] += $NF } END { for (id in spots) print id "," spots[id] }' |
      sqlite3 :memory: "ATTACH 'file:$store?mode=ro' AS store" "CREATE TABLE sums (id INTEGER, spots INTEGER)" \
        ".import --csv /dev/stdin sums" \
        "SELECT call FROM sums JOIN store.call USING (id) ORDER BY sums.spots DESC, call LIMIT 1"
  fi
}
dx_call=$(busiest dx)
spotter_call=$(busiest spotter)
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
# Each program is given its own store after the arguments.
same() {
  local a b
  # A message that names the store names it as STORE, whichever file it is.
  a=$("$before" "$@" --store="$store" 2>&1; echo "exit $?")
  b=$("$after" "$@" --store="$after_store" 2>&1; echo "exit $?")
  a=${a//"$store"/STORE}
  b=${b//"$after_store"/STORE}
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
        same show "$view" $period $selection $format --cty="$cty"
      done
    done
    for format in --json --csv ""; do
      # shellcheck disable=SC2086
      same show months $period $selection $format
      # shellcheck disable=SC2086
      same show paths $period $selection $format --cty="$cty"
      # shellcheck disable=SC2086
      same show call "$dx_call" $period $selection $format --cty="$cty"
      # shellcheck disable=SC2086
      same show call --spotter "$spotter_call" $period $selection $format --cty="$cty" --last=50
      # shellcheck disable=SC2086
      same show call "${dx_call:0:2}*" $period $selection $format --cty="$cty"
      for zone in Europe/Madrid Asia/Kolkata; do
        for view in days hours; do
          # shellcheck disable=SC2086
          same show "$view" --tz="$zone" $period $selection $format
        done
      done
    done
  done
  for band in 20m 40m out; do
    # shellcheck disable=SC2086
    same show spotters --band="$band" $period --json
  done
  # shellcheck disable=SC2086
  same show paths --from=EU --to=AS --band=15m $period --json --cty="$cty"
  # shellcheck disable=SC2086
  same show paths --from=NA $period --csv
done
echo "compared $compared outputs, $differ differ"
[ "$differ" = 0 ]
