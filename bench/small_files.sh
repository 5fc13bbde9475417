#!/usr/bin/env bash
# Whole process: 2,000 files of 16 KiB fetched by curl five at a time over kept-alive connections
# (as the download queue fetches them), from hatchway-serve and from nginx with deploy/nginx.conf,
# on loopback. Prints the best of RUNS runs for each server.
# Usage: bench/small_files.sh <build dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-3}
count=${COUNT:-2000}
serve="$build/apps/serve/hatchway-serve"
nginx=/usr/sbin/nginx
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
mkdir -p "$work/content/small"
for ((i = 0; i < count; i++)); do head -c 16384 /dev/urandom > "$work/content/small/$i.ab"; done
chmod -R a+rX "$work"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Seconds for one pass over every file, the best of the runs.
fetch_all() {
  local base=$1 config="$work/curl.conf" best=""
  : > "$config"
  for ((i = 0; i < count; i++)); do printf 'url = "%s/small/%d.ab"\noutput = "/dev/null"\n' "$base" "$i" >> "$config"; done
  for ((r = 0; r < runs; r++)); do
    local start end
    start=$(date +%s%N)
    curl -sf --no-progress-meter --parallel --parallel-max 5 -K "$config"
    end=$(date +%s%N)
    local t=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

report() { awk -v name="$1" -v ms="$2" -v n="$count" 'BEGIN {
  printf "small_files: %s: %d x 16 KiB in %.2f s (%.0f files/s), best of runs\n", name, n, ms / 1000, n / (ms / 1000) }'; }

port=$(free_port)
"$serve" "$work/content" --port "$port" > "$work/serve.out" &
pids+=($!)
for ((i = 0; i < 100; i++)); do [ -s "$work/serve.out" ] && break; sleep 0.05; done
report hatchway-serve "$(fetch_all "$(head -1 "$work/serve.out")")"

if [ -x "$nginx" ]; then
  port=$(free_port)
  sed -e "s|\${HATCHWAY_LISTEN}|127.0.0.1:$port|" -e "s|\${HATCHWAY_ROOT}|$work/content|" deploy/nginx.conf > "$work/site.conf"
  {
    echo "worker_processes 1; pid $work/nginx.pid; error_log $work/error.log;"
    echo "events { worker_connections 64; }"
    echo "http { access_log off;"
    for t in client_body proxy fastcgi uwsgi scgi; do echo "  ${t}_temp_path $work/$t;"; done
    echo "  include $work/site.conf; }"
  } > "$work/nginx.conf"
  "$nginx" -p "$work" -c "$work/nginx.conf" -g 'daemon off;' 2> "$work/nginx.err" &
  pids+=($!)
  for ((i = 0; i < 100; i++)); do curl -sf -o /dev/null "http://127.0.0.1:$port/small/0.ab" && break; sleep 0.05; done
  report nginx "$(fetch_all "http://127.0.0.1:$port")"
fi
