#!/usr/bin/env bash
# The bash completion of dxtally (dist/bash-completion/dxtally): each case a
# command line being typed, the word under the cursor last, and the words
# the completion offers, in a directory of a few files.
#
#   bash_completion_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
# shellcheck source=/dev/null
source "$source_dir/dist/bash-completion/dxtally"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir node
touch history.sqlite plan.txt page.html cty.dat spots.log

# A line: the words typed ("_" stands for the empty word under the cursor),
# then "=>", then what is offered, sorted.
cases='
dxtally _                                => backup export import report show spots
dxtally sh                               => show
dxtally --s                              => --summary
dxtally -C _                             => node
dxtally -C node sp                       => spots
dxtally show _                           => bands call continents days dx hours months paths spotters
dxtally show sp                          => spotters
dxtally show bands sp                    =>
dxtally show bands --w                   => --who
dxtally show months --m                  => --months
dxtally show months --months _           =>
dxtally show call --sp                   => --spotter
dxtally show call --spotter _            =>
dxtally show call K1ABC --l              => --last
dxtally show paths --f                   => --from
dxtally show paths --from _              => AF AN AS EU NA OC SA
dxtally show paths --to E                => EU
dxtally report --home O                  => OC
dxtally show hours --t                   => --to --top --tz
dxtally show hours --tz lo               => local
dxtally report --tz Europe/Madr          => Europe/Madrid
dxtally show bands --who s               => skimmers
dxtally show hours --plan _              => 2026 legacy node plan.txt
dxtally show hours --plan = le           => legacy
dxtally show spotters --band 1           => 10m 12m 15m 160m 17m
dxtally show dx --store _                => history.sqlite node
dxtally show continents --cty _          => cty.dat node
dxtally report -o _                      => node page.html
dxtally report --t                       => --title --top --tz
dxtally report --r                       => --refresh
dxtally report --refresh _               =>
dxtally export --p                       => --plan --prometheus
dxtally export --prometheus _            => node
dxtally import --format t                => telnet
dxtally import --cty _                   => cty.dat node
dxtally import sp                        => spots.log
dxtally backup --store h                 => history.sqlite
'
failed=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  typed=${line%%=>*}
  want=$(echo ${line#*=>})
  read -r -a COMP_WORDS <<<"$typed"
  [ "${COMP_WORDS[-1]}" != _ ] || COMP_WORDS[-1]=
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _dxtally
  got=$(printf '%s\n' "${COMPREPLY[@]}" | grep . | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$want" ]; then
    echo "FAIL $typed=> '$got', not '$want'"
    failed=1
  fi
done <<<"$cases"
[ "$failed" = 0 ] && echo "bash completion: every case offered what it should"
exit "$failed"
