#!/usr/bin/env bash
# Whole process: a cold boot of the demo from loopback (fresh persistent folder: version file,
# manifest and every bundle the game needs) from starting the player to the script step, beside
# curl --parallel --parallel-max 5 fetching the same files in the same run.
# Usage: bench/cold_boot.sh <build dir>   (RUNS, default 10)
cd "$(dirname "$0")/.."
source bench/served_demo.bash

# What a first boot fetches, found by one boot: the manifest and the bundles it wrote.
boot_to_script_us "$work/first" >/dev/null
files=("rs_$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')_re/1.0.dat")
while IFS= read -r f; do files+=("$f"); done < <(cd "$work/first" && find . -name '*.ab' -o -name 'manifest_*.dat' | sed 's|^\./||' | sort)

player_times=()
curl_times=()
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/persistent" "$work/curl"
  player_times+=("$(boot_to_script_us "$work/persistent")")
  mkdir -p "$work/curl"
  args=()
  for f in "${files[@]}"; do args+=(-o "$work/curl/$(echo "$f" | tr / _)" "$url/$f"); done
  start=$(date +%s%N)
  curl --silent --no-progress-meter --fail --parallel --parallel-max 5 "${args[@]}" 2>/dev/null
  end=$(date +%s%N)
  curl_times+=($(( (end - start) / 1000 )))
done
echo "cold_boot: ${#files[@]} files; player start to script step over $runs runs: $(summary_ms "${player_times[@]}")"
echo "cold_boot: curl --parallel --parallel-max 5 of the same files: $(summary_ms "${curl_times[@]}")"
