#!/usr/bin/env bash
# Runs the random walk of one edition for as long as asked, with a given seed:
#   bash scripts/walk.sh [seconds] [seed] [console|cinema]      (default 900 s, seed 1, console)
# Builds the Windows build first; a failure prints the seed and the walk's last events.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
source scripts/wine-session.sh
qv_wine_start "$root/build/windows"
trap qv_wine_stop EXIT
cd build/windows/bin
seconds="${1:-900}"
edition="${3:-console}"
case "$edition" in
console) walk=TheConsoleSurvivesAndKeepsItsRules ;;
cinema) walk=TheCinemaEditionSurvivesAndKeepsItsRules ;;
*) echo "walk.sh: the edition is console or cinema, not $edition" >&2; exit 2 ;;
esac
# The test programs stop themselves after QV_TEST_TIMEOUT seconds (240 unless set).
QV_TEST_TIMEOUT=$((seconds + 300)) QV_WALK_SECONDS="$seconds" QV_WALK_SEED="${2:-1}" \
    wine test_walk.exe --gtest_color=no --gtest_filter="RandomWalk.$walk"
