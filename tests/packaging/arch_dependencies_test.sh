#!/usr/bin/env bash
# Checks that packaging/arch/PKGBUILD names every package its build looks for.
# The package test must build with `makepkg --nodeps` on a system without Arch's
# package database, which hides a missing dependency; so the lists are checked
# here against what the CMake files of the build look for: a REQUIRED
# find_package, pkg_check_modules or find_program must come from base-devel
# (which makepkg takes as installed) or from depends or makedepends, an optional
# one (the tests') from any of these or checkdepends. The benchmarks, which the
# PKGBUILD does not build, are left out.
# usage: arch_dependencies_test.sh SOURCE
set -euo pipefail
source_dir=$1

# What each name the CMake files look for comes with on Arch.
declare -A arch_package=(
  [Threads]=base-devel
  [PkgConfig]=base-devel
  [glib-2.0]=glib2
  [gio-unix-2.0]=glib2
  [glib-compile-schemas]=glib2
  [GTest]=gtest
  [Python3]=python
  [ICU]=icu
  [ZLIB]=zlib
  [man]=man-db
  [update-desktop-database]=desktop-file-utils
)

# shellcheck source-path=SCRIPTDIR source=../../packaging/arch/PKGBUILD
source "$source_dir/packaging/arch/PKGBUILD"
needed_to_build=" base-devel ${depends[*]} ${makedepends[*]} "
needed_to_check="$needed_to_build${checkdepends[*]} "

cmake_files() {
  if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -- '*CMakeLists.txt' '*.cmake'
  else
    find "$source_dir" -name build -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -printf '%P\n'
  fi | grep -v '^bench/'
}

# Each call as one line: "KIND REQUIRED|optional NAME...".
lookups() {
  local file calls call kind words word
  while IFS= read -r file; do
    calls=$(tr '\n' ' ' <"$source_dir/$file" | grep -oE '(find_package|pkg_check_modules|find_program)\([^)]*\)' || true)
    [ -n "$calls" ] || continue
    while IFS= read -r call; do
      kind=${call%%(*}
      read -ra words <<<"$(sed -E 's/^[a-z_]+\(//; s/\)$//' <<<"$call")"
      local required=optional names=()
      for word in "${words[@]}"; do
        if [ "$word" = REQUIRED ]; then required=REQUIRED; fi
      done
      case $kind in
        find_package) names=("${words[0]}") ;;
        find_program) names=("${words[1]}") ;;
        pkg_check_modules)
          for word in "${words[@]:1}"; do
            case $word in REQUIRED | QUIET | IMPORTED_TARGET | GLOBAL | NO_CMAKE_PATH | NO_CMAKE_ENVIRONMENT_PATH) ;;
              *) names+=("$word") ;; esac
          done ;;
      esac
      echo "$required ${names[*]} ($file)"
    done <<<"$calls"
  done < <(cmake_files)
}

failures=0
checked=0
while read -r required name where; do
  checked=$((checked + 1))
  package=${arch_package[$name]:-}
  if [ -z "$package" ]; then
    echo "FAIL: the build looks for $name $where, which this test does not know: add its Arch package to the table"
    failures=$((failures + 1))
  elif [ "$required" = REQUIRED ] && [[ $needed_to_build != *" $package "* ]]; then
    echo "FAIL: configuring needs $name $where: $package belongs in makedepends (or depends)"
    failures=$((failures + 1))
  elif [[ $needed_to_check != *" $package "* ]]; then
    echo "FAIL: the tests look for $name $where: $package belongs in checkdepends"
    failures=$((failures + 1))
  fi
done < <(lookups)
((checked > 0)) || { echo "FAIL: no lookup found in the CMake files of $source_dir"; exit 1; }
((failures == 0)) || exit 1
echo "$checked lookups of the build covered by the PKGBUILD's dependencies"
