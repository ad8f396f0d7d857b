#!/usr/bin/env bash
# Runs the package's postrm as dpkg would on removal and on purge, in a
# mount namespace whose /etc/systemd/system, /var/lib and /run/systemd are
# scratch file systems, so that nothing of this machine is touched: a
# removal keeps the timers the operator enabled and the history's store; a
# purge removes exactly the package's links, timer stamps and store, and
# leaves another package's alone; DPKG_MAINTSCRIPT_PACKAGE is set as dpkg sets
# it for deb-systemd-helper. Exits 77 (skipped) unless run as root with
# unshare and a private mount namespace, on a machine with
# /etc/systemd/system.
set -euo pipefail
source_dir=$1
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null || [ ! -d /etc/systemd/system ]; then
  echo "needs root, unshare and /etc/systemd/system: the maintainer scripts not run"
  exit 77
fi
# Without a private mount namespace (in a chroot, / is no mount point) the
# scratch mounts could reach this machine's.
if ! unshare --mount --propagation private true 2>/dev/null; then
  echo "no private mount namespace here: the maintainer scripts not run"
  exit 77
fi
postrm=$source_dir/dist/debian/postrm

# The body runs inside the namespace; its output is the test's.
body=$(cat <<'BODY'
set -eu
postrm=$1
mount -t tmpfs scratch /etc/systemd/system
mount -t tmpfs scratch /var/lib
if [ -d /run/systemd ]; then mount -t tmpfs scratch /run/systemd; fi
wants=/etc/systemd/system/timers.target.wants
mkdir -p "$wants" /var/lib/systemd/timers /var/lib/dxtally /var/lib/private/dxtally
ln -s /lib/systemd/system/dxtally@.timer "$wants/dxtally@srv-node.timer"
ln -s /lib/systemd/system/dxtally-import@.timer "$wants/dxtally-import@srv-node-spots.timer"
ln -s /lib/systemd/system/apt-daily.timer "$wants/apt-daily.timer"
touch /var/lib/systemd/timers/stamp-dxtally@srv-node.timer /var/lib/systemd/timers/stamp-apt-daily.timer
touch /var/lib/dxtally/history.sqlite
state() {
  (cd /etc/systemd/system && find . | sort)
  (cd /var/lib && find . | sort)
}
before=$(state)
sh -e "$postrm" remove
if [ "$(state)" != "$before" ]; then
  echo "a removal changed:"; diff <(echo "$before") <(state) || true; exit 1
fi
sh -e "$postrm" purge
after=$(state)
expected='.
./timers.target.wants
./timers.target.wants/apt-daily.timer
.
./private
./systemd
./systemd/timers
./systemd/timers/stamp-apt-daily.timer'
if [ "$after" != "$expected" ]; then
  echo "after the purge:"; echo "$after"; exit 1
fi
echo "postrm: a removal keeps the enabled timers and the store, a purge removes them and nothing else"
BODY
)
DPKG_MAINTSCRIPT_PACKAGE=dxtally unshare --mount --propagation private bash -c "$body" bash "$postrm"
