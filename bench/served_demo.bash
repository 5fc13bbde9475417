# Sourced by the boot benchmarks: the demo content packed and served by hatchway-serve on a
# free loopback port, and a player app data folder that lists that server.
# After serve_demo BUILD WORK: $url, $work/data (app data folder), $work/out (packed content).

serve_demo() {
  local build=$1
  work=$2
  DEMO_SERVER="http://127.0.0.1:0" bash scripts/pack-demo "$work/out" "$build" >/dev/null
  "$build/apps/serve/hatchway-serve" "$work/out/content" >"$work/serve.out" 2>/dev/null &
  server_pid=$!
  url=""
  for _ in $(seq 100); do
    url=$(head -n 1 "$work/serve.out" 2>/dev/null || true)
    [[ -n $url ]] && break
    sleep 0.05
  done
  [[ -n $url ]] || { echo "hatchway-serve did not start" >&2; return 1; }
  mkdir -p "$work/data"
  cp -r "$work/out/package" "$work/data/package"
  ln -s "$PWD/demo/data/resources" "$work/data/resources"
  sed -i "s|^http://127.0.0.1:0\$|$url|" "$work/data/package/http.dat"
}

stop_demo_server() {
  if [[ -n ${server_pid:-} ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  server_pid=""
}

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

# "median best worst" in milliseconds of microsecond figures.
summary_ms() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms, best %.1f ms, worst %.1f ms", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
}
