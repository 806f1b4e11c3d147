#!/usr/bin/env bash
# Runs the Windows tests RUNS times with every core kept busy, to find the tests that depend on
# timing. Builds into build/TAG-windows as dev-test.sh does; the load is one `yes` per core,
# started here and ended by its process ids. Each run's output goes to
# build/TAG-windows/stress/run-N.log; the summary names the tests that failed in each run.
#   scripts/stress-test.sh TAG [RUNS] [REGEX]      (default 5 runs, every test)
# QV_JOBS: build jobs (default 6); QV_CTEST_JOBS: tests at once (default 8); QV_DISPLAYS as usual.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tag=${1:?tag}
runs=${2:-5}
regex=${3:-.}
build="$root/build/$tag-windows"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "${QV_JOBS:-6}"
source scripts/wine-session.sh
QV_FORCE_XVFB=1 qv_wine_start "$build"
loaders=() tests=""
stop() {
  [ -z "$tests" ] || kill "$tests" 2>/dev/null || true
  [ ${#loaders[@]} -gt 0 ] && kill "${loaders[@]}" 2>/dev/null || true
  qv_wine_stop
}
trap stop EXIT
for _ in $(seq 1 "$(nproc)"); do
  yes >/dev/null &
  loaders+=($!)
done
mkdir -p "$build/stress"
passed=0
for n in $(seq 1 "$runs"); do
  log="$build/stress/run-$n.log"
  (cd "$build" && exec ctest -R "$regex" --output-on-failure -j "${QV_CTEST_JOBS:-8}") >"$log" 2>&1 &
  tests=$!
  if wait "$tests"; then
    passed=$((passed + 1))
    echo "run $n: passed"
  else
    echo "run $n: failed ($log)"
    grep -E '^\[  FAILED  \] [A-Za-z]|\(Failed\)|\(Timeout\)|\*\*\*' "$log" | sort -u | sed 's/^/  /' || true
  fi
  tests=""
done
echo "$passed of $runs loaded runs passed"
[ "$passed" -eq "$runs" ]
