#!/usr/bin/env bash
# The run command's cinema installation from a clean run folder: scripts/run.sh makes the
# folder (without building or starting anything), then the RunFolder tests of test_e2e start
# the cinema edition from it.   runfolder_test.sh WINDOWS-BUILD-DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
run=$(mktemp -d "$build/runfolder.XXXXXX")
trap 'rm -rf "$run"' EXIT
export WINEPREFIX="${WINEPREFIX:-${QV_WINEPREFIX:-$build/wineprefix}}"
QV_RUN_FOLDER_ONLY=1 QV_RUN_DIR="$run" QV_RUN_BIN="$build/bin" bash "$root/scripts/run.sh"
# Nothing but what the script made: the programs, settings, sample views and system files.
for f in rt450.exe rt450.ini System/RT450.cfg System/RT450.def; do
  [ -f "$run/$f" ] || { echo "the run folder lacks $f" >&2; exit 1; }
done
QV_RUN_FOLDER="$(winepath -w "$run" 2>/dev/null)" bash "$root/scripts/wine-run" "$build/bin/test_e2e.exe" \
  --gtest_filter='RunFolder.*' --gtest_color=no
