#!/usr/bin/env bash
# Runs every fuzz target of the native build for a bounded time; fails on any crash, leak or report.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
secs=${1:-30}
shopt -s nullglob
targets=("$root"/build/native/bin/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
out=$root/build/native/fuzz-runs
mkdir -p "$out"
pids=()
names=()
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  mkdir -p "$out/$name.corpus"
  dirs=("$out/$name.corpus")
  [ -d "$root/fuzz/seeds/${name#fuzz_}" ] && dirs+=("$root/fuzz/seeds/${name#fuzz_}")
  "$t" -max_total_time="$secs" -rss_limit_mb=2048 -artifact_prefix="$out/$name-" "${dirs[@]}" \
    >"$out/$name.log" 2>&1 </dev/null &
  pids+=("$!")
  names+=("$name")
done
fail=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -E '^Done [0-9]+ runs' "$out/${names[$i]}.log" | tail -1)"
  else
    echo "fuzz ${names[$i]} FAILED:"; tail -40 "$out/${names[$i]}.log"; fail=1
  fi
done
exit $fail
