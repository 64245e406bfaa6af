#!/usr/bin/env bash
# Makes the Debian package of the build directory BUILD with cpack, has lintian
# check it, unpacks it into a temporary root and checks what lands where, with
# which modes, stripped, and that the unpacked programs run.
# usage: debian_package_test.sh BUILD VERSION; exit status 77: the tools are missing.
set -euo pipefail
build=$1
version=$2

for tool in dpkg-deb dpkg-shlibdeps file lintian readelf; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" || { cat "$work/cpack.log"; fail "cpack"; }
package=$work/trovex_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || fail "no $(basename "$package") made: $(ls "$work")"

# Errors and warnings both fail; the warnings that stay are overridden, with the reason, in the package.
status=0
report=$(lintian --fail-on error,warning "$package" 2>&1) || status=$?
[ "$status" = 0 ] || fail "lintian: $report"

# The dependencies dpkg-shlibdeps found: the C library and GLib, nothing else.
depends=$(dpkg-deb -f "$package" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | sort | tr '\n' ' ')
[[ $names =~ ^libc6\ libglib2\.0-0[a-z0-9]*\ $ ]] || fail "depends on: $depends"

root=$work/root
dpkg-deb -x "$package" "$root"
expected="644 usr/lib/anyrun/libtrovex-0.1.so
644 usr/lib/anyrun/libtrovex.so
755 usr/bin/trovex
755 usr/bin/trovex-check-config
644 usr/share/doc/trovex/changelog.gz
644 usr/share/doc/trovex/copyright
644 usr/share/lintian/overrides/trovex
644 usr/share/man/man1/trovex-check-config.1.gz
644 usr/share/man/man1/trovex.1.gz
644 usr/share/man/man5/trovex.obn.5.gz"
actual=$(cd "$root" && find . -type f -printf '%m %P\n' | sort -k 2)
[ "$actual" = "$(sort -k 2 <<<"$expected")" ] || fail "the package holds
$actual
instead of
$expected"
if find "$root" -type d ! -perm 755 | grep .; then fail "directories without mode 755"; fi

for binary in usr/lib/anyrun/libtrovex.so usr/lib/anyrun/libtrovex-0.1.so usr/bin/trovex usr/bin/trovex-check-config; do
  if readelf -S --wide "$root/$binary" | grep -E '\.(symtab|debug_[a-z]+) '; then fail "$binary is not stripped"; fi
done
gzip -t "$root"/usr/share/man/man1/*.gz "$root"/usr/share/man/man5/*.gz "$root"/usr/share/doc/trovex/changelog.gz
zcat "$root/usr/share/doc/trovex/changelog.gz" | head -n 1 | grep -qF "trovex ($version) " ||
  fail "the changelog does not begin with $version"

[ "$("$root/usr/bin/trovex" --version)" = "trovex $version" ] || fail "trovex --version"
[ "$("$root/usr/bin/trovex-check-config" --version)" = "trovex-check-config $version" ] ||
  fail "trovex-check-config --version"
# Without a configuration file the check says that the defaults apply (status 1).
status=0
output=$(env -i HOME="$work" XDG_CONFIG_HOME="$work/config" "$root/usr/bin/trovex-check-config" 2>&1) || status=$?
[ "$status" = 1 ] && grep -q ':open' <<<"$output" || fail "trovex-check-config: status $status: $output"
echo "trovex_${version} checked"
