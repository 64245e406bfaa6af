#!/usr/bin/env bash
# Makes the release archive of the checkout SOURCE and builds packaging/arch/PKGBUILD
# on it with makepkg (build, check running the tests, package), as an unprivileged
# user and with Arch's flags, then checks the package's files and .PKGINFO.
# usage: arch_package_test.sh SOURCE VERSION; exit status 77: the tools are missing.
set -euo pipefail
source_dir=$1
version=$2

for tool in git makepkg fakeroot bsdtar zstd; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
# The configuration carries Arch's x86-64 flags.
[ "$(uname -m)" = x86_64 ] || { echo "not an x86-64 machine"; exit 77; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Somewhere an unprivileged user reaches even when TMPDIR is private.
work=$(mktemp -d /tmp/trovex-arch.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$source_dir/tools/release" "$work" >/dev/null
cp "$(dirname "$0")/arch_makepkg.conf" "$work/"
mkdir "$work/tmp"

# makepkg refuses to run as root. --nodeps: this system has no Arch package database to
# check the dependency lists against; arch_dependencies_test.sh checks them instead.
as_builder=()
if ((EUID == 0)); then
  chown -R nobody:"$(id -g nobody)" "$work"
  as_builder=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
(cd "$work" && "${as_builder[@]}" env HOME="$work" TMPDIR="$work/tmp" CMAKE_BUILD_PARALLEL_LEVEL=4 \
  CTEST_PARALLEL_LEVEL=4 makepkg --nodeps --config "$work/arch_makepkg.conf" >"$work/makepkg.log" 2>&1) || {
  tail -n 60 "$work/makepkg.log"
  fail "makepkg"
}
grep -q "Starting check()" "$work/makepkg.log" || fail "makepkg ran no check()"
if grep "WARNING: Package contains" "$work/makepkg.log"; then fail "makepkg finds packaging issues"; fi

package=$work/trovex-$version-1-x86_64.pkg.tar.zst
[ -f "$package" ] || fail "no $(basename "$package") made: $(ls "$work")"
expected=".BUILDINFO
.MTREE
.PKGINFO
usr/bin/trovex
usr/bin/trovex-check-config
usr/lib/anyrun/libtrovex-0.1.so
usr/lib/anyrun/libtrovex.so
usr/share/licenses/trovex/LICENSE
usr/share/man/man1/trovex-check-config.1.gz
usr/share/man/man1/trovex.1.gz
usr/share/man/man5/trovex.obn.5.gz"
actual=$(bsdtar -tf "$package" | grep -v '/$' | sort)
[ "$actual" = "$expected" ] || fail "the package holds
$actual
instead of
$expected"

information=$(bsdtar -xOf "$package" .PKGINFO)
for line in "pkgname = trovex" "pkgver = $version-1" "arch = x86_64" "license = GPL-3.0-or-later" \
    "depend = glibc" "depend = glib2"; do
  grep -qxF "$line" <<<"$information" || fail ".PKGINFO has no line \"$line\":
$information"
done
echo "$(basename "$package") checked"
