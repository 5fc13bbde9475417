#!/usr/bin/env bash
# Whole process: a warm boot (version file and manifest from the server, every bundle already
# present) from starting the player to the script step, beside the loading screen's shortest
# run DUR_MIN (1.2 s); the aim is within 0.15 s of it.
# Usage: bench/warm_boot.sh <build dir>   (RUNS, default 10)
cd "$(dirname "$0")/.."
source bench/served_demo.bash

boot_to_script_us "$work/persistent" >/dev/null  # the cold boot that fills the folder
times=()
for ((i = 0; i < runs; i++)); do times+=("$(boot_to_script_us "$work/persistent")"); done
over=$(awk -v m="$(median_us "${times[@]}")" 'BEGIN { printf "%.1f", m / 1000 - 1200 }')
echo "warm_boot: start to script step over $runs runs: $(summary_ms "${times[@]}"); median over DUR_MIN (1200 ms)" \
  "by $over ms (aim: under 150 ms)"
