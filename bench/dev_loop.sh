#!/usr/bin/env bash
# The development loop: from a changed scene text to the new text on the screen of a player
# running with --reload (pack, fetch, reload), and the pack of an unchanged tree of 1,000 assets.
# Usage: bench/dev_loop.sh BUILD_DIR   (aims: under 1 s; under 100 ms)
set -euo pipefail
build=$(realpath "${1:?usage: bench/dev_loop.sh BUILD_DIR}")
cd "$(dirname "$0")/.."
pack=$build/apps/pack/hatchway-pack
key=build/dev-key/module.pem
work=$(mktemp -d)
player_pid=""
server_pid=""
trap '[[ -n $player_pid ]] && kill $player_pid 2>/dev/null; [[ -n $server_pid ]] && kill $server_pid 2>/dev/null; rm -rf "$work"' EXIT
now_ms() { date +%s%3N; }

# 1,000 assets in 20 bundles, packed once, then again unchanged.
mkdir -p "$work/many/res"
layout='{"bundles": ['
for b in $(seq 0 19); do
  assets=""
  for a in $(seq 0 49); do
    mkdir -p "$work/many/res/b$b"
    head -c 2000 /dev/urandom > "$work/many/res/b$b/a$a.bin"
    assets+="\"b$b/a$a.bin\","
  done
  layout+="{\"name\": \"b$b.ab\", \"level\": 0, \"assets\": [${assets%,}]},"
done
echo "${layout%,}]}" > "$work/many/layout.json"
many=(--resources "$work/many/res" --layout "$work/many/layout.json" --out "$work/many/out" --version 1
      --app-version 1.0 --content-names)
"$pack" "${many[@]}" >/dev/null
best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$pack" "${many[@]}" >/dev/null
  took=$(( ($(date +%s%N) - start) / 1000 ))
  [[ -z $best || $took -lt $best ]] && best=$took
done
echo "pack of an unchanged tree of 1000 assets: $((best / 1000)).$(printf %03d $((best % 1000))) ms (best of 5)"

# The demo served, a player with --reload on it, one scene text changed and packed.
cp -r demo/content "$work/src"
scene=$work/src/resources/scenes/DemoScene.json
# The Status object gets a text once; each round then changes that text.
sed -i 's|\("name": "Status".*"sizeDelta": \[800, 60\]}\)}|\1, "components": [{"type": "Text", "text": "Status 0", "fontSize": 40}]}|' "$scene"
status_text() { sed -i "s|\"text\": \"Status [0-9]*\"|\"text\": \"$1\"|" "$scene"; }
grep -q '"text": "Status 0"' "$scene" || { echo "dev_loop: the demo scene has no Status object to change" >&2; exit 1; }
demo=(--resources "$work/src/resources" --layout "$work/src/layout.json" --out "$work/out" --app-version 1.0
      --sign-key "$key" --server http://127.0.0.1:0 --content-names)
"$pack" "${demo[@]}" --version 0 >/dev/null
"$build/apps/serve/hatchway-serve" "$work/out/content" >"$work/serve.out" 2>/dev/null &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/serve.out ]] && break; sleep 0.05; done
mkdir -p "$work/data"
cp -r "$work/out/package" "$work/data/package"
ln -s "$PWD/demo/data/resources" "$work/data/resources"
sed -i "s|^http://127.0.0.1:0\$|$(head -n 1 "$work/serve.out")|" "$work/data/package/http.dat"
"$build/apps/hatchway/hatchway" --data "$work/data" --persistent "$work/persistent" --reload --log-screen \
  --time-server 127.0.0.1 --seconds 120 >"$work/player.out" 2>&1 &
player_pid=$!
wait_for() {  # text, limit in hundredths of a second
  for _ in $(seq "$2"); do grep -q "$1" "$work/player.out" && return 0; sleep 0.01; done
  return 1
}
wait_for ": Status 0" 2000 || { echo "the player did not show the first version" >&2; exit 1; }
total=0
worst=0
rounds=10
for n in $(seq 1 $rounds); do
  # Changes come at any moment of the player's one-second poll.
  sleep "0.$(printf %03d $((RANDOM % 1000)))"
  start=$(now_ms)
  status_text "Status $n"
  "$pack" "${demo[@]}" --version "$n" >/dev/null
  packed=$(now_ms)
  wait_for ": Status $n\$" 500 || { echo "version $n did not reach the screen" >&2; exit 1; }
  took=$(( $(now_ms) - start ))
  total=$((total + took))
  (( took > worst )) && worst=$took
  reload=$(grep -o 'reloaded in [0-9]* ms' "$work/player.out" | tail -n 1)
  echo "changed file to new screen, round $n: $took ms (pack $((packed - start)) ms, then the next poll of the version file; manifest, bundles and restart $reload)"
done
echo "changed file to new screen: $((total / rounds)) ms on average, $worst ms at worst, over $rounds rounds (the player polls once a second)"
