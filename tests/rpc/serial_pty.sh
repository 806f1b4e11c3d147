#!/usr/bin/env bash
# Maps a pty pair as COM5 and COM12 of the Wine prefix (from 10 on a port opens only by its
# device form) and runs the serial tests over it.
#   serial_pty.sh TEST_PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${QV_WINEPREFIX:-${WINEPREFIX:?no Wine prefix}}
command -v socat >/dev/null || { echo "socat is missing: run scripts/deps.sh"; exit 1; }
dev="$prefix/dosdevices"
rm -f "$dev/com5" "$dev/com12"
socat pty,raw,echo=0,link="$dev/com5" pty,raw,echo=0,link="$dev/com12" &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$dev/com5" "$dev/com12"; }
trap stop EXIT
for _ in $(seq 1 100); do
  [ -e "$dev/com5" ] && [ -e "$dev/com12" ] && break
  sleep 0.05
done
[ -e "$dev/com5" ] || { echo "socat made no ptys"; exit 1; }
rc=0
QV_SERIAL_PORTS=COM5,COM12 WINEPREFIX="$prefix" "$here/../../scripts/wine-run" "$1" \
  --gtest_filter='SerialPty.*' --gtest_color=no || rc=$?
exit $rc
