#!/usr/bin/env bash
# Installs what is needed, builds the Windows programs and starts the console under Wine.
# Without a display it runs under Xvfb and saves a screenshot to build/screenshots/console.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target orvel
had_display=${DISPLAY:-}
source scripts/wine-session.sh
qv_wine_start "$root/build/windows"
trap qv_wine_stop EXIT
bin="$root/build/windows/bin"
if [ -n "$had_display" ]; then
  (cd "$bin" && wine orvel.exe "$@")
else
  (cd "$bin" && wine orvel.exe "$@" >/dev/null 2>&1 &)
  sleep "${QV_RUN_SECONDS:-8}"
  mkdir -p "$root/build/screenshots"
  import -window root "$root/build/screenshots/console.png"
  echo "screenshot: build/screenshots/console.png"
fi
