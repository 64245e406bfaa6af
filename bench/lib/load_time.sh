#!/usr/bin/env bash
# Load time of the plugin against two baselines, each loaded RUNS times in a fresh
# process without a C++ runtime: an empty C library, and the plugin linked to the
# shared C++ runtime. Usage: load_time.sh PROBE PLUGIN SHARED_RUNTIME_PLUGIN EMPTY_LIBRARY [RUNS]
set -euo pipefail
probe=$1 plugin=$2 shared=$3 empty=$4 runs=${5:-300}

median() {  # of RUNS loads of $1, in microseconds
  for ((k = 0; k < runs; k++)); do "$probe" "$1"; done | sort -n | awk '{v[NR]=$1} END {printf "%.1f", v[int((NR+1)/2)]/1000}'
}

empty_us=$(median "$empty")
plugin_us=$(median "$plugin")
shared_us=$(median "$shared")
printf '%-42s %10s %10s\n' "library" "median µs" "× empty"
printf '%-42s %10s %10s\n' "empty C library" "$empty_us" "1.00"
printf '%-42s %10s %10.2f\n' "libtrovex.so (static C++ runtime)" "$plugin_us" "$(echo "$plugin_us / $empty_us" | bc -l)"
printf '%-42s %10s %10.2f\n' "libtrovex.so (shared C++ runtime)" "$shared_us" "$(echo "$shared_us / $empty_us" | bc -l)"
