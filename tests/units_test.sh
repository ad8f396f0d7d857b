#!/usr/bin/env bash
# Checks the systemd units as systemd reads them: the template instantiated
# for a drive root with a dash in its name, the timer with the service it
# starts. systemd-analyze reports a misspelt key or value only as a warning,
# so any output counts as a failure. Exits 77 (skipped) without systemd-analyze.
set -euo pipefail
source_dir=$1
binary=$2
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed (package systemd): units not checked"
  exit 77
fi
units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
# verify insists that ExecStart's program can be found; the built binary
# stands in for the installed one.
sed "s#^ExecStart=dxtally #ExecStart=$binary #" "$source_dir/dist/systemd/dxtally@.service" \
  > "$units/dxtally@.service"
cp "$source_dir/dist/systemd/dxtally@.timer" "$units/"
instance=$(systemd-escape --path /srv/dx-node)
# The trailing colon keeps systemd's own directories, for timers.target and
# the units every service depends on.
if ! report=$(SYSTEMD_UNIT_PATH="$units:" systemd-analyze verify --man=no \
                "dxtally@$instance.service" "dxtally@$instance.timer" 2>&1) || [ -n "$report" ]; then
  printf '%s\n' "$report"
  exit 1
fi
echo "units verified for dxtally@$instance"
