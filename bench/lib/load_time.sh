#!/usr/bin/env bash
# Load time of each library against an empty C library, each loaded RUNS times in
# a fresh process without a C++ runtime, the libraries taking turns so that a drift
# of the machine's speed reaches all of them alike. Also counts each library's
# static initialisers (.init_array entries), which loading runs. With STAND_IN set,
# also times a whole run of the launcher stand-in on each library: its loader's
# checks with the full layout comparison, init and info (the empty library is
# refused after its opening).
# Usage: [RUNS=300] [STAND_IN=launcher-sim] load_time.sh PROBE EMPTY_LIBRARY LIBRARY...
set -euo pipefail
probe=$1 runs=${RUNS:-300}
shift
libraries=("$@")

samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
for ((k = 0; k < runs; k++)); do
  for index in "${!libraries[@]}"; do echo "$index $("$probe" "${libraries[$index]}")"; done
done >"$samples"

median() {  # of library $1's loads, in microseconds
  awk -v index_="$1" '$1 == index_ {print $2}' "$samples" | sort -n |
    awk '{v[NR]=$1} END {printf "%.1f", v[int((NR+1)/2)]/1000}'
}
initialisers() {  # entries of .init_array
  size -A "$1" | awk '$1 == ".init_array" {bytes = $2} END {printf "%d", bytes / 8}'
}

empty_us=$(median 0)
printf '%-36s %10s %8s %14s\n' "library" "median µs" "× empty" "initialisers"
for index in "${!libraries[@]}"; do
  us=$(median "$index")
  printf '%-36s %10s %8.2f %14s\n' "$(basename "${libraries[$index]}")" "$us" "$(echo "$us / $empty_us" | bc -l)" \
    "$(initialisers "${libraries[$index]}")"
done

[ -n "${STAND_IN:-}" ] || exit 0
for ((k = 0; k < runs / 3; k++)); do
  for index in "${!libraries[@]}"; do
    start=$(date +%s%N)
    "$STAND_IN" "${libraries[$index]}" >/dev/null 2>&1 || true
    echo "$index $(($(date +%s%N) - start))"
  done
done >"$samples"
empty_us=$(median 0)
printf '\n%-36s %10s %8s\n' "stand-in run on" "median µs" "× empty"
for index in "${!libraries[@]}"; do
  us=$(median "$index")
  printf '%-36s %10s %8.2f\n' "$(basename "${libraries[$index]}")" "$us" "$(echo "$us / $empty_us" | bc -l)"
done
