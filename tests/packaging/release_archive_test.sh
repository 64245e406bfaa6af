#!/usr/bin/env bash
# Makes the release archive of the checkout SOURCE with tools/release, checks
# that it holds exactly the committed files below trovex-VERSION/, and that a
# build from the unpacked archive passes the tests.
# usage: release_archive_test.sh SOURCE VERSION; exit status 77: not a git checkout.
set -euo pipefail
source_dir=$1
version=$2

command -v git >/dev/null || { echo "git is not installed"; exit 77; }
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archive=$("$source_dir/tools/release" "$work")
[ "$archive" = "$work/trovex-$version.tar.gz" ] || fail "tools/release made $archive"

committed=$(git -C "$source_dir" ls-tree -r --name-only HEAD | sed "s|^|trovex-$version/|" | sort)
archived=$(tar -tzf "$archive" | grep -v '/$' | sort)
[ "$archived" = "$committed" ] || fail "the archive differs from the commit:
$(diff <(echo "$committed") <(echo "$archived") | head -n 20)"

tar -xzf "$archive" -C "$work"
tree=$work/trovex-$version
# The packaging tests are this one's callers: not again inside.
(cd "$tree" && cmake --preset ci -DTROVEX_TEST_PACKAGING=OFF >"$work/build.log" 2>&1 &&
  cmake --build --preset ci -j4 >>"$work/build.log" 2>&1) || { tail -n 40 "$work/build.log"; fail "build"; }
(cd "$tree" && ctest --preset ci -j4 >"$work/test.log" 2>&1) || { tail -n 40 "$work/test.log"; fail "tests"; }
tail -n 1 "$work/test.log"
