# Sourced by the scripts: a scratch Wine prefix under the build folder and a display.
#   qv_wine_start BUILD_DIR   exports WINEPREFIX, DISPLAY (Xvfb when none), starts wineserver
#   qv_wine_stop              stops what qv_wine_start started
# and, for the run, a print server with a PDF printer (scripts/print-session.sh).
source "$(dirname "${BASH_SOURCE[0]}")/print-session.sh"

qv_wine_start() {
  local build=$1
  mkdir -p "$build"
  # Before the prefix is made, so that Wine finds the printer as its default.
  qv_print_start "$build/cups"
  export WINEPREFIX="$(cd "$build" && pwd)/wineprefix"
  export QV_WINEPREFIX="$WINEPREFIX"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  QV_XVFB_PID=""
  if [ -z "${DISPLAY:-}" ] || [ -n "${QV_FORCE_XVFB:-}" ]; then
    local n
    for n in $(seq 91 140); do
      [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    QV_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X${n}" ] && break
      sleep 0.1
    done
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null || true
    # No window manager under Xvfb: let Wine draw captions and frames itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null || true
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1 </dev/null || true
  fi
  qv_wine_fonts
  # Keep the server alive so each test program starts fast, and detach Wine's
  # background services from our pipes, or ctest waits on them forever.
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# This Wine looks for its own fonts (Marlett, which draws the caption buttons, MS Sans Serif,
# Tahoma) beside its data directory under a path it cannot open, so without them in the
# prefix every caption button shows the letters "0 1 r". The prefix's Fonts folder is
# searched, so the fonts go there; files already present are left alone.
qv_wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" d
  [ -f "$fonts/marlett.ttf" ] && return 0
  for d in /usr/share/wine/fonts /usr/lib/wine/fonts /usr/local/share/wine/fonts /opt/wine*/share/wine/fonts; do
    if [ -f "$d/marlett.ttf" ]; then
      mkdir -p "$fonts"
      cp -n "$d"/*.ttf "$d"/*.fon "$fonts"/ 2>/dev/null || true
      return 0
    fi
  done
  echo "wine-session: Wine's fonts (package fonts-wine) not found; caption buttons show letters" >&2
}

qv_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${QV_XVFB_PID:-}" ]; then
    kill "$QV_XVFB_PID" 2>/dev/null || true
    wait "$QV_XVFB_PID" 2>/dev/null || true
  fi
  qv_print_stop
}
