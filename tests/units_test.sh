#!/usr/bin/env bash
# Checks the systemd units as systemd reads them: each template instantiated
# for a path with a dash in its name, each timer with the service it starts;
# then each service's exposure as "systemd-analyze security" rates it, which
# must be 2.0 or below ("OK" or better). systemd-analyze reports a misspelt
# key or value only as a warning, so any output of verify counts as a
# failure. Exits 77 (skipped) without systemd-analyze.
set -euo pipefail
source_dir=$1
binary=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed (package systemd): units not checked"
  exit 77
fi
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
# verify insists that ExecStart's program can be found (and does not look in
# ExecSearchPath=); the built binary and the source tree's steps script stand
# in for the installed ones.
for unit in "$source_dir"/dist/systemd/*; do
  sed -e "s#^ExecStart=dxtally #ExecStart=$binary #" \
    -e "s#^ExecStart=import-and-publish #ExecStart=$source_dir/dist/libexec/import-and-publish #" \
    "$unit" >"$units/$(basename "$unit")"
done
instance=$(systemd-escape --path /srv/dx-node)
# The trailing colon keeps systemd's own directories, for timers.target and
# the units every service depends on. verify also reads units from the
# current directory, so it runs where there are none.
if ! report=$(cd "$units" && SYSTEMD_UNIT_PATH="$units:" systemd-analyze verify --man=no \
                "dxtally@$instance.service" "dxtally@$instance.timer" \
                "dxtally-import@$instance.service" "dxtally-import@$instance.timer" 2>&1) ||
  [ -n "$report" ]; then
  printf '%s\n' "$report"
  exit 1
fi
echo "units verified for dxtally@$instance and dxtally-import@$instance"

failed=0
for service in "$units"/*.service; do
  rating=$(systemd-analyze security --offline=yes "$service" 2>&1 | sed -n 's/^→ Overall exposure level for \([^:]*\): /\1 /p')
  if [ -z "$rating" ]; then
    echo "$(basename "$service"): systemd-analyze security gave no rating"
    failed=1
    continue
  fi
  echo "exposure of $rating"
  exposure=$(awk '{print $2}' <<<"$rating")
  if ! awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }'; then
    echo "$(basename "$service"): exposure $exposure is above 2.0"
    failed=1
  fi
done
exit "$failed"
