#!/usr/bin/env bash
# Whole process: from starting the player on the demo to the built-in game's start-up line, the
# end of the boot without a content server. Prints the median, best and worst of RUNS runs.
# Usage: bench/player_boot.sh <build dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-20}
player="$build/apps/hatchway/hatchway"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r demo/data "$work/data"
printf 'servers\n' > "$work/data/package/http.dat"

times=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/persistent"
  start=$(date +%s%N)
  found=""
  coproc PLAYER { exec "$player" --data "$work/data" --persistent "$work/persistent" --seconds 5 \
    --time-server 127.0.0.1 --time-server 127.0.0.1 --time-port 9 2>/dev/null; }
  while IFS= read -r line <&"${PLAYER[0]}"; do
    if [[ $line == *"the built-in game has started"* ]]; then found=$(date +%s%N); break; fi
  done
  kill "$PLAYER_PID" 2>/dev/null || true
  wait "$PLAYER_PID" 2>/dev/null || true
  [ -n "$found" ] || { echo "player_boot: run $i never reached the game's start-up" >&2; exit 1; }
  times+=($(( (found - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
n=${#sorted[@]}
awk -v n="$n" -v med="${sorted[n / 2]}" -v best="${sorted[0]}" -v worst="${sorted[n - 1]}" 'BEGIN {
  printf "player_boot: start to game start-up over %d runs: median %.1f ms, best %.1f ms, worst %.1f ms (aim: under 100 ms)\n",
    n, med / 1000, best / 1000, worst / 1000 }'
