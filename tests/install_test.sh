#!/usr/bin/env bash
# Installs into a staging prefix, checks that everything an installation holds
# is in place, and runs the installed binary on a small node.
#
#   install_test.sh BUILD_DIR CMAKE
#
# CMAKE is the cmake of the build, which may not be the one on PATH.
set -euo pipefail
build=$1
cmake=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
"$cmake" --install "$build" --prefix "$stage/usr" >/dev/null
test -x "$stage/usr/bin/dxtally"
gzip -t "$stage/usr/share/man/man1/dxtally.1.gz"
test -f "$stage/usr/share/doc/dxtally/README.md"
gzip -t "$stage/usr/share/doc/dxtally/changelog.gz"
test -f "$stage/usr/lib/systemd/system/dxtally@.service"
test -f "$stage/usr/lib/systemd/system/dxtally@.timer"
test -f "$stage/usr/lib/systemd/system/dxtally-import@.service"
test -f "$stage/usr/lib/systemd/system/dxtally-import@.timer"
test -f "$stage/usr/etc/default/dxtally"
test -x "$stage/usr/libexec/dxtally/import-and-publish"
test -f "$stage/usr/share/bash-completion/completions/dxtally"
test -f "$stage/usr/share/doc/dxtally/copyright"
# Nothing may land outside the prefix.
test "$(ls "$stage")" = usr
"$build/make_sample_node" --records 100 --dir "$stage/node"
out=$(cd "$stage/node" && "$stage/usr/bin/dxtally")
test "$out" = $'qrx.....\nok!'
test "$(cat "$stage/node/packclus/dxtally.ctr")" = " 8600"
test "$(wc -l < "$stage/node/packclus/files/dxtally.dx")" = 18
echo "installed dxtally ran"
