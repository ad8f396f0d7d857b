#!/usr/bin/env bash
# The import service's command line, as dxtally-import@.service gives it
# (its steps in dist/libexec/import-and-publish), with the real dxtally on a
# generated spots tree: every step runs whatever became of the
# others, each failed step is named on standard error, at priority err
# ("<3>") where that is the journal, and the status is the first failed
# step's. A directory the service may not write is one that the user nobody
# may not write, where the test runs as root; elsewhere the test runs as
# the user it is.
#
#   import_service_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
fail() { echo "import service: $*"; exit 1; }

"$build/make_sample_history" --days 1 --spots-per-day 200 --start 2026-12-22 --dir "$work/spider" >/dev/null
mkdir -p "$work/bin"
# Copies, which the user nobody may run wherever the tree and the build are.
cp "$build/dxtally" "$build/dxtally-history" "$source_dir/dist/libexec/import-and-publish" "$work/bin/"
steps=$work/bin/import-and-publish
# The unit's command line, its state directory (%S) and source (%f) filled
# in below; the unit finds the script and dxtally through ExecSearchPath=,
# here through PATH.
command=$(sed -n 's/^ExecStart=//p' "$source_dir/dist/systemd/dxtally-import@.service")
[[ $command == "import-and-publish %S/dxtally/history.sqlite %f" ]] || fail "the unit runs: $command"
run_unit() {
  local line=${command//%S/$1}
  # shellcheck disable=SC2086
  ${line//%f/$work/spider/spots}
}
export -f run_unit
export command work

# As the service's user would be: nobody where the test runs as root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv (util-linux) is missing"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown -R nobody:nogroup "$work/spider"
fi

# One case a line: name, the settings (export directory, page file; "-" for
# none), the status, the failed steps named; an export directory or page
# directory ending in "ro" is made unwritable for the service's user, one
# ending in "missing" is not made.
cases='
all-published      out/metrics  out/page.html          0 -
none-asked         -            -                      0 -
export-unwritable  out/ro       out/page.html          1 export
page-unwritable    out/metrics  out/ro/page.html       1 page
both-missing       out/missing  out/missing/page.html  1 export,page
store-unusable     out/metrics  out/page.html          1 import,export,page
'
while read -r name metrics page want_status want_failed; do
  [ -n "$name" ] || continue
  dir=$work/$name
  mkdir -p "$dir/out/metrics" "$dir/out/ro" "$dir/state/dxtally"
  chmod 0555 "$dir/out/ro"
  store=$dir/state/dxtally/history.sqlite
  [ "$name" != store-unusable ] || mkdir "$store"
  if [ "${#as_user[@]}" -gt 0 ]; then
    chown nobody:nogroup "$dir/out" "$dir/out/metrics" "$dir/state/dxtally"
  elif [ "$name" = export-unwritable ] || [ "$name" = page-unwritable ]; then
    [ -w "$dir/out/ro" ] && { echo "import service: $name skipped: this user may write a 0555 directory"; continue; }
  fi
  env=(-u DXTALLY_PROMETHEUS_DIR -u DXTALLY_REPORT_FILE -u JOURNAL_STREAM "PATH=$work/bin:/usr/bin:/bin"
       DXTALLY_REPORT_OPTIONS="--until 2026-12-23 --days 1" "DXTALLY_REPORT_TITLE=EA3RC <DX> cluster"
       DXTALLY_REPORT_REFRESH=600)
  [ "$metrics" = - ] || env+=("DXTALLY_PROMETHEUS_DIR=$dir/$metrics")
  [ "$page" = - ] || env+=("DXTALLY_REPORT_FILE=$dir/$page")
  status=0
  (cd "$dir" && "${as_user[@]}" env "${env[@]}" bash -c 'run_unit "$1"' sh "$dir/state") >"$dir/out.txt" \
    2>"$dir/err.txt" || status=$?
  [ "$status" = "$want_status" ] || { cat "$dir/err.txt"; fail "$name: status $status, not $want_status"; }
  failed=$(sed -n 's/^dxtally: the \(.*\) step failed (status [0-9]*)$/\1/p' "$dir/err.txt" | paste -sd, -)
  [ "${failed:--}" = "$want_failed" ] || { cat "$dir/err.txt"; fail "$name: failed steps '$failed', not '$want_failed'"; }
  # Whatever failed, the steps that could run wrote their files, for others to read.
  if [ "$metrics" != - ] && [[ ,$want_failed, != *,export,* ]]; then
    grep -qx 'dxtally_import_spots_added_total 200' "$dir/$metrics/dxtally.prom" || fail "$name: no metrics written"
  fi
  if [ "$page" != - ] && [[ ,$want_failed, != *,page,* ]]; then
    grep -q '<h1>EA3RC &lt;DX&gt; cluster</h1>' "$dir/$page" || fail "$name: no page with the title written"
    grep -q '<meta http-equiv="refresh" content="600">' "$dir/$page" || fail "$name: the page has no refresh of 600 s"
    [ "$(stat -c %a "$dir/$page")" = 644 ] || fail "$name: the page's mode is $(stat -c %a "$dir/$page")"
  fi
  echo "ok $name: status $status, failed: ${failed:-none}"
done <<<"$cases"

# Where standard error is the journal, the failure lines have priority err.
dir=$work/journal
mkdir -p "$dir/state"
[ "${#as_user[@]}" -eq 0 ] || chown -R nobody:nogroup "$dir"
: >"$dir/err.txt"
stream=$(stat -c '%d:%i' "$dir/err.txt")
status=0
"${as_user[@]}" env -u DXTALLY_REPORT_FILE "PATH=$work/bin:/usr/bin:/bin" "DXTALLY_PROMETHEUS_DIR=$dir/missing" \
  "JOURNAL_STREAM=$stream" "$steps" "$dir/state/history.sqlite" "$work/spider/spots" >/dev/null 2>>"$dir/err.txt" ||
  status=$?
[ "$status" = 1 ] || fail "journal: status $status"
grep -qx '<3>dxtally: the export step failed (status 1)' "$dir/err.txt" || { cat "$dir/err.txt"; fail "journal: no line at err"; }
# Standard error that is not the stream JOURNAL_STREAM names gets no prefix.
status=0
"${as_user[@]}" env -u DXTALLY_REPORT_FILE "PATH=$work/bin:/usr/bin:/bin" "DXTALLY_PROMETHEUS_DIR=$dir/missing" \
  "JOURNAL_STREAM=$stream" "$steps" "$dir/state/history.sqlite" "$work/spider/spots" >/dev/null 2>"$dir/other.txt" ||
  status=$?
grep -qx 'dxtally: the export step failed (status 1)' "$dir/other.txt" || { cat "$dir/other.txt"; fail "not the journal: a prefix"; }
echo "ok journal: the failure at priority err"
