#!/usr/bin/env bash
# The display picker and Wine's notice filter of scripts/wine-session.sh, and how scripts/wine-run
# starts Wine.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/wine-session.sh"
failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

# A display number past any range a machine would use, so the first of each range is free.
base=$((5000 + RANDOM % 1000))
check "default range" "$base" "$(QV_DISPLAYS= qv_free_display "$base-$((base + 3))")"
check "chosen range" "$((base + 10))" "$(QV_DISPLAYS="$((base + 10))-$((base + 12))" qv_free_display 91-140)"
lock=/tmp/.X$((base + 20))-lock
touch "$lock"
check "taken display skipped" "$((base + 21))" "$(QV_DISPLAYS="$((base + 20))-$((base + 21))" qv_free_display 91-140)"
QV_DISPLAYS="$((base + 20))-$((base + 20))" qv_free_display 91-140 >/dev/null 2>&1
check "full range fails" 1 $?
rm -f "$lock"
for bad in "12" "a-b" "20-10" "1-2-3"; do
  QV_DISPLAYS="$bad" qv_free_display 91-140 >/dev/null 2>&1
  check "malformed range $bad" 2 $?
done

# Only the volume-label notice is dropped; other lines and the status stay.
notice='wine: Read access denied for device L"\\??\\Z:\\", FS volume label and serial are not available.'
noisy() {
  printf '%s\n' "$notice" >&2
  echo "err: real trouble" >&2
  echo "out"
  return 7
}
err=$(mktemp)
out=$(qv_wine_quiet noisy 2>"$err")
status=$?
# The filter is not waited for: wait for what it lets through.
for _ in $(seq 1 100); do [ -s "$err" ] && break; sleep 0.02; done
check "stdout kept" "out" "$out"
check "status kept" 7 "$status"
check "only the notice dropped" "err: real trouble" "$(cat "$err")"
rm -f "$err"

# wine-run starts Wine with the address layout fixed (ADDR_NO_RANDOMIZE, 0x0040000), which the
# programs it starts keep: a stand-in for wine reports the personality it was given.
stub=$(mktemp -d)
printf '#!/bin/sh\ncat /proc/self/personality\n' >"$stub/wine"
chmod +x "$stub/wine"
fixable=0
setarch "$(uname -m)" -R true 2>/dev/null && fixable=1  # a sandbox may refuse; Wine then runs as it is
personality=$(PATH="$stub:$PATH" "$here/../../scripts/wine-run" x.exe)
check "wine-run fixes the layout" "$fixable" $(((0x${personality:-0} & 0x0040000) != 0))
personality=$(PATH="$stub:$PATH" wine x.exe)
check "the session's wine fixes the layout" "$fixable" $(((0x${personality:-0} & 0x0040000) != 0))
rm -rf "$stub"

# deps.sh installs only what is missing, the further packages a caller names among it
# (managed.sh names openbox): stand-ins for dpkg-query, which finds every package but openbox,
# and for apt-get and sudo, which note what they were asked.
stub=$(mktemp -d)
printf '#!/bin/sh\nfor a; do p=$a; done\n[ "$p" = openbox ] && exit 1\nprintf "install ok installed"\n' >"$stub/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/asked"\n' "$stub" >"$stub/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$stub/sudo"
chmod +x "$stub/dpkg-query" "$stub/apt-get" "$stub/sudo"
PATH="$stub:$PATH" bash "$here/../../scripts/deps.sh" >/dev/null
check "nothing missing, nothing installed" "" "$(cat "$stub/asked" 2>/dev/null)"
PATH="$stub:$PATH" bash "$here/../../scripts/deps.sh" openbox >/dev/null
check "a named package that is missing is installed" "install -y -q --no-install-recommends openbox" \
  "$(grep install "$stub/asked" 2>/dev/null)"
rm -rf "$stub"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
