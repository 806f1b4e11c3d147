#!/usr/bin/env bash
# Two programs on one folder at once, each under its own Wine prefix and so its own wineserver,
# as two consoles on two machines sharing the folder: two sides saving one view, writing one
# settings file, saving over a view the other saved since it was opened, editing the user file
# one after the other's read, and logging on after the other deleted and added accounts. The
# test's prefix is one side's; the other's is made beside it once and kept.
#   twoprefix_test.sh TWOSIDE_EXE [CASE...]   (views, changed, settings, users, logon; all when none is named)
set -euo pipefail
exe=$1
shift
cases=" ${*:-views changed settings users logon} "
build=$(cd "$(dirname "$exe")/.." && pwd)
prefixA=${QV_WINEPREFIX:-${WINEPREFIX:-$build/wineprefix}}
prefixB="$prefixA-second"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
[ -f "$prefixB/system.reg" ] || WINEPREFIX="$prefixB" wineboot -i >/dev/null 2>&1 </dev/null
WINEPREFIX="$prefixB" wineserver -p >/dev/null 2>&1 </dev/null || true
work=$(mktemp -d "$build/twoprefix.XXXXXX")
cleanup() {
  WINEPREFIX="$prefixB" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
status=0

# A side that waits on a box no one answers is ended, and fails.
limit=90

# run NAME ARGS-A -- ARGS-B -- CHECK-ARGS: both sides at once from a fresh folder, then the check.
run() {
  local name=$1 a=() b=() check=()
  shift
  case "$cases" in *" $name "*) ;; *) return 0 ;; esac
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  while [ "$1" != -- ]; do b+=("$1"); shift; done
  shift
  check=("$@")
  # Each case has a folder to itself, with the program and its settings file.
  local dir="$work/$name"
  mkdir -p "$dir"
  cp "$exe" "$dir/twoside.exe"
  printf '[Two]\r\n' >"$dir/rt450.ini"
  WINEPREFIX="$prefixA" timeout -k 5 $limit wine "$dir/twoside.exe" "${a[@]}" </dev/null >"$dir/a.out" 2>&1 &
  local pa=$!
  WINEPREFIX="$prefixB" timeout -k 5 $limit wine "$dir/twoside.exe" "${b[@]}" </dev/null >"$dir/b.out" 2>&1 &
  local pb=$!
  for _ in $(seq 1 600); do
    [ -e "$dir/ready-A" ] && [ -e "$dir/ready-B" ] && break
    sleep 0.1
  done
  touch "$dir/go"
  local ra=0 rb=0 rc=0
  wait "$pa" || ra=$?
  wait "$pb" || rb=$?
  WINEPREFIX="$prefixA" timeout -k 5 $limit wine "$dir/twoside.exe" "${check[@]}" </dev/null >"$dir/check.out" 2>&1 || rc=$?
  if [ $ra -ne 0 ] || [ $rb -ne 0 ] || [ $rc -ne 0 ]; then
    echo "$name: FAILED (side A $ra, side B $rb, check $rc; 124: ended after $limit s, as on a box)"
    sed 's/^/  A: /' "$dir/a.out"
    sed 's/^/  B: /' "$dir/b.out"
    sed 's/^/  check: /' "$dir/check.out"
    status=1
  else
    echo "$name: ok"
    cat "$dir/a.out" "$dir/b.out"
  fi
}

run views view A 60 -- view B 60 -- check-view
run changed changed A -- changed B -- check-changed
run settings ini A 150 -- ini B 150 -- check-ini 150
run users users A -- users B -- check-users
run logon logon A -- logon B -- check-logon
exit $status
