# Sourced by scripts/run-demo and the boot benchmarks, from the repository root: the demo
# content packed and served by hatchway-serve on a free loopback port, and a player app data
# folder listing that server.
# serve_demo BUILD WORK sets $url and $server_pid and fills $WORK/out (the packed content) and
# $WORK/data (the app data folder: the packed package folder, the demo's built-in resources).

serve_demo() {
  local build=$1 work=$2 placeholder="http://127.0.0.1:0"
  DEMO_SERVER=$placeholder bash scripts/pack-demo "$work/out" "$build" >/dev/null
  "$build/apps/serve/hatchway-serve" "$work/out/content" >"$work/serve.out" 2>"$work/serve.err" &
  server_pid=$!
  url=""
  for _ in $(seq 100); do
    url=$(head -n 1 "$work/serve.out" 2>/dev/null || true)
    [[ -n $url ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n $url ]] || { echo "hatchway-serve did not start:" >&2; cat "$work/serve.err" >&2; return 1; }
  mkdir -p "$work/data"
  cp -r "$work/out/package" "$work/data/package"
  ln -s "$PWD/demo/data/resources" "$work/data/resources"
  sed -i "s|^$placeholder\$|$url|" "$work/data/package/http.dat"
}

stop_demo_server() {
  if [[ -n ${server_pid:-} ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  server_pid=""
}
