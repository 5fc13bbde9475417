# Sourced by the boot benchmarks, from the repository root with the build folder as $1: the
# demo served on loopback (scripts/serve-demo.bash) in a work folder removed on exit, and
# timing of the player's boot to the script step.
set -euo pipefail
build=$(realpath -m "${1:-build/release}")
player=$build/apps/hatchway/hatchway
runs=${RUNS:-10}
work=$(mktemp -d)
trap 'stop_demo_server; rm -rf "$work"' EXIT
source scripts/serve-demo.bash
serve_demo "$build" "$work"

# Microseconds from starting the player on $work/data with persistent folder $1 to its line
# saying the boot reached the script step.
boot_to_script_us() {
  local persistent=$1 start end
  start=$(date +%s%N)
  "$player" --data "$work/data" --persistent "$persistent" --until-script --seconds 30 \
    --time-server 127.0.0.1 --time-server 127.0.0.1 --time-port 9 2>/dev/null | grep -q 'the boot reached the script step' \
    || { echo "the boot did not reach the script step" >&2; return 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

median_us() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "median M ms, best B ms, worst W ms" of microsecond figures.
summary_ms() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms, best %.1f ms, worst %.1f ms", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
}
