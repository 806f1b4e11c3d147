# Sourced by the scripts: a scratch Wine prefix under the build folder and a display.
#   qv_wine_start BUILD_DIR   exports WINEPREFIX, DISPLAY (Xvfb when none), starts wineserver
#   qv_wine_stop              stops what qv_wine_start started
#   qv_wine_quiet CMD...      runs CMD with Wine's volume-label notice left out of its errors
#   wine ARGS...              Wine with the address layout fixed, as scripts/wine-run starts it
# and, for the run, a print server with a PDF printer (scripts/print-session.sh).
# The Xvfb display is the first free one of QV_DISPLAYS, "FIRST-LAST" (default 91-140); two
# users of one machine give each their own range, e.g. QV_DISPLAYS=200-249.
source "$(dirname "${BASH_SOURCE[0]}")/print-session.sh"

# The first free display number of QV_DISPLAYS (or of the default range given); fails when the
# range is malformed or all of it is taken.
qv_free_display() {
  local range=${QV_DISPLAYS:-$1} first last n
  if [[ ! $range =~ ^([0-9]+)-([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
    echo "wine-session: QV_DISPLAYS must be FIRST-LAST, e.g. 200-249, not \"$range\"" >&2
    return 2
  fi
  first=${BASH_REMATCH[1]} last=${BASH_REMATCH[2]}
  for n in $(seq "$first" "$last"); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      echo "$n"
      return 0
    fi
  done
  echo "wine-session: no free display in $range" >&2
  return 1
}

# Wine says on every start of the console that it cannot read the volume label of the drive
# that maps "/" (the console asks for the file system of its settings file's drive): harmless,
# and said on stderr whatever WINEDEBUG is. Only that line is dropped; the exit status is CMD's.
# The filter is not waited for: the stand-in server the console starts keeps its stderr open
# until the session stops.
qv_wine_quiet() {
  "$@" 2> >(sed -u '/^wine: Read access denied for device L"\\\\??\\\\[A-Z]:\\\\", FS volume label and serial are not available\.$/d' >&2)
}

# Each start of Wine with the address layout fixed, for the reason scripts/wine-run gives:
# now and then a randomised start fails before the program runs.
wine() {
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    setarch "$(uname -m)" -R wine "$@"
  else
    command wine "$@"
  fi
}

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
    # Two sessions starting at once may pick the same free display; the one whose Xvfb does
    # not hold the display's lock lost it and picks again.
    local n i attempt
    for attempt in $(seq 1 10); do
      n=$(qv_free_display 91-140) || return 1
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      QV_XVFB_PID=$!
      for i in $(seq 1 50); do
        if [ -e "/tmp/.X11-unix/X${n}" ] && [ "$(tr -d ' \n' <"/tmp/.X${n}-lock" 2>/dev/null)" = "$QV_XVFB_PID" ]; then
          export DISPLAY=":$n"
          break 2
        fi
        kill -0 "$QV_XVFB_PID" 2>/dev/null || break
        sleep 0.1
      done
      kill "$QV_XVFB_PID" 2>/dev/null
      wait "$QV_XVFB_PID" 2>/dev/null
      QV_XVFB_PID=""
    done
    if [ -z "$QV_XVFB_PID" ]; then
      echo "wine-session: no Xvfb display could be started" >&2
      return 1
    fi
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
  qv_wine_hold_desktop "$build"
}

# Wine starts its desktop's process in the first program that needs a window, and ends it a
# moment after the last program using the desktop has gone; started by a test program, that
# process keeps the program's output pipes, and ctest waits on them until its time-out. The
# build's desktophold.exe, its output going nowhere, holds the desktop from here to the
# session's end, so that it starts once, here. Waited for until it says the desktop is up.
qv_wine_hold_desktop() {
  local hold="$1/bin/desktophold.exe" said="$1/desktophold.out" i
  [ -f "$hold" ] || return 0
  rm -f "$said"
  (wine "$hold" </dev/null >"$said" 2>/dev/null &)
  for i in $(seq 1 600); do
    grep -q desktop "$said" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "wine-session: the desktop did not come up within 60 s" >&2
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
