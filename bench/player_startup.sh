#!/usr/bin/env bash
# Whole process: the player's start-up and exit on `--help` beside /bin/true's, the floor of any
# start. Most of the difference is the dynamic loader mapping libraries. Prints the median of
# RUNS batches of BATCH runs each, and the ratio (aim: under 5x).
# Usage: bench/player_startup.sh <build dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-15}
batch=${BATCH:-20}
player="$build/apps/hatchway/hatchway"
[ -x "$player" ] || { echo "player_startup: $player is not built" >&2; exit 1; }

# Median microseconds per run of "$@".
median_us() {
  local times=() i j start
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    for ((j = 0; j < batch; j++)); do "$@" >/dev/null 2>&1; done
    times+=($((($(date +%s%N) - start) / 1000 / batch)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$((runs / 2 + 1))p"
}

"$player" --help >/dev/null
floor=$(median_us /bin/true)
help=$(median_us "$player" --help)
libs=$(LD_DEBUG=libs "$player" --help 2>&1 >/dev/null | grep -c 'calling init' || true)
awk -v t="$floor" -v h="$help" -v libs="$libs" 'BEGIN {
  printf "player_startup: /bin/true %.2f ms, hatchway --help %.2f ms (%.1fx, aim: under 5x), %d shared libraries loaded\n",
    t / 1000, h / 1000, h / t, libs }'
