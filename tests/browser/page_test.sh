#!/usr/bin/env bash
# The history's page in a real browser: Debian's chromium, driven through the
# DevTools protocol by puppeteer-core, opens the page of a small store with a
# fixed --until and checks it (check_page.mjs), and its figures equal those
# of `dxtally show VIEW --json` with the same options.
#
#   page_test.sh DXTALLY MAKE_PAGE_STORE [SHOT_DIR]
#
# SHOT_DIR (or $DXTALLY_PAGE_SHOTS) receives the screenshots and the A4 PDF.
# Exit status 77 (skipped) where chromium, node or puppeteer-core is missing,
# except under CI=true, where that is a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dxtally=$1
make_store=$2
shots=${3:-${DXTALLY_PAGE_SHOTS:-}}

missing() {
  if [ "${CI:-}" = true ]; then
    echo "page_test: $1, which CI must have" >&2
    exit 1
  fi
  echo "page_test: skipped: $1"
  exit 77
}
[ -x /usr/bin/chromium ] || missing "no /usr/bin/chromium (apt-get install chromium)"
command -v node >/dev/null || missing "no node (apt-get install nodejs)"
[ -f "$here/node_modules/puppeteer-core/package.json" ] ||
  missing "no puppeteer-core in $here/node_modules (npm ci there)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_store" "$work"

# Renders the page titled TITLE with the options given, checks that its
# header states TITLE and PERIOD, and its figures against show's JSON; with
# REFRESH set, the page is made with --refresh REFRESH and must say so, and
# without it must hold no refresh.
check() {
  local name=$1 title=$2 period=$3
  shift 3
  mkdir "$work/$name"
  # The default title is the one the page has without --title.
  local titled=()
  [ "$title" = "Spots of the node" ] || titled=(--title "$title")
  local refreshed=()
  [ -z "${REFRESH:-}" ] || refreshed=(--refresh "$REFRESH")
  "$dxtally" report -o "$work/$name/page.html" --store "$work/store.sqlite" "${titled[@]}" "${refreshed[@]}" "$@"
  # The same options for show, but the page's own --home.
  local shown=() skip=
  for arg in "$@"; do
    if [ -n "$skip" ]; then skip= && continue; fi
    if [ "$arg" = --home ]; then skip=1 && continue; fi
    shown+=("$arg")
  done
  for view in bands hours days spotters dx continents; do
    "$dxtally" show "$view" --json --store "$work/store.sqlite" "${shown[@]}" >"$work/$name/$view.json"
  done
  # The paths from HOME_CONTINENT, the continent the page must draw them from.
  "$dxtally" show paths --json --store "$work/store.sqlite" --from "$HOME_CONTINENT" "${shown[@]}" \
    >"$work/$name/paths.json"
  node "$here/expected_figures.mjs" "$work/$name" >"$work/$name/expected.json"
  local shotDir=()
  if [ -n "$shots" ]; then
    mkdir -p "$shots/$name"
    shotDir=("$shots/$name")
  fi
  echo "== $name: $*"
  EXPECT_TITLE=$title EXPECT_PERIOD=$period EXPECT_REFRESH=${REFRESH:-} node "$here/check_page.mjs" "$work/$name/page.html" "$work/$name/expected.json" "${shotDir[@]}"
}

# Each with the title and period its header must state, and the continent
# the page's paths must be drawn from: EU, whose spotters made most of the
# spots (EU and NA tie at four on three days: the first in AF..SA order). Three days with the
# small charts of the days and the continents; then one day of
# people's spots under the legacy plan, with the default country file (where
# hamradio-files is not installed, the page says it is missing).
HOME_CONTINENT=EU REFRESH=600 check three-days "EA3RC <DX> cluster" "2026-12-22 00:00 to 2026-12-25 00:00 UTC" --cty "$work/cty.dat" --until 2026-12-25 --days 3
HOME_CONTINENT=EU check people-legacy "Spots of the node" "2026-12-23 00:00 to 2026-12-24 00:00 UTC" \
  --until 2026-12-24 --days 1 --who people --plan legacy
# The node's continent given: the paths from AF, from the one spot there.
HOME_CONTINENT=AF check home-given "Spots of the node" "2026-12-22 00:00 to 2026-12-25 00:00 UTC" \
  --cty "$work/cty.dat" --until 2026-12-25 --days 3 --home AF
