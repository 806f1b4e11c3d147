#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them: natively (bench-native) and under Wine
# (bench-windows), each in a scratch folder under its build. They print figures; nothing judges.
#   bash scripts/bench.sh [native|windows]      (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
which="${1:-both}"
bash scripts/deps.sh
benches=(bench_viewfile bench_openpath bench_poll bench_editing)
# Under Wine bench_editing also drives the console itself through its window; and the start-up
# of the console against a trivial window program.
win_benches=("${benches[@]}" bench_startup)
# Run by their own scripts, which watch or trace them from outside.
win_watched=(bench_compilewait orvel bench_trivialwin qvdpu)

if [ "$which" != windows ]; then
  cmake --preset bench-native >/dev/null
  cmake --build --preset bench-native -j "${QV_JOBS:-$(nproc)}" --target "${benches[@]}"
  mkdir -p build/bench-native/scratch
  (cd build/bench-native/scratch && for b in "${benches[@]}"; do echo "== $b (native)"; "../bin/$b"; done)
fi

if [ "$which" != native ]; then
  cmake --preset bench-windows >/dev/null
  cmake --build --preset bench-windows -j "${QV_JOBS:-$(nproc)}" --target "${win_benches[@]}" "${win_watched[@]}"
  source scripts/wine-session.sh
  qv_wine_start "$root/build/bench-windows"
  trap qv_wine_stop EXIT
  mkdir -p build/bench-windows/scratch
  (cd build/bench-windows/scratch && for b in "${win_benches[@]}"; do echo "== $b (Wine)"; wine "../bin/$b.exe"; done)
  # The console in a compile's busy time, in its status box, against the box alone.
  echo "== compile wait (Wine)"
  bash bench/compile.sh build/bench-windows "${QV_COMPILE_ROUNDS:-5}"
  # The console at rest with moving meters, watched from outside, against the trivial program.
  echo "== idle (Wine)"
  bash bench/idle.sh build/bench-windows "${QV_IDLE_SECONDS:-30}"
fi
