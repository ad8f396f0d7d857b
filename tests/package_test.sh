#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks what an operator
# gets: exactly the binary, the manual page, the documentation and the two
# systemd units, each as in the source tree; Depends from dpkg-shlibdeps; the
# version of the project and of the changelog's top entry. Exits 77 (skipped)
# where the Debian packaging tools are missing.
set -euo pipefail
source_dir=$1
build=$2
version=$3
for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file gzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (packages dpkg-dev, file, gzip): package not checked"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package: $*"; exit 1; }

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log"; fail "cpack failed"; }
deb="$out/dxtally_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$out")"

expected='./lib/systemd/system/dxtally@.service
./lib/systemd/system/dxtally@.timer
./usr/bin/dxtally
./usr/libexec/dxtally/dxtally-history
./usr/share/doc/dxtally/README.md
./usr/share/doc/dxtally/changelog.gz
./usr/share/man/man1/dxtally.1.gz'
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail $'files are\n'"$files"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *"libc6 (>= "* && $depends == *"libarchive13"* ]] || fail "Depends: $depends"

root="$out/root"
dpkg-deb -x "$deb" "$root"
cmp "$root/usr/share/doc/dxtally/README.md" "$source_dir/README.md"
cmp "$root/lib/systemd/system/dxtally@.service" "$source_dir/dist/systemd/dxtally@.service"
cmp "$root/lib/systemd/system/dxtally@.timer" "$source_dir/dist/systemd/dxtally@.timer"
# Reproducible: no file name or time stamp in the compressed pages.
gzip -9n -c "$source_dir/doc/dxtally.1" | cmp - "$root/usr/share/man/man1/dxtally.1.gz"
gzip -9n -c "$source_dir/doc/changelog" | cmp - "$root/usr/share/doc/dxtally/changelog.gz"
changelog_version=$(gzip -dc "$root/usr/share/doc/dxtally/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's top entry is $changelog_version"
[ "$("$root/usr/bin/dxtally" --version)" = "dxtally $version" ] || fail "the packaged binary is not $version"
# The history's subcommands reach the program installed beside, wherever the
# installation stands.
"$root/usr/bin/dxtally" spots --help >/dev/null || fail "dxtally spots does not find dxtally-history"

control="$out/control"
dpkg-deb -e "$deb" "$control"
for script in postinst prerm postrm; do
  [ -x "$control/$script" ] || fail "$script is not executable"
  sh -n "$control/$script" || fail "$script is not valid sh"
done
echo "package $(basename "$deb") holds what it should"
