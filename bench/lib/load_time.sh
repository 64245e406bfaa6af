#!/usr/bin/env bash
# Load time of the plugin against an empty C library, each loaded RUNS times in a
# fresh process without a C++ runtime, the libraries taking turns so that a drift
# of the machine's speed reaches all of them alike; the plugin also without its
# link-time hardening, and linked to the shared C++ runtime. Also counts each
# library's static initialisers (.init_array entries), which loading runs.
# Usage: load_time.sh PROBE PLUGIN UNHARDENED_PLUGIN SHARED_RUNTIME_PLUGIN EMPTY_LIBRARY [RUNS]
set -euo pipefail
probe=$1 runs=${6:-300}
libraries=("$5" "$2" "$3" "$4")
names=("empty C library" "libtrovex.so (static C++ runtime)" "  without link-time hardening"
       "libtrovex.so (shared C++ runtime)")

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
  printf '%-36s %10s %8.2f %14s\n' "${names[$index]}" "$us" "$(echo "$us / $empty_us" | bc -l)" \
    "$(initialisers "${libraries[$index]}")"
done
