#!/usr/bin/env bash
# Runs the console as the run command does, but under Xvfb with a small window manager (openbox)
# and Wine in managed mode, in a prefix of its own (build/managed/wineprefix), so that whatever
# depends on window stacking (owned windows, boxes over their owners) shows as on a desktop. The
# tests' prefixes keep Wine unmanaged; this one is only for looking and driving by hand. The
# stand-in starts first with its call log, build/managed/calls.log. Drive the console from
# another shell with the DISPLAY and WINEPREFIX it prints (xdotool, import -window root, or a
# program run under that prefix); everything stops when the console closes. Not part of CI.
# Its display is the first free one of QV_DISPLAYS (default 141-190, scripts/wine-session.sh).
# It installs what it needs as the run command does, openbox too, and prints as the run
# command's session does: to the PDF printer of a print server of its own, whose pages land in
# build/managed/cups/pdf (scripts/print-session.sh; it says why when it cannot start one).
#   bash scripts/managed.sh [VIEW-FILE-OR-SWITCHES...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh openbox
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${QV_JOBS:-$(nproc)}" --target orvel qvdpu samplegen samplemove
out="$root/build/managed"
mkdir -p "$out"
source scripts/wine-session.sh
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
n=$(qv_free_display 141-190)
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$n"
for i in $(seq 1 50); do
  [ -e "/tmp/.X11-unix/X${n}" ] && break
  sleep 0.1
done
openbox >/dev/null 2>&1 &
wm=$!
trap 'wineserver -k >/dev/null 2>&1 || true; kill $wm $xvfb 2>/dev/null || true; qv_print_stop' EXIT
# Before the prefix is made, so that Wine finds the printer as its default.
qv_print_start "$out/cups"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 </dev/null || true
  # The window manager draws captions and frames, as on a desktop.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1 </dev/null || true
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1 </dev/null || true
fi
qv_wine_fonts
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
QV_RUN_FOLDER_ONLY=1 QV_RUN_DIR="$out/run" bash scripts/run.sh
rm -f "$out/calls.log"
(cd build/windows/bin && wine qvdpu.exe -log="$(winepath -w "$out/calls.log")" >/dev/null 2>&1 </dev/null &)
sleep 2
echo "managed: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX; call log build/managed/calls.log"
(cd "$out/run" && qv_wine_quiet wine orvel.exe "$@")
