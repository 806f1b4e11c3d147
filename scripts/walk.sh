#!/usr/bin/env bash
# Runs the random walk of one edition for as long as asked, with a given seed:
#   bash scripts/walk.sh [seconds] [seed] [console|cinema]      (default 900 s, seed 1, console)
# Builds the Windows build first; a failure prints the seed and the walk's last events.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
mkdir -p build
# Several walks may start at once: one builds, and takes a display, while the others wait.
exec 9>build/.walk-start.lock
flock 9
bash scripts/deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
# Each walk has a Wine prefix, a wineserver and a display of its own: walks that shared them
# would find each other's boxes, type into each other's windows and end each other's servers.
session="$root/build/windows/walk-$$"
if [ -f "$root/build/windows/wineprefix/system.reg" ]; then
  mkdir -p "$session"
  cp -a "$root/build/windows/wineprefix" "$session/wineprefix"
fi
source scripts/wine-session.sh
QV_FORCE_XVFB=1 qv_wine_start "$session"
flock -u 9
trap 'qv_wine_stop; rm -rf "$session"' EXIT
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
    "$root/scripts/wine-run" test_walk.exe --gtest_color=no --gtest_filter="RandomWalk.$walk"
