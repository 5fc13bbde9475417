#!/usr/bin/env bash
# Whole process: a warm boot (version file and manifest from the server, every bundle already
# present) from starting the player to the script step, beside the loading screen's shortest
# run DUR_MIN (1.2 s); the aim is within 0.15 s of it.
# Usage: bench/warm_boot.sh <build dir>   (RUNS, default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build/release}")
player=$build/apps/hatchway/hatchway
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'stop_demo_server; rm -rf "$work"' EXIT
source bench/served_demo.bash
serve_demo "$build" "$work"

boot_to_script_us "$work/persistent" >/dev/null  # the cold boot that fills the folder
times=()
for ((i = 0; i < runs; i++)); do times+=("$(boot_to_script_us "$work/persistent")"); done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "warm_boot: start to script step over $runs runs: $(summary_ms "${times[@]}");" \
  "DUR_MIN 1200.0 ms, median over it by $(awk -v m="$median" 'BEGIN { printf "%.1f", m / 1000 - 1200 }') ms (aim: under 150 ms)"
