#!/usr/bin/env bash
# Installs what is needed, builds the Windows programs and starts the console under Wine with
# a sample view; the console starts the stand-in DSP server (qvdpu.exe) itself.
#   bash scripts/run.sh [VIEW-FILE-OR-SWITCHES...]    (default: Views\mixer.qvw, compiled at start)
#   QV_EDITION=rt450 bash scripts/run.sh               the cinema edition instead
#   bash scripts/run.sh --readme-picture               also refreshes docs/console.png (no display)
# The programs run from build/windows/run, which holds their settings (rt450.ini), user file,
# sample views and the cinema edition's system configuration; of the samples only those
# missing are written, so what the user saved over them stays. Without a display both editions
# run in turn under Xvfb and screenshots are saved to build/screenshots/console.png and
# build/screenshots/cinema.png; in the cinema run a fader is moved before the screenshot. Only
# --readme-picture (the first word, then no others) copies the console's to docs/console.png,
# the picture at the top of README.md, so a run leaves the checkout as it was. With
# QV_RUN_FOLDER_ONLY=1 (and the run folder in QV_RUN_DIR) it only makes the run folder, in the
# Wine session already running, from the programs already built in QV_RUN_BIN (by default
# build/windows/bin). QV_DISPLAYS chooses the range of Xvfb displays (scripts/wine-session.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
folder_only=${QV_RUN_FOLDER_ONLY:-}
readme_picture=
if [ "${1:-}" = --readme-picture ]; then
  readme_picture=1
  shift
  [ $# -eq 0 ] || { echo "run: --readme-picture takes no further arguments" >&2; exit 2; }
  # The picture is a screenshot of the run without a display.
  [ -z "${DISPLAY:-}" ] || { echo "run: --readme-picture needs a run without a display" >&2; exit 2; }
fi
if [ -z "$folder_only" ]; then
bash scripts/deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${QV_JOBS:-$(nproc)}" --target orvel qvdpu samplegen samplemove
fi
had_display=${DISPLAY:-}
source scripts/wine-session.sh
if [ -z "$folder_only" ]; then
qv_wine_start "$root/build/windows"
trap qv_wine_stop EXIT
fi
bin="${QV_RUN_BIN:-$root/build/windows/bin}"
run="${QV_RUN_DIR:-$root/build/windows/run}"
mkdir -p "$run/Views" "$run/System"
# The programs are stripped; their debug information is beside them, named by their debug link.
cp "$bin/orvel.exe" "$bin/orvel.exe.debug" "$bin/rt450.exe" "$bin/rt450.hlp" "$bin/devices.hlp" "$bin/tessel.fon" "$run/"
# The samples are made aside and only those missing are copied in: a view or a system file the
# user saved over stays theirs.
fresh=$(mktemp -d)
mkdir -p "$fresh/Views" "$fresh/System"
wine "$bin/samplegen.exe" "$(winepath -w "$fresh/Views")" >/dev/null 2>&1 </dev/null ||
  { rm -rf "$fresh"; echo "run: samplegen could not write the samples" >&2; exit 1; }
# The cinema edition's system configuration and factory settings.
wine "$bin/samplegen.exe" -cinema RT450 "$(winepath -w "$fresh/System")" >/dev/null 2>&1 </dev/null ||
  { rm -rf "$fresh"; echo "run: samplegen could not write the samples" >&2; exit 1; }
for f in "$fresh"/Views/* "$fresh"/System/*; do
  to="$run/${f#"$fresh"/}"
  [ -e "$to" ] || cp "$f" "$to"
done
rm -rf "$fresh"
view="$(winepath -w "$run/Views/mixer.qvw")"
# Written afresh unless it already names the devices and a start-up view choice (which the
# Startup Options dialog may have changed since): the sample view opens and compiles at start.
ini="$run/rt450.ini"
if [ ! -f "$ini" ] || ! grep -q '^DevicePath=' "$ini" || ! grep -q '^CompileInitialView=' "$ini"; then
  printf '[Orvel]\r\nCompileInitialView=%s\r\n[Directories]\r\nexepath=%s\\\r\nBitmapPath=%s\\Bmps\\\r\nDevicePath=%s\\Devices\\\r\nViewPath=%s\\Views\\\r\n' \
    "$view" "$(winepath -w "$bin")" "$(winepath -w "$bin")" "$(winepath -w "$bin")" "$(winepath -w "$run")" >"$ini"
fi
# The port the stand-in's cinema processor answers on, so the cinema edition connects at once.
grep -q '^zelk1port=' "$ini" || printf '[ZELK]\r\nzelk1port=COM1\r\n' >>"$ini"
if [ -n "$folder_only" ]; then
  exit 0
fi
if [ -n "$had_display" ]; then
  if [ "${QV_EDITION:-orvel}" = rt450 ]; then
    (cd "$run" && qv_wine_quiet wine rt450.exe "$@")
  else
    (cd "$run" && qv_wine_quiet wine orvel.exe "$@")
  fi
else
  mkdir -p "$root/build/screenshots"
  shoot() {  # program, screenshot name, arguments
    local exe=$1 name=$2
    shift 2
    (cd "$run" && wine "$exe" "$@" >/dev/null 2>&1 </dev/null &)
    sleep "${QV_RUN_SECONDS:-10}"
    if [ "$exe" = rt450.exe ]; then  # a control moved once connected
      wine "$bin/samplemove.exe" >/dev/null 2>&1 </dev/null || echo "run: the cinema edition did not connect" >&2
      sleep 1
    fi
    import -window root "$root/build/screenshots/$name"
    echo "screenshot: build/screenshots/$name"
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p >/dev/null 2>&1 </dev/null || true
  }
  shoot orvel.exe console.png "$@"
  # Only on request: the README's picture is a tracked file.
  if [ -n "$readme_picture" ]; then
    mkdir -p "$root/docs"
    cp "$root/build/screenshots/console.png" "$root/docs/console.png"
  fi
  shoot rt450.exe cinema.png
fi
