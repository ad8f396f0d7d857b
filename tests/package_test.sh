#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks what an operator
# gets: exactly the binary, the history's program and the import service's
# steps, the manual page, the bash completion, the documentation, the copyright
# file, the four systemd units and the import's settings, each as in the
# source tree; the maintainer and home page the build was given and no
# other; Depends from dpkg-shlibdeps; the version of the project and of the
# changelog's top entry; a binary stripped of symbols and of the compiler's
# notes, with its relocations read-only and bound at load time; the same
# bytes from a second cpack run; no error or warning from lintian, where it
# is installed. Exits 77 (skipped) where the Debian packaging tools are
# missing.
set -euo pipefail
source_dir=$1
build=$2
version=$3
for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file gzip readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (packages dpkg-dev, file, gzip, binutils): package not checked"
    exit 77
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "package: $*"; exit 1; }

maintainer='Ana Operadora <ana@ea3rc.example.net>'
homepage='https://ea3rc.example.net/dxtally'
package() {
  cpack -G DEB -B "$1" --config "$build/CPackConfig.cmake" "${@:2}" >"$1.log" 2>&1
}

# A build that was not told who maintains the package makes none.
if package "$out/anonymous"; then
  fail "cpack made a package without a maintainer"
fi
grep -q "A Debian package needs a maintainer" "$out/anonymous.log" || { cat "$out/anonymous.log"; fail "no word on the maintainer"; }

package "$out/first" -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$maintainer" -D "CPACK_DEBIAN_PACKAGE_HOMEPAGE=$homepage" ||
  { cat "$out/first.log"; fail "cpack failed"; }
deb_name="dxtally_${version}_$(dpkg --print-architecture).deb"
deb="$out/first/$deb_name"
[ -f "$deb" ] || fail "no $deb_name among: $(ls "$out/first")"

expected='./etc/default/dxtally
./lib/systemd/system/dxtally-import@.service
./lib/systemd/system/dxtally-import@.timer
./lib/systemd/system/dxtally@.service
./lib/systemd/system/dxtally@.timer
./usr/bin/dxtally
./usr/libexec/dxtally/dxtally-history
./usr/libexec/dxtally/import-and-publish
./usr/share/bash-completion/completions/dxtally
./usr/share/doc/dxtally/README.md
./usr/share/doc/dxtally/changelog.gz
./usr/share/doc/dxtally/copyright
./usr/share/man/man1/dxtally.1.gz'
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail $'files are\n'"$files"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || fail "Homepage: $(dpkg-deb -f "$deb" Homepage)"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *"libc6 (>= "* && $depends == *adduser* && $depends == *tzdata* && $depends == *libarchive13* &&
  $depends == *libsqlite3-0* ]] ||
  fail "Depends: $depends"

root="$out/root"
dpkg-deb -x "$deb" "$root"
cmp "$root/usr/share/doc/dxtally/README.md" "$source_dir/README.md"
cmp "$root/usr/share/doc/dxtally/copyright" "$source_dir/dist/debian/copyright"
cmp "$root/etc/default/dxtally" "$source_dir/dist/default/dxtally"
cmp "$root/usr/libexec/dxtally/import-and-publish" "$source_dir/dist/libexec/import-and-publish"
cmp "$root/usr/share/bash-completion/completions/dxtally" "$source_dir/dist/bash-completion/dxtally"
[ -x "$root/usr/libexec/dxtally/import-and-publish" ] || fail "import-and-publish is not executable"
for unit in dxtally@.service dxtally@.timer dxtally-import@.service dxtally-import@.timer; do
  cmp "$root/lib/systemd/system/$unit" "$source_dir/dist/systemd/$unit"
done
# Reproducible: no file name or time stamp in the compressed pages.
gzip -9n -c "$source_dir/doc/dxtally.1" | cmp - "$root/usr/share/man/man1/dxtally.1.gz"
changelog=$(gzip -dc "$root/usr/share/doc/dxtally/changelog.gz")
changelog_version=$(dpkg-parsechangelog -l - -S Version <<<"$changelog")
[ "$changelog_version" = "$version" ] || fail "the changelog's top entry is $changelog_version"
signers=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' <<<"$changelog" | sort -u)
[ "$signers" = "$maintainer" ] || fail "the changelog is signed by $signers"
# The entries' texts are the source's.
diff <(grep -v '^ -- ' "$source_dir/doc/changelog") <(grep -v '^ -- ' <<<"$changelog") >/dev/null ||
  fail "the changelog's entries differ from doc/changelog"

binary="$root/usr/bin/dxtally"
[ "$("$binary" --version)" = "dxtally $version" ] || fail "the packaged binary is not $version"
# The history's subcommands reach the program installed with dxtally,
# wherever the installation stands.
"$binary" spots --help >/dev/null || fail "dxtally spots does not find dxtally-history"
hardened=0
grep -q '^DXTALLY_HARDENED:INTERNAL=ON$' "$build/CMakeCache.txt" && hardened=1
[ "$hardened" = 1 ] || echo "this build is not hardened: its flags not checked"
for program in "$binary" "$root/usr/libexec/dxtally/dxtally-history"; do
  sections=$(readelf -SW "$program")
  for section in .symtab .comment .note .debug_info; do
    ! grep -q " \\$section " <<<"$sections" || fail "$(basename "$program") has a $section section"
  done
  # An instrumented build, or one made without dpkg-buildflags, is not hardened.
  if [ "$hardened" = 1 ]; then
    dynamic=$(readelf -d "$program")
    grep -q 'FLAGS.*BIND_NOW' <<<"$dynamic" || fail "$(basename "$program")'s relocations are not bound at load time"
    headers=$(readelf -lW "$program")
    grep -q GNU_RELRO <<<"$headers" || fail "$(basename "$program") has no read-only relocations"
    symbols=$(readelf -sW --dyn-syms "$program")
    grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "$(basename "$program") calls no fortified function"
  fi
done

control="$out/control"
dpkg-deb -e "$deb" "$control"
for script in postinst prerm postrm; do
  [ -x "$control/$script" ] || fail "$script is not executable"
  sh -n "$control/$script" || fail "$script is not valid sh"
done
[ "$(cat "$control/conffiles")" = /etc/default/dxtally ] || fail "conffiles: $(cat "$control/conffiles")"

# A second package of the same tree, made a second later, is the same file.
sleep 1
package "$out/second" -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$maintainer" -D "CPACK_DEBIAN_PACKAGE_HOMEPAGE=$homepage" ||
  { cat "$out/second.log"; fail "the second cpack failed"; }
cmp "$deb" "$out/second/$deb_name" || fail "two packages of one tree differ"

if command -v lintian >/dev/null && [ "$hardened" = 1 ]; then
  # lintian may remark that the package grants no licence yet; any error,
  # warning or pedantic finding fails.
  report=$(lintian --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  if grep -q '^[EWP]: ' <<<"$report"; then
    printf '%s\n' "$report"
    fail "lintian has findings"
  fi
  echo "lintian --pedantic: ${report:-nothing to say}"
elif [ "$hardened" = 1 ]; then
  echo "lintian is not installed: the package's policy not checked"
fi
echo "package $deb_name holds what it should"
